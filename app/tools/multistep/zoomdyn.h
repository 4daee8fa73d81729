#pragma once
// "Zoom": one recorded step (mode 1, with its results) or one walkway pass (any other mode)
// enlarged, in a modal window that keeps the drawing's proportions.
#include <QDialog>
#include <cstdint>

namespace norv::app {

class TPictureMenu;
class TStepPicture;

class TfmZoomDyn : public QDialog {
public:
    explicit TfmZoomDyn(QWidget* parent = nullptr);

    // Keeps the item and the mode and shows the window modally.
    int ShowZoom(std::int32_t id, int mode);
    // The drawing's size in a client area of that size.
    static QSize DrawingSize(QSize client, int variant);

    TStepPicture* pbDessin1 = nullptr;
    TPictureMenu* PopPaintBox = nullptr; // copy or save the drawing
    std::int32_t Id = 0;
    int Mode = 1;

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void pbDessin1Paint(QPainter& painter);
};

} // namespace norv::app
