#pragma once
// The foot posture index's scoring guide, as a PDF written from the program's own pictures and texts.
#include <QString>

namespace norv::app {

// Writes the guide to `file` (beside its name, renamed into place); false when it could not.
bool WriteFpiManual(const QString& file);

} // namespace norv::app
