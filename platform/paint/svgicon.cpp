/*
 * Renders an SVG file into one pixmap per size and gathers them in an icon, so each size is drawn
 * from the vectors and not scaled from another.
 */
#include "platform/paint/svgicon.h"

#include <QImage>
#include <QPainter>
#include <QPixmap>
#include <QSvgRenderer>

namespace norv::paint {

QIcon svgIcon(const QString& file)
{
    QSvgRenderer svg(file);
    QIcon icon;
    if (!svg.isValid())
        return icon;
    for (int side : {16, 32, 64}) {
        QImage picture(side, side, QImage::Format_ARGB32_Premultiplied);
        picture.fill(Qt::transparent);
        QPainter painter(&picture);
        painter.setRenderHint(QPainter::Antialiasing);
        svg.render(&painter);
        // The painter must let go of the picture before it is converted.
        painter.end();
        icon.addPixmap(QPixmap::fromImage(picture));
    }
    return icon;
}

} // namespace norv::paint
