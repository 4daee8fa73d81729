/*
 * Writes the cells of a recording's frames as text or raw bytes, and fills the link folder with a
 * set of matrix and picture files. ExportMatrixDyn chooses file names by the kind of recording and
 * calls ExportMatrix once per foot or once for the whole. ExportMatrix first settles which images
 * and columns to cover, then gathers the output in memory and writes it in one go. A walkway takes
 * its steps from the hooks in exportlinks, is cut to a window of columns, and has the place of
 * that window noted in patient.ini.
 */
#include "matrixexport.h"

#include "exportfile.h"
#include "walkwaysteps.h"
#include "library/base/globals.h"
#include "library/base/liblog.h"
#include "library/base/platetypes.h"
#include "library/base/settings.h"
#include "library/engine/draw/drawcommands.h"
#include "library/engine/recording/acqui.h"
#include "platform/ini/inifile.h"
#include "platform/os/paths.h"

#include <QFile>
#include <algorithm>

namespace norv::engine {

namespace {

constexpr int kWindow = 64;
// The pressure view with the host's display switches.
constexpr int kPressureView = 1;

bool HasMatrices(std::uint8_t kind)
{
    return kind == kAcqStatic || kind == kAcqDynamic || kind == kAcqPosturo || kind == kAcqCoupled ||
           kind == kAcqWalkway;
}

// What one matrix file covers.
struct MatrixRange {
    int First = 0;       // 0-based images, inclusive
    int Last = -1;
    int FrameBase = 0;   // subtracted from the image index in the frame headers
    int Columns = 0;     // cells written per row
    bool Walkway = false;
    int StartColumn = 0; // walkway window
};

// The window of a step: centred on the step, never before column 0.
int StepStart(const WalkwayStep& s)
{
    // A step on columns 70 to 89 is 20 wide, so the window starts (64 - 20) / 2 = 22 columns
    // earlier, at 48. For a step wider than the window the term turns negative and both sides are
    // trimmed.
    const int width = s.LastColumn - s.FirstColumn + 1;
    return std::max(0, s.FirstColumn - (kWindow - width) / 2);
}

bool WritePosition(int foot, int startColumn, int firstImage, int imageCount)
{
    const QString folder = LinkFolder();
    if (folder.isEmpty())
        return false;
    const QString path = folder + QLatin1String("patient.ini");
    // Asked before the writes, so that the permissions below are set just for a file that was
    // missing; an existing file keeps its own.
    const bool created = !QFile::exists(path);
    IniFile ini(path);
    // Each foot has its own key suffix, so exporting one foot leaves the position of the other in
    // place.
    const QString n = QString::number(foot == 1 ? 1 : 2);
    const QString section = QStringLiteral("Position");
    const bool written = ini.writeInteger(section, QLatin1String("colstart") + n, startColumn) &&
                         ini.writeInteger(section, QLatin1String("imgstart") + n, firstImage) &&
                         ini.writeInteger(section, QLatin1String("nbImage") + n, imageCount);
    // The coupled programs keep the patient's identity in this file.
    if (created)
        QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    return written;
}

} // namespace

void FormatMatrixCell(QByteArray& out, std::uint8_t value, int format)
{
    if (value < lib::gNoiseThreshold)
        value = 0;
    if (format == kMatrixComma || format == kMatrixTab) {
        out += QByteArray::number(value);
        // The separator follows each cell, the last of a row included: 3, 0, 12 becomes "3,0,12,".
        out += format == kMatrixComma ? ',' : '\t';
    } else {
        out += char(value);
    }
}

QByteArray WalkwayWindow(const TAcqui& a, int image, int startColumn, int rows, int* clampedStart)
{
    const int w = a.Plate.NbCapX;
    const int h = a.Plate.NbCapY;
    // The inner max keeps the upper bound from falling below 0 on a plate without columns, which
    // std::clamp does not allow.
    const int start = std::clamp(startColumn, 0, std::max(0, w - 1));
    if (clampedStart)
        *clampedStart = start;
    // Filled with zeros first: a missing image still gives a window of full size, and columns past
    // the plate stay 0. With 100 columns and a start of 80, 20 columns are copied and 44 remain 0.
    QByteArray window(qsizetype(rows) * kWindow, '\0');
    const std::uint8_t* src = a.Image(image);
    if (!src)
        return window;
    for (int r = 0; r < std::min(rows, h); ++r)
        for (int c = 0; c < kWindow && start + c < w; ++c)
            window[r * kWindow + c] = char(src[r * w + start + c]);
    return window;
}

int ExportMatrix(TAcqui& a, const QString& fileName, int foot, int format)
{
    if (a.ID_Acq <= 0)
        return -1;
    if (!HasMatrices(a.TypeAcq))
        return -2;
    if (format == 252 || format == 253)
        format = kMatrixComma;
    const int w = a.Plate.NbCapX;
    const int h = a.Plate.NbCapY;
    MatrixRange range{0, a.NbImages - 1, 0, w};
    if (a.TypeAcq == kAcqDynamic) {
        // The first half of a dynamic recording belongs to foot 1 and the second half to the
        // other. With 100 images, foot 2 covers 50 to 99 and FrameBase makes its headers count
        // from 0 again.
        const int half = a.NbImages / 2;
        range.First = foot == 1 ? 0 : half;
        range.Last = range.First + half - 1;
        range.FrameBase = range.First;
    } else if (a.TypeAcq == kAcqWalkway) {
        const std::vector<WalkwayStep> steps =
            exportlinks::WalkwaySteps ? exportlinks::WalkwaySteps(a) : std::vector<WalkwayStep>{};
        if (steps.empty())
            return -2;
        range.Walkway = true;
        // The cell loop is also bounded by the window: 150 plate columns give 50 cells per row,
        // while 240 would give 80 and stop at 64.
        range.Columns = w / 3;
        range.StartColumn = kWindow;
        const std::size_t step = foot == 1 ? 0 : 1;
        if (step < steps.size()) {
            range.First = steps[step].FirstImage;
            range.Last = steps[step].LastImage;
            range.StartColumn = StepStart(steps[step]);
        }
        // The steps come from a hook, so their images are brought back within the recording before
        // the loop uses them.
        range.First = std::max(range.First, 0);
        range.Last = std::min(range.Last, a.NbImages - 1);
    }
    lib::DebugOut(QLatin1String("export ") + fileName);

    const bool text = format == kMatrixComma || format == kMatrixTab;
    QByteArray out;
    for (int k = range.First; k <= range.Last; ++k) {
        QByteArray window;
        const std::uint8_t* image = a.Image(k);
        int rowLength = w;
        if (range.Walkway) {
            // The start comes back as clamped, so patient.ini later names the column really used.
            // `window` is declared outside this block because `image` points into its bytes until
            // the frame is written.
            window = WalkwayWindow(a, k, range.StartColumn, h, &range.StartColumn);
            image = reinterpret_cast<const std::uint8_t*>(window.constData());
            rowLength = kWindow;
        }
        // A missing image ends the loop, and what was gathered so far is still written. A walkway
        // frame does not stop here, as its window exists even without an image.
        if (!image)
            break;
        if (text) {
            // Rows already end with a line end, so this one puts an empty line between two frames.
            if (k != range.First)
                out += kLineEnd;
            const int frame = k - range.FrameBase;
            // The header holds the frame number and its time: frame 3 at 10 ms per image reads
            // "Frame 3 (30.0)".
            out += QString::asprintf("Frame %d (%3.1f)", frame, double(frame * a.MsPerImage)).toLatin1() + kLineEnd;
        }
        for (int r = 0; r < h; ++r) {
            for (int c = 0; c < range.Columns && c < rowLength; ++c)
                FormatMatrixCell(out, image[r * rowLength + c], format);
            if (text)
                out += kLineEnd;
        }
    }
    if (!WriteWholeFile(fileName, out))
        return kExportFileError;
    // The position is written after the matrix has been saved, so a failed matrix leaves
    // patient.ini untouched.
    if (range.Walkway && !WritePosition(foot, range.StartColumn, range.First, range.Last - range.First + 1))
        return kExportFileError;
    return 1;
}

int ExportMatrixDyn(TAcqui& a, int format)
{
    if (a.ID_Acq <= 0)
        return -1;
    if (!HasMatrices(a.TypeAcq))
        return -2;
    const QString base = LinkFolder();
    if (base.isEmpty())
        return kExportFileError;
    // Formats other than raw are exported here as comma text, the tab format included, and the
    // extension follows the same test.
    const int matrixFormat = format == kMatrixRaw ? kMatrixRaw : kMatrixComma;
    const QString ext = format == kMatrixRaw ? QStringLiteral(".dat") : QStringLiteral(".txt");
    const auto matrix = [&](const char* name, int foot) {
        return ExportMatrix(a, base + QLatin1String(name) + ext, foot, matrixFormat);
    };
    const auto picture = [&](const char* name, int image, int foot, int width, int height) {
        return SaveToFile(a.ID_Acq, image, foot, kPressureView, TDrawRect{0, 0, width, height},
                          base + QLatin1String(name), false);
    };
    // A walk's feet are drawn by the walkway floor into the scratch picture, then moved into place;
    // a foot that cannot be drawn leaves no picture, as a walk with one step has no second foot.
    const auto walkwayPicture = [&](const char* name, int step) {
        if (!exportlinks::WalkwayFootPicture || exportlinks::WalkwayFootPicture(a, step) != 1)
            return true;
        const QString drawn = os::join(lib::gDataPath, QStringLiteral("_system.bmp"));
        if (!QFile::exists(drawn))
            return true;
        const QString target = base + QLatin1String(name);
        // QFile::copy refuses to overwrite, so the picture of an earlier export has to go first.
        QFile::remove(target);
        const bool copied = QFile::copy(drawn, target);
        QFile::remove(drawn);
        return copied;
    };
    const int n = a.NbImages;
    int code = 1;
    bool pictures = true;
    switch (a.TypeAcq) {
    case kAcqDynamic:
        // Both feet are exported even if one fails. Errors are negative, so the smaller of the two
        // codes reports a failure over a success.
        code = std::min(matrix("DynLF", 1), matrix("DynRF", 2));
        pictures = picture("DynLF.bmp", n + 1, 1, 400, 400) && picture("DynRF.bmp", n + 1, 2, 400, 400);
        break;
    case kAcqWalkway:
        code = std::min(matrix("DynLF", 1), matrix("DynRF", 2));
        pictures = walkwayPicture("DynLF.bmp", 0) && walkwayPicture("DynRF.bmp", 1);
        break;
    case kAcqPosturo:
        // Foot 0 is a filler: ExportMatrix looks at the foot just for dynamic and walkway
        // recordings.
        code = matrix("Pos", 0);
        pictures = picture("Pos.bmp", n + 1, 0, link::IsOrnel128(a.Plate.PlateType) ? 800 : 400, 400);
        break;
    case kAcqCoupled:
        code = matrix("Dravo", 0);
        break;
    default:
        code = matrix("St", 0);
        pictures = picture("St.bmp", n, 0, 400, 400);
        break;
    }
    // A matrix error takes precedence over a failed picture, though the pictures have been
    // attempted by then.
    if (code < 0)
        return code;
    return pictures ? 1 : kExportFileError;
}

} // namespace norv::engine
