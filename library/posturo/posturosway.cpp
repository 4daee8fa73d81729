/*
 * Reads and writes the x/y pairs of a packed series and derives the centre of gravity from the
 * centre of pressure. CalcSway solves q - lambda * q'' = p for each axis, where p is the pressure
 * and q the gravity position. It works in overlapping blocks that share one factorised matrix, and
 * each block starts from a value carried over from the previous one. The result goes into a buffer
 * with the same layout as the input.
 */
#include "posturosway.h"

#include <QtEndian>
#include <cmath>
#include <vector>

namespace norv::posturo {

// Does no bounds check: i must be below the layout's sample count. Values are stored
// little-endian, x first and y four bytes later, whatever the host's byte order.
void ReadPair(const QByteArray& series, const SampleLayout& layout, qsizetype i, float* x, float* y)
{
    const qsizetype at = layout.PairOffset(i);
    *x = qFromLittleEndian<float>(series.constData() + at);
    *y = qFromLittleEndian<float>(series.constData() + at + 4);
}

void WritePair(QByteArray& series, const SampleLayout& layout, qsizetype i, float x, float y)
{
    const qsizetype at = layout.PairOffset(i);
    // data() detaches a shared QByteArray first, so other copies of the series keep their values.
    qToLittleEndian(x, series.data() + at);
    qToLittleEndian(y, series.data() + at + 4);
}

namespace {

// The tridiagonal system of one block, factorised once (Thomas' elimination) and solved for every
// block: the same result as multiplying by the inverse matrix, without forming it.
class BlockSolver {
public:
    // size must be at least 1. There is no pivoting: CalcSway's matrix has a diagonal larger than
    // its two neighbours together, so denom cannot reach 0.
    BlockSolver(int size, double diagonal, double side) : side_(side), c_(std::size_t(size)), m_(std::size_t(size))
    {
        double prev = 0;
        for (int i = 0; i < size; ++i) {
            const double denom = diagonal - (i > 0 ? side * prev : 0);
            m_[std::size_t(i)] = 1 / denom;
            prev = side * m_[std::size_t(i)];
            c_[std::size_t(i)] = prev;
        }
    }
    // out[i] for i in the block, from the right-hand side rhs[i].
    void Solve(const double* rhs, double* out) const
    {
        const std::size_t n = c_.size();
        // Elimination downwards, then substitution upwards. rhs is left untouched, so one solver
        // serves both axes and every block.
        for (std::size_t i = 0; i < n; ++i)
            out[i] = (rhs[i] - (i > 0 ? side_ * out[i - 1] : 0)) * m_[i];
        for (std::size_t i = n - 1; i-- > 0;)
            out[i] -= c_[i] * out[i + 1];
    }

private:
    double side_;
    // Upper diagonal after elimination.
    std::vector<double> c_;
    // Reciprocals of the pivots.
    std::vector<double> m_;
};

} // namespace

bool CalcSway(const QByteArray& series, QByteArray& curves, const SampleLayout& layout, double height, int frequency)
{
    const qsizetype n = layout.SampleCount(series);
    const qsizetype f = frequency;
    // More than 6 * f samples are needed because 3 * f at each end are replaced below. A failed
    // check leaves curves unchanged.
    if (n == 0 || f <= 0 || height <= 0 || n <= 6 * f || curves.size() < n * layout.SampleBytes()
        || layout.PairOffset(0) + 8 > layout.SampleBytes())
        return false;

    // The centre of pressure about its mean, in the series' own unit.
    std::vector<double> px(static_cast<std::size_t>(n)), py(static_cast<std::size_t>(n));
    // The solver takes values beyond a block as 0, so the series is centred first and the mean
    // added back on writing.
    double mx = 0, my = 0;
    for (qsizetype i = 0; i < n; ++i) {
        float x, y;
        ReadPair(series, layout, i, &x, &y);
        px[std::size_t(i)] = x;
        py[std::size_t(i)] = y;
        mx += x;
        my += y;
    }
    mx /= double(n);
    my /= double(n);
    for (qsizetype i = 0; i < n; ++i) {
        px[std::size_t(i)] -= mx;
        py[std::size_t(i)] -= my;
    }

    // In seconds squared for a height in metres: 1.75 m gives about 0.118, so omega below is about
    // 2.92 per second.
    const double lambda = 0.659 * height / 9.80665;
    qsizetype u = 10 * f;
    // Blocks last 10 s. A series shorter than 12 s is solved as a single block.
    if (u + 2 * f > n)
        u = n;
    // lambda times the second difference at f samples per second; this puts 1 + 2 * f2l on the
    // diagonal and -f2l beside it.
    const double f2l = double(f) * double(f) * lambda;
    const BlockSolver solver(int(u), 1 + 2 * f2l, -f2l);
    const double omega = std::sqrt(1 / lambda);
    std::vector<double> decay(static_cast<std::size_t>(u));
    // How the influence of the value just before a block fades. k + 1 because the block's first
    // sample is already one step away from it.
    for (qsizetype k = 0; k < u; ++k)
        decay[std::size_t(k)] = std::exp(-omega * double(k + 1) / double(f));

    std::vector<double> qx(static_cast<std::size_t>(n)), qy(static_cast<std::size_t>(n));
    // Solves with 0 before the block, then adds the carried value's decaying share, which joins
    // the block to the samples before it.
    const auto block = [&](qsizetype s, double carryX, double carryY) {
        solver.Solve(px.data() + s, qx.data() + s);
        solver.Solve(py.data() + s, qy.data() + s);
        for (qsizetype r = 0; r < u; ++r) {
            qx[std::size_t(s + r)] += carryX * decay[std::size_t(r)];
            qy[std::size_t(s + r)] += carryY * decay[std::size_t(r)];
        }
    };
    double carryX = 0, carryY = 0;
    // Blocks advance by 5 s, so each overwrites the second half of the one before, where the
    // assumed 0 beyond its end distorts most. The carry is the last sample that is kept.
    for (qsizetype s = 0; s + u - 1 <= n - 1; s += 5 * f) {
        block(s, carryX, carryY);
        carryX = qx[std::size_t(s + 5 * f - 1)];
        carryY = qy[std::size_t(s + 5 * f - 1)];
    }
    // Solves one more block flush with the end, covering the samples the steps did not reach: with
    // n = 1250 and f = 40 the loop stops at 1199 and this block starts at 850.
    const qsizetype base = n - u;
    block(base, base > 0 ? qx[std::size_t(base - 1)] : 0, base > 0 ? qy[std::size_t(base - 1)] : 0);

    const qsizetype held = 3 * f;
    for (qsizetype j = 0; j < n; ++j) {
        // The first and last 3 s repeat the nearest inner value, hiding the effect of the assumed
        // zeros at the ends. With n = 1200 and f = 40, samples 0 to 119 take sample 120, and those
        // from 1080 on take 1079.
        const qsizetype from = j < held ? held : j >= n - held ? n - held - 1 : j;
        WritePair(curves, layout, j, float(mx + qx[std::size_t(from)]), float(my + qy[std::size_t(from)]));
    }
    return true;
}

} // namespace norv::posturo
