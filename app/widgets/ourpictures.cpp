/*
 * Renders shipped SVG pictures by name, and lets a readable file on disk take precedence over
 * them.
 */
#include "app/widgets/ourpictures.h"

#include "platform/paint/svgicon.h"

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
    // A size counts as empty when either side is zero or less, so 100 by 0 also gives the SVG's
    // own size.
    if (size.isEmpty())
        size = svg.defaultSize();
    QImage picture(size, QImage::Format_RGB32);
    picture.fill(Qt::white);
    QPainter painter(&picture);
    painter.setRenderHint(QPainter::Antialiasing);
    svg.render(&painter);
    return picture;
}

QIcon OurIcon(const QString& name) { return paint::svgIcon(resource(name)); }

QImage PictureFileOrOurs(const QString& file, const QString& name, QSize size)
{
    if (QFileInfo::exists(file)) {
        const QImage own(file);
        // A file that exists but does not decode falls through to ours; one that does keeps its
        // own size, whatever was asked.
        if (!own.isNull())
            return own;
    }
    return OurPicture(name, size);
}

} // namespace norv::app
