// The ten-zone window over a played library that writes its results file as the real one does:
// the curves of both feet, the shared value range and the log axis, dragging a point, the zones
// drawn once per calculation rather than per paint, the results kept in a folder of the window's
// own, and the seven-sheet workbook read back.
#include "appenv.h"
#include "exchange/xlread.h"

#include "app/core/mesures.h"
#include "app/core/units.h"
#include "app/exchange/workbook.h"
#include "app/tools/maxima/detectmax.h"
#include "app/widgets/paintbox.h"
#include "platform/ini/inifile.h"

#include <QAbstractAxis>
#include <QChart>
#include <QChartView>
#include <QCheckBox>
#include <QCoreApplication>
#include <QFile>
#include <QLineSeries>
#include <QLogValueAxis>
#include <QPainter>
#include <QTemporaryDir>
#include <QValueAxis>
#include <gtest/gtest.h>

using namespace norv::app;
using norv::IniFile;

namespace {

// Zone z of section k holds (k + 1) x 100 + z, times `rightFactor` on the right foot; image 3 of
// the left foot has no value in zone 4. The landmarks are written only when absent, as the
// library does.
struct MaximaLibrary : norv::test::FakeLibrary {
    int perFoot = 20;
    int rightFactor = 2;
    bool rectFails = false;
    int calculations[3] = {};
    int CalcMax9(int, int mode, int foot, QImage& picture, const QString& file) override
    {
        EXPECT_EQ(mode, 3);
        ++calculations[foot];
        IniFile ini(file);
        ini.deferSaves();
        for (int i = 0; i < perFoot; ++i) {
            const int k = (foot - 1) * perFoot + i;
            QString line;
            for (int z = 0; z < kMax9ZoneCount; ++z)
                line += QString::number(foot == 1 && i == 3 && z == 4 ? -1
                                                                      : ((k + 1) * 100 + z) * (foot == 2 ? rightFactor : 1)) +
                        ",";
            for (const char* key : {"nbCpt", "pression", "impulse"})
                ini.writeString(QStringLiteral("Image%1").arg(k), key, line);
        }
        const QString side = foot == 1 ? "Gauche" : "Droit";
        const std::pair<const char*, int> keys[] = {{"ligneDeb", 9}, {"Xint", 17}, {"Yint", 15}, {"Xext", 5}, {"Yext", 21}};
        ini.writeInteger(side, "Xavt", 12);
        for (auto [key, value] : keys)
            if (!ini.valueExists(side, key))
                ini.writeInteger(side, key, value);
        EXPECT_TRUE(ini.flush());
        QPainter(&picture).fillRect(QRect(10, 10, 30, 60), QColor(0, 255, 0));
        return 1;
    }
    int GetCgCoord(int, int image, int part, float& x, float& y) override
    {
        x = float(image);
        y = float(part * 10);
        return 1;
    }
    int GetMesureRect(int foot, int& top, int& left, int& height, int& width) override
    {
        if (rectFails && foot == 2)
            return -1;
        top = 2, left = 3 + foot, height = 30, width = 12;
        return 1;
    }
    int ExportMatrix(const QString& file, int foot, int format) override
    {
        EXPECT_EQ(format, 3);
        QFile f(file);
        if (!f.open(QIODevice::WriteOnly))
            return -5;
        f.write(QByteArray::number(foot) + "\t2\n3\t4\n");
        return 1;
    }
};

class DetectMax : public ::testing::Test {
protected:
    DetectMax()
    {
        for (int s : {1, 2}) {
            m.Slots[std::size_t(s)].Handle = 7;
            m.Slots[std::size_t(s)].TypeMes = 'D';
            m.Slots[std::size_t(s)].NbImages = 20;
            m.Slots[std::size_t(s)].PlateRows = 48;
            m.Slots[std::size_t(s)].ViewMode = 1;
        }
        m.Slots[1].Duration = 200;
        m.Slots[1].Frequency = 100;
        m.Slots[1].ExamDate = "14/03/2024";
        m.Slots[1].MesTime = "10:30";
        m.CurSlot = 2;
        library.configurationValues[51] = (48 << 16) | 48;
        UnitArea = "cm²";
        UnitPressure = "g/cm²";
    }
    // The window shown at a size whose boxes are not a multiple of 48 wide, its calculation done.
    void open(TfmDetectMax& w)
    {
        w.setWindowState(Qt::WindowNoState);
        w.resize(1100, 800);
        w.show();
        QCoreApplication::processEvents();
        w.CalculateNow();
    }
    static QAbstractAxis* valueAxis(QChartView* v) { return v->chart()->axes(Qt::Vertical).value(0); }

    norv::test::AppEnv env;
    MaximaLibrary library;
    ScopedLibrary scoped{library};
    TMesures m{nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr};
};

} // namespace

TEST_F(DetectMax, CurvesOfBothFeetWithTheKindsScaleTitleAndAxis)
{
    {
        TfmDetectMax w(m);
        open(w);
        EXPECT_EQ(m.CurSlot, 1);
        EXPECT_EQ(m.Slots[1].ViewMode, 0);
        EXPECT_TRUE(library.switches.contains(qMakePair(9, 0)));
        // Forces: raw x 0.0001; the right foot from sections 20 to 39.
        ASSERT_EQ(w.Series(2, 0)->count(), 20);
        EXPECT_DOUBLE_EQ(w.Series(2, 0)->at(0).y(), 2100 * 2 * 0.0001);
        EXPECT_EQ(w.Series(1, 4)->count(), 19); // no point where the library gave none
        EXPECT_EQ(w.leftCh->chart()->title(), "Forces - Pied gauche");
        EXPECT_EQ(valueAxis(w.leftCh)->titleText(), "g/cm²");

        w.rgTypeClick(2);
        ASSERT_TRUE(w.cbLog->isEnabled());
        w.cbLog->setChecked(true);
        w.cbLogClick();
        EXPECT_NE(qobject_cast<QLogValueAxis*>(valueAxis(w.leftCh)), nullptr);
        EXPECT_NE(qobject_cast<QLogValueAxis*>(valueAxis(w.rightCh)), nullptr);
        EXPECT_TRUE(valueAxis(w.rightCh)->titleText().isEmpty());

        // Surfaces: sensor counts x 0.64 under the area unit; the log scale goes and both axes are
        // linear again.
        w.rgTypeClick(1);
        EXPECT_FALSE(w.cbLog->isEnabled());
        EXPECT_FALSE(w.cbLog->isChecked());
        EXPECT_NE(qobject_cast<QValueAxis*>(valueAxis(w.leftCh)), nullptr);
        EXPECT_NE(qobject_cast<QValueAxis*>(valueAxis(w.rightCh)), nullptr);
        EXPECT_EQ(valueAxis(w.rightCh)->titleText(), "cm²");
        EXPECT_EQ(w.rightCh->chart()->title(), "Surfaces - Pied droit");
        EXPECT_DOUBLE_EQ(w.Series(1, 9)->at(19).y(), 2009 * 0.64);

        // The values at the hovered image.
        w.ChartHover(1, 2.4);
        EXPECT_EQ(w.lVal[2]->text(), QString::asprintf("%3.1f", 302 * 0.64));
        w.ChartHover(1, 3);
        EXPECT_EQ(w.lVal[4]->text(), "0");
        w.close();
    }
    // The slots get their view back.
    EXPECT_EQ(m.Slots[1].ViewMode, 1);
    EXPECT_EQ(m.CurSlot, 2);
}

TEST_F(DetectMax, BothChartsTakeTheRangeOfTheHigherOne)
{
    for (int factor : {3, 0}) {
        SCOPED_TRACE(factor);
        library.rightFactor = factor; // the right foot higher, then the left one
        TfmDetectMax w(m);
        open(w);
        w.tmUpdateTimer();
        const auto* left = qobject_cast<QValueAxis*>(valueAxis(w.leftCh));
        const auto* right = qobject_cast<QValueAxis*>(valueAxis(w.rightCh));
        ASSERT_TRUE(left && right);
        EXPECT_EQ(left->max(), right->max());
        EXPECT_EQ(left->min(), right->min());
        const double highest = factor == 3 ? 4009 * 3 * 0.0001 : 2009 * 0.0001;
        EXPECT_NEAR(left->max(), highest, 1e-9);
    }
}

TEST_F(DetectMax, DraggingAPointSavesItAndRecalculatesButPaintingDoesNot)
{
    TfmDetectMax w(m);
    open(w);
    ASSERT_TRUE(w.PointsLoaded);
    const int pitch = w.pbLeft->width() / 48;
    ASSERT_NE(w.pbLeft->width() % 48, 0) << "a box width that is not a multiple of 48";
    const QPoint front = QPoint(12, 9) * pitch;
    ASSERT_EQ(w.MobilePoints[0].p[0], front);

    // Painting shows the zones of the last calculation: none is made for it.
    const int before = library.calculations[1] + library.calculations[2];
    w.pbLeft->repaint();
    w.pbRight->repaint();
    w.grab();
    EXPECT_EQ(library.calculations[1] + library.calculations[2], before);
    EXPECT_EQ(w.pbLeft->grab().toImage().pixelColor(20, 20), QColor(0, 255, 0));

    // The front line follows the mouse vertically only.
    w.PBMouseMove(1, front + QPoint(3, -4), false);
    ASSERT_EQ(w.HoverPoint, 0);
    w.PBMouseDown(1, front);
    w.PBMouseMove(1, front + QPoint(40, 3 * pitch), true);
    EXPECT_EQ(w.MobilePoints[0].p[0], front + QPoint(0, 3 * pitch));
    w.PBMouseUp(1, front + QPoint(40, 3 * pitch + 1));
    EXPECT_EQ(IniFile(w.ResultsPath()).readInteger("Gauche", "ligneDeb", -1), 12);
    EXPECT_EQ(IniFile(w.ResultsPath()).readInteger("Gauche", "Xavt", -1), 12);
    w.CalculateNow();
    EXPECT_EQ(library.calculations[1] + library.calculations[2], before + 2);
    // Read back where it was left, and the other points where they were.
    EXPECT_EQ(w.MobilePoints[0].p[0], QPoint(12, 12) * pitch);
    EXPECT_EQ(w.MobilePoints[0].p[1], QPoint(17, 15) * pitch);
    EXPECT_EQ(w.MobilePoints[1].p[1], QPoint(5, 21) * pitch);
    EXPECT_EQ(IniFile(w.ResultsPath()).readInteger("Droit", "Xext", -1), 5);
}

TEST_F(DetectMax, TheResultsLieInAFolderOfTheWindowsOwnRemovedOnClosing)
{
    QString path;
    {
        TfmDetectMax w(m);
        open(w);
        path = w.ResultsPath();
        EXPECT_TRUE(QFile::exists(path));
        EXPECT_FALSE(path.startsWith(env.dir()));
    }
    EXPECT_FALSE(QFile::exists(path));
    EXPECT_FALSE(QFile::exists(env.path("tmpResult.ini")));
}

TEST_F(DetectMax, TheWorkbookReadBack)
{
    library.rectFails = true;
    TfmDetectMax w(m);
    open(w);
    QTemporaryDir dir;
    const QString path = dir.filePath("zones.xlsx");
    auto book = TWorkbook::New(path);
    QStringList steps;
    ASSERT_TRUE(w.WriteWorkbook(*book, [&](const QString& s) { steps << s; return true; }));
    QString error;
    ASSERT_TRUE(book->Save(error)) << error.toStdString();
    EXPECT_EQ(steps.size(), 6);
    const auto r = norv::test::readWorkbook(path);
    ASSERT_TRUE(r.ok) << r.error.toStdString();
    EXPECT_EQ(r.sheets, (QStringList{"Patient", "COP", "Force by Zone", "Area by Zone", "Impulse by Zone", "Matrix",
                                     "Feuil7"}));

    // 20 images a foot: the COP sheet's right block at row 37, its data at 46.
    EXPECT_EQ(r.text("COP", "A1"), "Center of force");
    EXPECT_EQ(r.text("COP", "B2"), "14/03/2024-10:30");
    EXPECT_EQ(r.text("COP", "B3"), "100 Hz");
    EXPECT_EQ(r.text("COP", "A14"), "Frame");
    EXPECT_EQ(r.number("COP", "A15"), 0);
    EXPECT_EQ(r.number("COP", "B16"), 10); // 200 ms over 20 images
    EXPECT_EQ(r.number("COP", "C16"), 2);  // image 2 of foot 1
    EXPECT_EQ(r.number("COP", "A34"), 19);
    EXPECT_EQ(r.text("COP", "A37"), "Right foot data");
    EXPECT_EQ(r.text("COP", "A45"), "Frame");
    EXPECT_EQ(r.number("COP", "A46"), 0);
    EXPECT_EQ(r.number("COP", "D46"), 20); // foot 2
    EXPECT_TRUE(r.empty("COP", "A66"));
    // The left rectangle as the library gives it; the right one failed: empty cells, no stand-in.
    EXPECT_EQ(r.text("COP", "A9"), "Rect top");
    EXPECT_EQ(r.number("COP", "B9"), 2);
    EXPECT_EQ(r.number("COP", "B10"), 4);
    EXPECT_EQ(r.number("COP", "B11"), 12);
    EXPECT_EQ(r.number("COP", "B12"), 30);
    EXPECT_EQ(r.text("COP", "A40"), "Rect top");
    EXPECT_TRUE(r.empty("COP", "B40"));

    // Zone sheets: right block at 38, its data at 47; a zone without a value leaves its cell empty
    // and the next zones keep their columns.
    const QString force = "Force by Zone";
    EXPECT_EQ(r.text(force, "A1"), "Pressures and Forces measurement");
    EXPECT_EQ(r.text(force, "A14"), "Force graphs zones");
    EXPECT_EQ(r.text(force, "C15"), "Orteil 1");
    EXPECT_EQ(r.text(force, "L15"), "Talon ext.");
    EXPECT_EQ(r.text(force, "M15"), "Sum");
    EXPECT_NEAR(r.number(force, "C16"), 0.01, 1e-9); // 100 x 0.0001
    EXPECT_TRUE(r.empty(force, "G19"));
    EXPECT_NEAR(r.number(force, "H19"), 0.04, 1e-9);
    double sum = 0;
    for (const char* c : {"C", "D", "E", "F", "H", "I", "J", "K", "L"})
        sum += r.number(force, QString(c) + "19");
    EXPECT_NEAR(r.number(force, "M19"), sum, 1e-9);
    EXPECT_EQ(r.text(force, "A38"), "Right foot data");
    EXPECT_EQ(r.number(force, "A47"), 0);
    EXPECT_NEAR(r.number(force, "C47"), 0.42, 1e-9); // section 20: 2100 x 2
    EXPECT_NEAR(r.number("Area by Zone", "C16"), 64, 1e-9);
    EXPECT_EQ(r.text("Impulse by Zone", "A1"), "Impulse calculations");
    EXPECT_NEAR(r.number("Impulse by Zone", "D16"), 0.10, 1e-9); // 101 x 0.001 at two decimals

    // The matrices of both feet, the right one after its block header.
    EXPECT_EQ(r.text("Matrix", "A1"), "Dynamic roll off");
    EXPECT_EQ(r.number("Matrix", "A15"), 1);
    EXPECT_EQ(r.number("Matrix", "B16"), 4);
    EXPECT_EQ(r.text("Matrix", "A18"), "Right foot data");
    EXPECT_EQ(r.number("Matrix", "A26"), 2);
    EXPECT_NEAR(r.widths.value("Matrix").toObject().value("B").toDouble(), 4, 1);
    EXPECT_TRUE(r.cells.value("Feuil7").toObject().isEmpty());
}

TEST_F(DetectMax, ARecordingWithoutImagesWritesItsHeadersOnly)
{
    library.perFoot = 0;
    for (int s : {1, 2})
        m.Slots[std::size_t(s)].NbImages = 0;
    m.Slots[1].Duration = 0;
    TfmDetectMax w(m);
    open(w);
    const TMax9BookFacts facts = w.BookFacts();
    EXPECT_FALSE(facts.timeStep);
    QTemporaryDir dir;
    const QString path = dir.filePath("empty.xlsx");
    auto book = TWorkbook::New(path);
    ASSERT_TRUE(w.WriteWorkbook(*book));
    QString error;
    ASSERT_TRUE(book->Save(error));
    const auto r = norv::test::readWorkbook(path);
    ASSERT_TRUE(r.ok) << r.error.toStdString();
    EXPECT_EQ(r.text("Matrix", "A12"), "Rect Height");
    EXPECT_TRUE(r.empty("Matrix", "A15"));
    EXPECT_EQ(r.text("COP", "A14"), "Frame");
    EXPECT_EQ(r.text("COP", "A17"), "Right foot data"); // at 15 + 0 + 2
    EXPECT_TRUE(r.empty("COP", "A26"));
}
