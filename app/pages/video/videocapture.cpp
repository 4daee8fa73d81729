#include "app/pages/video/videocapture.h"

#include "app/core/debugtrace.h"
#include "app/core/define.h"
#include "app/core/messages.h"
#include "app/data/datamodule.h"
#include "platform/ini/inifile.h"
#include "platform/os/paths.h"
#include "platform/ui/msgbox.h"
#include "platform/video/camera.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QImageReader>
#include <QStandardPaths>
#include <QTimer>
#include <algorithm>
#include <utility>

namespace norv::app {

namespace {
// The capture program's first picture: a camera may take a few seconds to open.
constexpr int kFirstPictureMs = 8000;
// The live picture at most at a film's rate.
constexpr int kPreviewGapMs = 40;

QString inAppDir(const char* name) { return os::join(AppDir, name); }
} // namespace

MediaStore StoreMediaFile(TF_Data& data, const QString& source, int footCode, bool deleteSource)
{
    db::Table& mes = data.tMes;
    if (mes.isEmpty())
        return MediaStore::NoRow;
    if (!QFileInfo(source).isFile())
        return MediaStore::SourceMissing;
    const QString name = MediaName(mes.asInteger("FK_Dat"), footCode, source);
    const QString target = MoviesDir + name;
    // Copied beside its name and renamed into place: a failed copy leaves the former media whole.
    const QString part = target + ".part";
    QFile::remove(part);
    if (!QFile::copy(source, part))
        return MediaStore::CopyFailed;
    if (QFile::exists(target) && !QFile::remove(target)) {
        QFile::remove(part);
        return MediaStore::CopyFailed;
    }
    if (!QFile::rename(part, target)) {
        QFile::remove(part);
        return MediaStore::CopyFailed;
    }
    if (deleteSource)
        QFile::remove(source);
    QCoreApplication::processEvents();
    if (!mes.edit())
        return MediaStore::NoRow;
    mes.setValue(footCode == 2 ? "VIDEO_RIGHT" : "VIDEO_LEFT", name);
    return mes.post() ? MediaStore::Stored : MediaStore::NoRow;
}

QString MediaStoreText(MediaStore result, const QString& source)
{
    switch (result) {
    case MediaStore::Stored: return {};
    case MediaStore::SourceMissing: return Msg(64786) + "\n" + source;
    case MediaStore::CopyFailed:
        return QStringLiteral("La vidéo n'a pas pu être copiée dans le dossier des films : %1").arg(source);
    case MediaStore::NoRow: return QStringLiteral("La mesure n'a pas pu être modifiée.");
    }
    return {};
}

TVideoCapture::TVideoCapture(QObject* parent) : QObject(parent)
{
    source_ = new video::CaptureSource(this);
    connect(source_, &video::CaptureSource::frameReady, this, &TVideoCapture::onFrame);
}

TVideoCapture::~TVideoCapture()
{
    if (recording_)
        EndFile();
    source_->stop(1000);
}

void TVideoCapture::Configure(const QString& settingsFile)
{
    const IniFile ini(settingsFile);
    spec_.simulator = ini.readInteger("Video", "Simulator", 0) == 1;
    spec_.fps = std::clamp(ini.readInteger("Video", "Fps", 25), 1, 120);
    const QString program = ini.readString("Video", "Program", "ffmpeg");
    program_ = QFileInfo(program).isAbsolute() ? program : QStandardPaths::findExecutable(program);
    VideoDevices.clear();
    DeviceUsable = false;
    if (spec_.simulator) {
        VideoDevices << QStringLiteral("Caméra simulée");
        DeviceUsable = !program_.isEmpty();
        return;
    }
    const QList<video::CameraDevice> cameras = video::listCameras();
    for (const video::CameraDevice& c : cameras)
        VideoDevices << c.name;
    if (cameras.isEmpty())
        return;
    const QString wanted = ini.readString("Video", "Device", QString());
    // The first device unless the settings name another; an unnamed first one gives way.
    int index = VideoDevices.size() >= 2 && VideoDevices.first().isEmpty() ? 1 : 0;
    for (int i = 0; i < cameras.size(); ++i)
        if (!wanted.isEmpty() && cameras[i].path == wanted)
            index = i;
    spec_.device = cameras[index].path;
    DeviceUsable = !program_.isEmpty() && video::testCamera(spec_.device);
}

bool TVideoCapture::Running() const { return source_->running(); }

void TVideoCapture::say(const QString& text)
{
    lastError_ = text;
    DebugTrace("video: " + text);
    ui::messageBox(text, QCoreApplication::applicationName(), ui::Buttons::Ok, ui::Icon::Warning);
}

bool TVideoCapture::Run(Mode mode)
{
    Q_UNUSED(mode)
    lastError_.clear();
    if (Running())
        return true;
    if (program_.isEmpty() || (!spec_.simulator && spec_.device.isEmpty())) {
        say(Msg(64786));
        return false;
    }
    pictureSeen_ = false;
    if (!source_->start(program_, CaptureArguments(spec_))) {
        say(Msg(64786) + "\n" + source_->errorString());
        return false;
    }
    // The program has opened its camera once its first picture is in.
    if (!waitForPicture(kFirstPictureMs)) {
        const QString why = source_->diagnostics().trimmed();
        source_->stop(1000);
        say(QStringLiteral("La caméra n'envoie aucune image.") + (why.isEmpty() ? QString() : "\n" + why));
        return false;
    }
    return true;
}

bool TVideoCapture::waitForPicture(int timeoutMs)
{
    if (pictureSeen_)
        return true;
    QEventLoop loop;
    QTimer deadline;
    deadline.setSingleShot(true);
    connect(&deadline, &QTimer::timeout, &loop, &QEventLoop::quit);
    connect(source_, &video::CaptureSource::frameReady, &loop, &QEventLoop::quit);
    connect(source_, &video::CaptureSource::ended, &loop, &QEventLoop::quit);
    deadline.start(timeoutMs);
    if (source_->running())
        loop.exec(QEventLoop::ExcludeUserInputEvents);
    return pictureSeen_;
}

void TVideoCapture::onFrame(const QByteArray& jpeg, qint64 tick)
{
    pictureSeen_ = true;
    if (recording_) {
        if (!writer_.isOpen()) {
            QBuffer buffer;
            buffer.setData(jpeg);
            buffer.open(QIODevice::ReadOnly);
            const QSize size = QImageReader(&buffer, "JPG").size();
            if (!size.isValid() || !writer_.open(CaptureFile, size, spec_.fps * 1000)) {
                recording_ = false;
                lastError_ = CaptureFile + " : " + writer_.errorString();
                DebugTrace("video: " + lastError_);
                return;
            }
            framesWritten_ = 0;
        }
        // The film keeps the camera's rate from the start of the file: a picture that comes late
        // (the program busy with the plate) stands for the ones it missed, so the film's time
        // stays the plate's.
        writeUntil(tick, jpeg);
    }
    if (Previewing) {
        // Only the newest picture is decoded, and the decoding takes at most about half of this
        // thread: a camera that sends faster than a busy computer decodes would otherwise hold
        // the thread that reads the plate.
        previewPicture_ = jpeg;
        if (!previewQueued_) {
            previewQueued_ = true;
            QTimer::singleShot(0, this, &TVideoCapture::showPreview);
        }
    }
}

void TVideoCapture::showPreview()
{
    const QByteArray jpeg = std::exchange(previewPicture_, QByteArray());
    if (!Previewing || jpeg.isEmpty()) {
        previewQueued_ = false;
        return;
    }
    QElapsedTimer cost;
    cost.start();
    QImage picture;
    if (picture.loadFromData(jpeg, "JPG"))
        emit preview(picture);
    QTimer::singleShot(std::max<qint64>(kPreviewGapMs, cost.elapsed()), this, [this] {
        previewQueued_ = false;
        if (!previewPicture_.isEmpty()) {
            previewQueued_ = true;
            showPreview();
        }
    });
}

void TVideoCapture::writeUntil(qint64 tick, const QByteArray& jpeg)
{
    const qint64 due = std::max<qint64>(1, (tick - CaptureStartTick) * spec_.fps / 1000 + 1);
    if (!jpeg.isEmpty())
        lastPicture_ = jpeg;
    while (framesWritten_ < due && !lastPicture_.isEmpty() && writer_.addJpegFrame(lastPicture_))
        ++framesWritten_;
}

void TVideoCapture::BeginFile()
{
    if (recording_)
        EndFile();
    recording_ = true;
    framesWritten_ = 0;
    CaptureStartTick = video::monotonicMs();
}

bool TVideoCapture::EndFile()
{
    const bool was = recording_;
    recording_ = false;
    if (!writer_.isOpen())
        return false;
    // The film lasts until it was stopped, its last picture held one more frame: the stop reaches
    // the program after the plate's last image, and the film starts after the plate's first.
    writeUntil(video::monotonicMs() + 1000 / std::max(spec_.fps, 1), QByteArray());
    lastPicture_.clear();
    const bool ok = writer_.close();
    if (!ok)
        DebugTrace("video: " + CaptureFile + " : " + writer_.errorString());
    return was && ok;
}

void TVideoCapture::PrepareCapture()
{
    for (const char* name : {kCaptureFile, kLeftFile, kRightFile})
        QFile::remove(inAppDir(name));
    CaptureFile = inAppDir(kCaptureFile);
    Sync = {};
    Previewing = true;
    if (!Run(ForAcquisition))
        Previewing = false;
}

void TVideoCapture::StartCapture(int foot)
{
    Q_UNUSED(foot)
    if (!Running())
        return;
    BeginFile();
}

void TVideoCapture::SetSyncPoint(int foot, std::int64_t time, bool radioPlate)
{
    Sync.Set(foot, SyncOffset(radioPlate, time, CaptureStartTick));
}

void TVideoCapture::StopCapture()
{
    if (!Running() && !recording_)
        return;
    // The file is closed and in place once EndFile returns: the rename never races the writer.
    EndFile();
    const QString vid = inAppDir(kCaptureFile);
    if (QFile::exists(vid)) {
        const QString target = inAppDir(qPrintable(StopRenameTarget(QFile::exists(inAppDir(kLeftFile)))));
        QFile::rename(vid, target);
    }
}

void TVideoCapture::CloseCapture()
{
    if (recording_)
        EndFile();
    Previewing = false;
    source_->stop();
}

} // namespace norv::app
