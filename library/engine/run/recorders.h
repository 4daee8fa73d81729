#pragma once
// The timed work of an acquisition run on the recording: one foot read image by image or recorded
// in the board's memory and downloaded, a posturology sequence on the pressure plate, and the copy
// of the sampling threads' buffers into the recording. GUI thread only: the waits pump the host's
// messages so that its cancel reaches gCancel, and every wait has a deadline.
//
// Foot results: 1 recorded (and accepted when the operator is asked); 0 cancelled (gCancel set) or
// refused by the operator (gCancel clear: the foot is recorded again); negative: the recording
// failed and the run ends.
#include <QByteArray>
#include <cstdint>

namespace norv::link {
class TPlate;
}

namespace norv::engine {

class TAcqui;

constexpr int kFootDone = 1;
constexpr int kFootNotKept = 0;
constexpr int kRecorderNoMemory = -1;      // a run buffer could not be allocated
constexpr int kRecorderBoardSilent = -2;   // the plate stopped answering
constexpr int kRecorderIncomplete = -3;    // a deferred recording came back short
// Reads in a row that bring nothing before a plate is taken for silent.
constexpr int kMaxFailedReads = 8;

// Deferred recordings that never end are stopped after these.
constexpr int kDeferredDynamicLimitMs = 30000;
constexpr int kDeferredSequenceMarginMs = 15000;

// One foot of NbImages / 2 images into `destination`, read image by image for `durationMs`. With
// `cueFoot` the subject is told to step with `a.Foot` once the plate is watched for it.
int AcqMonoDyn(TAcqui& a, link::TPlate& plate, int durationMs, std::uint8_t* destination, bool confirm,
               bool progress, bool cueFoot = false);
// One foot, or a sequence (kinds 2 and 4), of `imageCount` images recorded in the board and
// downloaded into `destination`; kind 4 also downloads 6 load-cell bytes per image to `loadCells`.
// A board that refuses the start gives its code.
int AcqMonoDynBxen(TAcqui& a, link::TPlate& plate, int imageCount, std::uint8_t* destination, bool confirm,
                   bool progress, std::uint8_t* loadCells = nullptr);
// A posturology sequence of `imageCount` images over `durationMs`, `perRead` images per read, into
// Images: 1, kRecorderNoMemory, or kRecorderBoardSilent when the plate stops answering.
int AcqPosturoPlate(TAcqui& a, link::TPlate& plate, int imageCount, int durationMs, int perRead);
// The same recorded in a radio board's memory (kinds 2 and 4): 1, or the deferred recorder's
// failure. Kind 4 (coupled) also records the board's load cells into PostSamples.
int AcqPosturoBxen(TAcqui& a, link::TPlate& plate, int imageCount, int durationMs);
// What the coupled recorder of a radio board needs of the posturology platform above the engine:
// the (x, y) pairs of `count` load-cell samples of 6 bytes each, by the platform's conversion.
struct CoupledHooks {
    using LoadCellPairsFn = QByteArray (*)(const std::uint8_t* loadCells, int count);
    static inline constinit LoadCellPairsFn LoadCellPairs = nullptr;
};

// What the operator tells the subject, for the simulated plates: the boards read image by image are
// asked the same whatever is recorded, so their simulated subject learns here when to stand on the
// plate, wait off it, walk a step across it with a foot (1 left, 2 right), or walk on (the next
// step of a walk, whichever foot it falls to).
struct SubjectHooks {
    static constexpr int kStands = 0;
    static constexpr int kWaitsOff = -1;
    static constexpr int kWalksOn = 3;
    using TellFn = void (*)(int what);
    static inline constinit TellFn Tell = nullptr;
};
inline void TellSubject(int what)
{
    if (SubjectHooks::Tell)
        SubjectHooks::Tell(what);
}

// The coupled thread's images and samples after a coupled run on a plate read by the thread.
int ImportCoupledData(TAcqui& a);
// The platform-alone thread's samples.
int ImportPosturoData(TAcqui& a);

// After a foot: with `confirm`, replays it in the host's drawing window and asks the operator
// whether to keep it. True when kept.
bool ReplayAndConfirm(TAcqui& a, int foot, bool confirm);

} // namespace norv::engine
