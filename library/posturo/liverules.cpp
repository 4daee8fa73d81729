/*
 * Turns plate images into centres of pressure and holds the arithmetic that the live windows apply
 * to them. The plate source sizes its buffer in Start, fills it in Read and hands it to
 * CentreOfPressure; LivePixel later maps the resulting columns and rows to a picture. Without a
 * plate, or before Start, a reading comes back with valid false.
 */
#include "liverules.h"

#include "library/base/settings.h"
#include "library/link/plate.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace norv::posturo {

namespace {

class PlateSource : public LiveSource {
public:
    bool Start() override
    {
        if (!link::gPlate)
            return false;
        // Read takes an empty buffer to mean not started, and CentreOfPressure reads Columns() *
        // Rows() bytes from it, so it must hold at least that many.
        image_.assign(std::size_t(link::gPlate->CellCount), 0);
        return link::gPlate->StartAcquisition(100, 0, false, 0) >= 0;
    }
    void Stop() override
    {
        if (link::gPlate)
            link::gPlate->StopAcquisition();
    }
    LivePoint Read(int scans) override
    {
        if (!link::gPlate || image_.empty())
            return {};
        if (link::gPlate->ReadImage(image_.data(), std::max(scans, 1)) != 1)
            return {};
        return CentreOfPressure(image_.data(), Columns(), Rows());
    }
    int Columns() const override { return link::gPlate ? link::gPlate->NbCapX : 0; }
    int Rows() const override { return link::gPlate ? link::gPlate->NbCapY : 0; }

private:
    std::vector<unsigned char> image_;
};

} // namespace

std::unique_ptr<LiveSource> MakePlateSource() { return std::make_unique<PlateSource>(); }

LivePoint CentreOfPressure(const unsigned char* image, int columns, int rows)
{
    LivePoint p;
    double sum[3] = {}, sx[3] = {}, sy[3] = {};
    for (int r = 0; r < rows; ++r)
        for (int c = 0; c < columns; ++c) {
            const double v = image[r * columns + c];
            if (v < lib::gNoiseThreshold || v == 0)
                continue;
            // With an odd count the middle column goes to the right half: of 5 columns, 0 and 1
            // are left.
            const int half = c < columns / 2 ? 1 : 2;
            for (int part : {0, half}) {
                sum[part] += v;
                sx[part] += v * c;
                sy[part] += v * r;
            }
        }
    // Weighted mean: 10 in column 1 and 30 in column 3 give (10 + 90) / 40 = 2.5. An unloaded part
    // stays invalid, which avoids a division by zero.
    const auto centre = [&](int part, bool& valid, double& x, double& y) {
        valid = sum[part] > 0;
        if (valid) {
            x = sx[part] / sum[part];
            y = sy[part] / sum[part];
        }
    };
    centre(0, p.valid, p.x, p.y);
    centre(1, p.leftValid, p.lx, p.ly);
    centre(2, p.rightValid, p.rx, p.ry);
    return p;
}

bool AlarmRaised(float value, float high, float low)
{
    // `low` is a positive size: with low 1, -1.5 raises the alarm and -1 does not.
    return (high != 0 && value > high) || (low != 0 && value < -low);
}

int ScansForSpeed(int position) { return 40 - std::clamp(position, 1, 40) + 1; }

void AxisRange(int p, double* minimum, double* maximum, double* step)
{
    *minimum = -p * 0.5;
    *maximum = p * 0.5;
    *step = p > 3 ? 0.5 : 0.1;
}

LiveWarning WarningFor(QPoint pixel, const QRect& limits)
{
    // Sideways tests come first, so a pixel beyond a corner reports Left or Right.
    if (pixel.x() < limits.left())
        return LiveWarning::Left;
    if (pixel.x() > limits.right())
        return LiveWarning::Right;
    if (pixel.y() < limits.top())
        return LiveWarning::Up;
    if (pixel.y() > limits.bottom())
        return LiveWarning::Down;
    return LiveWarning::None;
}

QPoint LivePixel(double x, double y, int width, int height, int columns, int rows)
{
    if (columns <= 0 || rows <= 0)
        return {};
    const double cx = double(width) / columns, cy = double(height) / rows;
    // Half a cell is added to hit the sensor's middle: 400 pixels over 40 columns put column 0 at
    // 5.
    return {int(std::lround(x * cx + cx / 2)), int(std::lround(y * cy + cy / 2))};
}

} // namespace norv::posturo
