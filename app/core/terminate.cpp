#include "app/core/terminate.h"

#include <QCoreApplication>
#include <QThread>

namespace norv::app {

namespace {
bool gTerminated = false;
} // namespace

void RequestTerminate()
{
    gTerminated = true;
    // Ends a running loop; before the loop the flag does it. An exit asked with no loop running
    // would stay pending and end at once every modal window opened afterwards.
    if (QThread::currentThread()->loopLevel() > 0)
        QCoreApplication::exit(0);
}

bool TerminateRequested() { return gTerminated; }

void ClearTerminate() { gTerminated = false; }

} // namespace norv::app
