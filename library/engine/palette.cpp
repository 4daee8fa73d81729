#include "palette.h"

namespace norv::engine {

std::unique_ptr<TPalette> gPalette;

TPalette::TPalette() { Colors.fill(Qt::black); }

void TPalette::InitColors()
{
    Colors[0] = Qt::black;
    // blue through green and yellow to red
    for (int i = 1; i <= 100; ++i)
        Colors[i] = QColor::fromHsvF((1.0 - (i - 1) / 99.0) * 240.0 / 360.0, 1.0, 1.0);
}

} // namespace norv::engine
