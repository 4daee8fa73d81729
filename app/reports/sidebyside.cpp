/*
 * Lays out and fills the reports that set measurements, or the two feet of one, next to each
 * other. A layout creates items named by a base and a number from 1, and the matching fill finds
 * them by the same names, so the layout has to run first. Texts come from the facts, while values
 * and pictures are asked of the ReportLibrary. Drawing changes the library's display switches, so
 * the fills hold a SwitchesKept while they draw. The comparison fills share slotPicture and
 * valuesOf or the texts handed over; FillSynthDyn asks the library directly.
 */
#include "app/reports/sidebyside.h"

#include "app/core/displayswitches.h"
#include "app/reports/reportformat.h"
#include "app/reports/reportlibrary.h"

#include <QDir>
#include <QFileInfo>
#include <cmath>

namespace norv::app {

namespace {

using Kind = ReportItem::Kind;

// The title, from 115 to 143, lies between the header and this line.
constexpr double kTop = 235; // under the header
constexpr double kLine = 17;

// The switches a print turns for its pictures, given back however the fill ends.
class SwitchesKept {
public:
    // Has to be constructed before the first Switch call, or the changed switches would be the
    // ones saved.
    explicit SwitchesKept(ReportLibrary& lib) : lib_(lib) { lib_.SaveSwitches(); }
    ~SwitchesKept() { lib_.RestoreSwitches(); }
    // A copy would restore the switches a second time.
    SwitchesKept(const SwitchesKept&) = delete;
    SwitchesKept& operator=(const SwitchesKept&) = delete;

private:
    // Held by reference, so the library must outlive this object.
    ReportLibrary& lib_;
};

// A loaded slot drawn at that size with the line switches of its kind; a coupled capture by the
// coupling view.
QImage slotPicture(const SideBySideFacts& f, int n, QSize size, ReportLibrary& lib)
{
    // The caller passes the column number, counted from 1 in the fills; the coupling callback
    // receives the same number.
    const PrintSlot& s = f.column[std::size_t(n)].slot;
    const bool still = s.type == 'S';
    // Type 'S' takes the S pair of settings and all other types the D pair. Both switches are set
    // for each picture, so the previous slot's choice does not carry over; putting them back is
    // left to the caller's SwitchesKept.
    lib.Switch(kSwitchCoPTracePlate, still ? f.gaitLineS : f.gaitLineD);
    lib.Switch(kSwitchMaxPath, still ? f.maxLineS : f.maxLineD);
    // IsoSetPc takes no recording handle, so the levels of this slot have to be set right before
    // its own picture is drawn.
    if (s.viewMode == 2)
        lib.IsoSetPc(s.iso[0], s.iso[1], s.iso[2]);
    // Without a coupling callback the picture is null, which the page drawing skips.
    if (s.type == 'C')
        return f.coupling ? f.coupling(n, size) : QImage();
    return lib.FootPicture(s.handle, s.curImage, s.footSide, s.viewMode, size);
}

struct Values {
    QString surface, maxPressure, meanPressure;
};
// Reads surface, maximum and mean pressure for one part of the slot's current image and adds the
// units. When the library has no result the record is cleared, so the texts show formatted zeros
// with their units, not leftovers of a failed call.
Values valuesOf(const PrintSlot& s, int part, const SideBySideFacts& f, ReportLibrary& lib)
{
    NBResultRec res{};
    if (!lib.Result(s.handle, s.curImage, part, res))
        res = {};
    const QString surf = lib.SurfFormat(), pres = lib.PressureFormat();
    return {FormatValue(surf, res.surface) + ' ' + f.unitArea, FormatValue(pres, res.maxPressure) + ' ' + f.unitPressure,
            FormatValue(pres, res.meanPressure) + ' ' + f.unitPressure};
}

// Turns a number into the suffix of an item name, as in "PatNom" + n(2) for "PatNom2".
QString n(int k) { return QString::number(k); }

// "Comparaison de N mesures" for the measurements printed, a dynamic pair's two feet being one.
QString comparisonTitle(const SideBySideFacts& f, int columns)
{
    int count = 0;
    for (int k = 1; k <= columns; ++k) {
        const PrintSlot& s = f.column[std::size_t(k)].slot;
        // An even column counts together with the one on its left when it is of type 'D' and both
        // have the same handle. With type 'D' and handles 7, 7, 9, 0 the columns add 1 + 0 + 1 +
        // 0, giving "Comparaison de 2 mesures". Equal handles in columns 2 and 3 are not joined.
        const bool secondFoot = s.type == 'D' && k % 2 == 0 && f.column[std::size_t(k - 1)].slot.handle == s.handle;
        count += s.handle > 0 && !secondFoot ? 1 : 0;
    }
    return count == 1 ? QStringLiteral("Comparaison de 1 mesure") : QStringLiteral("Comparaison de %1 mesures").arg(count);
}

// The Memo kind makes the text wrap at words inside its rectangle, which plain text items do not
// do.
ReportItem memo(const QString& name, QRectF rect)
{
    ReportItem m = NewItem(Kind::Memo, name, rect);
    m.pointSize = 8;
    return m;
}

void title(Report& r, const QString& name, const QString& text)
{
    ReportItem t = NewText(name, {0, 115, 745, 28}, text, true, Qt::AlignCenter);
    t.pointSize = 14;
    r.add(t);
}

// pp2imgs
constexpr double k2Column = 385, k2Picture = 320;
// Captions and value names go by one index: surface, maximum, mean. Fill2Images relies on that
// order when it writes entries 0, 1 and 2.
const char* const k2Captions[] = {"Surface :", "P. maximale :", "P. moyenne :"};
const char* const k2Values[] = {"pp2imgsSurf", "pp2imgsPmax", "pp2imgsPmoy"};

// pp4imgs
constexpr double k4Column = 385, k4Row = 400, k4Picture = 250;
const char* const k4Values[] = {"pp4imgsSurf", "pp4imgsPmax", "pp4imgsPmoy"};
const char* const k4Captions[] = {"Surface", "P. maximale", "P. moyenne"};

// ppLUCompare: Letter, a little narrower and shorter than A4.
constexpr double kLUColumn = 384, kLUWidth = 360, kLUPictureTop = 310, kLURowsTop = 770;

} // namespace

void TwoImagesReportLayout(Report& r)
{
    const QString p = QStringLiteral("pp2imgs");
    AddMeasureHeader(r, p);
    title(r, p + "Titre", QStringLiteral("Comparaison de 2 mesures"));
    for (int k = 1; k <= 2; ++k) {
        // Columns start at 0 and 385; the second ends at 385 + 360 = 745.
        const double left = (k - 1) * k2Column;
        r.add(NewText("TypeMes" + n(k), {left, kTop, 360, kLine}, {}, true));
        r.add(NewText("PatNom" + n(k), {left, kTop + kLine, 360, kLine}));
        r.add(NewText("ExaDate" + n(k), {left, kTop + 2 * kLine, 360, kLine}));
        r.add(memo("NoteMes" + n(k), {left, kTop + 3 * kLine, 360, 2 * kLine}));
        r.add(NewItem(Kind::Image, "pp2imgsImg" + n(k), {left, kTop + 6 * kLine, k2Picture, k2Picture}));
        for (int v = 0; v < 3; ++v) {
            // The picture runs from 235 + 6 * 17 = 337 to 657, so the value rows start at 667, 684
            // and 701.
            const double top = kTop + 6 * kLine + k2Picture + 10 + v * kLine;
            // Two digits, column then row: "pp2imgsLab23" is the third caption of column 2.
            r.add(NewText("pp2imgsLab" + n(k) + n(v + 1), {left, top, 110, kLine}, k2Captions[v]));
            r.add(NewText(k2Values[v] + n(k), {left + 110, top, 130, kLine}, {}, true,
                          Qt::AlignRight | Qt::AlignVCenter));
        }
    }
}

void Fill2Images(Report& r, const SideBySideFacts& f, ReportLibrary& lib)
{
    FillMeasureHeader(r, "pp2imgs", f.header);
    r.setText("pp2imgsTitre", comparisonTitle(f, 2));
    // Lives until the function returns, so it covers the pictures of both columns.
    const SwitchesKept kept(lib);
    for (int k = 1; k <= 2; ++k) {
        const CompareSlot& c = f.column[std::size_t(k)];
        // A handle of 0 or less marks an empty column. Its texts are written as empty strings, so
        // nothing from an earlier fill remains.
        const bool loaded = c.slot.handle > 0;
        r.setText("TypeMes" + n(k), loaded ? c.kindName : QString());
        r.setText("PatNom" + n(k), loaded ? c.patName : QString());
        r.setText("ExaDate" + n(k), loaded ? c.examDate : QString());
        r.setText("NoteMes" + n(k), loaded ? c.note : QString());
        ReportItem& picture = r.item("pp2imgsImg" + n(k));
        // The width is set in both cases: an earlier fill may have left it at 0, and the drawing
        // size below is taken from this rectangle, 320 x 320 giving 640 x 640.
        picture.rect.setWidth(loaded ? k2Picture : 0);
        picture.image = {};
        // Asks for part 0, whereas Fill4Images asks for the slot's own footSide.
        const Values v = loaded ? valuesOf(c.slot, 0, f, lib) : Values{};
        r.setText(k2Values[0] + n(k), v.surface);
        r.setText(k2Values[1] + n(k), v.maxPressure);
        r.setText(k2Values[2] + n(k), v.meanPressure);
        for (int l = 1; l <= 3; ++l)
            r.setVisible("pp2imgsLab" + n(k) + n(l), loaded);
        if (loaded)
            // Drawn at twice the report's resolution, so that the print stays sharp.
            picture.image = slotPicture(f, k, (picture.rect.size() * 2).toSize(), lib);
    }
}

void FourImagesReportLayout(Report& r)
{
    const QString p = QStringLiteral("pp4imgs");
    AddMeasureHeader(r, p, {p + "Logo", p + "PrintDate", p + "Footer"});
    title(r, p + "Titre", QStringLiteral("Comparaison de 4 mesures"));
    for (int k = 1; k <= 4; ++k) {
        // Fills row by row: k = 4 gives left 385 and top 235 + 400 = 635.
        const double left = ((k - 1) % 2) * k4Column, top = kTop + ((k - 1) / 2) * k4Row;
        // The added 0 gives "TypeMes10" to "TypeMes40", distinct from "TypeMes1" and "TypeMes2" of
        // pp2imgs.
        r.add(NewText("TypeMes" + n(k) + "0", {left, top, 360, kLine}, {}, true));
        r.add(NewText("PatNom" + n(k) + "0", {left, top + kLine, 360, kLine}));
        r.add(NewText("ExaDate" + n(k) + "0", {left, top + 2 * kLine, 360, kLine}));
        r.add(memo("NoteMes" + n(k) + "0", {left, top + 3 * kLine, 360, kLine}));
        r.add(NewItem(Kind::Image, "pp4imgsImage" + n(k), {left, top + 4 * kLine + 4, k4Picture, k4Picture}));
        for (int v = 0; v < 3; ++v) {
            // The rows start 326 below the block's top and end at 377, inside the 400 given to a
            // block.
            const double row = top + 4 * kLine + 8 + k4Picture + v * kLine;
            r.add(NewText("pp4imgsLab" + n(k) + n(v + 1), {left, row, 100, kLine}, k4Captions[v]));
            r.add(NewText(k4Values[v] + n(k), {left + 100, row, 130, kLine}, {}, true,
                          Qt::AlignRight | Qt::AlignVCenter));
        }
    }
}

void Fill4Images(Report& r, const SideBySideFacts& f, ReportLibrary& lib)
{
    FillMeasureHeader(r, "pp4imgs", f.header);
    r.setText("pp4imgsTitre", comparisonTitle(f, 4));
    const SwitchesKept kept(lib);
    for (int k = 1; k <= 4; ++k) {
        const CompareSlot& c = f.column[std::size_t(k)];
        const bool loaded = c.slot.handle > 0;
        const bool walk = c.slot.type == 'T';
        r.setText("TypeMes" + n(k) + "0", loaded ? c.kindName : QString());
        r.setText("PatNom" + n(k) + "0", loaded ? c.patName : QString());
        r.setText("ExaDate" + n(k) + "0", loaded ? c.examDate : QString());
        r.setText("NoteMes" + n(k) + "0", loaded ? c.note : QString());
        // A slot of type 'T' has a picture but no values, so its value texts are emptied and their
        // captions hidden.
        const bool values = loaded && !walk;
        const Values v = values ? valuesOf(c.slot, c.slot.footSide, f, lib) : Values{};
        r.setText(k4Values[0] + n(k), v.surface);
        r.setText(k4Values[1] + n(k), v.maxPressure);
        r.setText(k4Values[2] + n(k), v.meanPressure);
        for (int l = 1; l <= 3; ++l)
            r.setVisible("pp4imgsLab" + n(k) + n(l), values);

        ReportItem& picture = r.item("pp4imgsImage" + n(k));
        // Cleared before the loaded test, so an empty slot does not keep an earlier picture.
        picture.image = {};
        if (!loaded)
            continue;
        const bool compact = c.imageBytes == 8192;
        // The width stays 250 and only the height varies, so it can be worked out again at each
        // fill. Type 'T' gets 125 when compact and about 83 otherwise; a compact 'P' gets 125; the
        // rest are square.
        const double w = picture.rect.width();
        if (walk)
            picture.rect.setHeight(compact ? w / 2 : w / 3);
        else
            picture.rect.setHeight(c.slot.type == 'P' && compact ? w / 2 : w);
        // Comes after the height is set, because the size asked for follows the rectangle: 250 x
        // 125 is drawn at 500 x 250.
        picture.image = slotPicture(f, k, (picture.rect.size() * 2).toSize(), lib);
    }
}

// Walks over the target pixels and fetches for each the source pixel it comes from, so the turned
// picture has no holes. The result keeps the size of the source: what turns out of the frame is
// lost, and places without a source pixel stay white.
QImage RotateBitmap(const QImage& source, double angle, int cx, int cy)
{
    // Pixels are written below as QRgb, which needs a 32-bit format.
    const QImage src = source.convertToFormat(QImage::Format_RGB32);
    QImage dst(src.size(), QImage::Format_RGB32);
    dst.fill(Qt::white);
    // The sign is reversed because the mapping runs from target back to source.
    const double t = -angle * M_PI / 180, c = std::cos(t), s = std::sin(t);
    // Coordinates doubled so that pixel centres are whole numbers; halves truncate toward zero.
    for (int y = 0; y < dst.height(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(dst.scanLine(y));
        for (int x = 0; x < dst.width(); ++x) {
            // Twice the distance from the centre to the middle of the pixel: with cx = 2, x = 1
            // gives -1 and x = 2 gives 1.
            const double g = 2.0 * x - 2.0 * cx + 1, l = 2.0 * y - 2.0 * cy + 1;
            // Rounding removes the tiny rest that cos leaves at 90 degrees, and (value - 1) / 2
            // undoes the doubling. At -90 degrees in a 4 x 4 picture with centre 2, target (0, 0)
            // has g = l = -3, so m = 1 and k = -2, and it takes source pixel (3, 0).
            const long long m = (RoundHalfEven(c * g - s * l) - 1) / 2;
            const long long k = (RoundHalfEven(s * g + c * l) - 1) / 2;
            const long long sx = cx + m, sy = cy + k;
            if (sx >= 0 && sy >= 0 && sx < src.width() && sy < src.height())
                line[x] = src.pixel(int(sx), int(sy));
        }
    }
    return dst;
}

void LUCompareReportLayout(Report& r)
{
    const QString p = QStringLiteral("ppComp");
    // The footer goes to 985 and not to the default 1050: a Letter sheet is 1056 units high before
    // margins. The ten rows end at 770 + 170 = 940, above it.
    AddMeasureHeader(r, p, {"ppCompLogo", "ppCompSystemVariable", "ppCompFooter"}, 985);
    title(r, p + "Titre", QStringLiteral("Comparaison de 2 mesures"));
    for (int k = 1; k <= 2; ++k) {
        const double left = (k - 1) * kLUColumn;
        r.add(NewText("ppNomPatient" + n(k), {left, kTop, kLUWidth, kLine}, {}, true));
        r.add(NewText("ppMes" + n(k), {left, kTop + kLine, kLUWidth, kLine}));
        r.add(NewText("ppDateExam" + n(k), {left, kTop + 2 * kLine, kLUWidth, kLine}));
        r.add(memo("ppNoteMes" + n(k), {left, kTop + 3 * kLine, kLUWidth, 2 * kLine}));
        // A square to start with; FillLUCompare sets the rectangle again for each loaded slot.
        r.add(NewItem(Kind::Image, "ppPict" + n(k), {left, kLUPictureTop, kLUWidth, kLUWidth}));
    }
    for (int i = 1; i <= 10; ++i) {
        const double top = kLURowsTop + (i - 1) * kLine;
        // Columns of characters keep the values of the rows under each other.
        ReportItem label = NewText("ppCompLabel" + n(i), {0, top, 380, kLine});
        label.pointSize = 8;
        label.fixedPitch = true;
        r.add(label);
        ReportItem right = NewText("ppCompRight" + n(i), {384, top, 110, kLine});
        right.pointSize = 8;
        right.fixedPitch = true;
        r.add(right);
    }
}

void FillLUCompare(Report& r, const SideBySideFacts& f, ReportLibrary& lib)
{
    FillMeasureHeader(r, "ppComp", {"ppCompLogo", "ppCompSystemVariable", "ppCompFooter"}, f.header);
    for (int i = 1; i <= 10; ++i) {
        // The right-hand text drops the first 29 characters of its row; a row no longer than that
        // comes out empty.
        r.setText("ppCompLabel" + n(i), f.spacio1[std::size_t(i - 1)]);
        // The second walk's values only: its caption is the first one's.
        r.setText("ppCompRight" + n(i), f.spacio2[std::size_t(i - 1)].mid(29));
    }
    const SwitchesKept kept(lib);
    for (int k = 1; k <= 2; ++k) {
        const CompareSlot& c = f.column[std::size_t(k)];
        const bool loaded = c.slot.handle > 0;
        r.setText("ppNomPatient" + n(k), loaded ? c.patName : QString());
        r.setText("ppMes" + n(k), loaded ? c.mesTime : QString());
        r.setText("ppDateExam" + n(k), loaded ? c.examDate : QString());
        r.setText("ppNoteMes" + n(k), loaded ? c.note : QString());
        ReportItem& picture = r.item("ppPict" + n(k));
        picture.image = {};
        const double left = (k - 1) * kLUColumn;
        if (!loaded)
            continue;
        const bool compact = c.imageBytes == 8192;
        // The size asked of the library, separate from the rectangle on the page. Each branch sets
        // both with matching proportions, so the picture fills its place: 500 x 500 for 360 x 360,
        // or 1000 x 500 for 360 x 180.
        QSize drawing(500, 500);
        if (c.slot.type == 'T') {
            // The walk stands upright beside the other column's: drawn across, then turned.
            const double height = compact ? 372 : 450;
            // Centred in the column. A compact walk is 372 / 2 = 186 wide and sits (360 - 186) / 2
            // = 87 from the left; otherwise it is 150 wide and sits at 105. The greater height,
            // 450, ends at 760, just above the rows at 770.
            picture.rect = {left + (kLUWidth - height / (compact ? 2 : 3)) / 2, kLUPictureTop,
                            height / (compact ? 2 : 3), height};
            drawing = compact ? QSize(600, 300) : QSize(900, 300);
        } else if (c.slot.type == 'P' && compact) {
            picture.rect = {left, kLUPictureTop, kLUWidth, kLUWidth / 2};
            drawing = QSize(1000, 500);
        } else {
            picture.rect = {left, kLUPictureTop, kLUWidth, kLUWidth};
        }
        QImage image = slotPicture(f, k, drawing, lib);
        if (c.slot.type == 'T' && !image.isNull()) {
            // RotateBitmap keeps the picture's size, so the wide drawing is first put at the top
            // of a white square as large as its width; turned directly, its ends would be cut off.
            const int h = image.width();
            QImage square(h, h, QImage::Format_RGB32);
            square.fill(Qt::white);
            for (int y = 0; y < image.height(); ++y)
                for (int x = 0; x < image.width(); ++x)
                    square.setPixel(x, y, image.pixel(x, y));
            // A quarter turn anticlockwise: pixel (x, y) moves to (y, h - 1 - x), so the band
            // along the top becomes the band along the left edge.
            const QImage turned = RotateBitmap(square, -90, h / 2, h / 2);
            // Cuts that band out of the square: 600 x 300 becomes 300 x 600, and 900 x 300 becomes
            // 300 x 900.
            image = turned.copy(0, 0, compact ? h / 2 : h / 3, h);
        }
        picture.image = image;
    }
}

void SynthDynReportLayout(Report& r)
{
    const QString p = QStringLiteral("ppSynthDyn");
    AddMeasureHeader(r, p, {"ppSynthDynLogo", "ppSynthDynSystemVariable", "ppSynthDynFooter"});
    title(r, p + "Titre", QStringLiteral("Dynamique - Analyse des 2 pieds"));
    const double size = 300;
    for (int k = 1; k <= 4; ++k) {
        // Columns are the feet and rows the two views. The gap of 70 between the rows holds the
        // foot's name and three value lines, 4 * 17 = 68.
        const double left = ((k - 1) % 2) * 385.0, top = kTop + ((k - 1) / 2) * (size + 70);
        r.add(NewItem(Kind::Image, "ppSynthDynImage" + n(k), {left, top, size, size}));
    }
    r.add(NewText(p + "Gauche", {0, kTop + size, 300, kLine}, QStringLiteral("Pied gauche"), true));
    r.add(NewText(p + "Droit", {385, kTop + size, 300, kLine}, QStringLiteral("Pied droit"), true));
    const char* captions[] = {"Surface :", "P. maximale :", "P. moyenne :"};
    const char* names[] = {"Surf", "Pmax", "Pmoy"};
    for (int foot = 1; foot <= 2; ++foot)
        for (int v = 0; v < 3; ++v) {
            const double left = (foot - 1) * 385.0, top = kTop + size + kLine * (v + 1);
            r.add(NewText(p + "Lab" + names[v] + n(foot), {left, top, 100, kLine}, captions[v]));
            r.add(NewText(p + names[v] + n(foot), {left + 100, top, 130, kLine}, {}, true,
                          Qt::AlignRight | Qt::AlignVCenter));
        }
    const double cpeiTop = kTop + 2 * (size + 70);
    r.add(NewText("ppSynthDyn_CPEIG", {0, cpeiTop, 240, kLine}, {}, true));
    r.add(NewText("ppSynthDyn_CPEID", {385, cpeiTop, 240, kLine}, {}, true));
    r.add(NewItem(Kind::Image, "ppImCPEI_G", {250, cpeiTop, 100, 100}));
    r.add(NewItem(Kind::Image, "ppImCPEI_D", {635, cpeiTop, 100, 100}));
}

void FillSynthDyn(Report& r, const SynthDynFacts& f, ReportLibrary& lib)
{
    FillMeasureHeader(r, "ppSynthDyn", {"ppSynthDynLogo", "ppSynthDynSystemVariable", "ppSynthDynFooter"}, f.header);
    const QString surf = lib.SurfFormat(), pres = lib.PressureFormat();
    // Index 0 is the left foot and 1 the right, which gives the item suffixes 1 and 2.
    const PrintSlot* feet[] = {&f.left, &f.right};
    for (int i = 0; i < 2; ++i) {
        const PrintSlot& s = *feet[i];
        NBResultRec res{};
        // The handle is tested first, so the library is not asked about an empty slot. Unlike the
        // comparison reports, this one then shows zeros with their units and not blanks.
        if (s.handle <= 0 || !lib.Result(s.handle, s.curImage, s.footSide, res))
            res = {};
        const QString k = n(i + 1);
        r.setText("ppSynthDynSurf" + k, FormatValue(surf, res.surface) + ' ' + f.unitArea);
        r.setText("ppSynthDynPmax" + k, FormatValue(pres, res.maxPressure) + ' ' + f.unitPressure);
        r.setText("ppSynthDynPmoy" + k, FormatValue(pres, res.meanPressure) + ' ' + f.unitPressure);

        for (int row = 0; row < 2; ++row) {
            // The left foot fills pictures 1 and 3, the right foot 2 and 4.
            ReportItem& picture = r.item("ppSynthDynImage" + n(i + 1 + 2 * row));
            picture.image = {};
            if (s.handle <= 0)
                continue;
            // Made anew for each picture, so switches turned for the upper view are given back
            // before the lower one is drawn.
            const SwitchesKept kept(lib);
            // The ratio bands show on the pressure view only where the result panel shows their legend.
            if (row == 0 && f.view.riskLegend)
                lib.Switch(kSwitchPeakRatioBand, false);
            // With the risk legend shown, the lower picture keeps the switches as they are;
            // without it both bands are turned on for this picture.
            if (row == 1 && !f.view.riskLegend) {
                lib.Switch(kSwitchPeakRatioBand, true);
                lib.Switch(kSwitchRiskBands, true);
            }
            // View mode 1 in the upper row and 5 in the lower, drawn at twice the report size: 600
            // x 600.
            picture.image = lib.FootPicture(s.handle, s.curImage, s.footSide, row == 0 ? 1 : 5,
                                            (picture.rect.size() * 2).toSize());
        }
    }
    r.setText("ppSynthDyn_CPEIG", f.view.cpeiLeft);
    r.setText("ppSynthDyn_CPEID", f.view.cpeiRight);
    const char* files[] = {"CPEIg_%1.jpg", "CPEId_%1.jpg"};
    const char* items[] = {"ppImCPEI_G", "ppImCPEI_D"};
    for (int i = 0; i < 2; ++i) {
        // The class takes the place of %1, so a left class of 2 gives "CPEIg_2.jpg".
        const QString file = QDir(f.cpeiFolder).filePath(QString(files[i]).arg(f.cpeiClass[std::size_t(i)]));
        // An empty folder is ruled out because QDir would take it as the current directory.
        // Without a file the item gets a null image, which also removes an earlier picture.
        r.setImage(items[i], !f.cpeiFolder.isEmpty() && QFileInfo::exists(file) ? QImage(file) : QImage());
    }
}

} // namespace norv::app
