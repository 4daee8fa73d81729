/*
 * Fills the unit and slot label texts from numbered messages; they keep their content until the
 * next call.
 */
#include "app/core/units.h"

#include "app/core/messages.h"

namespace norv::app {

void FillUnitTexts(int pressureUnit, int measureSystem)
{
    // Values other than 1 and 2 fall back to 64905.
    UnitPressure = Msg(pressureUnit == 1 ? 64906 : pressureUnit == 2 ? 64907 : 64905);
    // Columns: metric, imperial, mixed (weight and body height imperial, the rest metric).
    struct Row {
        QString* text;
        int ids[3];
    };
    // For example, system 2 reads the third column: weight 64884, height 64911.
    const Row rows[] = {
        {&UnitArea, {64903, 64904, 64903}},      {&UnitLength, {64910, 64911, 64910}},
        {&UnitSmallArea, {64880, 64904, 64880}}, {&UnitSpeed, {64881, 64882, 64881}},
        {&UnitWeight, {64902, 64884, 64884}},    {&UnitHeight, {64883, 64885, 64911}},
        {&UnitLongLength, {64883, 64886, 64883}},
    };
    // Guards the index into ids; an unknown system empties the measure texts but not UnitPressure.
    const bool known = measureSystem >= 0 && measureSystem <= 2;
    for (const auto& r : rows)
        *r.text = known ? Msg(r.ids[measureSystem]) : QString();
    UnitPerLength = known ? "1/" + Msg(measureSystem == 1 ? 64911 : 64910) : QString();
}

void LoadSlotLabels()
{
    // Entry 0 stays empty, so the labels start at index 1.
    SlotLabels = {QString(), Msg(64879), Msg(64848), Msg(64849), Msg(64850)};
}

} // namespace norv::app
