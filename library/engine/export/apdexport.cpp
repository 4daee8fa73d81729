/*
 * Builds the APD text of one foot in memory and writes it in one go. The recording's kind decides
 * the window of cells and the range of images, and the patient fields come from an .ini file named
 * after the target. One unnumbered block follows the header sections, then numbered blocks for the
 * single images unless the recording is static. The same window serves the header figures and the
 * blocks, so it must be final before either is written.
 */
#include "apdexport.h"

#include "exportfile.h"
#include "matrixexport.h"
#include "walkwaysteps.h"
#include "library/base/liblog.h"
#include "library/base/settings.h"
#include "library/engine/recording/acqui.h"
#include "library/engine/results/calcresults.h"
#include "platform/ini/inifile.h"

#include <cmath>

namespace norv::engine {

namespace {

constexpr int kWindow = 64;

// First row, first column, row and column counts of the cells a block covers before its border.
struct ApdWindow {
    int Row = 0;
    int Column = 0;
    int Rows = 0;
    int Columns = 0;
};

bool WindowColumnHasLoad(const QByteArray& w, int column)
{
    // The cast matters where char is signed: a value above 127 would turn negative and count as no
    // load.
    for (int r = 0; r < kWindow; ++r)
        if (std::uint8_t(w[r * kWindow + column]) > lib::gNoiseThreshold)
            return true;
    return false;
}

bool WindowRowHasLoad(const QByteArray& w, int row)
{
    for (int c = 0; c < kWindow; ++c)
        if (std::uint8_t(w[row * kWindow + c]) > lib::gNoiseThreshold)
            return true;
    return false;
}

ApdWindow LoadedPart(const QByteArray& w)
{
    // The scans stop at the window's edge or at the other bound, so a window without load still
    // gives a position inside it, column 63 with one column. Loaded columns 10 to 20 give Column
    // 10 and Columns 11.
    ApdWindow out;
    int first = 0;
    while (first < kWindow - 1 && !WindowColumnHasLoad(w, first))
        ++first;
    int last = kWindow - 1;
    while (last > first && !WindowColumnHasLoad(w, last))
        --last;
    out.Column = first;
    out.Columns = last - first + 1;
    first = 0;
    while (first < kWindow - 1 && !WindowRowHasLoad(w, first))
        ++first;
    last = kWindow - 1;
    while (last > first && !WindowRowHasLoad(w, last))
        --last;
    out.Row = first;
    out.Rows = last - first;
    return out;
}

void Line(QByteArray& out, const QByteArray& text) { out += text + kLineEnd; }
void Key(QByteArray& out, const char* key, const QString& value) { Line(out, QByteArray(key) + '=' + value.toUtf8()); }

void WriteApdBlock(QByteArray& out, int index, const std::uint8_t* image, int rowLength, int imageRows,
                   const ApdWindow& win)
{
    Line(out, index < 0 ? QByteArray("[Data]") : "[Data" + QByteArray::number(index) + ']');
    // Row 4 with Rows 11 writes rows 4 to 16, 13 lines. SensCountX and SensCountY add the same 2,
    // so change them together. Cells past the image are written as 0.
    for (int r = win.Row; r < win.Row + win.Rows + 2; ++r) {
        QByteArray row;
        for (int c = win.Column; c < win.Column + win.Columns + 2; ++c) {
            const bool inside = r >= 0 && r < imageRows && c >= 0 && c < rowLength;
            row += QByteArray::number(inside ? image[r * rowLength + c] : 0) + '\t';
        }
        Line(out, row);
    }
    out += kLineEnd;
}

} // namespace

int ExportAsAPD(TAcqui& a, const QString& fileName, int foot, const QDateTime& now)
{
    if (a.ID_Acq <= 0)
        return -1;
    const std::uint8_t kind = a.TypeAcq;
    if (kind != kAcqStatic && kind != kAcqDynamic && kind != kAcqWalkway)
        return -2;
    const int w = a.Plate.NbCapX;
    const int h = a.Plate.NbCapY;
    const int n = a.NbImages;

    ApdWindow win;
    int first = 0;   // 0-based images of the blocks, inclusive
    int last = -1;
    int maxImage = 0;
    int maxIdx = 0;
    int stepStart = 0;
    QByteArray maxWindow;
    if (kind == kAcqWalkway) {
        const std::vector<WalkwayStep> steps =
            exportlinks::WalkwaySteps ? exportlinks::WalkwaySteps(a) : std::vector<WalkwayStep>{};
        if (steps.size() < 2)
            return -3;
        // Takes the first step when its foot matches, otherwise the second.
        const WalkwayStep& step = steps[steps[0].Foot == foot ? 0 : 1];
        first = step.FirstImage;
        last = step.LastImage - 1;
        maxIdx = step.LastImage - 1 - step.FirstImage;
        const int width = step.LastColumn - step.FirstColumn + 1;
        // Centres the step in 64 columns: columns 100 to 119 are 20 wide, so the window is asked
        // for from 100 - 22 = 78. The call also receives stepStart, which the later windows reuse
        // to stay aligned with win.
        maxWindow = WalkwayWindow(a, n, step.FirstColumn - (kWindow - width) / 2, kWindow, &stepStart);
        win = LoadedPart(maxWindow);
    } else {
        const FootRect rect = GetFootRect(a, foot);
        win = {rect.Top, rect.Left, rect.Height, rect.Width};
        if (kind == kAcqDynamic) {
            // Each foot has half of the images, and the maximum images come after the last one:
            // with 100 images, foot 2 takes 50 to 99 and maximum image 101. An odd last image is
            // left out.
            const int half = n / 2;
            first = foot >= 2 ? half : 0;
            last = first + half - 1;
            maxImage = foot >= 2 ? n + 1 : n;
            maxIdx = half;
        } else {
            maxImage = 0;
        }
    }
    // Adds a border row before the load when there is room. Rows grows too, so the far edge stays
    // put: Row 5 and Rows 10 become 4 and 11.
    if (win.Row > 0)
        --win.Row, ++win.Rows;
    if (win.Column > 0)
        --win.Column, ++win.Columns;

    // Drops seven characters: case_12.apd leads to case.ini. A missing file is logged and the
    // export goes on.
    const QString patientFile = fileName.left(std::max<qsizetype>(0, fileName.size() - 7)) + QLatin1String(".ini");
    const IniFile patient(patientFile);
    if (!patient.exists())
        lib::DebugOut(QLatin1String("ERR file not found ") + patientFile);
    const auto p = [&](const char* key) { return patient.readString(QStringLiteral("Patient"), QLatin1String(key)); };

    QByteArray out;
    Line(out, "[General]");
    Key(out, "description", QStringLiteral("Importfile"));
    Key(out, "Source", {});
    Key(out, "ApdVersion", QStringLiteral("2.00"));
    Key(out, "Date", now.toString(QStringLiteral("dd-MM-yyyy")));
    Key(out, "Time", now.toString(QStringLiteral("HH:mm:ss")));
    Key(out, "UnitDistance", QStringLiteral("mm"));
    Key(out, "UnitPressure", {});
    Key(out, "UnitTime", QStringLiteral("ms"));
    Line(out, "[Customer]");
    Key(out, "SpeakTo", {});
    Key(out, "AcadDegree", {});
    for (const char* key : {"FirstName", "LastName", "BirthDay", "Sex"})
        Key(out, key, p(key));
    Key(out, "Street", p("Address"));
    Key(out, "City", p("City"));
    Key(out, "ZIPCode", p("ZipCode"));
    Key(out, "Country", p("Country"));
    Key(out, "Remark", p("Note"));
    Key(out, "FootSide", QLatin1String(foot == 1 ? "L" : foot == 2 ? "R" : "B"));
    Key(out, "Size", p("ShoeSize"));
    Line(out, "[Technical]");
    if (kind == kAcqStatic) {
        Key(out, "MinIdx", QStringLiteral("0"));
    } else {
        // Milliseconds between images: a Frequence of 100 gives 10.0.
        Key(out, "TimeDiff", QString::asprintf("%3.1f", 1000.0 / a.Frequence));
        Key(out, "MinIdx", QStringLiteral("1"));
    }
    Key(out, "MaxIdx", QString::number(maxIdx));
    Key(out, "MaxSensorsX", QString::number(w));
    Key(out, "MaxSensorsY", QString::number(h));
    Key(out, "StartSensX", QString::number(win.Row));
    Key(out, "StartSensY", QString::number(win.Column));
    Key(out, "SensCountX", QString::number(win.Rows + 2));
    Key(out, "SensCountY", QString::number(win.Columns + 2));
    Key(out, "LDistX", QString::number(int(std::nearbyint(a.Plate.DimCapX))));
    Key(out, "LDistY", QString::number(int(std::nearbyint(a.Plate.DimCapY))));
    out += kLineEnd;

    const auto block = [&](int index, int image) {
        if (kind == kAcqWalkway) {
            // The window of image n was already cut to find the loaded part; the others are cut at
            // the same start.
            const QByteArray window = image == n ? maxWindow : WalkwayWindow(a, image, stepStart, kWindow);
            WriteApdBlock(out, index, reinterpret_cast<const std::uint8_t*>(window.constData()), kWindow, kWindow,
                          win);
        } else if (const std::uint8_t* img = a.Image(image)) {
            WriteApdBlock(out, index, img, w, h, win);
        }
    };
    block(-1, kind == kAcqWalkway ? n : maxImage);
    // Blocks are numbered from 1 whatever the first image: with first at 50, image 50 becomes
    // [Data1].
    if (kind != kAcqStatic)
        for (int k = first; k <= last; ++k)
            block(k - first + 1, k);
    return WriteWholeFile(fileName, out, true) ? 1 : kExportFileError;
}

} // namespace norv::engine
