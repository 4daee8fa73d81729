#include "app/core/terminate.h"

#include <QCoreApplication>

namespace norv::app {

namespace {
bool gTerminated = false;
} // namespace

void RequestTerminate()
{
    gTerminated = true;
    QCoreApplication::exit(0); // ends a running loop; before the loop the flag does it
}

bool TerminateRequested() { return gTerminated; }

void ClearTerminate() { gTerminated = false; }

} // namespace norv::app
