#include "app/widgets/chartpicture.h"

#include <QChart>
#include <QGraphicsLayout>
#include <QGraphicsScene>
#include <QPainter>

namespace norv::app {

QImage ChartOnWhite(QChart& chart, QSize size)
{
    const QBrush background = chart.backgroundBrush();
    const QSizeF shown = chart.size();
    chart.setBackgroundBrush(Qt::white);
    chart.resize(size);
    if (QGraphicsLayout* layout = chart.layout())
        layout->activate();
    QImage image(size, QImage::Format_RGB32);
    image.fill(Qt::white);
    if (QGraphicsScene* scene = chart.scene()) {
        QPainter p(&image);
        p.setRenderHint(QPainter::Antialiasing);
        scene->render(&p, QRectF(image.rect()), chart.sceneBoundingRect());
    }
    chart.resize(shown);
    chart.setBackgroundBrush(background);
    return image;
}

} // namespace norv::app
