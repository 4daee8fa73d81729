/*
 * Turns 32-bit handles into something that can be drawn on. Two process-wide tables under one
 * mutex map window handles to paint boxes and context handles to a device or a running painter. A
 * Canvas copies its pointers out of them under the lock and then draws without it. Pictures of the
 * target's own format are copied straight into its memory; everything else goes through a QPainter
 * that is begun, or whose state is saved, on first use and put back when the Canvas ends.
 */
#include "drawtarget.h"

#include "paintbox.h"

#include <QImage>
#include <QPainter>
#include <cstring>
#include <map>
#include <mutex>

namespace norv::paint {

namespace detail {
void registerPaintBox(winmsg::Handle handle, PaintBox* box);
void unregisterPaintBox(winmsg::Handle handle);
} // namespace detail

namespace {

// One of the two is set, according to the DeviceContext constructor used; the other stays null.
struct Context {
    QPaintDevice* device = nullptr;
    QPainter* painter = nullptr;
};

struct Targets {
    std::mutex mutex;
    // QPointer turns null when its widget is destroyed, so a leftover entry reads as no box
    // instead of a dangling pointer.
    std::map<winmsg::Handle, QPointer<PaintBox>> windows;
    std::map<winmsg::Handle, Context> contexts;
    // Context handles stay clear of the window handles (0x10000 and up) and of -1.
    winmsg::Handle next = 0x100;
};

Targets& targets()
{
    static Targets t;
    return t;
}

winmsg::Handle addContext(Context c)
{
    auto& t = targets();
    std::lock_guard lock(t.mutex);
    // Handles are reused after the counter wraps from 0xFFFF to 0x100, so those still registered
    // are stepped over. The search and the insertion share one lock, which keeps two threads from
    // taking the same number.
    while (t.contexts.count(t.next))
        t.next = t.next >= 0xFFFF ? 0x100 : t.next + 1;
    const winmsg::Handle h = t.next;
    t.next = t.next >= 0xFFFF ? 0x100 : t.next + 1;
    t.contexts[h] = c;
    return h;
}

} // namespace

namespace detail {
void registerPaintBox(winmsg::Handle handle, PaintBox* box)
{
    auto& t = targets();
    std::lock_guard lock(t.mutex);
    t.windows[handle] = box;
}

void unregisterPaintBox(winmsg::Handle handle)
{
    auto& t = targets();
    std::lock_guard lock(t.mutex);
    t.windows.erase(handle);
}
} // namespace detail

// A null device is not registered and the handle stays kNoWindow.
DeviceContext::DeviceContext(QPaintDevice* device)
    : handle_(device ? addContext({device, nullptr}) : winmsg::kNoWindow)
{
}

DeviceContext::DeviceContext(QPainter* painter)
    : handle_(painter ? addContext({nullptr, painter}) : winmsg::kNoWindow)
{
}

DeviceContext::~DeviceContext()
{
    auto& t = targets();
    std::lock_guard lock(t.mutex);
    t.contexts.erase(handle_);
}

PaintBox* paintBoxOf(winmsg::Handle handle)
{
    auto& t = targets();
    std::lock_guard lock(t.mutex);
    auto it = t.windows.find(handle);
    return it != t.windows.end() ? it->second : nullptr;
}

Canvas Canvas::ofWindow(winmsg::Handle handle)
{
    Canvas c;
    auto& t = targets();
    std::lock_guard lock(t.mutex);
    auto it = t.windows.find(handle);
    if (it != t.windows.end() && it->second) {
        c.box_ = it->second;
        // Asking for the image also brings it to the widget's present size.
        c.device_ = &it->second->image();
    }
    return c;
}

Canvas Canvas::ofContext(winmsg::Handle handle)
{
    Canvas c;
    auto& t = targets();
    std::lock_guard lock(t.mutex);
    auto it = t.contexts.find(handle);
    if (it != t.contexts.end()) {
        c.device_ = it->second.device;
        c.shared_ = it->second.painter;
    }
    return c;
}

Canvas::Canvas(Canvas&& other) noexcept
    : box_(std::move(other.box_)), device_(other.device_), shared_(other.shared_), own_(std::move(other.own_)),
      sharedSaved_(other.sharedSaved_)
{
    // The moved-from canvas is destroyed too; emptied like this, it neither restores the shared
    // painter nor asks the box for a repaint.
    other.box_.clear();
    other.device_ = nullptr;
    other.shared_ = nullptr;
    other.sharedSaved_ = false;
}

Canvas::~Canvas()
{
    // Our own painter ends first, so the image is complete before the box is told to show it. A
    // shared painter is left running and gets back the state saved on first use.
    own_.reset();
    if (shared_ && sharedSaved_)
        shared_->restore();
    if (box_)
        box_->update();
}

bool Canvas::isValid() const
{
    if (box_)
        return true;
    return shared_ ? shared_->isActive() : device_ != nullptr;
}

QPainter* Canvas::painter()
{
    if (shared_) {
        if (!shared_->isActive())
            return nullptr;
        // Saved once however often painter() is called, to match the single restore in the
        // destructor.
        if (!sharedSaved_) {
            shared_->save();
            sharedSaved_ = true;
        }
        return shared_;
    }
    if (box_)
        device_ = &box_->image(); // the box may have been resized since
    if (!device_)
        return nullptr;
    if (!own_) {
        // Kept locally until begin succeeds, so a failed attempt leaves own_ empty and the next
        // call tries again.
        auto p = std::make_unique<QPainter>();
        if (!p->begin(device_))
            return nullptr;
        own_ = std::move(p);
    }
    return own_.get();
}

void Canvas::drawImage(QPoint at, const QImage& image)
{
    if (copyPixels(at, image))
        return;
    if (QPainter* p = painter()) {
        // Source mode replaces the target's pixels, alpha included, as the direct copy does. The
        // default mode would blend a translucent picture with what lies below.
        p->setCompositionMode(QPainter::CompositionMode_Source);
        p->drawImage(at, image);
        p->setCompositionMode(QPainter::CompositionMode_SourceOver);
    }
}

QImage* Canvas::imageTarget()
{
    // A painter at work (the host's, with its own transformation and clipping) draws everything.
    if (shared_ || own_)
        return nullptr;
    if (box_)
        device_ = &box_->image();
    // The device type is tested because the cast to QImage below is unchecked.
    if (!device_ || device_->devType() != QInternal::Image)
        return nullptr;
    return static_cast<QImage*>(device_);
}

QImage Canvas::pixels(const QRect& area, int format)
{
    QImage* target = imageTarget();
    // The address computed below assumes four bytes per pixel, hence the depth test, and an area
    // reaching outside the picture would point beyond its memory.
    if (!target || target->format() != QImage::Format(format) || target->depth() != 32 || area.isEmpty() ||
        !target->rect().contains(area))
        return {};
    const qsizetype stride = target->bytesPerLine();
    // Steps down whole rows, then four bytes per column: with a stride of 400, left 10 and top 2
    // give 800 + 40 = 840 bytes.
    uchar* first = target->bits() + area.top() * stride + qsizetype(area.left()) * 4;
    // The returned picture borrows this memory and keeps the target's stride; it owns no pixels.
    return QImage(first, area.width(), area.height(), stride, QImage::Format(format));
}

bool Canvas::copyPixels(QPoint at, const QImage& image)
{
    // A picture of the target's own format goes in row by row.
    QImage* found = imageTarget();
    if (!found)
        return false;
    QImage& target = *found;
    if (target.format() != image.format() || target.depth() != 32)
        return false;
    const QRect area = QRect(at, image.size()) & target.rect();
    // Nothing visible to copy counts as done, so drawImage does not start a painter for it.
    if (area.isEmpty())
        return true;
    const std::size_t bytes = std::size_t(area.width()) * 4;
    // Rows and columns of the source are counted from `at`: with at.x() = -3 the clipped area
    // starts at column 0 and the copy reads from source column 3.
    for (int y = area.top(); y <= area.bottom(); ++y)
        std::memcpy(target.scanLine(y) + std::size_t(area.left()) * 4,
                    image.constScanLine(y - at.y()) + std::size_t(area.left() - at.x()) * 4, bytes);
    return true;
}

void Canvas::fillRect(const QRect& rect, const QColor& colour)
{
    if (QPainter* p = painter())
        p->fillRect(rect, colour);
}

} // namespace norv::paint
