/*
 * Builds the overlay of a scan over the pressure print one stage per button, the edits carrying
 * values from one stage to the next. Each picture exists twice: a 400-pixel square, on which
 * contact, outline and axis are worked out, and two 500x1000 halves, which are turned, shifted and
 * blended. Stages overwrite the pictures they work on, so the order matters: reduce, contact,
 * outline, centre, then rotation, translation and blending. The two columns also depend on each
 * other: the print's outline takes its length from the scan's outline, and the scan's turn is
 * worked out from the print's axis.
 */
#include "app/tools/scan/anascan2.h"

#include "app/core/define.h"
#include "app/core/library.h"
#include "app/core/mesures.h"
#include "app/core/textfloat.h"
#include "app/core/theme.h"
#include "app/widgets/picturemenu.h"
#include "platform/ui/msgbox.h"

#include <QFileDialog>
#include <QGridLayout>
#include <QGroupBox>
#include <QImageReader>
#include <QIntValidator>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace norv::app {

using namespace scan;

namespace {
// Side of the square working pictures; shifts found at this size are scaled up before they reach
// the larger halves.
constexpr int kSide = 400;

// Side 1 is the left half of a picture, side 2 the right; the letter ends the names of the
// per-side edits, buttons and views.
QString sideName(int side) { return side == 1 ? "G" : "D"; }
} // namespace

TfmAnaScan2::TfmAnaScan2(TMesures& mesures, QWidget* parent) : QDialog(parent), mesures_(mesures)
{
    setObjectName("fmAnaScan2");
    setWindowTitle("Scanner MANUEL");
    fmAnaScan2 = this;
    choosePicture = [this] {
        return QFileDialog::getOpenFileName(this, "Ouvrir une image", ScansDir, "Images (*.jpg *.jpeg *.bmp)");
    };
    auto* grid = new QGridLayout(this);

    // Creates a labelled edit and registers it in edits_ under its name. The stages find their
    // values by that text alone, so a name changed here must be changed in the stage that reads
    // it.
    auto edit = [this](QGridLayout* g, int row, int col, const QString& name, const QString& label,
                       const QString& text, bool whole) {
        auto* e = new QLineEdit(text);
        e->setObjectName(name);
        e->setFixedWidth(64);
        // Whole numbers, signed: a stage reads them as such.
        if (whole)
            e->setValidator(new QIntValidator(-100000, 100000, e));
        edits_[name] = e;
        g->addWidget(new QLabel(label), row, col);
        g->addWidget(e, row, col + 1);
        return e;
    };
    auto button = [this](QGridLayout* g, int row, int col, const QString& name, const QString& text,
                         std::function<void()> run) {
        auto* b = new QPushButton(text);
        b->setObjectName(name);
        buttons_[name] = b;
        g->addWidget(b, row, col);
        connect(b, &QPushButton::clicked, this, std::move(run));
        return b;
    };

    auto* params = new QGroupBox("Paramètres");
    auto* pg = new QGridLayout(params);
    edit(pg, 0, 0, "eMarge", "Marge", "100", true);
    edit(pg, 1, 0, "eCentre", "Centre", "10", true);
    edit(pg, 2, 0, "eDoigt", "Doigts %", "40", true);
    edit(pg, 3, 0, "eAlpha", "Alpha", "1", false);
    edit(pg, 4, 0, "eZoom", "Zoom", "100", true)->setReadOnly(true);
    edit(pg, 5, 0, "eSeuil", "Seuil", "700", true)->setEnabled(false);
    edit(pg, 6, 0, "eFiltre", "Filtre", "4", true)->setEnabled(false);
    grid->addWidget(params, 0, 0, 2, 1);

    auto* podo = new QGroupBox("Empreinte");
    auto* og = new QGridLayout(podo);
    button(og, 0, 0, "B_PodoImg", "Empreinte", [this] { B_PodoImgClick(); });
    // Disabled and without action: the mirroring is done in B_PodoImgClick, when the print is
    // drawn.
    button(og, 1, 0, "B_Miroir", "1. Miroir", [] {})->setEnabled(false);
    button(og, 2, 0, "B_ContactPodo", "2. Contact", [this] { B_ContactPodoClick(); });
    button(og, 3, 0, "B_BordPodo", "3. Bord", [this] { B_BordPodoClick(); });
    button(og, 4, 0, "B_CentrePodo", "4. Centre", [this] { B_CentrePodoClick(); });
    for (int side = 1; side <= 2; ++side) {
        // Each side takes two grid columns, label then edit: side 1 starts at column 1, side 2 at
        // column 3.
        const int c = 1 + (side - 1) * 2;
        const QString s = sideName(side);
        edit(og, 0, c, "eTransPodoH_" + s, "H " + s, "0", true);
        edit(og, 1, c, "eTransPodoV_" + s, "V " + s, "0", true);
        edit(og, 2, c, "eCoefAPodo" + s, "Coef " + s, "", false)->setReadOnly(true);
        edit(og, 3, c, "eAngleDroitePodo" + s, "Axe " + s, "", true);
        edit(og, 4, c, "eAnglePodo" + s, "Angle " + s, "0", true);
        button(og, 5, c, "B_RotPodo" + s, "Rotation " + s, [this, side] { RotPodo(side); });
        button(og, 6, c, "B_TransPodo" + s, QString("Translat° ") + s, [this, side] { TransPodo(side); });
    }
    grid->addWidget(podo, 0, 1);

    auto* scan = new QGroupBox("Scan");
    auto* sg = new QGridLayout(scan);
    button(sg, 0, 0, "B_LoadImg", "Insérer une image", [this] { B_LoadImgClick(); });
    button(sg, 1, 0, "B_SousDef", "1. Sous def", [this] { B_SousDefClick(); });
    button(sg, 2, 0, "B_ContactScan", "2. Contact", [this] { B_ContactScanClick(); });
    button(sg, 3, 0, "B_Filtre", "3. Filtre", [] {})->setEnabled(false);
    button(sg, 4, 0, "B_BordScan", "4. Bord", [this] { B_BordScanClick(); });
    button(sg, 5, 0, "B_CentreScan", "5. Centre", [this] { B_CentreScanClick(); });
    for (int side = 1; side <= 2; ++side) {
        const int c = 1 + (side - 1) * 2;
        const QString s = sideName(side);
        edit(sg, 0, c, "eTransScanH_" + s, "H " + s, "0", true);
        edit(sg, 1, c, "eTransScanV_" + s, "V " + s, "0", true);
        edit(sg, 2, c, "eCoefAScan" + s, "Coef " + s, "", false)->setReadOnly(true);
        edit(sg, 3, c, "eAngleDroiteScan" + s, "Axe " + s, "", true);
        edit(sg, 4, c, "eAngleScan" + s, "Angle " + s, "0", true);
        button(sg, 5, c, "B_RotScan" + s, "Rotation " + s, [this, side] { RotScan(side); });
        button(sg, 6, c, "B_TransScan" + s, QString("Translat° ") + s, [this, side] { TransScan(side); });
    }
    grid->addWidget(scan, 1, 1);

    auto* pictures = new QWidget;
    auto* ig = new QGridLayout(pictures);
    // Created before the views, because the view lambda attaches each label to it.
    PopImg = new TPictureMenu(this);
    PopImg->Menu->setObjectName("PopImg");
    auto view = [this, ig](const QString& name, int row, int col, QSize size) {
        auto* l = new QLabel;
        l->setObjectName(name);
        l->setFixedSize(size);
        l->setScaledContents(true);
        views_[name] = l;
        // The picture is fetched from the label when the function is called, so it is the one then
        // shown. The label only scales it for display; the pixmap keeps its full size, 500x1000
        // for a half.
        PopImg->Attach(l, [l] { return l->pixmap().toImage(); });
        ig->addWidget(l, row, col);
        return l;
    };
    view("PBPodo", 0, 0, {200, 200});
    view("imgPodo", 0, 1, {200, 200});
    view("ImgScan", 0, 2, {200, 200});
    // The large halves stay hidden until a translation shows them in place of the working picture.
    view("ImgPodoG", 1, 0, {100, 200})->hide();
    view("ImgPodoD", 1, 1, {100, 200})->hide();
    view("ImgScanG", 1, 2, {100, 200})->hide();
    view("ImgScanD", 1, 3, {100, 200})->hide();
    view("imgDoubleG", 2, 0, {100, 200});
    view("imgDoubleD", 2, 1, {100, 200});
    auto* superpose = new QGridLayout;
    button(superpose, 0, 0, "B_Superpose", "SUPERPOSE", [this] { B_SuperposeClick(); });
    ig->addLayout(superpose, 2, 2);
    grid->addWidget(pictures, 0, 2, 2, 1);
    ApplyFormStyle(this);
}

TfmAnaScan2::~TfmAnaScan2()
{
    // A later window may have taken over the global pointer; only the window it still points to
    // clears it.
    if (fmAnaScan2 == this)
        fmAnaScan2 = nullptr;
}

int TfmAnaScan2::ShowModal()
{
    B_PodoImgClick();
    // The print is drawn before the loop starts; without a screen there is no loop and the answer
    // is Accepted.
    return ui::hasScreen() ? exec() : QDialog::Accepted;
}

QLineEdit* TfmAnaScan2::Edit(const QString& name) const
{
    const auto it = edits_.find(name);
    return it == edits_.end() ? nullptr : it->second;
}

QPushButton* TfmAnaScan2::Button(const QString& name) const
{
    const auto it = buttons_.find(name);
    return it == buttons_.end() ? nullptr : it->second;
}

// Reads a whole number for a stage. Empty text fails like any other non-number and leaves value at
// 0, so callers must stop on false. The name must be one registered by the constructor, as the
// edit is used without a null test.
bool TfmAnaScan2::integer(const QString& name, int& value)
{
    const QString text = Edit(name)->text().trimmed();
    bool ok = false;
    value = text.toInt(&ok);
    if (!ok) {
        ui::messageBox(QString("'%1' n'est pas un nombre entier valide.").arg(text), windowTitle(), ui::Buttons::Ok,
                       ui::Icon::Warning);
        Edit(name)->setFocus();
    }
    return ok;
}

void TfmAnaScan2::refresh()
{
    // PBPodo is missing from this table because it has no image member; B_PodoImgClick sets it
    // directly. An image not yet made gives an empty label.
    const std::pair<const char*, const QImage*> shown[] = {
        {"imgPodo", &imgPodo},   {"ImgScan", &ImgScan},     {"ImgPodoG", &ImgPodoG},     {"ImgPodoD", &ImgPodoD},
        {"ImgScanG", &ImgScanG}, {"ImgScanD", &ImgScanD}, {"imgDoubleG", &imgDoubleG}, {"imgDoubleD", &imgDoubleD}};
    for (const auto& [name, image] : shown)
        views_[name]->setPixmap(QPixmap::fromImage(*image));
}

void TfmAnaScan2::B_PodoImgClick()
{
    // The measurement drawn as the analysis shows it: the first slot of its pair of slots.
    const int slot = mesures_.CurSlot >= 3 ? 3 : 1;
    // With CurSlot 4, the small reference view shows slot 3 while the working pictures below come
    // from slot 4.
    const TMesures::TSlot& s = mesures_.Slots[std::size_t(slot)];
    const TMesures::TSlot& cur = mesures_.Slots[std::size_t(mesures_.CurSlot)];
    views_["PBPodo"]->setPixmap(QPixmap::fromImage(Library().Picture(s.Handle, s.CurImage, s.FootSide, s.ViewMode, 200, 200)));
    const QImage big = Library().Picture(cur.Handle, cur.CurImage, cur.FootSide, cur.ViewMode, 1000, 1000);
    // Mirrored before it is cut, so the G half comes from the right of the drawn picture. Without
    // a picture, a white canvas still gives halves of 500x1000, which keeps the ratio in
    // B_BordPodoClick usable.
    std::tie(ImgPodoG, ImgPodoD) = Halves(big.isNull() ? Canvas(1000, 1000, Qt::white) : Mirrored(big));
    views_["ImgPodoG"]->hide();
    views_["ImgPodoD"]->hide();
    const QImage small = Library().Picture(cur.Handle, cur.CurImage, cur.FootSide, cur.ViewMode, kSide, kSide);
    imgPodo = Mirrored(small.isNull() ? Canvas(kSide, kSide, Qt::white) : small);
    views_["imgPodo"]->show();
    refresh();
}

void TfmAnaScan2::B_ContactPodoClick()
{
    int marge = 0;
    if (!integer("eMarge", marge))
        return;
    // Gives the print one flat grey for contact, so that the outline stage sees an edge around the
    // foot and not at each change of pressure colour.
    GreyDarkPixels(imgPodo, marge);
    refresh();
}

void TfmAnaScan2::B_BordPodoClick()
{
    // From working pixels to pixels of the large half: 2 * 500 / 400 = 2.5, so a shift of 20
    // becomes 50. An empty picture gives 0 instead of a division by zero.
    const double ratio = imgPodo.width() == 0 ? 0 : 2.0 * ImgPodoD.width() / imgPodo.width();
    for (int side = 1; side <= 2; ++side) {
        const int i = side - 1;
        // The print's length is replaced by the scan's, enlarged by the same 1.09 that RotScan
        // applies. Scan rows 50 to 350 give 300 * 1.09 = 327; a print ending at row 360 is then
        // taken to start at row 33. B_BordScanClick must have run, or the rows are still 0.
        const Contour c = ExtractContour(imgPodo, side, Lengthen{ScanLastRow[i] - ScanFirstRow[i], 1.09, true});
        Edit("eTransPodoH_" + sideName(side))->setText(QString::number(Nearest(c.dx * ratio)));
        Edit("eTransPodoV_" + sideName(side))->setText(QString::number(Nearest(c.dy * ratio)));
        PutHalf(imgPodo, side, c.outline);
    }
    refresh();
}

void TfmAnaScan2::B_CentrePodoClick()
{
    int gap = 0, skip = 0;
    if (!integer("eCentre", gap) || !integer("eDoigt", skip))
        return;
    for (int side = 1; side <= 2; ++side) {
        AxisFit& fit = PodoAxis[side - 1];
        // The fit looks for the black outline left by the outline stage and paints the midpoints
        // on the picture; the line is added afterwards from the same gap and skip, so it covers
        // the rows that were fitted.
        fit = FitFootAxis(imgPodo, side, gap, skip);
        PaintAxisLine(imgPodo, side, fit, gap, skip);
        // No outline on the half: no axis, shown as empty with an angle of 0.
        Edit("eCoefAPodo" + sideName(side))->setText(fit.found ? QString::number(fit.slope) : QString());
        Edit("eAngleDroitePodo" + sideName(side))->setText(QString::number(fit.angle));
    }
    refresh();
}

void TfmAnaScan2::B_SousDefClick()
{
    const int code = Library().GetConfiguration(55);
    const int size = code < 0 ? 0 : (code & 0xFFFF) / 100; // no plate answers -1
    // The same calculation as ScanZoom with a height of 420: a size of 400 gives 105. It is for
    // display; no stage here reads eZoom back.
    Edit("eZoom")->setText(QString::number(size == 0 ? 100 : 42000 / size));
    // The halves are cut before ImgScan is reduced on the next line, so they are made from the
    // loaded picture and not from its 400-pixel version.
    std::tie(ImgScanG, ImgScanD) = FitHalves(ImgScan);
    ImgScan = FitSquare(ImgScan, kSide);
    views_["ImgScanG"]->hide();
    views_["ImgScanD"]->hide();
    views_["ImgScan"]->show();
    refresh();
}

void TfmAnaScan2::B_ContactScanClick()
{
    int marge = 0;
    if (!integer("eMarge", marge))
        return;
    // Separates by colour, not brightness: pixels near grey turn white and coloured ones grey,
    // ready for the outline.
    BinariseScan(ImgScan, marge);
    refresh();
}

void TfmAnaScan2::B_BordScanClick()
{
    const double ratio = ImgScan.width() == 0 ? 0 : 2.0 * ImgScanD.width() / ImgScan.width();
    for (int side = 1; side <= 2; ++side) {
        const Contour c = ExtractContour(ImgScan, side);
        // Kept for B_BordPodoClick, which derives the print's length from these two rows.
        ScanFirstRow[side - 1] = c.firstRow;
        ScanLastRow[side - 1] = c.lastRow;
        Edit("eTransScanH_" + sideName(side))->setText(QString::number(Nearest(c.dx * ratio)));
        Edit("eTransScanV_" + sideName(side))->setText(QString::number(Nearest(c.dy * ratio)));
        PutHalf(ImgScan, side, c.outline);
    }
    refresh();
}

void TfmAnaScan2::B_CentreScanClick()
{
    int gap = 0, skip = 0;
    if (!integer("eCentre", gap) || !integer("eDoigt", skip))
        return;
    // Both print angles are read before anything is painted, so a refused value leaves the scan
    // untouched. These edits are empty until B_CentrePodoClick has run or the operator has filled
    // them, and empty is refused.
    int podo[2] = {0, 0};
    for (int side = 1; side <= 2; ++side)
        if (!integer("eAngleDroitePodo" + sideName(side), podo[side - 1]))
            return;
    for (int side = 1; side <= 2; ++side) {
        AxisFit& fit = ScanAxis[side - 1];
        fit = FitFootAxis(ImgScan, side, gap, skip);
        PaintAxisLine(ImgScan, side, fit, gap, skip);
        Edit("eCoefAScan" + sideName(side))->setText(fit.found ? QString::number(fit.slope) : QString());
        Edit("eAngleDroiteScan" + sideName(side))->setText(QString::number(fit.angle));
        // The turn that brings the scan's axis onto the print's: print 5 and scan -3 give 8.
        // Unlike ClampedTurn, no limit is applied.
        Edit("eAngleScan" + sideName(side))->setText(QString::number(podo[side - 1] - fit.angle));
    }
    refresh();
}

void TfmAnaScan2::RotPodo(int side)
{
    int angle = 0;
    if (!integer("eAnglePodo" + sideName(side), angle))
        return;
    QImage& half = side == 1 ? ImgPodoG : ImgPodoD;
    // The result replaces the half, so another click turns the already turned picture further.
    // RotationSource also makes it smaller each time, even for an angle of 0: 500x1000 becomes
    // 447x894.
    half = RotateScale(RotationSource(half), trig_, 100, angle);
    refresh();
}

void TfmAnaScan2::RotScan(int side)
{
    int angle = 0;
    if (!integer("eAngleScan" + sideName(side), angle))
        return;
    QImage& half = side == 1 ? ImgScanG : ImgScanD;
    // 109 percent matches the 1.09 used for the print's length in B_BordPodoClick; change both
    // together.
    half = RotateScale(RotationSource(half), trig_, 109, angle);
    refresh();
}

void TfmAnaScan2::TransPodo(int side)
{
    int h = 0, v = 0;
    if (!integer("eTransPodoH_" + sideName(side), h) || !integer("eTransPodoV_" + sideName(side), v))
        return;
    views_["ImgPodo" + sideName(side)]->show();
    views_["imgPodo"]->hide();
    // Moves the half as it stands, so clicks add up: 20 applied twice is 40. The uncovered strip
    // is white, like the print's empty canvas.
    ShiftImage(side == 1 ? ImgPodoG : ImgPodoD, Qt::white, h, v);
    refresh();
}

void TfmAnaScan2::TransScan(int side)
{
    int h = 0, v = 0;
    if (!integer("eTransScanH_" + sideName(side), h) || !integer("eTransScanV_" + sideName(side), v))
        return;
    views_["ImgScan" + sideName(side)]->show();
    views_["ImgScan"]->hide();
    // Black fill here, matching the canvas on which the scan was centred.
    ShiftImage(side == 1 ? ImgScanG : ImgScanD, Qt::black, h, v);
    refresh();
}

void TfmAnaScan2::B_SuperposeClick()
{
    double alpha = 0;
    // Text that does not convert ends the stage with a message and leaves the previous overlays in
    // place.
    try {
        alpha = TextToFloat(Edit("eAlpha")->text());
    } catch (const ConvertError&) {
        ui::messageBox(QString("'%1' n'est pas un nombre valide.").arg(Edit("eAlpha")->text()), windowTitle(),
                       ui::Buttons::Ok, ui::Icon::Warning);
        return;
    }
    // The overlays are new pictures and the halves are only read, so another alpha can be tried
    // without redoing the earlier stages.
    imgDoubleG = BlendManual(ImgScanG, ImgPodoG, alpha);
    imgDoubleD = BlendManual(ImgScanD, ImgPodoD, alpha);
    refresh();
}

void TfmAnaScan2::B_LoadImgClick()
{
    // A cancelled dialog gives an empty name, and nothing changes.
    const QString file = choosePicture ? choosePicture() : QString();
    if (!file.isEmpty())
        LoadPicture(file);
}

bool TfmAnaScan2::LoadPicture(const QString& path)
{
    const QString ext = QFileInfo(path).suffix().toLower();
    // A .jpg or .jpeg file is read as JPEG whatever its content; for other extensions Qt chooses
    // the format.
    QImageReader reader(path, ext == "jpg" || ext == "jpeg" ? "jpg" : QByteArray());
    const QImage image = reader.read();
    if (image.isNull()) {
        ui::messageBox("L'image ne peut pas être lue : " + path, windowTitle(), ui::Buttons::Ok, ui::Icon::Warning);
        return false;
    }
    // Reached only after a successful read, so a bad file leaves the former scan in place. The
    // large halves still belong to the previous picture until B_SousDefClick cuts them again.
    ImgScan = image.convertToFormat(QImage::Format_RGB32);
    refresh();
    return true;
}

} // namespace norv::app
