/*
 * Gives names to the switch numbers, which run from 1 to 31 without a gap; 0 names no switch.
 */
#pragma once
// The library's display switches by the number NBConfig takes, named by what each one shows.
namespace norv::app {

// Each value is written out because the number itself is what the library receives: renumbering an
// entry would set another switch. The enum is unscoped, so a name converts to int without a cast.
enum DisplaySwitch : int {
    kSwitchQuality2 = 1,
    kSwitchQuality4 = 2,
    kSwitchCellRectangles = 3,
    kSwitchCellFullSize = 4,
    kSwitchCoPIconWhole = 5,
    kSwitchCoPIconLeft = 6,
    kSwitchCoPIconRight = 7,
    kSwitchMaxIcon = 8,
    kSwitchCoPTracePlate = 9,
    kSwitchCoPTraceFoot1 = 10,
    kSwitchCoPTraceFoot2 = 11,
    kSwitchMaxPath = 12,
    kSwitchIsoLabels = 13,
    kSwitchIsoContour = 14,
    kSwitchImageLabel = 15,
    kSwitchOverlays = 16,
    kSwitchFrameDecoration = 17,
    kSwitchMaxUnderlay = 18,
    kSwitchCellOutlines = 19,
    kSwitchMeasureMarks = 20,
    kSwitchJoinedTraces = 21,
    kSwitchHeelLines = 22,
    kSwitchPositionGuide = 23,
    kSwitchLoadShares = 24,
    kSwitchQuality8 = 25,
    kSwitchPlatformTrace = 26,
    kSwitchPhaseBar = 27,
    kSwitchGreyPictures = 28,
    kSwitchForceTrace = 29,
    kSwitchPeakRatioBand = 30,
    kSwitchRiskBands = 31,
};

} // namespace norv::app
