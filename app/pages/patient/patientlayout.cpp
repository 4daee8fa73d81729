/*
 * Splits the window into two equal columns: 1132 at scale 1 gives 540 and 564.
 */
#include "app/pages/patient/patientlayout.h"

#include "app/core/uiscale.h"

namespace norv::app {

PatientColumns PatientPanels(int windowWidth, double scale)
{
    const int width = (windowWidth - Scaled(52, scale)) / 2;
    return {width, width + Scaled(24, scale)};
}

} // namespace norv::app
