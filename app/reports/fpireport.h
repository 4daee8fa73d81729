#pragma once
// The foot posture index print: the practice's logo, the print date when asked for, and the picture
// of the assessments as the window shows them.
#include "app/reports/report.h"

namespace norv::app {

void FPILayout(Report& report);

} // namespace norv::app
