#pragma once
// The unit texts printed next to values and the labels of the four loaded measurements.
#include <QString>
#include <array>

namespace norv::app {

// Filled once by the main window from the library's units; empty until then.
inline QString UnitPressure;
inline QString UnitArea;
inline QString UnitLength;
inline QString UnitSmallArea;
inline QString UnitSpeed;
inline QString UnitWeight;
inline QString UnitHeight;
inline QString UnitLongLength;
inline QString UnitPerLength;

// Indexed 1 to 4 (0 unused).
inline std::array<QString, 5> SlotLabels;

// Pressure unit 0 g/cm², 1 kPa, 2 N/cm²; measure system 0 metric, 1 imperial, 2 mixed. A system
// outside 0 to 2 leaves the eight texts that depend on it empty.
void FillUnitTexts(int pressureUnit, int measureSystem);
// Loads the slot labels in the interface language.
void LoadSlotLabels();

} // namespace norv::app
