/*
 * Borrows the live chart for one rendering: its background and size are changed, its scene is
 * drawn into an image, and both are put back before returning.
 */
#include "app/widgets/chartpicture.h"

#include <QChart>
#include <QGraphicsLayout>
#include <QGraphicsScene>
#include <QPainter>

namespace norv::app {

QImage ChartOnWhite(QChart& chart, QSize size, const std::function<void(QPainter&)>& overlay)
{
    const QBrush background = chart.backgroundBrush();
    const QSizeF shown = chart.size();
    chart.setBackgroundBrush(Qt::white);
    chart.resize(size);
    // Layout work can otherwise wait for an event, which would leave axes and plot at their old
    // geometry in the picture.
    if (QGraphicsLayout* layout = chart.layout())
        layout->activate();
    QImage image(size, QImage::Format_RGB32);
    image.fill(Qt::white);
    if (QGraphicsScene* scene = chart.scene()) {
        QPainter p(&image);
        p.setRenderHint(QPainter::Antialiasing);
        const QRectF from = chart.sceneBoundingRect();
        scene->render(&p, QRectF(image.rect()), from);
        if (overlay) {
            // Moves the chart's scene corner to the image's origin: with the chart at (10, 5), an
            // overlay point at (10, 5) lands on pixel (0, 0).
            p.translate(-from.topLeft());
            overlay(p);
        }
    }
    chart.resize(shown);
    chart.setBackgroundBrush(background);
    return image;
}

} // namespace norv::app
