#include "app/widgets/ourpictures.h"

#include <QFileInfo>
#include <QPainter>
#include <QSvgRenderer>

namespace norv::app {

namespace {
QString resource(const QString& name) { return QStringLiteral(":/pictures/%1.svg").arg(name); }
} // namespace

QImage OurPicture(const QString& name, QSize size)
{
    QSvgRenderer svg(resource(name));
    if (!svg.isValid())
        return {};
    if (size.isEmpty())
        size = svg.defaultSize();
    QImage picture(size, QImage::Format_RGB32);
    picture.fill(Qt::white);
    QPainter painter(&picture);
    painter.setRenderHint(QPainter::Antialiasing);
    svg.render(&painter);
    return picture;
}

QIcon OurIcon(const QString& name)
{
    // Drawn here rather than by an icon plug-in, which a system may lack; transparent around.
    QSvgRenderer svg(resource(name));
    QIcon icon;
    if (!svg.isValid())
        return icon;
    for (int side : {16, 32, 64}) {
        QImage picture(side, side, QImage::Format_ARGB32_Premultiplied);
        picture.fill(Qt::transparent);
        QPainter painter(&picture);
        painter.setRenderHint(QPainter::Antialiasing);
        svg.render(&painter);
        painter.end();
        icon.addPixmap(QPixmap::fromImage(picture));
    }
    return icon;
}

QImage PictureFileOrOurs(const QString& file, const QString& name, QSize size)
{
    if (QFileInfo::exists(file)) {
        const QImage own(file);
        if (!own.isNull())
            return own;
    }
    return OurPicture(name, size);
}

} // namespace norv::app
