#pragma once
// What a long transfer from the electronics (a deferred recording, a walkway data block) tells its
// caller while it runs.
#include <QString>
#include <cstdint>
#include <functional>

namespace norv::link {

struct TransferProgress {
    QString step;            // what is being received, for the operator (French)
    std::int64_t done = 0;   // bytes received so far
    std::int64_t total = 0;  // bytes expected
};

struct TransferControl {
    // Called on the caller's thread, never from a worker.
    std::function<void(const TransferProgress&)> progress;
};

} // namespace norv::link
