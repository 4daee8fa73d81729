/*
 * Shows the plate's picture at preview size, lets a frame be moved over it and prints the framed
 * part from a second, larger rendering. Prepare must run before the rest: it sets the scale in
 * Frame, renders the preview, then applies the paper format, which sizes the frame. The radio
 * group, the spin boxes and the mouse all act on that one Frame, which the preview widget reads at
 * each repaint. PrintTo gets its image from the same Picture method and cuts it with Frame.Cut, so
 * the paper follows what the preview framed.
 */
#include "app/dialogs/realsize.h"

#include "app/core/library.h"
#include "app/core/mesures.h"
#include "app/core/settings.h"
#include "app/core/theme.h"
#include "app/core/mesures.h"
#include "app/widgets/radiogroup.h"
#include "app/widgets/waitcursor.h"
#include "platform/ui/msgbox.h"

#include <QApplication>
#include <QDir>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPageLayout>
#include <QPainter>
#include <QPrintPreviewDialog>
#include <QPrinter>
#include <QPushButton>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QVBoxLayout>

namespace norv::app {

namespace {
// The widest preview, in pixels. Only plates of kind 12 or 13 under a narrow parent window get
// less.
constexpr int kPreviewSide = 540;

// The items are those of RealSizeFormat, so both lists must change together. The 10 mm margins are
// the ones already taken off there: A4 is 210 mm wide and 190 mm printable.
QPageLayout pageLayout(int item)
{
    const QMarginsF margins(10, 10, 10, 10);
    switch (item) {
    case 1: return QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Landscape, margins, QPageLayout::Millimeter);
    case 2: return QPageLayout(QPageSize(QPageSize::A3), QPageLayout::Portrait, margins, QPageLayout::Millimeter);
    case 3:
        return QPageLayout(QPageSize(QSizeF(340, 340), QPageSize::Millimeter, "340 x 340 mm"), QPageLayout::Portrait,
                           margins, QPageLayout::Millimeter);
    default: return QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait, margins, QPageLayout::Millimeter);
    }
}

// The preview: the picture, the dashed frame and, when it fits, the paper's outline around it.
class FramingView : public QWidget {
public:
    // Both pointers are borrowed. The picture is the dialog's own preview_ member, so an image
    // assigned to it later shows at the next repaint.
    FramingView(TfmRealSize* dialog, const QImage* picture) : QWidget(dialog), dialog_(dialog), picture_(picture)
    {
        setObjectName("pbDessin");
        setCursor(Qt::CrossCursor);
        // Without tracking, moves arrive only with a button held, and the cursor could not change
        // as it passes over the frame.
        setMouseTracking(true);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        p.fillRect(rect(), Qt::white);
        if (!picture_->isNull())
            p.drawImage(rect(), *picture_);
        const TRealSizeFrame& f = dialog_->Frame;
        p.setBrush(Qt::NoBrush);
        p.setPen(QPen(Qt::black, 1, Qt::DashLine));
        p.drawRect(f.FrameRect);
        if (f.PaperOutlineShown()) {
            p.setPen(QPen(Qt::black, 1, Qt::SolidLine));
            // The frame is the printable area, so growing it by the margin on each side gives the
            // edge of the sheet.
            p.drawRect(f.FrameRect.adjusted(-f.MarginPx, -f.MarginPx, f.MarginPx, f.MarginPx));
        }
    }
    void mousePressEvent(QMouseEvent* e) override
    {
        // The rectangle is shrunk by one pixel and the test leaves out its edge, so a press on the
        // frame's line does not grab it.
        const QRect inner = dialog_->Frame.FrameRect.adjusted(1, 1, -1, -1);
        if (e->button() == Qt::LeftButton && inner.contains(e->position().toPoint(), true)) {
            dragging_ = true;
            // Keeps the distance from the frame's corner, so the frame does not jump to the
            // pointer. Pressed at (50, 40) with the corner at (30, 30), it holds (20, 10); moving
            // to (60, 45) then asks for a corner at (40, 35).
            grab_ = e->position().toPoint() - dialog_->Frame.FrameRect.topLeft();
        }
    }
    void mouseMoveEvent(QMouseEvent* e) override
    {
        const QPoint at = e->position().toPoint();
        if (dragging_) {
            dialog_->Frame.MoveTo(at.x() - grab_.x(), at.y() - grab_.y());
            update();
        } else {
            setCursor(dialog_->Frame.FrameRect.contains(at, true) ? Qt::PointingHandCursor : Qt::CrossCursor);
        }
    }
    void mouseReleaseEvent(QMouseEvent*) override { dragging_ = false; }

private:
    TfmRealSize* dialog_;
    const QImage* picture_;
    bool dragging_ = false;
    QPoint grab_;
};
} // namespace

TfmRealSize::TfmRealSize(QWidget* parent) : QDialog(parent)
{
    setObjectName("fmRealSize");
    setWindowTitle("Cadrage de l'impression taille réelle");
    auto* layout = new QHBoxLayout(this);
    auto* left = new QVBoxLayout;
    QStringList formats;
    for (int i = 0; i < kRealSizeFormatCount; ++i)
        formats << RealSizeFormat(i).text;
    rgFormats = new TRadioGroup("Format papier", formats, this);
    rgFormats->setObjectName("rgFormats");
    rgFormats->SetItemIndex(0);
    left->addWidget(rgFormats);
    auto* plate = new QGroupBox("Taille plate-forme", this);
    plate->setObjectName("gbPlate");
    auto* plateLayout = new QVBoxLayout(plate);
    Label1 = new QLabel(plate);
    Label1->setObjectName("Label1");
    plateLayout->addWidget(Label1);
    left->addWidget(plate);
    auto* page = new QFormLayout;
    DimX = new QSpinBox(this);
    DimX->setObjectName("DimX");
    DimY = new QSpinBox(this);
    DimY->setObjectName("DimY");
    for (QSpinBox* s : {DimX, DimY})
        s->setMinimum(1);
    auto* lDimX = new QLabel("Largeur page (mm)", this);
    lDimX->setObjectName("lDimX");
    auto* lDimY = new QLabel("Hauteur page (mm)", this);
    lDimY->setObjectName("lDimY");
    page->addRow(lDimX, DimX);
    page->addRow(lDimY, DimY);
    left->addLayout(page);
    btPrint = new QPushButton("Imprimer", this);
    btPrint->setObjectName("btPrint");
    btPrint->setToolTip("Imprimer");
    left->addWidget(btPrint);
    left->addStretch();
    layout->addLayout(left);
    auto* pDessin = new QFrame(this);
    pDessin->setObjectName("pDessin");
    pDessin->setFrameStyle(QFrame::Box);
    pDessin->setLineWidth(2);
    pDessin->setStyleSheet("#pDessin { background: black; }");
    auto* drawing = new QVBoxLayout(pDessin);
    drawing->setContentsMargins(2, 2, 2, 2);
    // Passed by address because the image is still null here; Prepare fills it.
    pbDessin = new FramingView(this, &preview_);
    drawing->addWidget(pbDessin);
    layout->addWidget(pDessin, 1);

    connect(rgFormats, &TRadioGroup::clicked, this, &TfmRealSize::formatChanged);
    connect(DimX, &QSpinBox::valueChanged, this, &TfmRealSize::pageChanged);
    connect(DimY, &QSpinBox::valueChanged, this, &TfmRealSize::pageChanged);
    connect(btPrint, &QPushButton::clicked, this, &TfmRealSize::btPrintClick);
    ApplyFormStyle(this);
}

void TfmRealSize::Prepare(bool scanMode)
{
    ScanMode = scanMode;
    int kind = Library().GetPlateMeasure();
    // After the warning the set-up goes on with kind 9, which the frame treats as a square plate.
    if (kind > 16) {
        ui::messageBox(" Contrôler échelle 1:1 ", windowTitle(), ui::Buttons::Ok, ui::Icon::Warning);
        kind = 9;
    }
    // The width is in the upper 16 bits of the value: 0x01900000 gives 0x190, or 400 mm. Zero
    // becomes 1, since the scale is divided by it.
    const int widthMm = std::max(1, (Library().GetConfiguration(57) >> 16) & 0xFFFF);
    int previewWidth = kPreviewSide;
    if (kind == 12 || kind == 13) {
        const int factor = kind == 12 ? 3 : 2;
        const int side = 200; // the controls' column and the room around the preview
        // For kind 12 this asks for 540 / 3 * 3 + 200 = 740 pixels. A parent 600 wide leaves a
        // preview of 400, and the lower bound of one factor below keeps the preview's depth at 1
        // or more.
        const int wanted = kPreviewSide / factor * factor + side;
        const int dialogWidth = parentWidget() ? std::min(parentWidget()->width(), wanted) : wanted;
        previewWidth = std::max(factor, dialogWidth - side);
        if (kind == 12)
            rgFormats->SetItemIndex(1);
    }
    // Must come before the lines below, which use the preview size and the plate depth it works
    // out.
    Frame.Setup(kind, widthMm, previewWidth);
    Label1->setText(QString("%1 mm / %2 mm").arg(widthMm).arg(Frame.PlateDepth(widthMm)));
    pbDessin->setFixedSize(Frame.Preview);
    preview_ = Picture(Frame.Preview);
    // Called directly and last: it needs the scale from Setup, and it gives the spin boxes and the
    // frame their first values.
    formatChanged(rgFormats->ItemIndex());
}

int TfmRealSize::ShowFraming(bool scanMode)
{
    Prepare(scanMode);
    return exec();
}

void TfmRealSize::formatChanged(int item)
{
    const PaperFormat& f = RealSizeFormat(item);
    // Drops the former position, so the new format starts from the top left.
    Frame.FrameRect = QRect();
    for (auto [box, value] : {std::pair{DimX, f.widthMm}, {DimY, f.heightMm}}) {
        // Each box would otherwise call pageChanged while the other still holds the size of the
        // former format.
        const QSignalBlocker block(box);
        // The maximum goes first, as a larger value would be cut down to the old one.
        box->setMaximum(value);
        box->setValue(value);
    }
    Frame.SetPage(f.widthMm, f.heightMm);
    Frame.MoveTo(0, 0);
    pbDessin->update();
}

void TfmRealSize::pageChanged()
{
    // The spin boxes keep to their maximum, the printable size of the format.
    Frame.SetPage(DimX->value(), DimY->value());
    pbDessin->update();
}

// Scan mode composes the feet in memory and gives an image even when a foot is missing, its half
// left white. Otherwise the library writes a bitmap at the asked size and it is read back; a null
// image means there is no measurement or the drawing failed, and PrintTo then gives up.
QImage TfmRealSize::Picture(const QSize& size) const
{
    if (ScanMode) {
        QImage out(size, QImage::Format_RGB32);
        out.fill(Qt::white);
        QPainter p(&out);
        const QRect leftHalf(0, 0, size.width() / 2, size.height());
        // The right half takes the odd pixel: a width of 401 splits into 200 and 201, leaving no
        // gap.
        const QRect rightHalf(size.width() / 2, 0, size.width() - size.width() / 2, size.height());
        const QImage& first = Scan.mirror ? Scan.right : Scan.left;
        const QImage& second = Scan.mirror ? Scan.left : Scan.right;
        if (!first.isNull())
            p.drawImage(leftHalf, first);
        if (!second.isNull())
            p.drawImage(rightHalf, second);
        if (!Scan.overlay.isNull()) {
            // Multiplying leaves the feet visible under the white of the overlay, where plain
            // drawing of an opaque overlay would hide them.
            p.setCompositionMode(QPainter::CompositionMode_Multiply);
            p.drawImage(out.rect(), Scan.overlay);
        }
        return out;
    }
    // The folder and its file vanish when the method returns, so the picture must be fully loaded
    // before that.
    QTemporaryDir dir;
    if (!dir.isValid() || Mesure.handle == 0)
        return {};
    const QString file = dir.filePath("_SYSTEM.BMP");
    if (!Library().SaveToFile(Mesure.handle, Mesure.image, Mesure.foot, Mesure.view, size.width(), size.height(), file))
        return {};
    QImage picture(file);
    return picture.isNull() ? QImage() : picture.convertToFormat(QImage::Format_RGB32);
}

bool TfmRealSize::PrintTo(QPrinter& printer)
{
    const QImage full = Picture(Frame.FullSize());
    if (full.isNull())
        return false;
    const QImage cut = full.copy(Frame.Cut());
    // Set before the painter begins, so that it already holds for the first page.
    printer.setPageLayout(pageLayout(rgFormats->ItemIndex()));
    QPainter p;
    if (!p.begin(&printer))
        return false;
    // The cut has 3.78 pixels per millimetre of plate: its size on paper follows from the
    // printer's own resolution.
    const double devicePerMm = printer.resolution() / 25.4;
    // A cut 718 pixels wide is 718 / 3.78, about 190 mm of plate. At 600 dots per inch, or 23.6
    // per millimetre, it is drawn about 4487 dots wide.
    const QSizeF placed(cut.width() / kPrintPixelsPerMm * devicePerMm, cut.height() / kPrintPixelsPerMm * devicePerMm);
    const QRectF area = printer.pageLayout().paintRectPixels(printer.resolution());
    // Centres the cut. Only the size of the area is used, since the painter's origin is already
    // the corner of the printable area.
    const QRectF target(QPointF((area.width() - placed.width()) / 2, (area.height() - placed.height()) / 2), placed);
    p.drawImage(target, cut);
    return p.end();
}

void TfmRealSize::btPrintClick()
{
    // Keeps a second click from starting another print while this one runs.
    btPrint->setEnabled(false);
    QPrinter printer(QPrinter::HighResolution);
    if (AppSettings().flag("Preview") && ui::hasScreen()) {
        QPrintPreviewDialog preview(&printer, this);
        preview.setObjectName("fmPreview");
        // The preview emits this whenever it needs the pages. PrintTo sets the page layout again
        // each time, so the paper stays the one chosen in this dialog.
        connect(&preview, &QPrintPreviewDialog::paintRequested, this, [this](QPrinter* p) { PrintTo(*p); });
        preview.exec();
    } else {
        WaitCursor wait;
        PrintTo(printer);
    }
    btPrint->setEnabled(true);
}

// The scan wins when both sources are given. With neither, the handle stays 0, Picture gives a
// null image and nothing prints. The source must be set before ShowFraming, which renders the
// preview from it.
int ShowRealSizeFraming(QWidget* parent, const TMesures* mesures, const RealSizeScan* scan)
{
    TfmRealSize dialog(parent);
    if (scan)
        dialog.Scan = *scan;
    if (!scan && mesures) {
        const TMesures& m = *mesures;
        const int slot = m.CurSlot;
        dialog.Mesure = {m.Slots[slot].Handle, m.Slots[slot].CurImage, m.Slots[slot].FootSide, m.Slots[slot].ViewMode};
    }
    return dialog.ShowFraming(scan != nullptr);
}

} // namespace norv::app
