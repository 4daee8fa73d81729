// The foot axis of a step and its gait line, both read on the walk's recorded images.
#include "library/walkway/luresults.h"

#include <cmath>
#include <algorithm>
#include <numbers>

namespace norv::walkway {

namespace {

constexpr int kAngleSteps = 3;          // the foot angle is taken on steps 0..2
constexpr int kGaitLineBackFill = 10;   // the first columns take the centre seen further on

// Midpoint of the first run of loaded columns in `row` over first..last. A run that reaches the
// end of the half, or that starts at column 0, ends at -1; a row without load gives -1 for both.
int RunMidpoint(const std::uint8_t* image, int width, int row, int first, int last)
{
    int e = -1, d = -1;
    for (int c = first; c <= last; ++c)
        if (image[row * width + c] != 0) {
            e = c;
            break;
        }
    if (e > 0)
        for (int c = e + 1; c <= last; ++c)
            if (image[row * width + c] == 0) {
                d = c;
                break;
            }
    return e + (d - e) / 2;
}

} // namespace

std::int32_t TLuResults::CalcFootAngle(int step, float& slope, float& intercept, float& angle) const
{
    if (step < 0 || step >= kAngleSteps || step >= StepCount || !Walk.images)
        return -1;
    const int A = StepFirstCol[step], B = StepLastCol[step];
    const int w = Walk.plate.nbCapX, h = Walk.plate.nbCapY;
    if (A < 0 || B < 0 || B >= w || B < A)
        return -1;
    const std::uint8_t* m = Walk.MaxImage();
    const int half = (B - A) / 2;
    auto sum = [&](int row, int c0, int c1) {
        int total = 0;
        for (int c = c0; c <= c1; ++c)
            total += m[row * w + c];
        return total;
    };
    auto rear = [&](int row) { return sum(row, A, A + half) != 0; };
    auto front = [&](int row) { return sum(row, A + half, B) != 0; };
    int r1 = -1, r2 = -1;
    int R1 = 0, R2 = 0;
    if (FootOfStep(step) == kFootLeft) {
        for (int r = h - 1; r >= 1 && r1 < 0; --r)
            if (rear(r))
                r1 = r;
        for (int r = r1 - 1; r1 > 0 && r >= 1 && r2 < 0; --r)
            if (front(r))
                r2 = r;
        if (r1 <= 1 || r2 <= 1)
            return -1;
        R1 = r1 - 2;
        R2 = r2 - 2;
    } else {
        for (int r = 0; r < h && r1 < 0; ++r)
            if (rear(r))
                r1 = r;
        for (int r = r1 + 1; r1 >= 0 && r < h && r2 < 0; ++r)
            if (front(r))
                r2 = r;
        if (r1 < 0 || r2 < 0 || r1 == h - 1 || r2 == h - 1)
            return -1;
        R1 = r1;
        R2 = r2;
    }
    const int g = RunMidpoint(m, w, R1, A, A + half);
    const int v = RunMidpoint(m, w, R2, A + half, B);
    const float a = v != g ? float(R2 - R1) / float(v - g) : float(R2 - R1) * 1000.f;
    const float b = float(R1) - float(g) * a;
    const double mid = h * 0.5;
    const double X = a != 0 ? RoundEven((mid - b) / a) : 1;
    const double Y = RoundEven(X * a + b);
    const double F = A - X, G = RoundEven(A * a + b) - Y;
    const double H = B - X, I = RoundEven(mid) - Y;
    if (F > 192 || H > 192 || G > 64 || I > 64)
        return -1;
    const double K = std::sqrt(F * F + G * G) * std::sqrt(H * H + I * I);
    if (K == 0)
        return -1;
    const double M = (F * H + G * I) / K;
    double degrees = std::abs(M) <= 0.00001 ? 90.0
                                            : std::atan(std::sqrt(std::max(0.0, 1 - M * M)) / M) * 180 / std::numbers::pi;
    if (Y < 0)
        degrees = -degrees;
    slope = a;
    intercept = b;
    angle = float(degrees);
    return 1;
}

std::int32_t TLuResults::ExtractGaitLine(int step, std::vector<float>& line) const
{
    if (step < 0 || step >= StepCount || StepFirstImage[step] < 0
        || StepFirstImage[step] >= int(ImageResults.size()))
        return -1;
    // The back-fill reads one entry past the first columns it fills: a shorter line has none to give.
    if (int(line.size()) < kGaitLineBackFill + 2)
        return -1;
    const int A = StepFirstCol[step];
    const StepCop& start = ImageResults[std::size_t(StepFirstImage[step])].Cop[std::size_t(step)];
    if (!start.Valid || A > start.X)
        return -1;
    const float offset = step == 0 ? 0.f : 0.6f;
    const int last = std::min<int>(StepEndImage[step], int(ImageResults.size()) - 1);
    for (int p = StepFirstImage[step]; p <= last; ++p) {
        const StepCop& cop = ImageResults[std::size_t(p)].Cop[std::size_t(step)];
        if (!cop.Valid)
            continue;
        const int i = int(RoundEven(cop.X)) - A;
        if (i >= 0 && i < int(line.size()) && line[std::size_t(i)] < 0)
            line[std::size_t(i)] = cop.Y - offset;
    }
    for (int n = kGaitLineBackFill; n >= 0; --n)
        if (line[std::size_t(n)] < 0)
            line[std::size_t(n)] = line[std::size_t(n) + 1];
    const int end = std::min<int>(StepLastCol[step] - A, int(line.size()) - 1);
    for (int i = 1; i <= end; ++i)
        if (line[std::size_t(i)] < 0)
            line[std::size_t(i)] = line[std::size_t(i) - 1];
    return 1;
}

} // namespace norv::walkway
