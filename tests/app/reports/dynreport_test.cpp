// The dynamic reports: the foot of the current slot, both feet from their two slots, the legends
// that follow the view mode and the line boxes, the CPEI and risk legend of the result panel.
#include "app/reports/dynreport.h"
#include "app/reports/reportlibrary.h"
#include "app/reports/reportrender.h"
#include "app/reports/reportset.h"

#include <QCoreApplication>
#include <QDir>
#include <gtest/gtest.h>

using namespace norv::app;

namespace {

// Feeds fixed facts and a fake measuring library to the dynamic report fillers, then compares the
// filled items with the values handed in and with the calls the library recorded. facts() builds
// the slot data, FillDyn1 or FillDyn2 writes it into a report from MakeReport, and the fake
// answers with constant figures and plain coloured pictures. Its lists and counter grow with each
// call, so a check on them needs a fresh library or must come before a second fill.
struct FeetLibrary : ReportLibrary {
    QList<QList<int>> pictures; // id, image, foot, view
    QList<int> scaleViews;
    int isoSets = 0;
    // The figures depend on part alone: 1 gives surface 80.5 and pressure 612, anything else 92.25
    // and 598. A swapped foot therefore shows up as a wrong number. The record is filled even when
    // an id of 0 or less makes the call return false.
    bool Result(int id, int, int part, NBResultRec& r) override
    {
        r = part == 1 ? NBResultRec{80.5f, 612.0f, 201.0f} : NBResultRec{92.25f, 598.0f, 188.0f};
        return id > 0;
    }
    QString SurfFormat() override { return "%3.2f"; }
    QString PressureFormat() override { return "%5.0f"; }
    // Counts calls and drops the arguments, so the tests prove that the levels were set once, not
    // which levels were passed.
    void IsoSetPc(std::uint8_t, std::uint8_t, std::uint8_t) override { ++isoSets; }
    QImage FootPicture(int id, int image, int foot, int view, QSize size) override
    {
        pictures << QList<int>{id, image, foot, view};
        QImage i(size, QImage::Format_RGB32);
        i.fill(Qt::blue);
        return i;
    }
    QImage ColourScale(QSize size, int view) override
    {
        scaleViews << view;
        QImage i(size, QImage::Format_RGB32);
        i.fill(Qt::red);
        return i;
    }
};

// Slot facts for a given view mode and foot. The view boxes, the note and the askedNote flag keep
// their defaults, and tests that need them set them afterwards.
DynFacts facts(int view, int footSide = 1)
{
    DynFacts f;
    f.header.patient.nom = "DURAND";
    f.slot.handle = 9;
    f.slot.type = 'D';
    f.slot.curImage = 40;
    f.slot.footSide = std::uint8_t(footSide);
    f.slot.viewMode = std::uint8_t(view);
    f.slot.iso = {70, 45, 20};
    // Copied once the slot is complete, so both slots share handle 9, the view mode and the iso
    // levels. Only the image and the foot differ afterwards.
    f.next = f.slot;
    f.next.curImage = 55;
    f.next.footSide = 2;
    f.unitArea = "cm²";
    f.unitPressure = "kPa";
    return f;
}

} // namespace

TEST(DynReport, OneFootIsTheCurrentSlotsSide)
{
    // The expected surface is built with the default locale's separator, so the test holds on a
    // machine that writes 80,50 as well as on one that writes 80.50.
    const QChar d = QLocale().decimalPoint().front();
    for (int side : {1, 2}) {
        FeetLibrary lib;
        Report r = *MakeReport("ppDyn1");
        FillDyn1(r, facts(1, side), lib);
        EXPECT_EQ(r.item("ppDyn1Foot").text, side == 1 ? "Pied gauche" : "Pied droit");
        EXPECT_EQ(r.item("ppDyn1Surf").text, QString(side == 1 ? "80" : "92") + d + (side == 1 ? "50 cm²" : "25 cm²"));
        // The format is %5.0f, which pads 612 to five characters, yet the report text must carry
        // no leading blanks.
        EXPECT_EQ(r.item("ppDyn1PresMax").text, side == 1 ? "612 kPa" : "598 kPa");
        ASSERT_EQ(lib.pictures.size(), 1);
        EXPECT_EQ(lib.pictures[0], (QList<int>{9, 40, side, 1}));
    }
}

TEST(DynReport, LegendsFollowTheViewModeAndTheLineBoxes)
{
    // Scale and iso legend exclude each other: modes 1, 5 and 6 expect the colour scale, 2 the iso
    // levels, and 3 neither.
    const struct {
        int view;
        bool scale, iso;
    } modes[] = {{1, true, false}, {2, false, true}, {5, true, false}, {6, true, false}, {3, false, false}};
    for (const auto& m : modes) {
        for (const char* report : {"ppDyn1", "ppDyn2"}) {
            FeetLibrary lib;
            Report r = *MakeReport(report);
            const bool one = QString(report) == "ppDyn1";
            one ? FillDyn1(r, facts(m.view), lib) : FillDyn2(r, facts(m.view), lib);
            const QString scale = one ? "ppDyn1Img_Ech" : "ppDyn2Image2";
            const QString plus = one ? "ppDyn1Plus" : "ppDyn2Label7";
            const QString iso2 = one ? "ppDyn1isoNiv2" : "ppDyn2L_IsoNiv2";
            // A legend that does not apply stays in the report with its width brought to 0, so the
            // item can still be looked up by name.
            EXPECT_EQ(r.item(scale).rect.width(), m.scale ? 679 : 0) << report << m.view;
            EXPECT_EQ(r.item(plus).text, m.scale ? "+" : "") << report << m.view;
            // The scale must be requested once with the slot's own view mode, and not at all when
            // it is hidden.
            EXPECT_EQ(lib.scaleViews, m.scale ? QList<int>{m.view} : QList<int>{}) << report << m.view;
            EXPECT_EQ(r.item(iso2).text, m.iso ? "2 : 45 %" : "") << report << m.view;
            EXPECT_EQ(lib.isoSets, m.iso ? 1 : 0) << report << m.view;
        }
    }

    FeetLibrary lib;
    DynFacts f = facts(1);
    f.view.gaitLine = true;
    f.view.gaitColour = Qt::white;
    // This colour is given without turning its line on, so the checks below show that a colour
    // alone brings up neither the swatch nor its label.
    f.view.maxColour = Qt::green;
    Report r = *MakeReport("ppDyn2");
    FillDyn2(r, f, lib);
    EXPECT_EQ(r.item("ppDyn2ColGaitLine").fill, QColor(Qt::black)) << "white would not show on paper";
    EXPECT_TRUE(r.shown(r.item("ppDyn2LabGaitLine")));
    EXPECT_FALSE(r.item("ppDyn2ColMaxLine").fill.isValid());
    EXPECT_FALSE(r.shown(r.item("ppDyn2LabMaxLine")));
}

TEST(DynReport, BothFeetWithTheirSlotsCpeiRiskAndNote)
{
    FeetLibrary lib;
    DynFacts f = facts(1);
    f.note = "Hallux valgus";
    Report r = *MakeReport("ppDyn2");
    FillDyn2(r, f, lib);
    // Left foot first from the current slot at image 40, then right foot from the next slot at
    // image 55. The comparison covers order and number of calls too.
    EXPECT_EQ(lib.pictures, (QList<QList<int>>{{9, 40, 1, 1}, {9, 55, 2, 1}}));
    EXPECT_EQ(r.item("ppDyn2L_PmaxG").text, "612 kPa");
    EXPECT_EQ(r.item("ppDyn2L_PmaxD").text, "598 kPa");
    EXPECT_EQ(r.item("ppDyn2L_CPEIG").text, "") << "no CPEI on the panel";
    EXPECT_EQ(r.item("ppDyn2L_CPEID").text, "");
    EXPECT_FALSE(r.shown(r.item("ppRatio1")));
    EXPECT_FALSE(r.shown(r.item("ppDyn0Memo")));
    // Without askedNote the note goes to this memo. With it, the second half of the test expects
    // ppDyn0Memo to take over and this one to hide.
    EXPECT_TRUE(r.shown(r.item("ppDyn2DBMemo2")));

    f.view.cpeiVisible = true;
    f.view.cpeiLeft = "12";
    f.view.cpeiLeftClass = "Normal";
    f.view.cpeiRight = "25";
    f.view.cpeiRightClass = "Supinateur";
    f.view.riskLegend = true;
    f.askedNote = true;
    // A new report is made because the first one already carries the texts and visibility of the
    // earlier fill.
    Report asked = *MakeReport("ppDyn2");
    FillDyn2(asked, f, lib);
    EXPECT_EQ(asked.item("ppDyn2L_CPEIG").text, "CPEI : 12 - Normal");
    EXPECT_EQ(asked.item("ppDyn2L_CPEID").text, "CPEI : 25 - Supinateur");
    for (const char* name : {"ppRatio1", "ppRatio4", "ppShRatio2", "ppLdyn0Memo", "ppDyn0Memo"})
        EXPECT_TRUE(asked.shown(asked.item(name))) << name;
    EXPECT_FALSE(asked.shown(asked.item("ppDyn2DBMemo2")));
    EXPECT_EQ(asked.item("ppDyn0Memo").text, "Hallux valgus");

    const QString dir = QCoreApplication::applicationDirPath() + "/../walk";
    QDir().mkpath(dir);
    EXPECT_TRUE(WritePdf(asked, dir + "/dyn2_report.pdf"));
}
