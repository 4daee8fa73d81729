/*
 * Works out media names, film times, bar positions, drawing sizes and capture arguments from the
 * parameters alone, with no shared state. Film times stay 64-bit integers and go through
 * kUnitsPerMs when milliseconds come in or out. Zero lengths are caught before the divisions that
 * would use them.
 */
#include "app/pages/video/videorules.h"

#include <QFileInfo>
#include <algorithm>
#include <cmath>

namespace norv::app {

// Recording 12, foot 1 and "Walk.AVI" give "media12l.AVI". Only the last dot counts, and a name
// without one gets no extension.
QString MediaName(int recording, int footCode, const QString& sourcePath)
{
    const QString file = QFileInfo(sourcePath).fileName();
    const qsizetype dot = file.lastIndexOf('.');
    const QString ext = dot >= 0 ? file.mid(dot) : QString();
    return QStringLiteral("media%1%2%3").arg(recording).arg(footCode == 1 ? "l" : "r", ext);
}

QString StopRenameTarget(bool leftExists) { return leftExists ? kRightFile : kLeftFile; }

std::int64_t SyncOffset(bool radioPlate, std::int64_t time, std::int64_t startTick)
{
    if (radioPlate)
        return time * kUnitsPerMs;
    // Both ticks come from one clock, the message carrying its low 31 bits: the difference is
    // taken modulo 2^31, so the clock's value never makes it wrap.
    constexpr std::int64_t span = std::int64_t(1) << 31;
    // With startTick 2147483600 and a wrapped time of 50, the remainder is -2147483550; adding
    // 2^31 gives 98 ms, so 980000 units.
    std::int64_t d = (time - startTick) % span;
    if (d < 0)
        d += span;
    // The upper half of the range stands for a contact before the capture started: 5 ms early
    // comes out as -5 again, not as nearly 2^31.
    if (d >= span / 2)
        d -= span;
    return d * kUnitsPerMs;
}

// Image 3 at 40 ms per image lies 80 ms after the offset: 500000 becomes 1300000. A target exactly
// at the stop is still accepted.
std::optional<std::int64_t> ImageTarget(std::int64_t offset, int image, float msPerImage, std::int64_t stop)
{
    std::int64_t target = offset;
    if (image != 1) {
        const float ms = float(image - 1) * msPerImage;
        target = offset + std::int64_t(std::trunc(double(ms) * 10000.0));
    }
    if (target > stop)
        return std::nullopt;
    return target;
}

std::int64_t LegacyOffset(std::int64_t offset, const QString& path)
{
    if (offset > 0 && offset < 10000 && path.contains(QStringLiteral(".avi"), Qt::CaseInsensitive))
        return offset * kUnitsPerMs;
    return offset;
}

bool IsPictureMedia(const QString& name)
{
    const QString suffix = QFileInfo(name).suffix().toUpper();
    return suffix == "JPG" || suffix == "JPEG" || suffix == "BMP";
}

std::int64_t FilmPrevious(std::int64_t current) { return current <= kFilmStep ? 0 : current - kFilmStep; }

std::int64_t FilmNext(std::int64_t current, std::int64_t stop)
{
    return current + kFilmStep < stop ? current + kFilmStep : stop;
}

QString PodoTimeText(int image, int imageCount, int durationMs)
{
    // Also keeps the division below from a zero count. Image 5 of 20 over 1000 ms reads "250 /
    // 1000 ms ".
    if (imageCount == 0 || image > imageCount)
        return {};
    return QString::asprintf("%3.f / %d ms ", double(image) * durationMs / imageCount, durationMs);
}

QString VideoTimeText(std::int64_t current, std::int64_t stop)
{
    return QStringLiteral("%1 / %2 ms ").arg(current / kUnitsPerMs).arg(stop / kUnitsPerMs);
}

int BarPosition(std::int64_t value, int max, std::int64_t total)
{
    if (total == 0)
        return 0;
    // Computed in double so that value times max cannot overflow and the fraction survives:
    // 2500000 of 10000000 on a bar of 100 gives 25.
    return int(double(value) * max / double(total));
}

int ImageFromBar(int position, int max, int imageCount)
{
    if (max <= 0)
        return 1;
    // Images count from 1, so position 0 still gives image 1; position 50 of 100 with 20 images
    // gives 10.
    return std::max(1, int(double(position) / max * imageCount));
}

// A width of 1105 leaves 1000: 8192 bytes give 300 by 600, a walkway 231 by 693, anything else a
// square of 429 unless panelHeight - 200 is smaller. The byte count is tested first and wins over
// walkway. The floor of 40 keeps narrow windows from giving zero or negative sizes.
VideoLayout ComputeVideoLayout(int clientWidth, int imageBytes, bool walkway, int panelHeight)
{
    const double w = clientWidth - 105;
    VideoLayout l;
    if (imageBytes == 8192) {
        l.a = int(std::nearbyint(w / 3.33));
        l.b = 2 * l.a;
    } else if (walkway) {
        l.a = int(std::nearbyint(w / 4.33));
        l.b = 3 * l.a;
    } else {
        l.a = std::min(int(std::nearbyint(w / 2.33)), panelHeight - 200);
        l.b = l.a;
    }
    l.a = std::max(l.a, 40);
    l.b = std::max(l.b, 40);
    return l;
}

QStringList CaptureArguments(const CaptureSourceSpec& spec)
{
    const QString size = QStringLiteral("%1x%2").arg(spec.size.width()).arg(spec.size.height());
    QStringList args{"-hide_banner", "-loglevel", "error"};
    // Input options must stand before the "-i" they apply to. "-re" paces the generated picture in
    // real time, as a camera would; without it frames would come as fast as they can be made.
    if (spec.simulator)
        args << "-re" << "-f" << "lavfi" << "-i"
             << QStringLiteral("testsrc=size=%1:rate=%2").arg(size).arg(spec.fps);
    else
        args << "-f" << "v4l2" << "-framerate" << QString::number(spec.fps) << "-video_size" << size << "-i"
             << spec.device;
    // A steady rate, so that the film's time is its picture count over the rate.
    args << "-an" << "-r" << QString::number(spec.fps) << "-f" << "image2pipe" << "-c:v" << "mjpeg" << "-q:v"
         << "5" << "pipe:1";
    return args;
}

} // namespace norv::app
