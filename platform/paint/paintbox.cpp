/*
 * Keeps a backing image in step with the widget's size and paints the widget from it. The image is
 * refitted both on resize and whenever it is asked for, so a drawing made before the first resize
 * event already finds the right size.
 */
#include "paintbox.h"

#include <QPaintEvent>
#include <QPainter>

namespace norv::paint {

namespace detail {
void registerPaintBox(winmsg::Handle handle, PaintBox* box);
void unregisterPaintBox(winmsg::Handle handle);
} // namespace detail

PaintBox::PaintBox(QWidget* parent) : QWidget(parent)
{
    // paintEvent covers the whole exposed area from the image, so Qt need not clear the background
    // first.
    setAttribute(Qt::WA_OpaquePaintEvent);
    // A widget without area still gets one pixel, since a QImage of size zero is null and cannot
    // be painted on.
    image_ = QImage(size().expandedTo(QSize(1, 1)), QImage::Format_RGB32);
    image_.fill(Qt::white);
    // handler_ is looked up when a message arrives, so it may be set or changed after
    // construction.
    window_ = std::make_unique<winmsg::Window>(this, [this](std::uint32_t msg, winmsg::Param w, winmsg::Param l) {
        return handler_ ? handler_(msg, w, l) : winmsg::Param(0);
    });
    detail::registerPaintBox(window_->handle(), this);
}

// The destructor's body runs before the members go, so window_ can still give its handle here.
PaintBox::~PaintBox() { detail::unregisterPaintBox(window_->handle()); }

void PaintBox::paintEvent(QPaintEvent* event)
{
    QPainter p(this);
    p.drawImage(event->rect().topLeft(), fitted(), event->rect());
}

void PaintBox::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    fitted();
}

QImage& PaintBox::fitted() const
{
    // An empty widget keeps the old image, so its content survives being collapsed to nothing.
    if (image_.size() == size() || size().isEmpty())
        return image_;
    QImage grown(size(), QImage::Format_RGB32);
    grown.fill(Qt::white);
    {
        // The inner scope ends the painter before the image it paints on is moved away.
        QPainter p(&grown);
        p.drawImage(0, 0, image_);
    }
    image_ = std::move(grown);
    return image_;
}

} // namespace norv::paint
