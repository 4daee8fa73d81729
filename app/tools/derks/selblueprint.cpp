/*
 * Lets the user pick a picture, zoom it, frame a part with the mouse and save that part as the
 * left or right blueprint of a measurement. A folder click feeds the file list, a file click loads
 * Picture, and the slider sets Zoom and the scaled copy that is painted. Crop is kept in paint box
 * coordinates, not picture pixels, so saving has to undo the zoom and the centring. Hovering
 * chooses what a drag will act on before the button goes down. A saved crop becomes a file in the
 * attachments folder and then a row among the documents.
 */
#include "app/tools/derks/selblueprint.h"

#include "app/core/define.h"
#include "app/core/messages.h"
#include "app/core/theme.h"
#include "app/widgets/paintbox.h"
#include "platform/paint/picturefile.h"
#include "platform/ui/msgbox.h"

#include <QDir>
#include <QFileInfo>
#include <QFileSystemModel>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QImageReader>
#include <QLabel>
#include <QListView>
#include <QLocale>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSlider>
#include <QTreeView>
#include <QVBoxLayout>

namespace norv::app {

namespace {
const QColor kCropColour(128, 0, 128);
QString zoomText(double v) { return QStringLiteral("%1").arg(QLocale().toString(v, 'f', 1), 3); }
} // namespace

TfmSelBluePrint::TfmSelBluePrint(const TMesureKeys& keys, const QString& database, QWidget* parent)
    : QDialog(parent), keys_(keys), database_(database)
{
    setObjectName("fmSelBluePrint");
    setWindowTitle("Import Blue Print");

    folders = new QFileSystemModel(this);
    folders->setFilter(QDir::AllDirs | QDir::NoDotAndDotDot | QDir::Drives);
    folders->setRootPath(QDir::rootPath());
    dlBox = new QTreeView(this);
    dlBox->setObjectName("dlBox");
    dlBox->setModel(folders);
    // Hides the columns after the name, such as size and date.
    for (int c = 1; c < folders->columnCount(); ++c)
        dlBox->hideColumn(c);
    dlBox->setHeaderHidden(true);

    files = new QFileSystemModel(this);
    files->setFilter(QDir::Files);
    files->setNameFilters({"*.jpg", "*.jpeg", "*.bmp"});
    // Files that do not match the filters are hidden instead of shown greyed out.
    files->setNameFilterDisables(false);
    flbox = new QListView(this);
    flbox->setObjectName("flbox");
    flbox->setModel(files);

    pbImage = new TPaintBox(this);
    pbImage->setObjectName("pbImage");
    pbImage->setFixedSize(kBlueprintBox, kBlueprintBox);
    // Moves must arrive with no button held too, because mouseMoved picks the handle while
    // hovering. Without tracking, handle_ would not be set before a press and no drag would start.
    pbImage->setMouseTracking(true);
    pbImage->OnPaint = [this](TPaintBox*, QPainter& p) { paintImage(p); };
    pbImage->installEventFilter(this);

    TrackBar1 = new QSlider(Qt::Horizontal, this);
    TrackBar1->setObjectName("TrackBar1");
    // The slider cannot move until LoadPicture gives it a range, so SetZoomPosition is not called
    // through it without a picture.
    TrackBar1->setRange(0, 0);
    Label3 = new QLabel(this);
    Label3->setObjectName("Label3");
    Memo1 = new QPlainTextEdit(this);
    Memo1->setObjectName("Memo1");
    Memo1->setReadOnly(true);
    btSaveL = new QPushButton("Save Left", this);
    btSaveL->setObjectName("btSaveL");
    btSaveL->setProperty("Tag", 1);
    btSaveR = new QPushButton("Save Right", this);
    btSaveR->setObjectName("btSaveR");
    btSaveR->setProperty("Tag", 2);
    btCancel = new QPushButton("Cancel", this);
    btCancel->setObjectName("btCancel");
    // Nothing to save until a picture is loaded.
    btSaveL->setEnabled(false);
    btSaveR->setEnabled(false);

    auto* lists = new QVBoxLayout;
    lists->addWidget(dlBox, 1);
    lists->addWidget(flbox, 1);
    auto* picture = new QVBoxLayout;
    picture->addWidget(pbImage);
    auto* zoom = new QHBoxLayout;
    zoom->addWidget(new QLabel("Zoom", this));
    zoom->addWidget(TrackBar1, 1);
    zoom->addWidget(Label3);
    picture->addLayout(zoom);
    picture->addStretch();
    auto* side = new QVBoxLayout;
    side->addWidget(btSaveL);
    side->addWidget(btSaveR);
    side->addWidget(btCancel);
    side->addWidget(Memo1, 1);
    auto* main = new QHBoxLayout(this);
    main->addLayout(lists, 1);
    main->addLayout(picture);
    main->addLayout(side);

    connect(dlBox, &QTreeView::clicked, this, [this](const QModelIndex& i) { SetFolder(folders->filePath(i)); });
    connect(flbox, &QListView::clicked, this, [this](const QModelIndex& i) { LoadPicture(files->filePath(i)); });
    connect(TrackBar1, &QSlider::valueChanged, this, &TfmSelBluePrint::SetZoomPosition);
    connect(btSaveL, &QPushButton::clicked, this, [this] { SaveCrop(1); });
    connect(btSaveR, &QPushButton::clicked, this, [this] { SaveCrop(2); });
    connect(btCancel, &QPushButton::clicked, this, &QDialog::reject);

    SetFolder(AppDir);
    ApplyFormStyle(this);
    resize(1000, 520);
}

// Without a screen no event loop is started: Driver works on the dialog directly, and the result
// is whatever it left.
int TfmSelBluePrint::ShowModal()
{
    if (ui::hasScreen())
        return exec();
    if (Driver)
        Driver(*this);
    return result();
}

void TfmSelBluePrint::SetFolder(const QString& folder)
{
    const QModelIndex at = folders->index(folder);
    dlBox->setCurrentIndex(at);
    dlBox->scrollTo(at);
    // setRootPath returns the index of the folder in the files model; the index from the folders
    // model above belongs to another model and cannot be used for this list.
    flbox->setRootIndex(files->setRootPath(folder));
}

// Both checks come before any member changes, so a refused file leaves the previous picture, its
// zoom and the save buttons as they were. Crop is not reset by a new picture.
bool TfmSelBluePrint::LoadPicture(const QString& file)
{
    const QString ext = QFileInfo(file).suffix().toLower();
    // The extension chooses the format, with anything other than jpg or jpeg read as bmp.
    QImageReader reader(file, ext == "jpg" || ext == "jpeg" ? "jpeg" : "bmp");
    // Applies the orientation stored in the picture, so the size checked below is that of the
    // upright image.
    reader.setAutoTransform(true);
    QImage image = reader.read();
    if (image.isNull()) {
        ui::messageBox(Msg(64754), windowTitle(), ui::Buttons::Ok, ui::Icon::Warning);
        return false;
    }
    if (!BlueprintPictureFits(image.size())) {
        ui::messageBox(QStringLiteral("L'image de %1 x %2 pixels est trop allongée pour servir de plan.")
                           .arg(image.width())
                           .arg(image.height()),
                       windowTitle(), ui::Buttons::Ok, ui::Icon::Warning);
        return false;
    }
    Picture = image.convertToFormat(QImage::Format_RGB32);
    ZoomRange = BlueprintZoomRange(Picture.size());
    {
        // Changing the range or the value could emit valueChanged and rescale the picture midway.
        // The explicit call after the block does it once, and also covers a slider already at 0,
        // which would emit nothing.
        const QSignalBlocker still(TrackBar1);
        TrackBar1->setRange(ZoomRange.Min, ZoomRange.Max);
        TrackBar1->setValue(0);
    }
    SetZoomPosition(0);
    btSaveL->setEnabled(true);
    btSaveR->setEnabled(true);
    return true;
}

// Scales once per zoom change and keeps the result, since the box is repainted on each mouse move
// and smooth scaling there would be repeated for nothing.
void TfmSelBluePrint::SetZoomPosition(int position)
{
    Zoom = BlueprintZoomAt(ZoomRange, position);
    Label3->setText(zoomText(Zoom));
    const QRect fit = BlueprintFitRect(Picture.size(), Zoom);
    scaled_ = Picture.isNull() ? QPixmap()
                               : QPixmap::fromImage(Picture.scaled(fit.size(), Qt::IgnoreAspectRatio,
                                                                   Qt::SmoothTransformation));
    pbImage->update();
}

// The leading letter matters: FindDocPictures recognises the left picture by its "l". Patient 12,
// exam 3 and measurement 4 give "L_12_3_4_.bmp" for the left side. The name is fixed per side, so
// saving again targets the same file and AddDocRow finds its row already there.
QString TfmSelBluePrint::SideFile(int side) const
{
    return AttachedDir + QStringLiteral("%1_%2_%3_%4_.bmp").arg(side == 2 ? "R" : "L").arg(keys_.Pat).arg(keys_.Exa).arg(keys_.Mes);
}

bool TfmSelBluePrint::SaveCrop(int side)
{
    if (Picture.isNull())
        return false;
    // An empty frame is refused here, before Crop.width() and Crop.height() serve as divisors in
    // the memo.
    const auto framed = BlueprintNormalised(Crop);
    if (!framed) {
        ui::messageBox(QStringLiteral("Le cadre est vide : tracez la zone à garder."), windowTitle(), ui::Buttons::Ok,
                       ui::Icon::Warning);
        return false;
    }
    Crop = *framed;
    // The source rectangle only feeds the memo; the cut itself comes from BlueprintCrop. With the
    // picture starting at x = 50 and a zoom of 0.5, a frame at x = 150 and 100 wide covers picture
    // pixels from 200, 200 wide.
    const QRect fit = BlueprintFitRect(Picture.size(), Zoom);
    // The picture's own pixels under the frame: the zoom and the centring undone.
    const QRect source(qRound((Crop.left() - fit.left()) / Zoom), qRound((Crop.top() - fit.top()) / Zoom),
                       qRound(Crop.width() / Zoom), qRound(Crop.height() / Zoom));
    Memo1->clear();
    Memo1->appendPlainText(QStringLiteral("Src rc %1, %2, %3, %4").arg(Crop.left()).arg(Crop.top()).arg(Crop.width()).arg(Crop.height()));
    Memo1->appendPlainText(QStringLiteral("src ratio %1/%2")
                               .arg(zoomText(double(kBlueprintBox) / Crop.width()), zoomText(double(kBlueprintBox) / Crop.height())));
    Memo1->appendPlainText(QStringLiteral("extract RC %1, %2, %3, %4").arg(source.left()).arg(source.top()).arg(source.width()).arg(source.height()));
    const QString file = SideFile(side);
    const QImage cut = BlueprintCrop(Picture, Zoom, Crop);
    // The order counts: the folder must exist before the file is written, and the row is added
    // only once the file is saved, so a failed write registers nothing.
    if (!QDir().mkpath(AttachedDir) || !paint::savePicture(cut, file, "BMP") ||
        !AddDocRow(database_, keys_, QFileInfo(file).fileName(), kDocBlueprint)) {
        ui::messageBox(QStringLiteral("Le plan n'a pas pu être enregistré dans %1.").arg(QDir::toNativeSeparators(file)),
                       windowTitle(), ui::Buttons::Ok, ui::Icon::Error);
        return false;
    }
    // Crop may have been turned the right way round above, so the frame is drawn again.
    pbImage->update();
    return true;
}

void TfmSelBluePrint::paintImage(QPainter& p)
{
    p.fillRect(pbImage->rect(), palette().window());
    if (Picture.isNull())
        return;
    // The pixmap already has the size of the fit rectangle, so only its corner is needed.
    p.drawPixmap(BlueprintFitRect(Picture.size(), Zoom).topLeft(), scaled_);
    p.setPen(QPen(kCropColour, 1, Qt::DashLine));
    p.setBrush(Qt::NoBrush);
    // During a drag the frame can be inside out, with an edge past its opposite; it is put right
    // for drawing only, and Crop itself stays as dragged until the release.
    p.drawRect(Crop.normalized());
    p.setPen(Qt::NoPen);
    p.setBrush(kCropColour);
    for (int h = 0; h < 8; ++h)
        p.drawRect(BlueprintHandle(Crop, h));
}

// While no drag is on, this chooses what a press would take: -1 is the whole frame, 0 to 7 a
// handle and -2 nothing. The inside is tested first, so where a handle overlaps the frame, the
// frame wins. During a drag the choice stays fixed, even when the pointer leaves the handle.
void TfmSelBluePrint::mouseMoved(QPoint at, Qt::MouseButtons)
{
    if (!dragging_) {
        if (Crop.normalized().contains(at)) {
            handle_ = -1;
            pbImage->setCursor(Qt::SizeAllCursor);
        } else if (const int h = BlueprintHandleAt(Crop, at); h >= 0) {
            handle_ = h;
            // The cursors follow the handle numbers: 4 and 7 lie on one diagonal, 5 and 6 on the
            // other, 2 and 3 stretch sideways, and the remaining 0 and 1 stretch up and down.
            pbImage->setCursor(h == 7 || h == 4   ? Qt::SizeFDiagCursor
                               : h == 5 || h == 6 ? Qt::SizeBDiagCursor
                               : h == 3 || h == 2 ? Qt::SizeHorCursor
                                                  : Qt::SizeVerCursor);
        } else {
            handle_ = -2;
            pbImage->setCursor(Qt::ArrowCursor);
        }
    } else {
        // BlueprintDrag receives the step since the previous event, not since the press, which is
        // why last_ moves along each time. From (100, 100) to (105, 98) the step is (5, -2).
        Crop = BlueprintDrag(Crop, handle_, at - last_);
    }
    last_ = at;
    pbImage->update();
}

bool TfmSelBluePrint::eventFilter(QObject* watched, QEvent* event)
{
    if (watched != pbImage)
        return QDialog::eventFilter(watched, event);
    // Null for events that are not mouse events; only the mouse cases below use it.
    const auto* mouse = dynamic_cast<QMouseEvent*>(event);
    switch (event->type()) {
    case QEvent::MouseButtonPress:
        if (mouse->button() == Qt::LeftButton && handle_ != -2) {
            // Starting from the press position keeps the first step of the drag free of any
            // earlier movement.
            last_ = mouse->position().toPoint();
            dragging_ = true;
        }
        return true;
    case QEvent::MouseMove: mouseMoved(mouse->position().toPoint(), mouse->buttons()); return true;
    case QEvent::MouseButtonRelease:
        dragging_ = false;
        // The choice is dropped with the button, so the next move has to pick a part again before
        // another drag can start.
        handle_ = -2;
        pbImage->setCursor(Qt::ArrowCursor);
        // An edge dragged past its opposite leaves the rectangle the right way round.
        if (const auto framed = BlueprintNormalised(Crop))
            Crop = *framed;
        pbImage->update();
        return true;
    default: return QDialog::eventFilter(watched, event);
    }
}

} // namespace norv::app
