/*
 * Thin forwards to the library for the mosaic, synthesis and display switch calls; they keep no
 * state and hand its codes back unchanged.
 */
#include "app/core/library.h"

#include "norvbox.h"

#include <cstdint>

namespace norv::app {

void LibraryApi::SaveConfig() { NBSaveConfig(); }
void LibraryApi::RestoreConfig() { NBRestoreConfig(); }

int LibraryApi::DrawMulti(int recording, int first, int last)
{
    // Image numbers are cut to 16 bits, so 65536 would arrive as 0.
    return NBDrawMulti(recording, std::uint16_t(first), std::uint16_t(last));
}

int LibraryApi::CreateIntermediateSeq(int start1, int end1, int start2, int end2, int& images, int& durationMs)
{
    std::int32_t count = 0, duration = 0;
    const int id = NBCreateIntermediateSeq(start1, end1, start2, end2, &count, &duration);
    images = count;
    durationMs = duration;
    return id;
}

int LibraryApi::DrawLUFoot(int recording, int image, int step, int view, int output)
{
    return NBDrawLUFoot(recording, image, step, view, output);
}

} // namespace norv::app
