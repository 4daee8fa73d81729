// The medio-lateral analysis over recordings made through the library on the simulated plates: two
// dynamic recordings side by side and a stored walk, their indices as the library splits the feet,
// the window looked at, and the report and the spreadsheet made from it.
#include "simlibrary.h"

#include "exchange/xlread.h"

#include "app/core/mesures.h"
#include "app/core/settings.h"
#include "app/exchange/xlexplat.h"
#include "app/reports/medialreport.h"
#include "app/reports/reportrender.h"
#include "app/reports/reportset.h"
#include "app/tools/medial/analateral.h"
#include "app/tools/medial/medialchart.h"
#include "app/widgets/radiogroup.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QToolButton>

using namespace norv::app;

namespace {

class SimulatedMedial : public norv::test::SimulatedLibrary {
protected:
    // Needs the plate started beforehand. The note carries the slot number, so the recording in
    // slot 1 is called "Mesure 1", the caption later looked up in the workbook.
    int record(TMesures& m, int slot)
    {
        NBSetParamAcq(1, 1, 20);
        const int id = NBCreate(1, 70, nullptr, 1, 0);
        EXPECT_GT(id, 0) << env.boxes.join('|').toStdString();
        MesureRow row;
        row.type = "D";
        row.mesNote = QString("Mesure %1").arg(slot);
        EXPECT_EQ(m.LoadMesure(slot, id, row), TMesures::Loaded) << env.boxes.join('|').toStdString();
        return id;
    }
};

class SimulatedMedialWalk : public norv::test::SimulatedWalkway {};

void look(TfmAnaLateral& w, const QString& file)
{
    w.setWindowState(Qt::WindowNoState);
    w.resize(1280, 860);
    w.show();
    QCoreApplication::processEvents();
    w.grab().save(file); // for a person to look at
}

// The index the library's halves give for a quantity at an image, as the window writes it.
QString expected(LibraryApi& lib, int id, int image, int foot, int rows, int quantity)
{
    // The library fills `a` and `b` with the same three results, one set for each half of the
    // foot. Turning them into text with the window's own function and the library's pressure unit
    // lets the tests compare strings without allowing for rounding.
    float a[3] = {}, b[3] = {};
    lib.ResultMedial(id, image, foot, 1, rows, a, b);
    return MedialIndexText(MedialIndex({a[0], a[1], a[2]}, {b[0], b[1], b[2]}, quantity, lib.GetUnitPressure()));
}

} // namespace

TEST_F(SimulatedMedial, TwoDynamicRecordingsShowTheirIndicesAndExportAndPrint)
{
    const ScopedLibrary scoped(real);
    TMesures m{nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr};
    start("[PLATE]\nInterface=USB\nNAME=VHM48SNX\nSimulator=1\n");
    AppSettings().load();
    const int first = record(m, 1);
    // Slot 3, not 2, because a dynamic recording takes two slots, one for each foot.
    const int second = record(m, 3);
    ASSERT_GT(first, 0);
    ASSERT_GT(second, 0);
    m.CurSlot = 1;
    const int rows = m.Slots[1].PlateRows;
    ASSERT_GT(rows, 1);

    AnaLateralHost host;
    // These lists are indexed by recording, not by slot: entry 0 is unused, and entry 2 is the
    // recording held in slot 3.
    host.handles = {0, first, second};
    host.shown = {false, true, true};
    host.hints = {QString(), "Première", "Seconde"};
    host.colours = {QColor(), QColor(Qt::red), QColor(Qt::blue)};
    TfmAnaLateral w(m, host);
    const int images = std::max(m.Slots[1].NbImages, m.Slots[3].NbImages);
    EXPECT_EQ(w.Model.ImageIndex, images + 1);
    // The cursor opens one past the longer recording, but each recording is read at its own
    // maximum image. With 20 and 22 images the cursor stands at 23, while the first is read at 21
    // and the second at 23.
    EXPECT_EQ(w.eL1->text(), expected(real, first, m.Slots[1].NbImages + 1, 1, rows, kMedialForce));
    EXPECT_EQ(w.eR2->text(), expected(real, second, m.Slots[3].NbImages + 1, 2, rows, kMedialForce));
    // A rolling step loads both halves of the foot at its maximum image.
    float a[3] = {}, b[3] = {};
    // Equal texts alone would also be found if the library gave nothing for either half, so the
    // raw results are checked for some load.
    ASSERT_EQ(real.ResultMedial(first, m.Slots[1].NbImages + 1, 1, 1, rows, a, b), 1);
    EXPECT_GT(a[0] + b[0], 0);
    look(w, QDir(out).filePath("medial_dynamic.png"));

    w.ChartDown(m.Slots[1].NbImages / 2.0);
    w.ChartUp();
    // The position asked for may fall between two images, as 21 / 2.0 = 10.5 does, so the image
    // the window settled on is read back instead of worked out here.
    const int middle = w.Model.ImageIndex;
    EXPECT_EQ(w.eR1->text(), expected(real, first, middle, 2, rows, kMedialForce));

    Report r = *MakeReport("ppMedial");
    FillMedial(r, w.Facts({}));
    for (const char* name : {"ppMedial_Im_L1", "ppMedial_Im_R1", "ppMedial_Im_L2", "ppMedial_Im_R2", "ppMedial_ch_L",
                             "ppMedial_ch_R"})
        EXPECT_TRUE(norv::test::drawn(r.item(name).image)) << name;
    ASSERT_TRUE(WritePdf(r, QDir(out).filePath("medial_dynamic.pdf")));

    const QString file = QDir(out).filePath("medial_dynamic.xlsx");
    // A workbook left by an earlier run must not pass for this one's.
    QFile::remove(file);
    // These hooks are static and replace the file dialog and the launching of a program, so the
    // export runs unattended. The first holds a reference to the local `file`.
    TXLSession::AskFile = [&](bool, const QString&) { return file; };
    TXLSession::Launch = [](const QString&, const QStringList&) { return true; };
    TfmXLExpLat x(m, w.Model, w.QuantityItems(), &w);
    x.Database = folder;
    x.SelectAll(false);
    x.cbIndice[kMedialSurface]->setChecked(true);
    // EXPECT, not ASSERT: leaving the test here would skip the reset of the two hooks, and AskFile
    // would keep a reference to a variable that is gone.
    EXPECT_EQ(x.B_OKClick(), TXLResult::Written);
    TXLSession::AskFile = nullptr;
    TXLSession::Launch = nullptr;
    const auto book = norv::test::readWorkbook(file);
    ASSERT_TRUE(book.ok) << book.error.toStdString();
    const QString q = "Quotients Surfaces";
    // Image n is on row n + 14: image 3 on row 17, image 2 on row 16. The maximum image, NbImages
    // + 1, therefore falls on row NbImages + 15.
    EXPECT_NEAR(book.number(q, "C17"), expected(real, first, 3, 1, rows, kMedialSurface).toDouble(), 1e-9);
    EXPECT_NEAR(book.number(q, "H16"), expected(real, second, 2, 2, rows, kMedialSurface).toDouble(), 1e-9);
    EXPECT_EQ(book.text(q, "B" + QString::number(m.Slots[1].NbImages + 15)), "Image globale");
    EXPECT_EQ(book.text(q, "B12"), "Mesure 1");
    // The window shows what it showed before the export.
    EXPECT_EQ(w.Model.Quantity, kMedialForce);
    EXPECT_EQ(w.Model.ImageIndex, middle);
}

TEST_F(SimulatedMedialWalk, AStoredWalkShowsItsStepsRatios)
{
    const ScopedLibrary scoped(real);
    TMesures m{nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr};
    NBSetParamAcq(5, 2, 100);
    std::uint16_t video = 0;
    const int id = NBCreate(1, 70.0f, &video, 1, 0);
    ASSERT_GT(id, 0) << env.boxes.join('|').toStdString();
    m.Slots[1].Handle = id;
    m.Slots[1].TypeMes = 'T';
    m.Slots[1].NbImages = NBNbImg(id);
    m.CurSlot = 1;

    AnaLateralHost host;
    host.handles = {0, id, 0};
    // Only the first recording exists, so the fields of the second must stay empty.
    host.shown = {false, true, false};
    host.colours = {QColor(), QColor(Qt::red), QColor()};
    QStringList warnings;
    TfmAnaLateral w(m, host);
    // Set after the window is built, so it collects only the warnings raised from here on,
    // including any from the step button pressed below.
    w.Model.Warn = [&](const QString& text) { warnings << text; };
    EXPECT_EQ(w.Model.ImageIndex, m.Slots[1].NbImages + 1);
    EXPECT_GE(w.Model.StepCount[1], 2);
    EXPECT_GT(w.Model.Curves[1][1][kMedialForce].size(), 1);
    EXPECT_FALSE(w.eL1->text().isEmpty());
    EXPECT_TRUE(w.eL2->text().isEmpty());
    // The ratio of the step at its last record, as the library lists it.
    std::vector<std::array<float, 6>> ratios;
    real.ResultLUItems(id, -5, 0, ratios);
    ASSERT_FALSE(ratios.empty());
    // The window opens on the last step, so its text must match the last record; the ratio is the
    // sixth value of that record.
    EXPECT_EQ(w.eL1->text(), MedialIndexText(ratios.back()[5]));
    w.toolbarManage(w.StepButtons[2][0]);
    EXPECT_TRUE(warnings.isEmpty()) << warnings.join('|').toStdString();
    look(w, QDir(out).filePath("medial_walk.png"));
}
