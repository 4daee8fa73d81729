#pragma once
// While the idle lock is up, every window then shown is covered by an opaque panel and its
// title no longer names the patient; both are given back when the lock lifts. Covering rather
// than hiding leaves a dialog that runs its own modal loop (the settings) open underneath.
#include <QPointer>
#include <QString>
#include <QWidget>
#include <vector>

namespace norv::app {

class LockCover {
public:
    LockCover();
    ~LockCover();
    LockCover(const LockCover&) = delete;
    LockCover& operator=(const LockCover&) = delete;

private:
    struct Covered {
        QPointer<QWidget> window;
        QPointer<QWidget> panel;
        QString title;
    };
    std::vector<Covered> covered_;
};

} // namespace norv::app
