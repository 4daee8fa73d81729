// The exported functions of the centre-of-pressure trace drawings.
#include "library/face/norvbox.h"
#include "library/base/exportboundary.h"

#include "library/posturo/cgtrace.h"

extern "C" {

int32_t NBDrawCG(int32_t id, uint16_t image, uint16_t shiftX, uint16_t shiftY, float drawScale, uint8_t feetLayout,
                 uint8_t outputMode)
{
    // The cast gives the lambda the same type as -1, the value handed to Guarded for a drawing
    // that ends in an error.
    return norv::lib::Guarded(
        [&] { return int32_t(norv::posturo::DrawCG(id, image, shiftX, shiftY, drawScale, feetLayout, outputMode)); },
        -1);
}

int32_t NBDrawMultiCG(const uint16_t* images, const int32_t* colours, const int32_t* secondColours,
                      const int32_t* norms, int32_t id, uint16_t shiftX, uint16_t shiftY, float drawScale,
                      uint8_t feetLayout, uint8_t outputMode)
{
    // No lengths travel with the four arrays: they must hold as many entries as DrawMultiCG reads
    // for this recording, and stay valid until the call returns.
    return norv::lib::Guarded(
        [&] {
            return int32_t(norv::posturo::DrawMultiCG(images, colours, secondColours, norms, id, shiftX, shiftY,
                                                      drawScale, feetLayout, outputMode));
        },
        -1);
}

} // extern "C"
