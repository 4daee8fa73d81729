// The cells of one pixel line, included once per instruction set by drawcells.cpp inside that set's
// namespace and target region, after the set's `Span` (pixels from..to of a line, from <= to, set
// to one colour), `Stamp` (n pixels from a place set to one colour, n fixed) and `Loaded` (bit k
// set when value k of 64 is at or above the threshold): hence no guard and no includes of its own.
//
// Only the loaded cells are visited, from the bits of their mask, so that empty runs and the edges
// of a footprint cost no mispredicted branch per cell.

// Calls cell(i) for every loaded cell i, in order.
template <class Cell>
__attribute__((always_inline)) inline void ForLoaded(const std::uint8_t* values, int count, int step,
                                                     std::uint8_t threshold, Cell cell)
{
    if (step == 1) {
        int i = 0;
        for (; i + 64 <= count; i += 64)
            for (std::uint64_t m = Loaded(values + i, threshold); m != 0; m &= m - 1)
                cell(i + __builtin_ctzll(m));
        for (; i < count; ++i)
            if (values[i] >= threshold)
                cell(i);
    } else {
        for (int i = 0; i < count; i += step)
            if (values[i] >= threshold)
                cell(i);
    }
}

// Cells in a row mostly touch the one before: their cover grows in one piece.
class Cover {
public:
    explicit Cover(std::vector<std::pair<int, int>>& parts) : parts_(parts) {}
    __attribute__((always_inline)) void Add(int from, int to)
    {
        if (from <= to_ + 1 && to >= from_ - 1) {
            from_ = std::min(from_, from);
            to_ = std::max(to_, to);
        } else {
            if (from_ <= to_)
                parts_.emplace_back(from_, to_);
            from_ = from;
            to_ = to;
        }
    }
    void End()
    {
        if (from_ <= to_)
            parts_.emplace_back(from_, to_);
    }
    // Whether a cell from..to starts at or after the cover and ends at or past it (or the cover is
    // empty), as the first of a run for AddRun.
    bool LeadsOn(int from, int to) const { return from_ > to_ || (from >= from_ && to >= to_); }
    // The last pixel covered.
    int Last() const { return to_; }
    // Cells x[k] .. x[k] + n - 1 for k < c, x non-decreasing and the first leading on from the
    // cover; bit k of `gaps` is set where cell k does not touch the one before it (for the first:
    // the cover).
    void AddRun(const int* x, int c, int n, std::uint32_t gaps)
    {
        for (; gaps != 0; gaps &= gaps - 1) {
            const int k = __builtin_ctz(gaps);
            const int end = k == 0 ? to_ : x[k - 1] + n - 1;
            if (from_ <= end)
                parts_.emplace_back(from_, end);
            from_ = x[k];
        }
        to_ = x[c - 1] + n - 1;
    }

private:
    std::vector<std::pair<int, int>>& parts_;
    int from_ = 0;
    int to_ = -1;
};

// A line whose cells all cover l .. l + n - 1 around their centre, in their pen's colour. The job's
// fields are copied here: with stores into the line the compiler would read the job again for
// every cell.
struct SameLine {
    explicit SameLine(const CellLineJob& j)
        : values(j.values), xs(j.xs), pens(j.pens), line(j.line), width(j.width), l(j.uniform.l),
          n(j.uniform.r - j.uniform.l + 1), stamp(n)
    {
    }
    // Cell i, a stamp when it lies inside the line.
    __attribute__((always_inline)) void Cell(int i, Cover& cover) const
    {
        const int x = xs[i] + l;
        const QRgb pen = pens[values[i]];
        if (x >= 0 && x <= width - n) {
            stamp.At(line + x, pen);
            cover.Add(x, x + n - 1);
            return;
        }
        // Over an edge of the picture.
        const int from = std::max(x, 0);
        const int to = std::min(x + n - 1, width - 1);
        if (from > to)
            return;
        Span(line, from, to, pen);
        cover.Add(from, to);
    }

    const std::uint8_t* values;
    const int* xs;
    const QRgb* pens;
    QRgb* line;
    int width;
    int l;
    int n;
    Stamp stamp;
};

__attribute__((always_inline)) inline void SameCells(const CellLineJob& j)
{
    const SameLine same(j);
    Cover cover(*j.covered);
    ForLoaded(j.values, j.count, j.step, j.threshold,
              [&](int i) __attribute__((always_inline)) { same.Cell(i, cover); });
    cover.End();
}

template <bool kUniform, bool kOutlined>
__attribute__((always_inline)) inline void CellsOf(const CellLineJob& j)
{
    // Everything in locals: the stores into the line would otherwise make the compiler read the
    // job again for every cell.
    const std::uint8_t* const values = j.values;
    const int* const xs = j.xs;
    const std::uint8_t* const entries = j.entries;
    const std::uint8_t* const distinct = j.distinct;
    const ShapeLine* const shapeLines = j.shapeLines;
    const QRgb* const pens = j.pens;
    const QRgb* const brushes = j.brushes;
    const ShapeLine uniform = j.uniform;
    QRgb* const line = j.line;
    const int last = j.width - 1;
    const int count = j.count;
    const int step = j.step;
    const std::uint8_t threshold = j.threshold;
    Cover cover(*j.covered);
    ForLoaded(values, count, step, threshold, [&](int i) __attribute__((always_inline)) {
        const std::uint8_t v = values[i];
        const ShapeLine l = kUniform ? uniform : shapeLines[distinct[entries[v]]];
        const int x = xs[i];
        const int from = std::max(x + l.l, 0);
        const int to = std::min(x + l.r, last);
        if (from > to)
            return;
        const QRgb pen = pens[v];
        Span(line, from, to, pen);
        if (kOutlined && brushes[v] != pen) {
            const int inFrom = std::max(x + l.il, 0);
            const int inTo = std::min(x + l.ir, last);
            if (inFrom <= inTo)
                Span(line, inFrom, inTo, brushes[v]);
        }
        cover.Add(from, to);
    });
    cover.End();
}

// Every kind of line; `same` draws those whose cells all cover the same pixels in one colour.
template <class Same>
__attribute__((always_inline)) inline void CellsWith(const CellLineJob& j, Same same)
{
    if (j.isUniform && !j.outlined)
        same(j);
    else if (j.isUniform)
        j.outlined ? CellsOf<true, true>(j) : CellsOf<true, false>(j);
    else
        j.outlined ? CellsOf<false, true>(j) : CellsOf<false, false>(j);
}
