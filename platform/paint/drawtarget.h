#pragma once
// Drawing targets named by 32-bit handles, in place of window and device-context handles: the
// window handle of a paint box, or a device-context handle registered for any paint device or for
// a painter already at work. A Canvas is what a drawing gets from a handle for the time of one
// drawing (GetDC / ReleaseDC).
#include "platform/winmsg/winmsg.h"

#include <QPointer>
#include <QRect>
#include <memory>

class QColor;
class QImage;
class QPaintDevice;
class QPainter;

namespace norv::paint {

class PaintBox;

// A device-context handle for as long as this object lives. The device (or the painter) must
// outlive the registration.
class DeviceContext {
public:
    explicit DeviceContext(QPaintDevice* device);
    explicit DeviceContext(QPainter* painter);
    ~DeviceContext();
    DeviceContext(const DeviceContext&) = delete;
    DeviceContext& operator=(const DeviceContext&) = delete;

    winmsg::Handle handle() const { return handle_; }

private:
    winmsg::Handle handle_;
};

// The paint box behind a window handle, or null.
PaintBox* paintBoxOf(winmsg::Handle handle);

class Canvas {
public:
    // The context of a window: the backing image of the paint box behind the handle. Invalid for
    // any other handle.
    static Canvas ofWindow(winmsg::Handle handle);
    // A registered device context. Invalid for any other handle.
    static Canvas ofContext(winmsg::Handle handle);

    Canvas(Canvas&& other) noexcept;
    Canvas& operator=(Canvas&&) = delete;
    Canvas(const Canvas&) = delete;
    ~Canvas();

    bool isValid() const;
    explicit operator bool() const { return isValid(); }

    // A painter on the target, begun on first use; a registered painter keeps its own state
    // (saved here, restored at the end).
    QPainter* painter();
    // Copies a picture with its top-left corner at `at`.
    // Copies the picture at `at` (clipped to the target).
    void drawImage(QPoint at, const QImage& image);
    // The target's own pixels of `area`, as a picture of `format` that draws straight into them;
    // null when the target is no such picture, when a painter is at work on it, or when the area
    // is not wholly inside it. Valid for the time of this canvas.
    QImage pixels(const QRect& area, int format);
    void fillRect(const QRect& rect, const QColor& colour);

private:
    Canvas() = default;
    // The copy straight into the pixels of an image target of the same format; false when the
    // target needs a painter.
    bool copyPixels(QPoint at, const QImage& image);
    // The target as a picture whose pixels can be written, or null.
    QImage* imageTarget();
    QPointer<PaintBox> box_;
    QPaintDevice* device_ = nullptr;
    QPainter* shared_ = nullptr;
    std::unique_ptr<QPainter> own_;
    bool sharedSaved_ = false;
};

} // namespace norv::paint
