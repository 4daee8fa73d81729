#pragma once
// Corrections of the current recording before analysis: one-sensor moves, quarter turns, centring,
// keeping one foot, separating the feet of a dynamic recording, and cutting an intermediate
// sequence into a new recording. They change gAcqui only, until the host saves.
#include <cstdint>

namespace norv::engine {

class TAcqui;

// The raw images of a compensated recording put back before a transform.
enum class RawReload {
    Ok,
    EmptyBlob,      // the row is missing or its blob is empty
    EmptyInflated,  // the blob inflates to nothing usable
};
// Nothing to do for an uncompensated recording. The raw copy kept in memory is used when there is
// one; otherwise the row of the recording's own identifier is read.
RawReload TakeRawImages(TAcqui& a);
// After a transform of a compensated recording: the transformed raw images are kept and the images
// in memory compensated again from them.
void KeepRawImages(TAcqui& a);

// -1 not valid or the raw reload failed; else 1 (also when the move was refused).
int Move(int foot, int direction);
// Direction 0 counter-clockwise, 2 clockwise. -1 not valid, -2 empty blob, -3 empty after
// inflating; else 1.
int Rotate(int foot, int direction);
// -1 the recording cannot be loaded; -2, -3 as Rotate; else 1.
int Center(std::int32_t id, int foot);
// Reloads the recording, then keeps foot 1 or 2 (0 keeps both). 1, or -1 when the reload failed.
int RecupOneFoot(int foot);
// Mode 1 separates and centres the two feet; other modes reload. 1, or -1 when the reload failed.
int ManageGlobalFoot(int mode);
// The new ID_Acq, or -1.
std::int32_t CreateIntermediateSeq(int s1, int e1, int s2, int e2, std::int32_t* count, std::int32_t* duration);

} // namespace norv::engine
