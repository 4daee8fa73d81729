#pragma once
// The pictures the program ships in its resources (drawn for it, as SVG), rendered at a size.
#include <QImage>
#include <QIcon>
#include <QString>

namespace norv::app {

// ":/pictures/<name>.svg" drawn on white at `size` (its own size when empty); null when missing.
QImage OurPicture(const QString& name, QSize size = {});
QIcon OurIcon(const QString& name);
// A picture file beside the program when it reads, else ours of that name.
QImage PictureFileOrOurs(const QString& file, const QString& name, QSize size = {});

} // namespace norv::app
