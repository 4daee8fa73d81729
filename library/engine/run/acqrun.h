#pragma once
// Acquisition runs: one synchronous call on the host's GUI thread that shows the plate live in the
// host's drawing window until the operator validates or cancels, asks for the run's parameters,
// has the images recorded, stores the recording and gives its identifier. The host's pause,
// validate and cancel only set the flags (gPause, gValidate, gCancel) that the loops poll.
#include <QString>
#include <cstdint>

namespace norv::link {
class TPlate;
}

namespace norv::engine {

class TAcqui;

// Run modes (the kinds of NBCreate); ReadPlatForm also reads single frames (3) and the force
// platform alone (6).
enum RunMode : int {
    kRunStatic = 0,
    kRunDynamic = 1,
    kRunPosturo = 2,
    kRunFrame = 3,
    kRunCoupled = 4,
    kRunPlatform = 6,
};

// The results of a run.
constexpr int kRunRefused = -1;     // parameter dialog refused, test run, nothing recorded
constexpr int kRunNoWindow = -2;    // no drawing window registered
constexpr int kRunBusy = -3;        // another run is active, or the preview was cancelled
constexpr int kRunFailed = -5;      // the recording failed or was cancelled
constexpr int kRunNoPlate = -6;     // the plate would not start

// One reading of `mode` into the recording on `plate`; Valid tells success.
void ReadPlatForm(TAcqui& a, link::TPlate& plate, int mode, int imageCount, int frequency, int durationMs);

// NBCreate's live preview on a started plate: live frames drawn in the host's window until the
// operator validates or cancels, or the plate stops answering. True when validated.
bool Preview(TAcqui& a, link::TPlate& plate, int mode, float weight);

// NBCreate: the new recording's identifier, or one of the run results above. `delay` may be null.
int CreateRecording(int mode, float weight, std::uint16_t* delay, bool noDialog, bool videoAllowed);
// NBCreateWinPost's run: waits for the operator's validate or cancel, records the platform alone
// for `durationMs` at `frequency` and stores the series; the new Posturo identifier, kRunBusy
// (another run, or cancelled), kRunNoWindow, or kRunFailed (failed, cancelled, nothing received, or
// a test run, which is not stored).
int CreatePlatformRecording(int durationMs, int frequency, bool test);
// One live frame of the plate into the current recording: its centre of pressure (0-based column
// and row, cells above the noise threshold) and the percentages of its load in the left and right
// halves; 1, or -1 without a frame. No load gives zeros.
int ReadPodoCentre(float& x, float& y, float& left, float& right);
// The run on the walkway board, which records a whole acquisition in its own memory; the
// walkway floor's, set when the library loads (face/hooks.cpp). Its result is NBCreate's.
using WalkwayRunFn = int (*)(int mode, std::uint16_t* videoFlag, bool skipDialog, float weight);
inline constinit WalkwayRunFn WalkwayRun = nullptr;

// Whether a run is going on.
bool RunActive();
// The run's audible signal, when the host has a screen application.
void RunBeep();

// NBSetParamAcq: fills a parameter dialog without showing it.
void SetParamAcq(int kind, int durationSeconds, int frequency);

// The sampling threads' failure texts (shown to the operator).
enum class SamplingStep { CoupledStart, CoupledStop, PlatformStart, PlatformStop };
QString SamplingFailureText(SamplingStep step, int code);

} // namespace norv::engine
