#include "plateposturo.h"

namespace norv::posturo {

std::unique_ptr<TPlatePosturo> gPlatePosturo;

// The serial link is not wired in yet, so no platform ever answers.
int TPlatePosturo::InitWithOffsets() { return 0; }

void TPlatePosturo::ApplyPortSettings(bool visuRealTime) { VisuRealTime = visuRealTime; }

} // namespace norv::posturo
