// Video capture on the simulated camera (the capture program filming a generated test picture):
// the capture files of an acquisition, then a dynamic recording filmed from the acquisition page,
// filed with the measurement, replayed in step with its pressure images and printed. Pictures and
// the report go to build/test/walk/ for a person to look at.
#include "appenv.h"
#include "printmodule.h"
#include "simprogram.h"

#include "app/dialogs/toolmesure.h"
#include "app/core/acqcontroller.h"
#include "app/core/define.h"
#include "app/core/mesures.h"
#include "app/data/datamodule.h"
#include "app/dialogs/typeform.h"
#include "app/pages/accueil/accueil.h"
#include "app/pages/accueil/accueilpage.h"
#include "app/pages/acquisition/acquisitioncommands.h"
#include "app/pages/acquisition/acquisitionpage.h"
#include "app/pages/analyse/analysecommands.h"
#include "app/pages/analyse/analysepage.h"
#include "app/core/library.h"
#include "app/core/units.h"
#include "app/reports/reportformat.h"
#include "app/pages/video/video.h"
#include "app/pages/video/videopage.h"
#include "app/pages/video/videoprint.h"
#include "app/reports/reportrender.h"
#include "app/reports/reportlibrary.h"
#include "app/reports/reportset.h"
#include "app/reports/videoreport.h"
#include "app/shell/norvmain.h"
#include "app/widgets/pagecontrol.h"
#include "platform/ftdi/ftdi.h"
#include "platform/video/filmreader.h"
#include "sim/ftdisim.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QColor>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QMenu>
#include <QProcess>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>
#include <QToolButton>
#include <algorithm>
#include <chrono>
#include <vector>
#include <gtest/gtest.h>

using namespace norv::app;

namespace {

using norv::test::walkFolder;

// The colour at the picture's centre differs between the two pictures.
bool differ(const QImage& a, const QImage& b)
{
    return !a.isNull() && !b.isNull() && a.size() == b.size() && a != b;
}

// The seeded folder with the simulated camera (`video`: its settings) and the dynamic dialog's
// video box ticked.
void TuneForFilming(norv::test::AppEnv& env, const QByteArray& video)
{
    env.write("qoral.INI", "[Main]\nOneShot=0\nLanguage=12\nCreateAlias=1\n[Video]\n" + video);
    QFile lib(env.path("NORVBOX.INI"));
    ASSERT_TRUE(lib.open(QIODevice::ReadOnly));
    QByteArray text = lib.readAll();
    lib.close();
    text.replace("[DYNAMIC]\n", "[DYNAMIC]\nVideo=1\n");
    env.write("NORVBOX.INI", text);
}

} // namespace

TEST(VideoCapture, AnAcquisitionsFilesAreRenamedFootByFoot)
{
    QTemporaryDir dir;
    const QString saved = AppDir;
    AppDir = dir.path();
    {
        QFile ini(dir.filePath("video.ini"));
        ASSERT_TRUE(ini.open(QIODevice::WriteOnly));
        ini.write("[Video]\nSimulator=1\nFps=25\n");
    }
    TVideoCapture capture;
    capture.Configure(dir.filePath("video.ini"));
    ASSERT_TRUE(capture.DeviceUsable) << "the simulated camera needs the ffmpeg program";
    EXPECT_EQ(capture.VideoDevices, QStringList{"Caméra simulée"});
    QFile(dir.filePath("_right.avi")).open(QIODevice::WriteOnly); // left by an earlier run
    capture.PrepareCapture();
    ASSERT_TRUE(capture.Running()) << capture.LastError().toStdString();
    EXPECT_FALSE(QFile::exists(dir.filePath("_right.avi")));
    const auto film = [&](int foot) {
        capture.StartCapture(foot);
        const QDeadlineTimer deadline(10000);
        while (capture.FramesWritten() < 5 && !deadline.hasExpired())
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        capture.StopCapture();
    };
    film(1);
    EXPECT_TRUE(QFile::exists(dir.filePath("_left.avi")));
    EXPECT_FALSE(QFile::exists(dir.filePath("_vid.avi")));
    film(2);
    EXPECT_TRUE(QFile::exists(dir.filePath("_right.avi")));
    const qint64 right = QFileInfo(dir.filePath("_right.avi")).size();
    // A third film finds both names taken: it stays where it was written.
    film(1);
    EXPECT_TRUE(QFile::exists(dir.filePath("_vid.avi")));
    EXPECT_EQ(QFileInfo(dir.filePath("_right.avi")).size(), right);
    capture.CloseCapture();
    EXPECT_FALSE(capture.Running());

    norv::video::FilmReader reader;
    ASSERT_TRUE(reader.open(dir.filePath("_left.avi"))) << reader.errorString().toStdString();
    EXPECT_EQ(reader.size(), QSize(640, 480));
    EXPECT_GE(reader.duration(), 5 * reader.frameDuration());
    AppDir = saved;
}

TEST(VideoCapture, ADynamicRecordingFilmedStoredReplayedInStepAndPrinted)
{
    norv::test::AppEnv env;
    norv::test::SimulatedProgram program(env);
    ASSERT_NO_FATAL_FAILURE(
        program.Start("VHM48SNX", std::nullopt, [&env] { TuneForFilming(env, "Simulator=1\n"); }));
    TVideoPage& videoPage = *fmNorvMain->TS_Video;
    TfmVideo& video = *videoPage.fmVideo;
    ASSERT_TRUE(video.Capture->DeviceUsable);
    EXPECT_TRUE(videoPage.B_Video_Rec->isEnabled());
    fmNorvMain->TS_Accueil->fmAccueil->B_Patient->click();
    env.boxes.clear();
    ASSERT_NO_FATAL_FAILURE(program.AddPatientAndExamination());
    TF_Data& d = *F_Data;
    TAcquisitionPage& page = *fmNorvMain->TS_Mesure;
    fmNorvMain->PC_PAGE->SetActivePage(TfmNorvMain::PageMesure);
    fmNorvMain->PC_PAGEChange();
    NBSetParamAcq(1, 1, 50); // one second a foot
    norv::ui::ScopedAnswerer answerer(norv::test::YesOrOk);
    int result = 0;
    TAcqController& run = *page.Commands()->Acq;
    QObject::connect(&run, &TAcqController::finished, [&](int id, quint16) { result = id; });
    // The radio plate is asked whether it answers before the kind dialog shows: the operator
    // chooses once it is there, then validates the preview.
    QTimer chooser;
    QObject::connect(&chooser, &QTimer::timeout, [&] {
        if (!fmType->isVisible())
            return;
        chooser.stop();
        fmType->B_Dyn->click();
    });
    chooser.start(20);
    norv::test::PreviewValidator validator(page, run);
    page.B_Mes_New->click();
    const QDeadlineTimer deadline(90000);
    while ((run.Running() || page.B_Pause->isEnabled()) && !deadline.hasExpired())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    ASSERT_GT(result, 0) << page.TB_AcquiCaption->text().toStdString();
    EXPECT_FALSE(video.Capture->Running()) << "the capture program is closed after the run";

    // The two films are filed with the measurement, the capture files gone.
    ASSERT_TRUE(d.tMes.locate("FK_Dat", result));
    const QString left = d.tMes.asString("VIDEO_LEFT"), right = d.tMes.asString("VIDEO_RIGHT");
    EXPECT_EQ(left, QString("media%1l.avi").arg(result));
    EXPECT_EQ(right, QString("media%1r.avi").arg(result));
    EXPECT_TRUE(QFile::exists(MoviesDir + left));
    EXPECT_TRUE(QFile::exists(MoviesDir + right));
    for (const char* name : {"_vid.avi", "_left.avi", "_right.avi"})
        EXPECT_FALSE(QFile::exists(env.path(name))) << name;
    const qlonglong offset = d.tMes.value("FLAG1").toLongLong();
    EXPECT_EQ(offset, video.Capture->Sync.left);
    EXPECT_EQ(d.tMes.value("FLAG2").toLongLong(), video.Capture->Sync.right);
    EXPECT_GT(offset, 0) << "the left foot touched after its film began";

    // The video page replays the left film in step with the left foot's images.
    fmNorvMain->PC_PAGE->SetActivePage(TfmNorvMain::PageVideo);
    fmNorvMain->PC_PAGEChange();
    ASSERT_EQ(fmNorvMain->Mesures->CurView, TfmNorvMain::PageVideo);
    video.LoadMeasureMedia();
    ASSERT_TRUE(video.FilmActive());
    EXPECT_EQ(video.MediaName, left);
    EXPECT_TRUE(video.chkSynchro->isChecked()) << video.StopPosition() << " " << offset;
    EXPECT_EQ(video.SyncOffset, offset);
    EXPECT_EQ(video.Position(), offset) << "image 1 shows the film at the offset";
    const QImage first = video.CurrentPicture();
    video.PodoCmd(4);
    video.PodoCmd(4);
    EXPECT_EQ(video.CurrentImage(), 3);
    const auto expected = ImageTarget(offset, 3, video.MsPerImage, video.StopPosition());
    ASSERT_TRUE(expected.has_value());
    EXPECT_EQ(video.Position(), *expected);
    video.PodoCmd(5);
    const QImage last = video.CurrentPicture();
    EXPECT_TRUE(differ(first, last)) << "the test picture moves between the foot's first and last images";
    EXPECT_FALSE(video.podoTime->text().isEmpty());
    EXPECT_FALSE(video.videoTime->text().isEmpty());
    QCoreApplication::processEvents();
    fmNorvMain->grab().save(walkFolder() + "/video-page.png");

    // The measuring tools go over the film shown, and leave it with the next media.
    ASSERT_TRUE(video.B_Video_Mesure && video.B_Video_Mesure->isEnabled());
    video.B_Video_Mesure->click();
    ASSERT_NE(fmToolMesure, nullptr);
    EXPECT_TRUE(fmToolMesure->isVisible());
    EXPECT_EQ(fmToolMesure->DrawWindow(), video.dpVideo);
    video.LoadMeasureMedia();
    EXPECT_EQ(fmToolMesure->DrawWindow(), nullptr);
    fmToolMesure->hide();

    // Unticking the synchronisation clears the stored offset; the film's own buttons come back.
    video.chkSynchro->setChecked(false);
    EXPECT_EQ(d.tMes.value("FLAG1").toLongLong(), 0);
    EXPECT_TRUE(video.tbVideo->isVisibleTo(&video));
    video.VideoCmd(5);
    EXPECT_EQ(video.Position(), video.StopPosition());
    video.VideoCmd(2);
    EXPECT_EQ(video.Position(), video.StopPosition() - kFilmStep);

    // The video report attached from the page's print popup: the replay's frame beside the pressure
    // image shown, with that image's values and the film time.
    video.PodoCmd(5);
    const QString time = video.videoTime->text().trimmed();
    NBResultRec shown{};
    const auto& slot = fmNorvMain->Mesures->Slots[size_t(fmNorvMain->Mesures->CurSlot)];
    ASSERT_EQ(slot.FootSide, 1);
    ASSERT_GE(NBResult(slot.Handle, video.CurrentImage(), 1, &shown), 0);
    ASSERT_GT(shown.surface, 0) << "the foot is on the plate at its last image";
    // The film's patient heads the report, read from its measurement.
    const QString patient = d.tPat.value("NOM").toString();
    ASSERT_FALSE(patient.isEmpty());
    norv::test::ScopedPrintModule print(fmNorvMain->Mesures.get());
    const std::optional<Report> report = video.AttachmentReport();
    ASSERT_TRUE(report.has_value());
    const QImage frame = report->item("ppVideoPict").image;
    EXPECT_EQ(frame, video.CurrentPicture());
    EXPECT_GT(frame.convertToFormat(QImage::Format_Indexed8).colorCount(), 4) << "the test picture, not a blank";
    EXPECT_FALSE(report->item("ppVideoFeet").image.isNull());
    TAnalyseCommands& commands = *fmNorvMain->TS_Detail->Commands();
    ASSERT_TRUE(videoPage.B_Video_PrintDown->isEnabled());
    videoPage.B_Video_PrintDown->click();
    commands.PopPrint->hide();
    ASSERT_TRUE(commands.popPrintAttach->isEnabled());
    commands.popPrintAttach->trigger();
    const QStringList attached = QDir(AttachedDir).entryList({"VID_*.pdf"}, QDir::Files);
    ASSERT_EQ(attached.size(), 1);
    const QString pdf = walkFolder() + "/video_report.pdf";
    QFile::remove(pdf);
    ASSERT_TRUE(QFile::copy(AttachedDir + attached[0], pdf));
    QProcess text;
    text.start("pdftotext", {pdf, "-"});
    ASSERT_TRUE(text.waitForFinished(20000));
    const QString printed = QString::fromUtf8(text.readAllStandardOutput());
    EXPECT_TRUE(printed.contains("Capture vidéo")) << printed.toStdString();
    EXPECT_TRUE(printed.contains(patient, Qt::CaseInsensitive)) << printed.toStdString();
    EXPECT_TRUE(printed.contains(time)) << printed.toStdString();
    EXPECT_TRUE(printed.contains(FormatValue(Library().SurfFormat(), shown.surface) + ' ' + UnitArea))
        << printed.toStdString();
    // The frame is drawn on the page: its colours, not only white paper.
    QProcess render;
    render.start("pdftoppm", {"-r", "30", "-png", "-singlefile", pdf, walkFolder() + "/video_report"});
    ASSERT_TRUE(render.waitForFinished(20000));
    const QImage printout = QImage(walkFolder() + "/video_report.png").convertToFormat(QImage::Format_RGB32);
    ASSERT_FALSE(printout.isNull());
    int coloured = 0;
    for (int y = 0; y < printout.height(); ++y)
        for (int x = 0; x < printout.width() / 2; ++x)
            coloured += QColor(printout.pixel(x, y)).saturation() > 100 ? 1 : 0;
    EXPECT_GT(coloured, printout.width() * printout.height() / 40) << "the film's frame on the left of the page";

    // A film that is not there is said, and the row keeps what it had.
    EXPECT_EQ(StoreMediaFile(d, env.path("_left.avi"), 1, true), MediaStore::SourceMissing);
    EXPECT_EQ(d.tMes.asString("VIDEO_LEFT"), left);

    // A new film recorded from the page takes the place of the left one, unsynchronised.
    const qint64 before = QFileInfo(MoviesDir + left).size();
    videoPage.B_Video_Rec->click();
    ASSERT_TRUE(video.Capture->Recording()) << video.Capture->LastError().toStdString();
    EXPECT_TRUE(video.SH_Rec->isVisibleTo(&video));
    EXPECT_TRUE(videoPage.B_Video_StopRec->isEnabled());
    EXPECT_FALSE(videoPage.B_Video_Rec->isEnabled());
    const QDeadlineTimer filming(10000);
    while (video.Capture->FramesWritten() < 40 && !filming.hasExpired())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    videoPage.B_Video_StopRec->click();
    EXPECT_FALSE(video.Capture->Running());
    EXPECT_FALSE(QFile::exists(env.path("_left.avi")));
    EXPECT_EQ(d.tMes.asString("VIDEO_LEFT"), left);
    EXPECT_EQ(d.tMes.value("FLAG1").toLongLong(), 0);
    EXPECT_NE(QFileInfo(MoviesDir + left).size(), before);
    EXPECT_TRUE(video.FilmActive());
    EXPECT_FALSE(video.chkSynchro->isChecked());
    EXPECT_TRUE(videoPage.B_Video_Rec->isEnabled());
}

// On the radio plate, which gives each foot's contact as a time in its own recording: both feet's
// offsets fall inside their films, each film lasts the whole step at the camera's rate, and the
// replay shows at each image the film's picture of that image's time.
TEST(VideoCapture, AFilmedStepOnTheRadioPlateCoversTheStepAndReplaysInStep)
{
    norv::test::AppEnv env;
    norv::test::SimulatedProgram program(env);
    ASSERT_NO_FATAL_FAILURE(
        program.Start("BXEN15", std::nullopt, [&env] { TuneForFilming(env, "Simulator=1\nFps=25\n"); }));
    TfmVideo& video = *fmNorvMain->TS_Video->fmVideo;
    ASSERT_TRUE(video.Capture->DeviceUsable);
    ASSERT_NO_FATAL_FAILURE(program.AddPatientAndExamination());
    TF_Data& d = *F_Data;
    TAcquisitionPage& page = *fmNorvMain->TS_Mesure;
    fmNorvMain->PC_PAGE->SetActivePage(TfmNorvMain::PageMesure);
    fmNorvMain->PC_PAGEChange();
    NBSetParamAcq(1, 1, 50); // one second a foot
    norv::ui::ScopedAnswerer answerer(norv::test::YesOrOk);
    int result = 0;
    TAcqController& run = *page.Commands()->Acq;
    QObject::connect(&run, &TAcqController::finished, [&](int id, quint16) { result = id; });
    bool previewShown = false;
    std::vector<std::int64_t> filmStarts; // each foot's film, on the monotonic clock
    QTimer chooser;
    QObject::connect(&chooser, &QTimer::timeout, [&] {
        previewShown = previewShown || (page.vwPreview->isVisible() && page.vwPreview->pixmap().width() > 0);
        if (video.Capture->Recording() && (filmStarts.empty() || filmStarts.back() != video.Capture->CaptureStartTick))
            filmStarts.push_back(video.Capture->CaptureStartTick);
        if (!fmType->isVisible())
            return;
        fmType->B_Dyn->click();
    });
    chooser.start(20);
    norv::test::PreviewValidator validator(page, run);
    page.B_Mes_New->click();
    const QDeadlineTimer deadline(90000);
    while ((run.Running() || page.B_Pause->isEnabled()) && !deadline.hasExpired())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    chooser.stop();
    ASSERT_GT(result, 0) << page.TB_AcquiCaption->text().toStdString();
    EXPECT_TRUE(previewShown) << "the camera's picture on the acquisition page while it films";
    EXPECT_FALSE(page.vwPreview->isVisible());

    ASSERT_TRUE(d.tMes.locate("FK_Dat", result));
    const int images = NBNbImg(result);
    const double msPerImage = 1000.0 / NBGetFreq(result);
    // When the board took each foot's first image: its deferred starts.
    const auto usb = std::dynamic_pointer_cast<norv::sim::SimFtdiBackend>(norv::ftdi::installedBackend());
    ASSERT_TRUE(usb && usb->board(0));
    std::vector<std::int64_t> boardStarts;
    for (const auto& command : usb->board(0)->commands())
        if (command.bytes.size() == 11 && std::uint8_t(command.bytes[0]) == 0x0E && command.bytes[6] != 0)
            boardStarts.push_back(
                std::chrono::duration_cast<std::chrono::milliseconds>(command.at.time_since_epoch()).count());
    ASSERT_EQ(boardStarts.size(), 2u);
    ASSERT_EQ(filmStarts.size(), 2u);
    const struct {
        const char* field;
        const char* media;
    } feet[] = {{"FLAG1", "VIDEO_LEFT"}, {"FLAG2", "VIDEO_RIGHT"}};
    for (std::size_t k = 0; k < 2; ++k) {
        const auto& foot = feet[k];
        SCOPED_TRACE(foot.media);
        const qint64 offset = d.tMes.value(foot.field).toLongLong();
        norv::video::FilmReader film;
        ASSERT_TRUE(film.open(MoviesDir + d.tMes.asString(foot.media))) << film.errorString().toStdString();
        EXPECT_GT(offset, 0) << "the film runs before the board's first image";
        // Image 1 beside the picture filmed when the board took it, within one of the film's pictures.
        EXPECT_NEAR(double(offset / 10000), double(boardStarts[k] - filmStarts[k]), 40.0);
        EXPECT_LT(offset, film.duration());
        EXPECT_EQ(film.frameDuration(), 400000) << "the camera's 25 pictures a second";
        EXPECT_GE(film.duration(), offset + qint64((images - 1) * msPerImage * 10000)) << "the whole step";
    }

    // The left foot's replay: image n beside the film's picture at n's time.
    fmNorvMain->PC_PAGE->SetActivePage(TfmNorvMain::PageVideo);
    fmNorvMain->PC_PAGEChange();
    video.LoadMeasureMedia();
    ASSERT_TRUE(video.FilmActive());
    ASSERT_TRUE(video.chkSynchro->isChecked());
    norv::video::FilmReader film;
    ASSERT_TRUE(film.open(MoviesDir + d.tMes.asString("VIDEO_LEFT")));
    video.PodoCmd(1);
    for (int n = 1; n <= video.ImageCount; n += std::max(1, video.ImageCount / 4)) {
        SCOPED_TRACE(n);
        const auto target = ImageTarget(video.SyncOffset, n, video.MsPerImage, video.StopPosition());
        ASSERT_TRUE(target.has_value());
        EXPECT_EQ(video.Position(), *target);
        EXPECT_EQ(video.CurrentPicture(), film.frameAt(*target));
        for (int k = 0; k < std::max(1, video.ImageCount / 4); ++k)
            video.PodoCmd(4);
    }
}
