#pragma once
// The process-wide slot through which a transport's backend is chosen (a simulator, a test's stand-in
// or none): one instance per transport, kept by that transport's own unit.
#include <memory>
#include <mutex>

namespace norv {

template <typename Backend>
class BackendHook {
public:
    void install(std::shared_ptr<Backend> backend)
    {
        std::lock_guard lock(mutex_);
        slot_ = std::move(backend);
    }
    std::shared_ptr<Backend> installed() const
    {
        std::lock_guard lock(mutex_);
        return slot_;
    }

private:
    mutable std::mutex mutex_;
    std::shared_ptr<Backend> slot_;
};

} // namespace norv
