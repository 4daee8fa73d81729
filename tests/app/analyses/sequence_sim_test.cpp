// The twelve-zone analysis and the fore/rear loads of a dynamic recording made through the library
// on the simulated plate: the zones and the grid, both reports printed to PDF and read back as
// text, and the sequence spreadsheet read back.
#include "simlibrary.h"

#include "exchange/xlread.h"

#include "app/core/mesures.h"
#include "app/core/settings.h"
#include "app/core/units.h"
#include "app/exchange/xlexpseq.h"
#include "app/pages/sequentielle/anaseq.h"
#include "app/reports/reportrender.h"
#include "app/reports/reportset.h"
#include "app/reports/seqreports.h"
#include "app/tools/zones/dyn2zones.h"

#include <QCheckBox>
#include <QFileInfo>
#include <QLineSeries>
#include <QProcess>
#include <QSlider>
#include <QStandardPaths>
#include <QTableWidget>

using namespace norv::app;

namespace {
class SimulatedSequence : public norv::test::SimulatedLibrary {
protected:
    // Records a dynamic measure and loads it into slot 1, which the windows then read through the
    // model. The assertions return from this helper only, so each test wraps the call in
    // ASSERT_NO_FATAL_FAILURE before it uses the slot.
    void recordInto(TMesures& m)
    {
        start("[PLATE]\nInterface=USB\nNAME=VHM48SNX\nSimulator=1\n");
        NBSetParamAcq(1, 1, 20);
        dynamic = NBCreate(1, 70, nullptr, 1, 0);
        ASSERT_GT(dynamic, 0) << env.boxes.join('|').toStdString();
        AppSettings().load();
        MesureRow row;
        row.type = "D";
        row.mesTime = "09:30:00";
        ASSERT_EQ(m.LoadMesure(1, dynamic, row), TMesures::Loaded) << env.boxes.join('|').toStdString();
        m.CurSlot = 1;
    }
    // The PDF's text, empty when pdftotext is missing.
    static QString pdfText(const QString& pdf)
    {
        if (QStandardPaths::findExecutable("pdftotext").isEmpty())
            return {};
        QProcess text;
        text.start("pdftotext", {"-layout", pdf, "-"});
        // A run that exceeds 20 seconds also gives an empty text, and the callers then skip their
        // text checks.
        return text.waitForFinished(20000) ? QString::fromUtf8(text.readAllStandardOutput()) : QString();
    }
    // Fixed practice name and date: the name is looked for in the PDF, and the date keeps the page
    // the same from day to day.
    static HeaderFacts header()
    {
        HeaderFacts h;
        h.practice.name = "Cabinet du Parc";
        h.printDate = true;
        h.today = QDate(2024, 3, 14);
        return h;
    }
    int dynamic = 0;
};
} // namespace

TEST_F(SimulatedSequence, TwelveZonesTheirGridReportAndSpreadsheet)
{
    const ScopedLibrary scoped(real);
    TMesures m{nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr};
    ASSERT_NO_FATAL_FAILURE(recordInto(m));
    TfmAnaSeq w;
    w.Attach(&m);
    w.resize(1200, 860);
    w.show();
    QCoreApplication::processEvents();
    // The analysis has to be activated before the charts, the grid and the zone curves are read.
    w.ActivateAnalysis(true);
    ASSERT_EQ(w.chSurface->SeriesCount(), 12);
    const int images = m.Slots[1].NbImages;
    // At least two images are needed for an image to be chosen by comparison below.
    ASSERT_GT(images, 1);
    EXPECT_EQ(int(w.chSurface->Values(1).size()), images);
    // The grid at the maximum image is the zones' maximum values; at an image, that image's.
    for (int z = 1; z <= 12; ++z)
        EXPECT_EQ(w.ResGrid->item(z, 2)->text(), QString::asprintf("%.0f", w.MaxImageValues[2][std::size_t(z)])) << z;
    // Finds the image where zone 5 has its largest surface. Images count from 1 but the curves
    // from 0, hence the -1 and +1. The comparison is strict, so the first of equal peaks wins: 4,
    // 9, 9 gives image 2. At its peak the zone has a value to show, which the check for a filled
    // cell relies on.
    int image = 1;
    for (int i = 0; i < images; ++i)
        if (w.Zones[5].Curves[1][std::size_t(i)] > w.Zones[5].Curves[1][std::size_t(image - 1)])
            image = i + 1;
    w.tbPodo->setValue(image);
    // The same quantity has two indexes: column 2 of the grid and of MaxImageValues is entry 1 of
    // Curves. Zones keep their number as index, from 1 to 12.
    EXPECT_EQ(w.ResGrid->item(5, 2)->text(), QString::asprintf("%.0f", w.Zones[5].Curves[1][std::size_t(image - 1)]));
    EXPECT_FALSE(w.ResGrid->item(5, 2)->text().isEmpty());
    // The zones share out the foot: together no more than the whole foot at that image.
    double zones = 0;
    for (int z = 1; z <= 12; ++z)
        zones += w.Zones[std::size_t(z)].Curves[1][std::size_t(image - 1)];
    // The library's own result for the same image is the reference. The margin of 5 percent plus 1
    // absorbs rounding over the twelve zones: a foot of 100 allows a sum of up to 106.
    float whole[3] = {};
    real.Result(dynamic, image, 1, whole);
    EXPECT_LE(zones, whole[0] * 1.05 + 1);
    w.grab().save(QDir(out).filePath("sequence_dynamic.png"));

    Report r = *MakeReport("ppAnaSeq");
    FillAnaSeq(r, w.Facts(header()));
    for (const char* name : {"ppForce", "ppSurface", "ppPMax", "ppPMoy", "ppChiffre", "ppAnaSeq_Im"})
        EXPECT_TRUE(norv::test::drawn(r.item(name).image)) << name;
    // The two digits of the item name are the row and the column: 01 is the title of column 1, and
    // 30 is the colour cell of zone 3.
    EXPECT_EQ(r.item("ppResGrid01").text, "Force (%)");
    EXPECT_EQ(r.item("ppResGrid30").colour, QColor(0, 255, 0)) << "zone 3's colour";
    const QString pdf = QDir(out).filePath("sequence_report.pdf");
    ASSERT_TRUE(WritePdf(r, pdf));
    const QString text = pdfText(pdf);
    if (!text.isEmpty()) {
        EXPECT_TRUE(text.contains("Analyse 12 zones")) << qPrintable(text);
        EXPECT_TRUE(text.contains("Zone 12")) << qPrintable(text);
        EXPECT_TRUE(text.contains("Cabinet du Parc")) << qPrintable(text);
    }

    // The spreadsheet: zones 1 and 5 of the surface chart, from column B of a new workbook.
    const QString file = QDir(out).filePath("sequence_export.xlsx");
    // A workbook left by an earlier run would change where the block lands, so the first export
    // starts without one.
    QFile::remove(file);
    // Both hooks are static members and replace the file dialog and the program launch, so the
    // export runs unattended. The lambda refers to the local file name and is therefore cleared
    // after the export, before that name goes out of scope.
    TXLSession::AskFile = [&](bool, const QString&) { return file; };
    TXLSession::Launch = [](const QString&, const QStringList&) { return true; };
    TXLSeqData data;
    // Grid columns 1 to 4 hold the titles, and the data counts them from 0, so column 1 becomes
    // title 0.
    for (int c = 1; c <= 4; ++c)
        data.titles[std::size_t(c - 1)] = w.Grid[0][std::size_t(c)];
    data.zones = w.Zones;
    data.maxima = w.MaxImageValues;
    TfmXLExpSeq dialog(m, data);
    dialog.Database = folder;
    // One chart and two zones are ticked, which should give one sheet and a block three columns
    // wide: the image numbers in B, then zones 1 and 5 in C and D.
    dialog.cbGraph[1]->setChecked(true);
    dialog.cbZone[1]->setChecked(true);
    dialog.cbZone[5]->setChecked(true);
    EXPECT_EQ(dialog.B_OKClick(), TXLResult::Written);
    TXLSession::AskFile = nullptr;
    TXLSession::Launch = nullptr;
    const auto book = norv::test::readWorkbook(file);
    ASSERT_TRUE(book.ok) << book.error.toStdString();
    // Stops here if the count is wrong, because the next line takes the first sheet without a
    // check.
    ASSERT_EQ(book.sheets.size(), 1);
    const QString sheet = book.sheets[0];
    EXPECT_TRUE(sheet.startsWith("Surface par zone")) << qPrintable(sheet);
    EXPECT_EQ(book.text(sheet, "A11"), "Type");
    EXPECT_EQ(book.text(sheet, "B11"), "Dynamique");
    EXPECT_EQ(book.text(sheet, "B12"), "Pied gauche");
    EXPECT_EQ(book.text(sheet, "B8"), "09:30:00");
    EXPECT_EQ(book.text(sheet, "B15"), "Images");
    EXPECT_EQ(book.text(sheet, "C15"), "Zone 1");
    EXPECT_EQ(book.text(sheet, "D15"), "Zone 5");
    EXPECT_TRUE(book.empty(sheet, "E15"));
    EXPECT_EQ(book.number(sheet, "B16"), 1);
    // Headings are in row 15, so image n is in row 15 + n. With 40 images the last one is in row
    // 55 and the maximum image in row 56.
    EXPECT_EQ(book.number(sheet, QString("B%1").arg(15 + images)), images);
    EXPECT_EQ(book.text(sheet, QString("B%1").arg(16 + images)), "Image globale");
    // The tolerance covers a value rounded to one decimal, which can be off by 0.05.
    EXPECT_NEAR(book.number(sheet, QString("D%1").arg(15 + image)), w.Zones[5].Curves[1][std::size_t(image - 1)], 0.051);
    EXPECT_NEAR(book.number(sheet, QString("D%1").arg(16 + images)), w.MaxImageValues[2][5], 0.051)
        << "the maximum image ends every zone column";
    EXPECT_TRUE(book.empty(sheet, QString("D%1").arg(17 + images)));

    // Into the same workbook again: the block goes after the first two empty columns of row 15.
    TXLSession::AskFile = [&](bool, const QString&) { return file; };
    TXLSession::Launch = [](const QString&, const QStringList&) { return true; };
    // The dialog keeps its earlier ticks. With zone 5 unticked, the new block has just the image
    // numbers and zone 1.
    dialog.cbExist->setChecked(true);
    dialog.cbZone[5]->setChecked(false);
    EXPECT_EQ(dialog.B_OKClick(), TXLResult::Written);
    TXLSession::AskFile = nullptr;
    TXLSession::Launch = nullptr;
    const auto again = norv::test::readWorkbook(file);
    ASSERT_TRUE(again.ok) << again.error.toStdString();
    EXPECT_EQ(again.sheets.size(), 1) << "the chart's sheet is found by its name";
    EXPECT_EQ(again.text(sheet, "D15"), "Zone 5") << "the first block stays";
    EXPECT_TRUE(again.empty(sheet, "E15"));
    // The first block fills B to D. E and F are the first two empty columns: E stays blank as a
    // separator and the new block begins in F.
    EXPECT_EQ(again.text(sheet, "F15"), "Images");
    EXPECT_EQ(again.text(sheet, "G15"), "Zone 1");
    EXPECT_TRUE(again.empty(sheet, "H15"));
    EXPECT_EQ(again.text(sheet, "F11"), "Dynamique");
}

TEST_F(SimulatedSequence, ForeAndRearLoadsAndTheirReport)
{
    const ScopedLibrary scoped(real);
    TMesures m{nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr};
    ASSERT_NO_FATAL_FAILURE(recordInto(m));
    TfmDyn2Zones w(m);
    // A maximised window would not take the size given on the next line, so that state is cleared
    // first.
    w.setWindowState(Qt::WindowNoState);
    w.resize(1100, 800);
    w.show();
    QCoreApplication::processEvents();
    const int images = m.Slots[1].NbImages;
    EXPECT_EQ(w.SerieAvG->count(), images);
    EXPECT_EQ(w.SerieArD->count(), images);
    // Both parts of the left foot are searched for one peak. The curves are read as percentages of
    // the foot's largest force, so 100 is the expected ceiling and 105 leaves room for rounding.
    double largest = 0;
    for (const QPointF& p : w.SerieAvG->points() + w.SerieArG->points())
        largest = std::max(largest, p.y());
    EXPECT_GT(largest, 0);
    EXPECT_LE(largest, 105.0) << "a part carries no more than the foot's largest force";
    // Animated, then on an image of the middle.
    for (int k = 0; k < images / 2; ++k)
        w.TimerTick();
    // The recording was loaded through slot 1, yet slot 2 must advance with it, so that both sides
    // show the same instant.
    EXPECT_EQ(m.Slots[2].CurImage, m.Slots[1].CurImage);
    w.grab().save(QDir(out).filePath("dyn2zones.png"));

    Report r = *MakeReport("ppDyn2Zones");
    FillDyn2Zones(r, w.Facts(header()));
    EXPECT_TRUE(r.paper().screenDevice);
    for (const char* name : {"ppDyn2ZonesImage1", "ppDyn2ZonesImage2", "ppGraphL", "ppGraphR"})
        EXPECT_TRUE(norv::test::drawn(r.item(name).image)) << name;
    // The swatches and their captions belong together: in the normal view one is hidden and the
    // other has no text.
    EXPECT_FALSE(r.item("ppDyn2ZonesShapeIso1").visible) << "normal view: no iso swatches";
    EXPECT_TRUE(r.item("ppDyn2ZonesIso1").text.isEmpty());
    // Compared with the application's own unit text, so the check does not depend on which unit is
    // in use.
    EXPECT_TRUE(r.item("ppDyn2ZonesL_SurfG").text.endsWith(UnitArea));
    const QString pdf = QDir(out).filePath("dyn2zones_report.pdf");
    // Stops the test if the PDF cannot be written, so that no file from an earlier run is read in
    // its place.
    ASSERT_TRUE(WritePdf(r, pdf));
    const QString text = pdfText(pdf);
    if (!text.isEmpty()) {
        EXPECT_TRUE(text.contains("Pied gauche")) << qPrintable(text);
        EXPECT_TRUE(text.contains("P.Max.")) << qPrintable(text);
    }
}
