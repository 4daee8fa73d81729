/*
 * Shows a recorded step as a cached picture and passes mouse events on through callbacks that the
 * owner assigns. Show notes the identifier and asks for a repaint; the paint routine then has a
 * new picture drawn if the cache no longer fits and the owner's callbacks allow it, and otherwise
 * falls back on the cache.
 */
#include "app/tools/multistep/stepbox.h"

#include "app/core/mesuredraw.h"

#include <QContextMenuEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QVBoxLayout>

namespace norv::app {

void TStepPicture::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    if (OnPaint)
        OnPaint(p);
}

void TStepPicture::mouseReleaseEvent(QMouseEvent* event)
{
    // A click counts when the left button comes up inside the picture, so dragging out before the
    // release cancels it.
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()) && OnClick)
        OnClick();
}

void TStepPicture::mouseDoubleClickEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton && OnDblClick)
        OnDblClick();
}

void TStepPicture::contextMenuEvent(QContextMenuEvent* event)
{
    if (OnMenu)
        OnMenu(event->globalPos());
}

TStepBox::TStepBox(const QString& panelName, const QString& boxName, int tag, QWidget* parent)
    : QFrame(parent), Tag(tag)
{
    setObjectName(panelName);
    auto* layout = new QVBoxLayout(this);
    // Room for the frame of the chosen box, 5 pixels outside the picture.
    layout->setContentsMargins(5, 5, 5, 5);
    Box = new TStepPicture(this);
    Box->setObjectName(boxName);
    layout->addWidget(Box);
    Box->OnPaint = [this](QPainter& p) { paint(p); };
    SetChosen(false);
}

void TStepBox::Show(std::int32_t id)
{
    id_ = id;
    Box->update();
}

void TStepBox::SetChosen(bool chosen)
{
    chosen_ = chosen;
    // The object name in the selector keeps the colour on this panel and off its children.
    setStyleSheet(QString("QFrame#%1 { background: %2; }").arg(objectName(), chosen ? "yellow" : "transparent"));
}

void TStepBox::paint(QPainter& painter)
{
    const QRect area = Box->rect();
    painter.fillRect(area, Qt::black);
    if (id_ == 0)
        return;
    // A window that stopped drawing still shows what it drew.
    const bool drawing = !Drawing || Drawing();
    // After a resize with drawing refused, the old picture is stretched to the new area. After a
    // change of identifier the box stays black until drawing is allowed.
    const bool stale = drawnId_ != id_ || picture_.size() != area.size();
    if (stale && drawing && Draw && (!LibraryFree || LibraryFree())) {
        QImage image(area.size(), QImage::Format_RGB32);
        image.fill(Qt::black);
        {
            // The inner scope ends this painter before the image is copied into the cache.
            QPainter into(&image);
            DrawInto(into, image.rect(), [&] { return Draw(id_); });
        }
        picture_ = image;
        drawnId_ = id_;
    }
    if (drawnId_ == id_ && !picture_.isNull())
        painter.drawImage(area, picture_);
}

} // namespace norv::app
