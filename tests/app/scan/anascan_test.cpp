// The scanner window over a static measurement: a scan through SANE's test backend stored with the
// measurement and reopened from its processed halves, pictures from a file and from the outside
// program's drop folder, a film link left alone, the manual window's checked edits, and the static
// report printed with the overlay.
#include "appenv.h"
#include "picturemenucheck.h"

#include "app/core/define.h"
#include "app/core/mesures.h"
#include "app/core/theme.h"
#include "app/core/units.h"
#include "app/data/datamodule.h"
#include "app/dialogs/toolmesure.h"
#include "app/reports/print.h"
#include "app/reports/reportlibrary.h"
#include "app/reports/reportrender.h"
#include "app/reports/reportset.h"
#include "app/tools/scan/anascan.h"
#include "app/tools/scan/anascan2.h"
#include "app/tools/scan/scandrop.h"
#include "app/tools/scan/scansource.h"
#include "platform/db/database.h"
#include "platform/db/table.h"
#include "platform/ini/inifile.h"

#include <QCheckBox>
#include <QFile>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QSlider>
#include <gtest/gtest.h>

using namespace norv::app;
using norv::db::Table;

namespace {
// The recording number of the test measurement. It also gives the file names: Scan812.jpg for the
// picture, Scan812_L.jpg and Scan812_R.jpg for its halves.
constexpr int kRecording = 812;

// Two footprints, as the library draws a static print: blue soles on white.
struct PrintLibrary : norv::test::FakeLibrary {
    // The soles are placed by fractions of the size asked for, so any size works. They span 0.18
    // to 0.34 and 0.66 to 0.82 of the width, which puts one print in each half at the same
    // distance from its edge.
    QImage Picture(int, int, int, int, int width, int height) override
    {
        QImage out(width, height, QImage::Format_RGB32);
        out.fill(Qt::white);
        QPainter p(&out);
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(40, 60, 200));
        p.drawEllipse(QRectF(width * 0.18, height * 0.15, width * 0.16, height * 0.6));
        p.drawEllipse(QRectF(width * 0.66, height * 0.15, width * 0.16, height * 0.6));
        return out;
    }
};

// Gives plain results so that the report can be filled. A test that finds a foot image in the
// report knows that it did not come from here, as FootPicture returns none.
struct ScanLibrary : ReportLibrary {
    bool Result(int, int, int, NBResultRec& r) override
    {
        r = {80.0f, 500.0f, 200.0f};
        return true;
    }
    bool ResultRepart(int, int, int, float, NBRepartRec&, NBRepartRec&) override { return true; }
    QString SurfFormat() override { return "%3.2f"; }
    QString PressureFormat() override { return "%5.0f"; }
    void IsoSetPc(std::uint8_t, std::uint8_t, std::uint8_t) override {}
    QImage FootPicture(int, int, int, int, QSize) override { return {}; }
    QImage ColourScale(QSize size, int) override { return QImage(size, QImage::Format_RGB32); }
};

// A picture of two feet on a dark flat-bed background.
QImage feetPicture(int width, int height)
{
    QImage out(width, height, QImage::Format_RGB32);
    out.fill(QColor(20, 20, 25));
    QPainter p(&out);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(225, 190, 170));
    // The first foot's shift and turn are undone by restore(), so the second translate starts
    // again from the corner of the picture. The feet are turned by 6 and -4 degrees, so the two
    // halves are not mirror images.
    p.save();
    p.translate(width * 0.27, height * 0.5);
    p.rotate(6);
    p.drawEllipse(QPointF(0, 0), width * 0.09, height * 0.32);
    p.restore();
    p.translate(width * 0.73, height * 0.5);
    p.rotate(-4);
    p.drawEllipse(QPointF(0, 0), width * 0.09, height * 0.32);
    return out;
}

// Sets up one static measurement in the database and in slot 1, with the settings, the library and
// the global objects that the scanner windows use. The tests then create the windows themselves,
// often several in turn over the same measurement. The scoped library is declared after the
// library it is given, so it is destroyed first.
struct Scanner : ::testing::Test {
    norv::test::AppEnv env;
    PrintLibrary library;
    std::unique_ptr<ScopedLibrary> scopedLibrary;
    std::unique_ptr<TF_Data> data;
    TMesures mesures{nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr};
    QString folder;
    int pkMes = 0;

    void SetUp() override
    {
        // SANE finds its backends through this folder, so it has to be set before a window reaches
        // the scanner; TearDown removes it again so that later tests are not affected.
        qputenv("SANE_CONFIG_DIR", NORV_SANE_CONFIG);
        env.makeDatabase();
        folder = env.path("DATA");
        // The settings name SANE's test device as the source, in colour at a resolution of 50, so
        // that a scan needs no hardware.
        env.write("qoral.ini", "[Main]\nOneShot=0\n[Scan]\nSource=test:0\nMode=Color\nResolution=50\nChute=0\n");
        // Two values of 480 packed into one number, one in the upper 16 bits and one in the lower.
        library.configurationValues[57] = (480 << 16) | 480;
        scopedLibrary = std::make_unique<ScopedLibrary>(library);
        env.initDefine();
        InitTheme();
        UnitLength = "mm";
        data = std::make_unique<TF_Data>();
        // The global only points at the object owned by the fixture, so TearDown clears it before
        // the object is destroyed.
        F_Data = data.get();
        Table m(folder, "Mesure");
        EXPECT_TRUE(m.open() && m.append());
        m.setValue("Type", "S");
        m.setValue("FK_Exa", 1);
        m.setValue("FK_Dat", kRecording);
        EXPECT_TRUE(m.post());
        // The key is read after the post, once the row has been stored, and from then on it is how
        // the helpers find the measurement.
        pkMes = m.asInteger("PK_Mes");
        mesures.CurSlot = 1;
        // The slot must describe the same measurement as the database row: same recording number,
        // type and key.
        mesures.Slots[1].Handle = kRecording;
        mesures.Slots[1].TypeMes = 'S';
        mesures.Slots[1].PkMes = pkMes;
        mesures.Slots[1].ViewMode = 1;
        fmToolMesure = new TfmToolMesure;
    }
    // The globals are cleared first, then the data module goes, and the connection to the folder
    // is closed last, when the module no longer exists.
    void TearDown() override
    {
        delete fmToolMesure;
        fmToolMesure = nullptr;
        F_Data = nullptr;
        data.reset();
        norv::db::closeConnection(folder);
        qunsetenv("SANE_CONFIG_DIR");
    }
    // Opens the table anew on each call, so the answer is what has been stored and not what a
    // window still holds. VIDEO_RIGHT is the field that names the measurement's picture or film.
    QString media()
    {
        Table m(folder, "Mesure");
        EXPECT_TRUE(m.open() && m.locate("PK_Mes", pkMes));
        return m.asString("VIDEO_RIGHT");
    }
    // Puts a name in the media field without creating a file, which lets a test start with a film
    // link or with a scan whose file is gone.
    void setMedia(const QString& name)
    {
        Table m(folder, "Mesure");
        ASSERT_TRUE(m.open() && m.locate("PK_Mes", pkMes) && m.edit());
        m.setValue("VIDEO_RIGHT", name);
        ASSERT_TRUE(m.post());
    }
    // The file is written in the test's own folder, outside the scans folder, as a picture picked
    // by the operator would be.
    QString picture(const QString& name, int width = 800, int height = 1100)
    {
        const QString path = env.path(name);
        EXPECT_TRUE(feetPicture(width, height).save(path, "JPG"));
        return path;
    }
};
} // namespace

TEST_F(Scanner, AScanThroughSaneIsStoredWithItsHalvesAndReopenedFromThem)
{
    ASSERT_TRUE(TwainSourceOk) << "a source is configured";
    QByteArray left;
    {
        // The window registers itself in the global fmAnaScan and takes itself out when it is
        // destroyed. The inner block ends its life before the second window opens, so that one can
        // only work from the files and the database.
        TfmAnaScan window(mesures, *data);
        EXPECT_EQ(fmAnaScan, &window);
        EXPECT_EQ(window.ScanZoomPc, 87);
        EXPECT_TRUE(window.B_Scan_Rec->isEnabled());
        window.FormShow(false);
        EXPECT_TRUE(window.ImgScanG.isNull()) << "nothing stored yet";
        window.B_Scan_RecClick();
        ASSERT_FALSE(window.ScanFull.isNull()) << qPrintable(env.boxes.join('\n'));
        EXPECT_EQ(media(), ScanFileName(kRecording));
        EXPECT_TRUE(QFileInfo::exists(ScansDir + "Scan812.jpg"));
        EXPECT_EQ(window.ImgScanG.size(), QSize(500, 1000));
        EXPECT_EQ(window.imgDoubleG.size(), QSize(500, 1000));
        EXPECT_TRUE(window.pScan->isEnabled());
        // The default passed is true, so only a false written to the settings passes.
        EXPECT_FALSE(norv::IniFile(SettingsPath()).readBool("Scan", "ShowIHM", true))
            << "the capture settings come at the first acquisition only";
        window.grab().save(norv::test::walkFolder() + "/scanner-sane.png");
        // The halves are written at the close, so their files are looked for only after it.
        window.FormClose();
        ASSERT_TRUE(QFileInfo::exists(ScansDir + "Scan812_L.jpg"));
        ASSERT_TRUE(QFileInfo::exists(ScansDir + "Scan812_R.jpg"));
        QFile l(ScansDir + "Scan812_L.jpg");
        ASSERT_TRUE(l.open(QIODevice::ReadOnly));
        // The bytes of the left half are kept to tell later whether the file was written again.
        left = l.readAll();
    }
    EXPECT_EQ(fmAnaScan, nullptr);

    // Reopened: the saved halves are shown as they are, and closing without a change keeps them.
    TfmAnaScan again(mesures, *data);
    again.FormShow(false);
    // The halves as saved, but for the dark background the blend blackens in them.
    const QImage saved = QImage(ScansDir + "Scan812_L.jpg").convertToFormat(QImage::Format_RGB32);
    ASSERT_EQ(again.ImgScanG.size(), saved.size());
    int differ = 0;
    for (int y = 0; y < saved.height(); ++y)
        for (int x = 0; x < saved.width(); ++x) {
            const QRgb p = saved.pixel(x, y);
            // Counts the pixels that differ, leaving out those whose three channels add up to less
            // than 200: a grey of 60 makes 180 and is skipped, a grey of 70 makes 210 and must
            // match exactly.
            differ += qRed(p) + qGreen(p) + qBlue(p) >= 200 && again.ImgScanG.pixel(x, y) != p;
        }
    EXPECT_EQ(differ, 0);
    EXPECT_FALSE(again.HalvesChanged);
    EXPECT_FALSE(again.imgDoubleD.isNull());
    again.FormClose();
    QFile l(ScansDir + "Scan812_L.jpg");
    ASSERT_TRUE(l.open(QIODevice::ReadOnly));
    // Comparing bytes is stricter than comparing pictures: it shows that an unchanged half keeps
    // the very file it had.
    EXPECT_EQ(l.readAll(), left) << "not encoded again";

    // A move changes a half: it is written at the close.
    again.MoveClick(2);
    // HalvesChanged is what separates the two closes: it was false at the first one, which kept
    // the file, and is true for the next, which writes it.
    EXPECT_TRUE(again.HalvesChanged);
    again.TrackBar[0]->setValue(10);
    EXPECT_EQ(again.Lab[0]->text(), QString("10°"));
    again.FormClose();
    QFile changed(ScansDir + "Scan812_L.jpg");
    ASSERT_TRUE(changed.open(QIODevice::ReadOnly));
    EXPECT_NE(changed.readAll(), left);
}

TEST_F(Scanner, APictureFileIsFittedAndProcessedAfresh)
{
    TfmAnaScan window(mesures, *data);
    window.FormShow(false);
    const QString first = picture("feet1.jpg");
    // Replaces the file dialog, so the load runs without an operator. The path is captured by
    // value and stays valid when the function is called later.
    window.choosePicture = [first] { return first; };
    window.B_LoadImgClick();
    ASSERT_EQ(media(), "Scan812.jpg");
    // ScanFull keeps the size of the chosen file, so the sizes of the two pictures tell which of
    // them is loaded.
    EXPECT_EQ(window.ScanFull.size(), QSize(800, 1100));
    // Kept to show that the second picture gives a new half and that the old one is not shown
    // again.
    const QImage firstHalf = window.ImgScanG;

    // A second picture over the first: asked, and processed from the start.
    const QString second = picture("feet2.jpg", 1000, 1100);
    window.choosePicture = [second] { return second; };
    // Emptied so that the list compared below holds only the question asked by the second load.
    env.boxes.clear();
    window.B_LoadImgClick();
    EXPECT_EQ(env.boxes, QStringList{"Un média existe pour cette mesure. Confirmez l'effacement"});
    EXPECT_EQ(window.ScanFull.size(), QSize(1000, 1100));
    EXPECT_NE(window.ImgScanG, firstHalf);

    // Refused: nothing changes.
    env.confirmAnswer = norv::ui::Cancel;
    window.choosePicture = [first] { return first; };
    // The answer is now Cancel, so the picture stays the second one with its width of 1000,
    // although the dialog offered the first.
    window.B_LoadImgClick();
    EXPECT_EQ(window.ScanFull.size(), QSize(1000, 1100));

    // Unticking the prints disables the manual moves.
    window.cbPied->setChecked(false);
    window.ViewClick(1);
    EXPECT_FALSE(window.pScan->isEnabled());
    window.FormClose();
}

TEST_F(Scanner, TheOutsideProgramsPictureIsTakenFromTheDropFolderOnly)
{
    const QString drop = ScanDropFolder();
    // The drop folder has to exist before files can be placed in it.
    ASSERT_TRUE(QDir().mkpath(drop));
    const QString outside = picture("outside.jpg");
    const QString inside = drop + "/scan.jpg";
    ASSERT_TRUE(QFile::copy(outside, inside));
    // The link lies inside the folder but leads to the file outside, so checking the folder part
    // of its path is not enough to refuse it.
    ASSERT_TRUE(QFile::link(outside, drop + "/link.jpg"));

    TfmAnaScan window(mesures, *data);
    window.FormShow(false);
    const QString climbing = drop + "/" + QDir(drop).relativeFilePath(outside); // "../../outside.jpg"
    ASSERT_TRUE(climbing.contains("/../"));
    // Each path breaks the rule in its own way: a file outside, a path that climbs out with "..",
    // a link leading out, a bare name without its folder, a file that does not exist, and the
    // folder itself. Only a real file within the folder is accepted.
    for (const QString& refused : {outside, climbing, drop + "/link.jpg", QString("scan.jpg"), drop + "/missing.jpg", drop})
        EXPECT_FALSE(window.ImportScanImage(refused)) << qPrintable(refused);
    EXPECT_TRUE(QFileInfo::exists(outside)) << "nothing outside the folder is deleted";
    // A refused path leaves the media field empty, so no later window would look for a scan.
    EXPECT_TRUE(media().isEmpty());

    EXPECT_TRUE(window.ImportScanImage(inside));
    EXPECT_EQ(media(), "Scan812.jpg");
    // The file is removed from the drop folder once it has been taken in, so the same picture is
    // not there to be imported a second time.
    EXPECT_FALSE(QFileInfo::exists(inside)) << "taken, then deleted";
    EXPECT_FALSE(window.imgDoubleG.isNull());
    window.FormClose();
}

TEST_F(Scanner, AFilmOrPhotoInTheMediaFieldIsNeverReplaced)
{
    // The name is not the one a scan of this recording would have, and this makes the window treat
    // the field as belonging to a film or photo. It has to be set before the window is shown.
    setMedia("media812r.jpg");
    TfmAnaScan window(mesures, *data);
    window.FormShow(false);
    EXPECT_TRUE(env.boxes.isEmpty()) << "no question about a missing scan file";
    const QString file = picture("feet.jpg");
    window.choosePicture = [file] { return file; };
    window.B_LoadImgClick();
    EXPECT_EQ(env.boxes, QStringList{"Cette mesure a déjà un film ou une photo : le scan est affiché mais n'est pas enregistré."});
    EXPECT_EQ(media(), "media812r.jpg");
    // No scan file is written at the load, and the check after the close shows that no half is
    // written either, even though the halves exist on screen.
    EXPECT_FALSE(QFileInfo::exists(ScansDir + "Scan812.jpg"));
    EXPECT_FALSE(window.imgDoubleG.isNull()) << "shown all the same";
    window.FormClose();
    EXPECT_FALSE(QFileInfo::exists(ScansDir + "Scan812_L.jpg"));
}

TEST_F(Scanner, AMissingScanFileLosesItsReferenceOnlyWhenTheOperatorSaysSo)
{
    // The field names a scan but no such file was ever written, which is the case that makes the
    // window ask when it is shown.
    setMedia("Scan812.jpg");
    env.confirmAnswer = norv::ui::Cancel;
    {
        TfmAnaScan window(mesures, *data);
        window.FormShow(false);
        ASSERT_EQ(env.boxes.size(), 1);
        // Only the start is compared, as the message goes on after the colon.
        EXPECT_TRUE(env.boxes[0].startsWith("Le fichier n'existe pas. Voulez vous supprimer la référence: "));
    }
    // The operator refused, so the reference survives. The second window then finds the same
    // missing file and asks again, this time with Ok as the answer.
    EXPECT_EQ(media(), "Scan812.jpg");
    env.confirmAnswer = norv::ui::Ok;
    TfmAnaScan window(mesures, *data);
    window.FormShow(false);
    EXPECT_TRUE(media().isEmpty());
}

TEST_F(Scanner, TheStaticReportPrintsTheOverlayWithTheMeasuringTools)
{
    TF_Print print;
    ScanLibrary reports;
    // The print module borrows the library and the measurements, and F_Print lets the scanner
    // window find the module. These are locals of the test, so the global is cleared before they
    // go.
    print.Library = &reports;
    print.Mesures = &mesures;
    F_Print = &print;
    {
        TfmAnaScan window(mesures, *data);
        window.FormShow(false);
        const QString file = picture("feet.jpg");
        window.choosePicture = [file] { return file; };
        window.B_LoadImgClick();
        window.B_MesureClick();
        // Each pixel of the overlay stands for 1.2 mm, and the measuring tools need this scale
        // before a length is taken.
        EXPECT_FLOAT_EQ(fmToolMesure->ScanScale, 1.2f);
        fmToolMesure->btnLengthClick();
        // The two points are 300 pixels apart on one column, and 300 x 1.2 = 360 mm, the length
        // expected in the list.
        fmToolMesure->AddPoint(100, 50);
        fmToolMesure->AddPoint(100, 350);
        EXPECT_EQ(fmToolMesure->cbResults->itemText(0), "Longueur/360 mm");

        std::optional<Report> report = MakeReport("ppStatic");
        ASSERT_TRUE(report);
        print.FillStatic(*report, SlotsOf(mesures), true);
        const QImage foot = report->item("ppStaticFootImage").image;
        EXPECT_EQ(foot, window.OverlayPicture());
        // The pixel lies halfway down the measured line, from row 50 to row 350 in column 100. Its
        // magenta shows that the tools' drawing is part of the printed picture and not just of the
        // window.
        EXPECT_EQ(foot.pixel(100, 200), qRgb(255, 0, 255)) << "the length drawn on it";
        const QString pdf = norv::test::walkFolder() + "/scanner-static-report.pdf";
        EXPECT_TRUE(WritePdf(*report, pdf));
        EXPECT_GT(QFileInfo(pdf).size(), 1000);
        // Kept among the examination's documents as a "SCAN_" PDF.
        window.AttachReport();
        EXPECT_EQ(QDir(AttachedDir).entryList({"SCAN_*.pdf"}).size(), 1);
        window.FormClose();
        EXPECT_FALSE(fmToolMesure->isVisible());
    }
    // Checked after the inner block, once the window has been destroyed: the print module must not
    // keep a way to reach a picture that went with it.
    EXPECT_FALSE(print.ScanPicture) << "the scanner's picture goes with its window";
    F_Print = nullptr;
}

TEST_F(Scanner, TheManualWindowRunsItsStagesAndRefusesEditsThatAreNoNumbers)
{
    library.configurationValues[55] = 48000;
    TfmAnaScan2 window(mesures);
    window.ShowModal();
    ASSERT_TRUE(window.LoadPicture(picture("feet.jpg")));
    window.B_SousDefClick();
    // The label shares its name with the window's ImgScan picture, so it is looked up as a child
    // widget by its object name.
    auto* scanView = window.findChild<QLabel*>("ImgScan");
    ASSERT_NE(scanView, nullptr);
    norv::test::ExpectPictureMenu(*window.PopImg, scanView, env.path("manual-scan.jpg"));
    EXPECT_EQ(window.Edit("eZoom")->text(), "87");
    // The loaded picture of 800 by 1100 has been brought to a square of 400 by 400, the size that
    // the later stages work on.
    EXPECT_EQ(window.ImgScan.size(), QSize(400, 400));
    // The print before the scan: lengthened by 0 rows.
    window.B_ContactPodoClick();
    window.B_BordPodoClick();
    window.B_ContactScanClick();
    window.B_BordScanClick();
    // Finding the contact sets a first and a last row for each foot; a foot that was found has its
    // last row below the first.
    EXPECT_GT(window.ScanLastRow[0], window.ScanFirstRow[0]);
    window.B_CentrePodoClick();
    window.B_CentreScanClick();
    EXPECT_FALSE(window.Edit("eAngleDroiteScanG")->text().isEmpty());
    window.Edit("eAngleScanG")->setText("10");
    window.RotScan(1);
    // The figures match a canvas sized by the diagonal: half of the 400 by 400 scan is 200 by 400,
    // its diagonal is 447.2, and twice that is 894.4. A half turned by 10 degrees fits in it
    // without losing its corners.
    EXPECT_EQ(window.ImgScanG.size(), QSize(447, 894));
    window.B_SuperposeClick();
    EXPECT_FALSE(window.imgDoubleG.isNull());
    window.grab().save(norv::test::walkFolder() + "/scanner-manual.png");

    env.boxes.clear();
    window.Edit("eMarge")->setText("abc");
    // QImage shares its pixels until one of the copies is written to, so this copy keeps the old
    // picture if the stage changes the window's own.
    const QImage before = window.ImgScan;
    window.B_ContactScanClick();
    // The edit is checked before the stage does its work: there is one message, and the scan stays
    // pixel for pixel as it was.
    EXPECT_EQ(env.boxes, QStringList{"'abc' n'est pas un nombre entier valide."});
    EXPECT_EQ(window.ImgScan, before);
    EXPECT_FALSE(window.Button("B_Filtre")->isEnabled());
    EXPECT_FALSE(window.Button("B_Miroir")->isEnabled());
}
