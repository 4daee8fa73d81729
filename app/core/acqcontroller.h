#pragma once
// One acquisition of the library at a time. The library's run draws into the program's windows and
// shows its own dialogs, so it must run on the GUI thread: it is started from the event loop and
// pumps the window's messages while it goes, so the window stays responsive and repaints the live
// picture. Validate, cancel and pause may be asked from any thread; they reach the library through
// the GUI thread's queue, which the running call keeps emptying. The result comes back as
// `finished`.
#include <QObject>
#include <atomic>
#include <cstdint>
#include <functional>

namespace norv::app {

struct AcqRequest {
    int mode = 0;
    float weight = 0.0f;
    std::uint16_t delay = 0;
    bool noDialog = false;
    bool video = false;
};

class TAcqController : public QObject {
    Q_OBJECT
public:
    explicit TAcqController(QObject* parent = nullptr);

    // Starts `request` from the event loop; false when a run is already going.
    bool Start(const AcqRequest& request);
    // Starts any blocking library run in the same way; `run` gives the identifier and the delay word.
    bool Start(std::function<int(std::uint16_t& delay)> run);
    bool Running() const { return running_.load(); }

    // Thread-safe requests to the running acquisition; ignored when none runs.
    void Validate();
    void Cancel();
    void Pause();

signals:
    // The run ended: the library's identifier or code, and the delay word it gave back.
    void finished(int id, quint16 delay);

private:
    void request(void (*call)());

    std::atomic<bool> running_{false};
};

} // namespace norv::app
