// Resample2x's kernel, included once per instruction set by imageutils.cpp inside that set's
// namespace and target region, after the set's `Floats`, `Doubles` and `kHasFma` (hence no guard
// and no includes of its own). `Floats` and `Doubles` give a vector type `V` of `kCount` lanes
// (GCC vectors, so arithmetic is written with operators), `Widen` (kCount bytes to a vector),
// `Round` (`kGroup` vectors to the nearest integers, ties to even, as bytes, 0 at or below the
// threshold) and, for floats, `Fma`.
//
// Output column x sits at x (2w - 1) / 4w in the source: with x = 2k it takes (k - 1, k) with
// weights (2k, 4w - 2k) / 4w, with x = 2k + 1 it takes (k, k + 1) with weights
// (2w + 2k + 1, 2w - 2k - 1) / 4w; rows likewise over 4h. Each cell is thus exactly V / 16wh for
// an integer V <= 255 * 16wh, and every form below computes V (or V scaled by a power of two)
// without error, so only its last step can round.

enum class Exactness {
    // 4w and 4h are powers of two: weights carry 1 / 4w and 1 / 4h exactly, the result needs no
    // division.
    Scaled,
    // Integer V in floats (V < 2^24), divided by 16wh < 2^16 as V * hi + V * lo in one fused
    // step: exact halves stay exact, other values (at least 1 / 32wh from a half) stay on their
    // side of it.
    SplitReciprocal,
    // Integer V in doubles times 1 / 16wh (error below 2^-43), then moved to the nearest multiple
    // of 2^-40: exact halves come back onto the half and other values stay on their side (for
    // images under 2^35 cells).
    Snapped,
};

template <class Ops, int... I>
__attribute__((always_inline)) inline void ZipStore(typename Ops::V e, typename Ops::V o, typename Ops::T* out,
                                                    std::integer_sequence<int, I...>)
{
    constexpr int n = Ops::kCount;
    const typename Ops::V lo = __builtin_shufflevector(e, o, (I % 2 ? n + I / 2 : I / 2)...);
    const typename Ops::V hi = __builtin_shufflevector(e, o, (I % 2 ? n + n / 2 + I / 2 : n / 2 + I / 2)...);
    std::memcpy(out, &lo, sizeof lo);
    std::memcpy(out + n, &hi, sizeof hi);
}

// The first `size` bytes of a group, at the end of a row: out of the loop's way.
template <class Bytes>
__attribute__((noinline)) void StoreTail(std::uint8_t* out, Bytes b, std::size_t size)
{
    std::memcpy(out, &b, size);
}

// 0, 1, 2 ... in the lanes.
template <class Ops, int... I>
__attribute__((always_inline)) inline typename Ops::V Iota(std::integer_sequence<int, I...>)
{
    return typename Ops::V{typename Ops::T(I)...};
}

template <class Ops>
__attribute__((always_inline)) inline typename Ops::V Load(const typename Ops::T* p)
{
    typename Ops::V v;
    std::memcpy(&v, p, sizeof v);
    return v;
}

template <class Ops, Exactness kExactness>
void Upsample(const std::uint8_t* src, std::uint8_t* dst, int w, int h, std::uint8_t threshold)
{
    using T = typename Ops::T;
    using V = typename Ops::V;
    using Bytes = typename Ops::Bytes;
    constexpr int n = Ops::kCount;
    constexpr int g = Ops::kGroup;      // vectors rounded into bytes together
    constexpr int kGroupCells = g * n;  // output cells per group
    constexpr bool kScaled = kExactness == Exactness::Scaled;
    // Each interpolated row is kept in T: the two rows an output row needs and the weights of the
    // block stay in the first-level cache whatever the width.
    constexpr int kBlock = 256;
    // Each stage reads what the one before wrote a step earlier, never the stores just made, which
    // the processor could not hand on to loads that straddle them.
    alignas(64) T rows[2][kBlock + 2 * n];
    static_assert(kGroupCells / 2 <= kBlock);
    alignas(64) T weightA[kBlock], weightB[kBlock], weightC[kBlock], weightD[kBlock];
    alignas(64) T lines[3][2 * kBlock];
    const double dx = 4.0 * w, dy = 4.0 * h, d = dx * dy;
    const T scaleX = kScaled ? T(1 / dx) : T(1);
    const T scaleY = kScaled ? T(1 / dy) : T(1);
    const T rowWeight = kScaled ? T(1) : T(dy); // the lower row's weight plus the upper one's
    const T reciprocal = T(1 / d);
    const T reciprocalLow = T(1 / d - double(reciprocal));
    [[maybe_unused]] constexpr T kSnapShift = 4096; // sums in 2^12 .. 2^13 are multiples of 2^-40
    const std::size_t w2 = std::size_t(2) * w;

    // The exact value's last step, before rounding.
    auto finish = [&](V v) __attribute__((always_inline)) {
        if constexpr (kExactness == Exactness::SplitReciprocal)
            v = Ops::Fma(v, reciprocal, v * reciprocalLow);
        if constexpr (kExactness == Exactness::Snapped)
            v = ((v * reciprocal) + kSnapShift) - kSnapShift;
        return v;
    };

    for (int kb = 0; kb < w; kb += kBlock) {
        const int count = std::min(kBlock, w - kb);
        // Every group lies within the row's cells (see emitRows), unless the row is narrower than
        // a group: whole vectors of source columns over both.
        const int columns = std::max(count, kGroupCells / 2);
        const int vectors = (columns + n - 1) / n;
        for (int i = 0; i < vectors * n; i += n) {
            const V twiceK = (Iota<Ops>(std::make_integer_sequence<int, n>()) + T(kb + i)) * T(2);
            const V a = twiceK * scaleX, b = (T(4 * w) - twiceK) * scaleX;
            const V c = (T(2 * w + 1) + twiceK) * scaleX, e = (T(2 * w - 1) - twiceK) * scaleX;
            std::memcpy(weightA + i, &a, sizeof a);
            std::memcpy(weightB + i, &b, sizeof b);
            std::memcpy(weightC + i, &c, sizeof c);
            std::memcpy(weightD + i, &e, sizeof e);
        }
        // Source row r as T into rows[r % 2]: rows[.][i] is source column kb - 1 + i, 0 outside
        // the image.
        for (T* row : rows)
            std::memset(row, 0, sizeof(T) * std::size_t(vectors * n + n));
        auto widenRow = [&](int r) __attribute__((always_inline)) {
            const std::uint8_t* s = src + std::size_t(r) * w + kb;
            T* row = rows[r % 2];
            int i = 0;
            for (; i + n <= count; i += n) {
                const V v = Ops::Widen(s + i);
                std::memcpy(row + 1 + i, &v, sizeof v);
            }
            for (; i < count; ++i)
                row[1 + i] = s[i];
            row[0] = kb > 0 ? s[-1] : 0;
            row[count + 1] = kb + count < w ? s[count] : 0;
        };
        // Source row r interpolated across into lines[r % 3].
        auto interpolateRow = [&](int r) __attribute__((always_inline)) {
            const T* row = rows[r % 2];
            T* line = lines[r % 3];
            for (int j = 0; j < vectors * n; j += n) {
                const V left = Load<Ops>(row + j), middle = Load<Ops>(row + j + 1), right = Load<Ops>(row + j + 2);
                const V even = left * Load<Ops>(weightA + j) + middle * Load<Ops>(weightB + j);
                const V odd = middle * Load<Ops>(weightC + j) + right * Load<Ops>(weightD + j);
                ZipStore<Ops>(even, odd, line + 2 * j, std::make_integer_sequence<int, n>());
            }
        };
        // Output rows from the interpolated source rows a (above) and b: the lower row's weight
        // plus the upper one's is 4h, so a cell is b * 4h + (a - b) * (the upper row's weight).
        const std::size_t bytes = std::size_t(2 * count - (kb + count == w ? 1 : 0)); // last column left alone
        auto emitRows = [&](const T* a, const T* b, int y, int weight, auto second, int weight2)
                            __attribute__((always_inline)) {
            const T first = T(weight) * scaleY, next = T(weight2) * scaleY;
            std::uint8_t* out = dst + std::size_t(y) * w2 + 2 * kb;
            // `used` vectors from cell j on (the rest of the group repeats them), their bytes stored
            // up to the row's end.
            auto emitGroup = [&](std::size_t j, auto used) __attribute__((always_inline)) {
                V v1[g], v2[g];
#pragma GCC unroll 4
                for (int k = 0; k < g; ++k) {
                    if (k >= used) {
                        v1[k] = v1[k - used];
                        if constexpr (second)
                            v2[k] = v2[k - used];
                        continue;
                    }
                    const V vb = Load<Ops>(b + j + k * n);
                    const V diff = Load<Ops>(a + j + k * n) - vb;
                    const V base = kScaled ? vb : vb * rowWeight;
                    v1[k] = finish(base + diff * first);
                    if constexpr (second)
                        v2[k] = finish(base + diff * next);
                }
                const Bytes r1 = Ops::Round(v1, threshold);
                Bytes r2{};
                if constexpr (second)
                    r2 = Ops::Round(v2, threshold);
                constexpr std::size_t kStored = sizeof(Bytes) / g * used;
                if (j + kStored <= bytes) {
                    std::memcpy(out + j, &r1, kStored);
                    if constexpr (second)
                        std::memcpy(out + w2 + j, &r2, kStored);
                } else {
                    StoreTail(out + j, r1, bytes - j);
                    if constexpr (second)
                        StoreTail(out + w2 + j, r2, bytes - j);
                }
            };
            if (bytes < kGroupCells) {
                emitGroup(0, std::integral_constant<int, g>());
                return;
            }
            // The row's last group ends at its end, over part of the one before it, so that no
            // store is partial; when half a group is enough, only half is computed.
            std::size_t j = 0;
            for (; j + kGroupCells <= bytes; j += kGroupCells)
                emitGroup(j, std::integral_constant<int, g>());
            if (j == bytes)
                return;
            if constexpr (g % 2 == 0)
                if (bytes - j <= kGroupCells / 2) {
                    emitGroup(bytes - kGroupCells / 2, std::integral_constant<int, g / 2>());
                    return;
                }
            emitGroup(bytes - kGroupCells, std::integral_constant<int, g>());
        };
        // Output row 0 comes from source row 0 alone, rows 2j + 1 and 2j + 2 from rows j and j + 1.
        auto emitPair = [&](int j) __attribute__((always_inline)) {
            emitRows(lines[j % 3], lines[(j + 1) % 3], 2 * j + 1, 2 * h + 2 * j + 1, std::true_type(), 2 * j + 2);
        };
        widenRow(0);
        for (int r = 0; r < h; ++r) {
            if (r + 1 < h)
                widenRow(r + 1);
            interpolateRow(r);
            if (r == 1)
                emitRows(lines[0], lines[0], 0, 0, std::false_type(), 0);
            if (r >= 2)
                emitPair(r - 2);
        }
        emitPair(h - 2);
    }
}

inline bool PowerOfTwo(std::int64_t v)
{
    return v > 0 && (v & (v - 1)) == 0;
}

inline void Resample(const std::uint8_t* src, std::uint8_t* dst, int w, int h, std::uint8_t threshold)
{
    const std::int64_t d = 16 * std::int64_t(w) * h;
    if (PowerOfTwo(d))
        d <= (1 << 16) ? Upsample<Floats, Exactness::Scaled>(src, dst, w, h, threshold)
                       : Upsample<Doubles, Exactness::Scaled>(src, dst, w, h, threshold);
    else if (kHasFma && d < (1 << 16))
        Upsample<Floats, Exactness::SplitReciprocal>(src, dst, w, h, threshold);
    else
        Upsample<Doubles, Exactness::Snapped>(src, dst, w, h, threshold);
}
