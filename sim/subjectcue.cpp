/*
 * Keeps the last word given to the simulated subject in one locked record, which simulators copy
 * out and turn into images. The counters let a reader notice a new step, run or word by comparing
 * with the value it saw last.
 */
#include "subjectcue.h"

#include <algorithm>
#include <mutex>

namespace norv::sim {

namespace {

std::mutex gCueLock;
SubjectCue gCue;

} // namespace

void tellSubject(int what)
{
    std::lock_guard lock(gCueLock);
    ++gCue.words;
    if (what >= 1 && what <= 3) {
        gCue.does = SubjectDoes::Steps;
        // Word 3 alternates from the stored foot: after a left step it gives a right one.
        gCue.foot = what == 1 ? Foot::Left : what == 2 ? Foot::Right : otherFoot(gCue.foot);
        ++gCue.step;
        gCue.since = std::chrono::steady_clock::now();
    } else if (what < 0) {
        // A subject in the middle of steps keeps stepping; only the word count changes.
        if (gCue.does == SubjectDoes::Stands)
            gCue.does = SubjectDoes::WaitsOff;
    } else {
        // Repeated words to stand count one run, not several.
        if (gCue.does != SubjectDoes::Stands)
            ++gCue.runs;
        gCue.does = SubjectDoes::Stands;
    }
}

SubjectCue subjectCue()
{
    std::lock_guard lock(gCueLock);
    return gCue;
}

void renderStep(const SubjectCue& cue, long long firstRun, int rows, int columns, std::uint32_t seed, double seconds,
                std::uint8_t* image)
{
    SceneParams p;
    p.rows = rows;
    p.columns = columns;
    p.kind = SceneKind::RollingStep;
    p.seed = seed;
    p.firstFoot = cue.foot;
    // With firstRun 4, run 4 crosses to the right, run 5 back and run 6 to the right again.
    p.walksRight = (cue.runs - firstRun) % 2 == 0;
    p.landingSeconds = 0.1;
    p.steps = 1;
    const SceneGenerator scene(p);
    if (cue.does != SubjectDoes::Steps)
        std::fill_n(image, scene.cells(), std::uint8_t(0));
    else
        scene.render(seconds, image);
}

} // namespace norv::sim
