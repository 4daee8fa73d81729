#pragma once
// A widget that shows its backing image. It registers a window handle for as long as it lives;
// what a drawing copies into that handle lands in the image and the widget repaints it.
#include "platform/winmsg/winmsg.h"

#include <QImage>
#include <QWidget>
#include <memory>

namespace norv::paint {

class PaintBox : public QWidget {
    Q_OBJECT
public:
    explicit PaintBox(QWidget* parent = nullptr);
    ~PaintBox() override;

    // The window handle to give the library.
    winmsg::Handle handle() const { return window_->handle(); }
    // Messages posted or sent to the handle; none are answered until one is set.
    void setMessageHandler(winmsg::Handler handler) { handler_ = std::move(handler); }

    // The backing image, as large as the widget (also before it is first shown); what the widget
    // shows.
    QImage& image() { return fitted(); }
    const QImage& image() const { return fitted(); }

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    // The image at the widget's size; what was drawn stays where it was.
    QImage& fitted() const;

    mutable QImage image_;
    winmsg::Handler handler_;
    std::unique_ptr<winmsg::Window> window_;
};

} // namespace norv::paint
