#pragma once
// The walkway drawings: one step as an upright foot, two steps laid over each other (the
// butterfly), a walk kept in the scratch step table, and the phase diagram of a walk; into the
// registered target, a picture file or the clipboard.
#include <QImage>
#include <QPainter>
#include <QString>
#include <cstdint>

namespace norv::db {
class Table;
}

namespace norv::walkway {

class TAcquiLU;

// Foot-view modes: 1 pressure map, 7 split by the gait line, 8 the butterfly; views 2 iso zones,
// 3 iso contour only, 5 contact time weighted by the peak and 6 contact time, in bands.
enum FootMode {
    kFootPressure = 1,
    kIsoZones = 2,
    kIsoContourOnly = 3,
    kContactBands = 5,
    kContactTimeBands = 6,
    kFootGaitSplit = 7,
    kFootButterfly = 8
};

// Outputs: 0 the registered target, 1 "_system.bmp", 2 the clipboard, 3 a file named after the
// patient and the measurement of the settings.
enum DrawOutput { kToScreen = 0, kToSystemFile = 1, kToClipboard = 2, kToNamedFile = 3 };

// NBDrawLUFoot (views 1, 2, 3, 5, 6 and 7; `butterflyStep` < 0) and NBDrawLUButterfly (`butterflyStep` the
// second step). 1; -2 no target; -3 not loadable; -4 not a walk; -5 image number refused; -6 a view
// this library does not draw; -1 a drawing failure.
int DrawLUFoot(std::int32_t id, int image, int step, int view, int output, int butterflyStep = -1);
// NBDrawWalkLU: 0; -2 no target; -1 the step cannot be loaded; -3 a drawing failure.
int DrawWalkLU(std::int32_t stepId, int view, int output);
// NBDisplayLUPhases: 1; -1; -2 no window; -3 not a walk.
int DisplayLUPhases(std::int32_t handle, int left, int top, int right, int bottom, std::int32_t id, int output);

// The pictures themselves, into `target` (its whole size).
bool DrawFootView(const TAcquiLU& walk, QImage& target, int image, int mode, int secondStep, int step);
// The step upright in iso-pressure zones (and their contour with its switch).
bool DrawFootIso(const TAcquiLU& walk, QImage& target, int image, int step);
// The step upright in seven bands of `map` (one walkway image of contact counts) against
// `divisor`; palette 1 the blue ramp, 2 the risk ramp.
bool DrawFootBands(const TAcquiLU& walk, QImage& target, const std::uint8_t* map, int step, int divisor, int palette);
bool DrawPhases(const TAcquiLU& walk, QImage& target);

// The image label ("G" for the maximum image, with "/" and the image count when that flag is on)
// at the top left, and its time at the top right of a picture `width` pixels wide.
void DrawImageLabel(QPainter& painter, const TAcquiLU& walk, int image, int width);

// Loads step `id` of the scratch table as a walk of the recording's plate; 1 or -1.
int LoadWalkStep(TAcquiLU& walk, std::int32_t id, db::Table& steps);

// A file name for the drawings' named output: the settings' patient and measurement reduced to
// letters, digits, '-' and '_', inside the program folder.
QString NamedPictureFile(const QString& dataPath, const QString& patient, const QString& measure, bool left);

} // namespace norv::walkway
