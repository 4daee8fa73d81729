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

private:
    std::vector<std::pair<int, int>>& parts_;
    int from_ = 0;
    int to_ = -1;
};

// Every cell covers the same pixels around its centre, in its pen's colour: a cell inside the line
// is one stamp.
__attribute__((always_inline)) inline void SameCells(const CellLineJob& j)
{
    const std::uint8_t* const values = j.values;
    const int* const xs = j.xs;
    const QRgb* const pens = j.pens;
    QRgb* const line = j.line;
    const int last = j.width - 1;
    const int l = j.uniform.l;
    const int n = j.uniform.r - l + 1;
    const Stamp stamp(n);
    Cover cover(*j.covered);
    ForLoaded(values, j.count, j.step, j.threshold, [&](int i) __attribute__((always_inline)) {
        const int x = xs[i] + l;
        const int from = std::max(x, 0);
        const int to = std::min(x + n - 1, last);
        if (from > to)
            return;
        const QRgb pen = pens[values[i]];
        if (to - from + 1 == n)
            stamp.At(line + from, pen);
        else
            Span(line, from, to, pen);
        cover.Add(from, to);
    });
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
    int coverFrom = 0, coverTo = -1;
    const auto cell = [&](int i) __attribute__((always_inline)) {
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
        // Cells in a row mostly touch the one before: their cover grows in one piece.
        if (from <= coverTo + 1 && to >= coverFrom - 1) {
            coverFrom = std::min(coverFrom, from);
            coverTo = std::max(coverTo, to);
        } else {
            if (coverFrom <= coverTo)
                j.covered->emplace_back(coverFrom, coverTo);
            coverFrom = from;
            coverTo = to;
        }
    };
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
    if (coverFrom <= coverTo)
        j.covered->emplace_back(coverFrom, coverTo);
}

void Cells(const CellLineJob& j)
{
    if (j.isUniform && !j.outlined)
        SameCells(j);
    else if (j.isUniform)
        j.outlined ? CellsOf<true, true>(j) : CellsOf<true, false>(j);
    else
        j.outlined ? CellsOf<false, true>(j) : CellsOf<false, false>(j);
}
