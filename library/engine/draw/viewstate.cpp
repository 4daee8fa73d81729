#include "viewstate.h"

#include "drawbuffers.h"
#include "library/engine/recording/acqui.h"

#include <mutex>
#include <unordered_map>

namespace norv::engine {

namespace {

struct Views {
    std::mutex lock;
    std::unordered_map<const TAcqui*, std::unique_ptr<TViewState>> byRecording;
};

// Never destroyed: recording objects that outlive the library's other statics still forget their
// view through it.
Views& views()
{
    static Views* all = new Views;
    return *all;
}

} // namespace

void ForgetViewOf(const TAcqui& acqui)
{
    Views& v = views();
    std::unique_ptr<TViewState> gone;
    {
        const std::lock_guard hold(v.lock);
        const auto it = v.byRecording.find(&acqui);
        if (it == v.byRecording.end())
            return;
        gone = std::move(it->second);
        v.byRecording.erase(it);
    }
}

void ResetFramingOf(TAcqui& acqui) { ViewOf(acqui).ResetFraming(); }

void TViewState::ResetFraming()
{
    Zoom = 100;
    PanX = 0;
    PanY = 0;
}

TViewState& ViewOf(const TAcqui& acqui)
{
    Views& v = views();
    const std::lock_guard hold(v.lock);
    std::unique_ptr<TViewState>& view = v.byRecording[&acqui];
    if (!view)
        view = std::make_unique<TViewState>();
    return *view;
}

} // namespace norv::engine
