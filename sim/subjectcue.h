#pragma once
// What the operator tells the simulated subject. The driver-based boards and the multiplexer are
// asked the same whatever is recorded, so, unlike a radio board, they cannot tell a dynamic run
// from a stance by what they receive: the library passes the operator's word on (stand on the
// plate, wait off it, walk a step across it) and only these simulators read it. Process-wide, as
// the subject in front of the one plate is.
#include "scene.h"

#include <chrono>
#include <cstdint>

namespace norv::sim {

enum class SubjectDoes { Stands, WaitsOff, Steps };

struct SubjectCue {
    SubjectDoes does = SubjectDoes::Stands;
    Foot foot = Foot::Left;
    long long step = 0; // one more at each step asked
    long long runs = 0; // one more each time a walking run ends: the subject walks back
    long long words = 0; // one more at each word
    std::chrono::steady_clock::time_point since{};
};

// `what`: 0 stand on the plate, -1 wait off it, 1 or 2 walk a step with the left or right foot, 3
// walk on across it: a step with the other foot than the last one.
void tellSubject(int what);
SubjectCue subjectCue();

// The subject told `what` for a scope (a host driving a board by hand), standing again after it.
class SubjectTold {
public:
    explicit SubjectTold(int what) { tellSubject(what); }
    ~SubjectTold() { tellSubject(0); }
    SubjectTold(const SubjectTold&) = delete;
    SubjectTold& operator=(const SubjectTold&) = delete;
};

// The step of `cue` on a plate of rows x columns at `seconds` after it was asked: the radio board's
// step scene, landing a little after the word, one step only (the subject walks on past the
// plate), crossing it one way for a run and back for the next counted from `firstRun`.
void renderStep(const SubjectCue& cue, long long firstRun, int rows, int columns, std::uint32_t seed, double seconds,
                std::uint8_t* image);

} // namespace norv::sim
