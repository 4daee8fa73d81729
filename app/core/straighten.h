#pragma once
// A dynamic recording's feet turned upright: each foot turns right when its centre of pressure ends
// to the left of where it started (left otherwise) and is centred, then the recording is stored.

namespace norv::app {

// `images`: the per-foot image count of the recording.
void StraightenDynamic(int recording, int images);

} // namespace norv::app
