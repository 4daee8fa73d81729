#pragma once
// The synthesis windows' rules apart from their charts: where an image sits on the time axis and
// which image a cursor over the axis picks.
#include <QList>
#include <QPointF>
#include <array>
#include <vector>

namespace norv::app {

// A frequency of 0 counts as 1, as the walkway window's time base does.
int SynthFrequency(int frequency);
// The x of image `image`: the image itself, or its time in ms.
double SynthAbscissa(int image, bool timeMode, int frequency);
// The image under the axis value `v`: at least 1 and at most the maximum image (`count` + 1).
int SynthSelectedImage(double v, bool timeMode, int frequency, int count);

// The walkway window's cursor over two step curves of `leftPoints` and `rightPoints` images: the
// same image for both, or the walk's maximum image (`count` + 1) where a step has no such image.
struct TStepCursor {
    int left = 0, right = 0;
};
TStepCursor SynthStepCursor(double v, bool timeMode, int frequency, int leftPoints, int rightPoints, int count);

// The three curves of a foot (surface, mean pressure, maximum pressure) from its records
// (surface, maximum, mean), one point per image, in one pass.
struct TFootCurves {
    QList<QPointF> surface, mean, maximum;
};
TFootCurves SynthCurves(const std::vector<std::array<float, 3>>& records, bool timeMode, int frequency);

} // namespace norv::app
