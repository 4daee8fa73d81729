// Every graph kind drawn from recordings made through the library on the simulated plate and
// platform, loaded by the loaded-measurements model; each chart is kept as a PNG in the test's
// output folder ("graphs" beside the test program).
#include "analyses/simlibrary.h"
#include "appenv.h"

#include "app/core/mesures.h"
#include "app/core/settings.h"
#include "app/pages/graphes/graph.h"
#include "app/tools/fft/infosfft.h"
#include "app/tools/fft/picsfft.h"
#include "app/reports/fftreport.h"
#include "app/reports/posturoreport.h"
#include "app/reports/reportlibrary.h"
#include "app/reports/reportformat.h"
#include "app/reports/reportrender.h"
#include "app/reports/reportset.h"
#include "app/widgets/stringgrid.h"
#include "library/face/lifecycle.h"
#include "library/link/plate.h"
#include "library/posturo/plateposturo.h"
#include "norvbox.h"
#include "platform/db/database.h"
#include "platform/db/table.h"
#include "platform/driverboard/driverboard.h"
#include "platform/paint/paintbox.h"
#include "platform/winmsg/winmsg.h"
#include "sim/simulatedplate.h"
#include "sim/simulatedplatform.h"

#include <QCoreApplication>
#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QTimer>
#include <gtest/gtest.h>

using namespace norv::app;

namespace {

// Makes recordings through the NB calls on the simulated devices, loads them into slots and draws
// or prints them. The pictures and PDFs go to the `out` folder, and the tests build their own
// slots and forms because the recordings must exist before anything can be loaded.
class SimulatedGraphs : public norv::test::SimulatedLibrary {
protected:
    void SetUp() override
    {
        SimulatedLibrary::SetUp();
        out = QDir(QCoreApplication::applicationDirPath()).filePath("graphs");
        QDir().mkpath(out);
        box.resize(240, 240);
        // The settings object is shared by the whole process, so it is reloaded to drop values an
        // earlier test may have set.
        AppSettings().load();
    }
    // A run the operator ends with "Valider".
    template <class Run>
    int validated(Run run)
    {
        // The timer has to be armed before the run, because `run()` does not return until the
        // recording ends. The validation therefore fires from inside it, and the run must still be
        // going after 400 ms.
        QTimer::singleShot(400, [] { NBValidate(); });
        return run();
    }
    int seriesOf(int recording)
    {
        // Reads back the VP stored with the recording, which a coupled measurement needs in its
        // row when it is loaded. A failed open or locate is reported but does not stop the test
        // here.
        norv::db::Table d(folder, "Data");
        EXPECT_TRUE(d.open() && d.locate("ID_Acq", recording));
        return d.asInteger("VP");
    }
    static MesureRow row(const char* kind, int vp = 0)
    {
        // `vp` stays 0 for posturology and dynamic rows; the coupled ones pass what `seriesOf`
        // found. The callback answers true at once, so nobody has to be asked during the load.
        MesureRow r;
        r.type = kind;
        r.vp = vp;
        r.situation = "01";
        r.completeHeight = [] { return true; };
        return r;
    }
    // Draws the choice and keeps both charts; every active series has points.
    void keep(TfmGraph& form, const QString& name)
    {
        // The graph is rebuilt directly, then pending events are handled so that layout and
        // visibility are settled before the charts are looked at and saved.
        form.Rebuild();
        QCoreApplication::processEvents();
        // Counts over both charts together: one active series with points on either chart is
        // enough, and an active but empty series is not counted.
        int active = 0;
        for (const TChartData* d : {&form.X, &form.Y})
            for (const TSeriesData& s : d->series)
                if (s.active && !s.points.isEmpty())
                    ++active;
        // The sector figure is exempt because its values go into `SectorX` and `SectorY`; the
        // caller checks those arrays after its loop.
        if (name != "sector")
            EXPECT_GT(active, 0) << name.toStdString();
        // A graph that uses a single chart hides the other one, which is then not saved. The
        // chart's object name in the file name keeps the two pictures of one graph apart.
        for (TGraphChart* c : {form.grX, form.grY})
            if (c->isVisible())
                EXPECT_TRUE(c->SaveTo(QDir(out).filePath(name + "_" + c->objectName() + ".png")));
    }

};

// Both texts end with a line break, so they can be joined into one configuration without the
// second section header running into the last key of the first.
constexpr const char* kPlate = "[PLATE]\nInterface=USB\nNAME=VHM48SNX\nSimulator=1\n";
constexpr const char* kPlatform = "[PlatePosturo]\nSimulator=1\nTypePlate=2\n";

// All three recordings are made first, then loaded one after another into slot 1. Each kind is
// unloaded before the next is loaded, so a graph cannot draw on the slot's previous contents.
TEST_F(SimulatedGraphs, StaticDynamicPosturologyAndCoupledRecordingsDrawEveryGraph)
{
    start(QByteArray(kPlate) + kPlatform, 3);
    ASSERT_EQ(NBInitPlate(0), 1);
    // The acquisition parameters are set before the run they apply to. This dynamic run is called
    // without `validated`, while the posturology and coupled runs below need the operator's
    // validation to end.
    NBSetParamAcq(1, 1, 20);
    const int dynamic = NBCreate(1, 70, nullptr, 1, 0);
    ASSERT_GT(dynamic, 0) << env.boxes.join('|').toStdString();
    NBSetParamAcq(2, 3, 10);
    const int posturo = validated([] { return NBCreate(2, 70, nullptr, 1, 0); });
    ASSERT_GT(posturo, 0) << env.boxes.join('|').toStdString();
    const int coupled = validated([] { return NBCreateCouplage(8000, 20, "P1", "01", 1, 42, 175, 70.0f, 0); });
    ASSERT_GT(coupled, 0) << env.boxes.join('|').toStdString();

    // From here the application's calls go to the simulated library. It is declared before the
    // measurements and the form so that it is still in place when they are destroyed, in reverse
    // order.
    const ScopedLibrary scoped(real);
    TMesures m{nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr};
    TfmGraph form;
    form.Attach(&m);
    // The print colours, which read on any background.
    const auto screen = form.SlotColor;
    form.SlotColor = [&](int slot, int) { return screen(slot, 1); };
    form.resize(1000, 700);
    form.show();
    m.CurView = 7;

    // Posturology: deviation, instability and spectrum.
    ASSERT_EQ(m.LoadMesure(1, posturo, row("P")), TMesures::Loaded) << env.boxes.join('|').toStdString();
    m.CurSlot = 1;
    // The index of the choice also picks the file name, so the names must stay in the order of the
    // radio group.
    for (int choice : {0, 1, 2}) {
        form.rgGraphPost->SetItemIndex(choice);
        keep(form, QStringList{"deviation", "instability", "spectrum"}[choice]);
    }

    // Coupled captures: the six graphs.
    m.UnloadSlot(1);
    // A coupled load needs the recording's VP, looked up by `seriesOf`, where the other kinds are
    // loaded with 0.
    ASSERT_EQ(m.LoadMesure(1, coupled, row("C", seriesOf(coupled))), TMesures::Loaded)
        << env.boxes.join('|').toStdString();
    m.CurSlot = 1;
    const QStringList coupledNames = {"stabilogram", "histogram", "sector", "fft", "autocorrelation",
                                      "intercorrelation"};
    for (int choice = 0; choice < 6; ++choice) {
        form.rgGraph->SetItemIndex(choice);
        keep(form, coupledNames[choice]);
    }
    // Makes up for the check `keep` skips on the sector figure. The arrays still hold the values
    // built at choice 2, and absolute values are added so that opposite signs cannot cancel to
    // zero.
    EXPECT_GT(std::abs(form.SectorX[1][9]) + std::abs(form.SectorY[1][9]), 0.0);

    // Dynamic: the seven step graphs.
    m.UnloadSlot(1);
    ASSERT_EQ(m.LoadMesure(1, dynamic, row("D")), TMesures::Loaded) << env.boxes.join('|').toStdString();
    m.CurSlot = 1;
    // The dynamic graphs find their recording through `DynHandles`, which this call fills from the
    // loaded slots. Without it the graphs below would have no handle to ask the library about.
    form.UpdateSlotButtons();
    ASSERT_EQ(form.DynHandles[1], dynamic);
    const QStringList dynNames = {"forces", "surfaces", "meanpressures", "maxpressures", "speeds", "rotations",
                                  "combined"};
    for (int choice = 0; choice < 7; ++choice) {
        form.rgGraphDyn->SetItemIndex(choice);
        keep(form, dynNames[choice]);
    }
}

// How many pixels of the picture are close to the colour.
int near(const QImage& image, const QColor& colour)
{
    int n = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            const QColor c = image.pixelColor(x, y);
            // The three channel differences are added and must stay under 90, which lets softened
            // edges count. Against pure red, (230, 30, 30) differs by 25 + 30 + 30 = 85 and
            // counts; (220, 30, 30) differs by 95 and does not.
            n += std::abs(c.red() - colour.red()) + std::abs(c.green() - colour.green())
                     + std::abs(c.blue() - colour.blue())
                 < 90;
        }
    return n;
}

// How many pixels of the rectangle (report pixels) are not white on the page printed at 96 dpi.
int inked(const Report& report, QRectF where)
{
    const QImage page = PageImage(report, 0, 96);
    // The page margin is 6.35 mm, a quarter of an inch, hence 24 pixels at 96 dpi: a report
    // rectangle at (0, 420) is looked for at (24, 444) on the page.
    const QPointF corner(6.35 / 25.4 * 96, 6.35 / 25.4 * 96);
    // Rounding outwards keeps partly covered pixels, and the intersection keeps `pixel` within the
    // image. A rectangle wholly off the page becomes empty and counts 0.
    const QRect r = where.translated(corner).toAlignedRect() & page.rect();
    int n = 0;
    for (int y = r.top(); y <= r.bottom(); ++y)
        for (int x = r.left(); x <= r.right(); ++x)
            n += page.pixel(x, y) != qRgb(255, 255, 255);
    return n;
}

// Two coupled captures fill the bands report, then the same two are loaded again in slots 3 and 4
// for the peaks report. The report items are compared with the grids of the windows they come
// from.
TEST_F(SimulatedGraphs, SpectrumReportsPrintTheBandsAndPeaksOfCoupledCaptures)
{
    start(QByteArray(kPlate) + kPlatform, 3);
    ASSERT_EQ(NBInitPlate(0), 1);
    int coupled[2] = {};
    for (int& id : coupled) {
        id = validated([] { return NBCreateCouplage(8000, 20, "P1", "01", 1, 42, 175, 70.0f, 0); });
        ASSERT_GT(id, 0) << env.boxes.join('|').toStdString();
    }

    const ScopedLibrary scoped(real);
    TMesures m{nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr};
    TfmGraph form;
    form.Attach(&m);
    form.resize(1000, 700);
    form.show();
    m.CurView = 7;
    // The name and date are written by hand after the load, since the expected captions start with
    // them.
    for (int slot : {1, 2}) {
        ASSERT_EQ(m.LoadMesure(slot, coupled[slot - 1], row("C", seriesOf(coupled[slot - 1]))), TMesures::Loaded)
            << env.boxes.join('|').toStdString();
        m.Slots[std::size_t(slot)].PatName = "MARTIN";
        m.Slots[std::size_t(slot)].ExamDate = "14/03/2024";
    }
    m.CurSlot = 1;
    // Choice 3 is the spectrum graph. It is built before the windows open because they take their
    // settings and pictures from this form.
    form.rgGraph->SetItemIndex(3);
    form.Rebuild();
    // Connects a spectrum window to the form as the page would. The callbacks read the combo boxes
    // when they are called, not now, and they hold references, so `m` and `form` must outlive the
    // window.
    const auto host = [&](TFftForm& w) {
        w.Attach(&m);
        w.Host.referential = [&] { return form.cbBaseGraph->currentIndex(); };
        w.Host.type = [&] { return form.cbType->currentIndex(); };
        w.Host.window = [&] { return form.cbFenetre->currentIndex(); };
        w.Host.referentialText = [] { return QStringLiteral("Centre du Polygone"); };
        w.Host.spectrumCharts = [&] { return form.SpectrumPictures(); };
        w.show();
        QCoreApplication::processEvents();
    };
    HeaderFacts header;
    header.practice.name = "Cabinet du Parc";

    // Bands of two captures: the lower half of the page stays out.
    TfmInfosFFT bands;
    host(bands);
    Report fft = *MakeReport("ppFFT");
    // The number is the base of the item names: with 200, slot 1 fills `ppStimu201`; with 100 in
    // the peaks report, slot 1 fills `ppPicX_R101`.
    FillFFT(fft, 200, FftFactsOf(bands, header));
    EXPECT_EQ(fft.item("ppStimu201").text,
              QString("MARTIN-14/03/2024-%1s-%2Hz\n%3")
                  .arg(FormatValue("%f", m.Slots[1].Duration / 1000.0))
                  .arg(m.Slots[1].Frequency)
                  .arg(m.Slots[1].CondText));
    EXPECT_TRUE(fft.item("ppStimu202").text.startsWith("MARTIN-"));
    // Item names give the row before the column, while `Cell` takes the column first:
    // `ppFFTX_R201_12` is row 1, column 2, and is compared with `Cell(2, 1)`.
    for (int slot : {1, 2})
        for (int r = 0; r < 5; ++r)
            for (int c = 0; c < 7; ++c) {
                EXPECT_EQ(fft.item(QString("ppFFTX_R%1_%2%3").arg(200 + slot).arg(r).arg(c)).text,
                          bands.GridX(slot)->Cell(c, r));
                EXPECT_EQ(fft.item(QString("ppFFTY_R%1_%2%3").arg(200 + slot).arg(r).arg(c)).text,
                          bands.GridY(slot)->Cell(c, r));
            }
    EXPECT_FALSE(fft.item("ppFFTX_R201_11").text.isEmpty()) << "the first band's energy";
    // Row 2 holds the percentages and column 6 the whole spectrum, so this cell is 100 whatever
    // was recorded.
    EXPECT_EQ(fft.item("ppFFTX_R201_26").text, "100");
    EXPECT_FALSE(fft.shown(fft.item("ppSub200")));
    EXPECT_FALSE(fft.shown(fft.item("ppStimu203")));
    EXPECT_EQ(fft.item("ppTypeFFT_R200").text, form.cbType->currentText());
    EXPECT_EQ(fft.item("ppFenFFT_R200").text, form.cbFenetre->currentText());
    EXPECT_EQ(fft.item("ppRef_200").text, "Référentiel : Centre du Polygone");
    // The item texts could be right and still not be printed, so pixels are counted on the
    // rendered page as well.
    EXPECT_GT(inked(fft, fft.placed(fft.item("ppFFTX_R201_Fond"))), 500);
    EXPECT_GT(inked(fft, fft.placed(fft.item("ppFFTY_R202_Fond"))), 500);
    EXPECT_EQ(inked(fft, {0, 420, 1074, 200}), 0) << "nothing printed where the hidden measurements 3 and 4 go";
    ASSERT_TRUE(WritePdf(fft, QDir(out).filePath("fft_report.pdf")));

    // Peaks of four loaded slots: the eight spectrum pictures.
    for (int slot : {3, 4}) {
        // The index runs from 0 to 1 again, so each recording now sits in two slots at once, which
        // loading must accept.
        ASSERT_EQ(m.LoadMesure(slot, coupled[slot - 3], row("C", seriesOf(coupled[slot - 3]))), TMesures::Loaded);
        m.Slots[std::size_t(slot)].PatName = "MARTIN";
    }
    TfmPicsFFT peaks;
    host(peaks);
    FftFacts facts = FftFactsOf(peaks, header);
    // Taken after slots 3 and 4 are loaded, so that the set holds an X and a Y picture for each of
    // the four slots.
    facts.pictures = form.SpectrumPictures();
    Report pic = *MakeReport("ppPic");
    FillFFT(pic, 100, facts);
    EXPECT_TRUE(pic.shown(pic.item("ppSub100")));
    EXPECT_EQ(pic.item("ppPicX_R101_11").text, peaks.GridX(1)->Cell(1, 1));
    EXPECT_FALSE(pic.item("ppPicY_R104_52").text.isEmpty());
    for (int k = 101; k <= 108; ++k) {
        const ReportItem& chart = pic.item(QString("ppBmpFFT_%1").arg(k));
        EXPECT_TRUE(pic.shown(chart)) << k;
        // Pictures come in pairs per slot: 101 and 102 give slot 1, 107 and 108 give (107 - 101) /
        // 2 + 1 = 4.
        const int slot = (k - 101) / 2 + 1;
        EXPECT_GT(near(chart.image, form.SlotColor(slot, 1)), 30) << k << ": the slot's spectrum in its print colour";
    }
    EXPECT_EQ(form.PrintMode, 0) << "the page is back in its screen colours";
    EXPECT_GT(inked(pic, pic.placed(pic.item("ppBmpFFT_108"))), 1000);
    const QString pdf = QDir(out).filePath("peaks_report.pdf");
    ASSERT_TRUE(WritePdf(pic, pdf));
    EXPECT_GT(QFileInfo(pdf).size(), 5000);
}

} // namespace

TEST_F(SimulatedGraphs, PosturologyReportPrintsTheFootprintAndTheIndicesOfARecording)
{
    start(QByteArray(kPlate) + kPlatform, 3);
    ASSERT_EQ(NBInitPlate(0), 1);
    NBSetParamAcq(2, 3, 10);
    const int posturo = validated([] { return NBCreate(2, 70, nullptr, 1, 0); });
    ASSERT_GT(posturo, 0) << env.boxes.join('|').toStdString();

    const ScopedLibrary scoped(real);
    TMesures m{nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr};
    ASSERT_EQ(m.LoadMesure(1, posturo, row("P")), TMesures::Loaded) << env.boxes.join('|').toStdString();
    m.CurSlot = 1;
    PosturoFacts f;
    f.header.practice.name = "Cabinet du Parc";
    // `current()` follows `CurSlot`, which therefore has to be set before the facts are gathered.
    f.slot = SlotsOf(m).current();
    f.unitLength = "mm";
    f.unitSmallArea = "mm²";
    f.unitSpeed = "mm/s";
    f.unitPerLength = "1/mm";
    f.pathFormat = real.PathFieldFormat();
    f.results = m.Slots[1].PostResults;
    f.durationMs = m.Slots[1].Duration;
    // A zero path would let the length and speed texts below match without proving that a result
    // was read.
    ASSERT_GT(f.results[0], 0.0f) << "the path length";

    // Both layouts are filled from the same facts. `resultLight` true is the case where the
    // envelope area and the path per second appear, so the three items must be shown exactly when
    // it is set.
    for (bool extended : {false, true}) {
        f.resultLight = extended;
        Report r = *MakeReport("ppPosturo");
        FillPosturo(r, f, DefaultReportLibrary());
        EXPECT_TRUE(norv::test::drawn(r.item("ppPosturoFootImage").image));
        EXPECT_EQ(r.item("ppPosturoLength").text, FormatValue(f.pathFormat, f.results[0]) + " mm");
        EXPECT_TRUE(r.item("ppPosturoSurfPG").text.endsWith(' ' + f.unitArea));
        for (const char* name : {"ppPosturoEnvArea", "ppPosturoLT", "ppPosturoLabLT"})
            EXPECT_EQ(r.shown(r.item(name)), extended) << name;
        if (extended) {
            // The stored duration is in milliseconds: 500 mm over 10000 ms would print as 50.00
            // mm/s.
            const double seconds = f.durationMs / 1000.0;
            EXPECT_EQ(r.item("ppPosturoLT").text, FormatValue("%3.2f", f.results[0] / seconds) + " mm/s");
        }
        EXPECT_GT(inked(r, {0, 240, 440, 440}), 1000) << "the footprint";
        EXPECT_GT(inked(r, {0, 760, 745, 80}), 100) << "the indices";
        ASSERT_TRUE(WritePdf(r, QDir(out).filePath(extended ? "posturo_report_extended.pdf" : "posturo_report.pdf")));
    }
}
