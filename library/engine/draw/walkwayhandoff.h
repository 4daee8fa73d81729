#pragma once
// The overlays of a walkway recording are the walkway's own: its floor installs them when the
// library loads. Until then a walkway image has no overlays.
#include "drawstate.h"

#include <QImage>

namespace norv::engine {

class TAcqui;
class TMesures;

namespace drawlinks {

using WalkwayDetailsFn = void (*)(TAcqui& acqui, QImage& target, int index, const TDrawRect& rect,
                                  const TMesures* marks);
inline constinit WalkwayDetailsFn WalkwayDetails = nullptr;

} // namespace drawlinks

} // namespace norv::engine
