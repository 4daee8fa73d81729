// SumSides' vector loop, included once per instruction set by sidesums.cpp inside that set's
// namespace and target region, after the set's `Lanes` (hence no guard and no includes of its
// own). `Lanes` gives a vector `V` of `N` bytes and the few byte operations the loop needs.

struct LaneSums {
    Lanes::V Load[2], Highest[2];
    std::int64_t Cells[2] = {};
};

// Whole vectors of [i, end) into `sums`, up to the first that holds a loaded cell of unknown side:
// its index is returned and those cells' bits left in `unknown`. Kept out of line, away from the
// call that finds sides, so that the sums stay in registers.
[[gnu::noinline]] std::size_t RunLanes(const std::uint8_t* image, const std::int8_t* side, std::size_t i,
                                                  std::size_t end, Lanes::V above, LaneSums& sums, unsigned& unknown)
{
    using V = Lanes::V;
    const V zero = Lanes::Zero(), one = Lanes::Splat(1);
    V load1 = sums.Load[0], load2 = sums.Load[1], high1 = sums.Highest[0], high2 = sums.Highest[1];
    std::int64_t cells1 = sums.Cells[0], cells2 = sums.Cells[1];
    unknown = 0;
    for (; i + Lanes::N <= end; i += Lanes::N) {
        const V v = Lanes::Load(image + i);
        const V loaded = Lanes::Equal(Lanes::Max(v, above), v);
        const unsigned loadedBits = Lanes::Bits(loaded);
        if (loadedBits == 0)
            continue;
        const V s = Lanes::Load(side + i);
        if (const unsigned u = loadedBits & Lanes::Bits(Lanes::Equal(s, zero))) {
            unknown = u;
            break;
        }
        const V first = Lanes::And(loaded, Lanes::Equal(s, one));
        const V second = Lanes::AndNot(first, loaded);
        const V v1 = Lanes::And(v, first), v2 = Lanes::And(v, second);
        load1 = Lanes::AddSums(load1, v1);
        load2 = Lanes::AddSums(load2, v2);
        high1 = Lanes::Max(high1, v1);
        high2 = Lanes::Max(high2, v2);
        const int n1 = __builtin_popcount(Lanes::Bits(first));
        cells1 += n1;
        cells2 += __builtin_popcount(loadedBits) - n1;
    }
    sums.Load[0] = load1;
    sums.Load[1] = load2;
    sums.Highest[0] = high1;
    sums.Highest[1] = high2;
    sums.Cells[0] = cells1;
    sums.Cells[1] = cells2;
    return i;
}

// The whole vectors of [begin, end) into `out`; the index of the cells left after them is returned.
std::size_t Sum(const std::uint8_t* image, std::size_t begin, std::size_t end, std::uint8_t threshold,
                FootSides& sides, SideSums& out)
{
    const std::int8_t* side = sides.Sides();
    LaneSums sums;
    sums.Load[0] = sums.Load[1] = sums.Highest[0] = sums.Highest[1] = Lanes::Zero();
    const Lanes::V above = Lanes::Splat(std::uint8_t(threshold + 1));
    std::size_t i = begin;
    for (;;) {
        unsigned unknown = 0;
        i = RunLanes(image, side, i, end, above, sums, unknown);
        if (unknown == 0)
            break;
        sides.FindSides(i, unknown);
    }
    for (int z = 0; z < 2; ++z) {
        out.Cells[z] = sums.Cells[z];
        out.Load[z] = Lanes::Total(sums.Load[z]);
        out.Highest[z] = Lanes::Highest(sums.Highest[z]);
    }
    return i;
}
