#pragma once
// Video capture: the capture program (ffmpeg) started as a child of the program, which films into
// the capture files of the program folder while the plate records, and the filing of a measurement's
// media in the movies folder.
#include "app/pages/video/videorules.h"
#include "platform/video/aviwriter.h"

#include <QImage>
#include <QObject>
#include <QStringList>
#include <cstdint>

namespace norv::video {
class CaptureSource;
}

namespace norv::app {

class TF_Data;

// What became of a media file given to a measurement.
enum class MediaStore {
    Stored,
    SourceMissing, // nothing to copy: the row is left as it was
    CopyFailed,
    NoRow,
};
// Copies `source` into the movies folder under the media name of the current measurement row and
// writes that name into its VIDEO_LEFT (VIDEO_RIGHT for foot code 2). The source is deleted when
// asked, once copied.
MediaStore StoreMediaFile(TF_Data& data, const QString& source, int footCode, bool deleteSource);
// The French text for a media that could not be stored, empty when it was.
QString MediaStoreText(MediaStore result, const QString& source);

class TVideoCapture : public QObject {
    Q_OBJECT
public:
    // Capture modes: for an acquisition, the settings view, a recording from the video page.
    enum Mode { ForAcquisition = 0, Settings = 1, FromPage = 2 };

    explicit TVideoCapture(QObject* parent = nullptr);
    ~TVideoCapture() override;

    // Reads the [Video] section of the program's settings file (Simulator, Program, Device, Fps),
    // lists the capture devices and tests the one chosen.
    void Configure(const QString& settingsFile);
    // Friendly names of the capture devices; the simulated camera is one.
    QStringList VideoDevices;
    // The device chosen answered its test: recording can be offered.
    bool DeviceUsable = false;

    // The capture program runs.
    bool Running() const;
    // Pictures are being written into `CaptureFile`.
    bool Recording() const { return recording_; }

    // Starts the capture program and waits for its first picture; false when it could not start
    // or sent nothing (the operator is told).
    bool Run(Mode mode);
    // Starts writing `CaptureFile`.
    void BeginFile();
    // Ends the file being written: once this returns, the file is closed and in place.
    bool EndFile();

    // The library's acquisition messages.
    void PrepareCapture();
    void StartCapture(int foot);
    void SetSyncPoint(int foot, std::int64_t time, bool radioPlate);
    void StopCapture();
    void CloseCapture();

    QString CaptureFile;
    std::int64_t CaptureStartTick = 0; // the monotonic clock at the start of the film
    SyncPoints Sync;
    // How many pictures the last file got.
    int FramesWritten() const { return framesWritten_; }
    QString LastError() const { return lastError_; }

signals:
    // A live picture, while `previewing` is set.
    void preview(const QImage& picture);

public:
    bool Previewing = false;

private:
    void onFrame(const QByteArray& jpeg, qint64 tick);
    // Writes `jpeg` (the last picture when empty) as many times as the camera's rate wants pictures
    // between the start of the file and `tick`.
    void writeUntil(qint64 tick, const QByteArray& jpeg);
    bool waitForPicture(int timeoutMs);
    void say(const QString& text);
    // Decodes and shows the newest picture come in since the last one shown.
    void showPreview();

    video::CaptureSource* source_ = nullptr;
    video::AviWriter writer_;
    CaptureSourceSpec spec_;
    QString program_;
    bool recording_ = false;
    bool pictureSeen_ = false;
    int framesWritten_ = 0;
    QByteArray lastPicture_;
    QByteArray previewPicture_;
    bool previewQueued_ = false;
    QString lastError_;
};

} // namespace norv::app
