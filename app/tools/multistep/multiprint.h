#pragma once
// The reports of the multi-step and multi-pass windows: the chosen pair of steps with both feet's
// curves ("ppMultiDyn"), and the chosen pass with the passes' curves ("ppLUDetail").
#include "app/reports/report.h"

namespace norv::app {

class TfmXAcqDyn;
class TfmMultitrack;

Report StepSelectionReport(TfmXAcqDyn& window);
Report ChosenPassReport(TfmMultitrack& window);

} // namespace norv::app
