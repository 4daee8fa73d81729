#pragma once
// An icon drawn from one of our SVG pictures by ourselves rather than by Qt's icon plug-in, which a
// system may lack.
#include <QIcon>
#include <QString>

namespace norv::paint {

// At 16, 32 and 64 pixels, transparent around; empty when `file` is not a readable SVG picture.
QIcon svgIcon(const QString& file);

} // namespace norv::paint
