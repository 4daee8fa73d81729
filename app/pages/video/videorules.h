#pragma once
// The video page's arithmetic: media names, capture file names, synchronisation offsets and the
// image <-> film time mapping. Times are in 100-ns units unless named in milliseconds.
#include <QSize>
#include <QString>
#include <QStringList>
#include <cstdint>
#include <optional>

namespace norv::app {

constexpr std::int64_t kUnitsPerMs = 10000;
// One step of the film's previous and next buttons: 10 ms.
constexpr std::int64_t kFilmStep = 100000;

// "media" + recording + "l" (foot code 1) or "r" (any other code) + the source's extension as it
// is written (with its dot and case).
QString MediaName(int recording, int footCode, const QString& sourcePath);

// The capture files in the program folder.
inline const char* const kCaptureFile = "_vid.avi";
inline const char* const kLeftFile = "_left.avi";
inline const char* const kRightFile = "_right.avi";
// What a stopped capture is renamed to: the first film of a run is the left one.
QString StopRenameTarget(bool leftExists);

// The two synchronisation points of an acquisition.
struct SyncPoints {
    std::int64_t left = 0, right = 0;
    // Foot 2 is the right foot; any other value the left one.
    void Set(int foot, std::int64_t offset) { (foot == 2 ? right : left) = offset; }
};

// The film time of a foot's pressure image 1. With the radio plate `time` is milliseconds from the
// start of the foot's recording, when the film starts, to the board's first image; with the others,
// whose recording starts at the foot's first contact, it is the shared monotonic clock in
// milliseconds at that contact, handed over in 31 bits, and `startTick` the same clock when the
// capture started.
std::int64_t SyncOffset(bool radioPlate, std::int64_t time, std::int64_t startTick);

// The film time of pressure image `image` (1 = the offset itself); none beyond the film's end.
std::optional<std::int64_t> ImageTarget(std::int64_t offset, int image, float msPerImage, std::int64_t stop);

// Offsets stored in milliseconds by older versions (0 < offset < 10000, an AVI film) in 100 ns.
std::int64_t LegacyOffset(std::int64_t offset, const QString& path);

// A picture (.jpg, .jpeg, .bmp in any case) rather than a film.
bool IsPictureMedia(const QString& name);

// The film buttons: previous and next by 10 ms, within the film.
std::int64_t FilmPrevious(std::int64_t current);
std::int64_t FilmNext(std::int64_t current, std::int64_t stop);

// The time labels: the pressure side "%3.f / %d ms ", the film side "%d / %d ms ".
QString PodoTimeText(int image, int imageCount, int durationMs);
QString VideoTimeText(std::int64_t current, std::int64_t stop);

// Track bar positions and back.
int BarPosition(std::int64_t value, int max, std::int64_t total);
int ImageFromBar(int position, int max, int imageCount);

// The sizes of the pressure drawing (a high, b wide) for the page's width and the recording.
struct VideoLayout {
    int a = 0, b = 0;
};
VideoLayout ComputeVideoLayout(int clientWidth, int imageBytes, bool walkway, int panelHeight);

// How the capture program is told to take pictures: from the simulated camera (a generated test
// picture) or a device, at `fps` pictures a second, written as JPEG pictures on its output.
struct CaptureSourceSpec {
    bool simulator = false;
    QString device; // /dev/videoN
    QSize size{640, 480};
    int fps = 25;
};
QStringList CaptureArguments(const CaptureSourceSpec& spec);

} // namespace norv::app
