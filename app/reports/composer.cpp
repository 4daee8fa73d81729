/*
 * Keeps the model of a six-cell report page: which element covers which cells, how it is saved to
 * and loaded from an ini file, and how it is rendered. TPrints owns the elements and a table of
 * cell occupants pointing into them; Place and UnplaceSlot change both together, and the other
 * operations that alter the page go through these two. An element's id decides its catalogue
 * entry, its shape, the modes that refuse it and the painter call that draws it. RenderAll stamps
 * the measurement on the elements, then lets each placed one write to the output slot of its
 * top-left cell.
 */
#include "app/reports/composer.h"

#include "platform/ini/inifile.h"

#include <QFileInfo>
#include <QPainter>
#include <exception>

namespace norv::app {

namespace {

using P = TComposerPanel;
using S = TComposerSection;

// The position is the id: the entry at index 0 is element 1. The id ranges tested further down (7
// to 18, 27 to 62, 65 to 67) and the numbers in saved templates rely on this order, so an entry
// inserted in the middle would shift them all.
const std::array<TComposerElementInfo, kComposerElements> kCatalogue = {{
    {"Photo 1", P::Form, S::Picture},
    {"Photo 2", P::Form, S::Picture},
    {"Photo 3", P::Form, S::Picture},
    {"Photo 4", P::Form, S::Picture},
    {"Photo 5", P::Form, S::Picture},
    {"Photo 6", P::Form, S::Picture},
    {"Cartographie des pressions", P::Pizza1, S::Footprint},
    {"Isopressions", P::Pizza1, S::Footprint},
    {"Contour", P::Pizza1, S::Footprint},
    {"3D", P::Pizza1, S::Footprint},
    {"Cartographie des pressions PD", P::PiedDyn, S::Footprint},
    {"Isopressions PD", P::PiedDyn, S::Footprint},
    {"Contour PD", P::PiedDyn, S::Footprint},
    {"3D PD", P::PiedDyn, S::Footprint},
    {"Impulse PD", P::PiedDyn, S::Footprint},
    {"Temps de contact PD", P::PiedDyn, S::Footprint},
    {"Impulse PG", P::PiedDyn2, S::Footprint},
    {"Temps de contact PG", P::PiedDyn2, S::Footprint},
    {"Note patient", P::ResUnitaire, S::Note},
    {"Note examen", P::ResUnitaire, S::Note},
    {"Note mesure", P::ResUnitaire, S::Note},
    {"Résultats", P::ResUnitaire, S::Results},
    {"Note personnelle", P::Pizza2, S::Note},
    {"Note personnelle", P::Pizza2, S::Note},
    {"Résultats PD", P::ResDyn, S::Results},
    {"Résultats 2 mesures", P::Res2, S::Posturo},
    {"Stabilogramme XY", P::GraphDravo, S::Picture},
    {"Stabilogramme X", P::GraphDravo, S::Picture},
    {"Stabilogramme Y", P::GraphDravo, S::Picture},
    {"Histogramme XY", P::GraphDravo, S::Picture},
    {"Histogramme X", P::GraphDravo, S::Picture},
    {"Histogramme Y", P::GraphDravo, S::Picture},
    {"Histogramme Sectoriel", P::GraphDravo, S::Picture},
    {"FFT XY", P::GraphDravo, S::Picture},
    {"FFT X", P::GraphDravo, S::Picture},
    {"FFT Y", P::GraphDravo, S::Picture},
    {"Auto Corrélation XY", P::GraphDravo, S::Picture},
    {"Auto Corrélation X", P::GraphDravo, S::Picture},
    {"Auto Corrélation Y", P::GraphDravo, S::Picture},
    {"Inter Corrélation", P::GraphDravo, S::Picture},
    {"Rotation PG/PD", P::GraphDyn, S::Picture},
    {"Rotation PG", P::GraphDyn, S::Picture},
    {"Rotation PD", P::GraphDyn, S::Picture},
    {"Superposition PG/PD", P::GraphDyn, S::Picture},
    {"Superposition PG", P::GraphDyn, S::Picture},
    {"Superposition PD", P::GraphDyn, S::Picture},
    {"Surface PG/PD", P::GraphDyn, S::Picture},
    {"Surface PG", P::GraphDyn, S::Picture},
    {"Surface PD", P::GraphDyn, S::Picture},
    {"Pression moyenne PG/PD", P::GraphDyn, S::Picture},
    {"Pression moyenne PG", P::GraphDyn, S::Picture},
    {"Pression moyenne PD", P::GraphDyn, S::Picture},
    {"Pression maximale PG/PD", P::GraphDyn, S::Picture},
    {"Pression maximale PG", P::GraphDyn, S::Picture},
    {"Pression maximale PD", P::GraphDyn, S::Picture},
    {"Vitesse PG/PD", P::GraphDyn, S::Picture},
    {"Vitesse PG", P::GraphDyn, S::Picture},
    {"Vitesse PD", P::GraphDyn, S::Picture},
    {"Déviation XY", P::GraphPost, S::Picture},
    {"Déviation X", P::GraphPost, S::Picture},
    {"Déviation Y", P::GraphPost, S::Picture},
    {"Instabilité posturale", P::GraphPost, S::Picture},
    {"Calculs FFT", P::ResDravo, S::Fft},
    {"Résultats posturo", P::ResDravo, S::Posturo},
    {"Force PG/PD", P::GraphDyn, S::Picture},
    {"Force PG", P::GraphDyn, S::Picture},
    {"Force PD", P::GraphDyn, S::Picture},
}};

bool validSlot(int slot) { return slot >= 0 && slot < kComposerSlots; }
bool validId(int id) { return id >= 1 && id <= kComposerElements; }
bool footprint(int id) { return id >= 7 && id <= 18; }

// A chart resized to the picture it was drawn at, with a one-pixel black frame along its edges.
QImage framed(QImage picture)
{
    if (picture.isNull())
        return picture;
    // QPainter cannot draw on indexed image formats, so the picture is brought to 32 bits before
    // the frame is drawn.
    picture = picture.convertToFormat(QImage::Format_RGB32);
    QPainter p(&picture);
    p.setPen(Qt::black);
    p.setBrush(Qt::NoBrush);
    // A one-pixel pen draws the right and bottom edges at x + width and y + height, so without the
    // minus one they would fall outside the picture.
    p.drawRect(0, 0, picture.width() - 1, picture.height() - 1);
    return picture;
}

// Two charts stacked into one picture as wide as the first, the first on top.
QImage stacked(const QImage& top, const QImage& bottom)
{
    if (top.isNull() && bottom.isNull())
        return {};
    // A null image has height 0, so with no top chart the bottom one gives the width and is drawn
    // from y = 0. With both present, whatever of the bottom one is wider than the top one is cut
    // off.
    const int width = top.isNull() ? bottom.width() : top.width();
    QImage both(width, top.height() + bottom.height(), QImage::Format_RGB32);
    both.fill(Qt::white);
    QPainter p(&both);
    p.drawImage(0, 0, top);
    p.drawImage(0, top.height(), bottom);
    return both;
}

} // namespace

const TComposerElementInfo& ComposerElement(int id)
{
    // Static, because the function returns a reference that must outlive the call.
    static const TComposerElementInfo none{"", P::Form, S::Picture};
    return validId(id) ? kCatalogue[std::size_t(id - 1)] : none;
}

// Cells are numbered row by row, two to a row, so slot + 1 is the right neighbour and slot + 2 the
// cell below. A block at 2 covers 2, 3, 4 and 5. Nothing is checked here: a block at 4 would give
// 4 to 7, which callers must rule out.
std::vector<int> ShapeCells(int shape, int slot)
{
    switch (shape) {
    case 2: return {slot, slot + 1};
    case 3: return {slot, slot + 2};
    case 4: return {slot, slot + 1, slot + 2, slot + 3};
    default: return {slot};
    }
}

// A horizontal pair must start in the left column, a vertical pair in the first two rows, and a
// block must do both, which leaves 0 and 2.
bool ShapeAllowsSlot(int shape, int slot)
{
    switch (shape) {
    case 1: return validSlot(slot);
    case 2: return slot == 0 || slot == 2 || slot == 4;
    case 3: return slot >= 0 && slot <= 3;
    case 4: return slot == 0 || slot == 2;
    default: return false;
    }
}

QSize ThumbnailSize(int id)
{
    if (id == 22 || id == 23 || id == 63 || id == 64)
        return {140, 50};
    if (id == 26)
        return {70, 101};
    return {70, 50};
}

// Traced for 70 x 101: the height test gives 4, then the last test turns it into 3. 140 x 50 stops
// at 2, and 140 x 101 stays 4 because its width is not 70.
std::int16_t ShapeOfSize(QSize size)
{
    std::int16_t shape = 1;
    if (size.width() > 70)
        shape = 2;
    if (size.height() > 50)
        shape = 4;
    if (size.width() == 70 && size.height() > 50)
        shape = 3;
    return shape;
}

// Mode 3 refuses what mode 2 does and element 26 as well; among modes 0 to 3, only mode 2 accepts
// 26. An id of -1, an empty cell, is refused by no mode.
bool RefusedInMode(int mode, int id)
{
    switch (mode) {
    case 0:
    case 1: return id == 26;
    case 3:
        if (id == 26)
            return true;
        [[fallthrough]];
    case 2: return (id >= 19 && id <= 22) || id == 63 || id == 64;
    default: return false;
    }
}

QString TemplateExtension(char kind, int mode)
{
    // In these two modes the measurement kind plays no part: mode 2 gives CouRpt2 whatever the
    // letter.
    if (mode == 2 || mode == 3)
        return QStringLiteral("CouRpt%1").arg(mode);
    switch (kind) {
    case 'S': return QStringLiteral("StaRpt");
    case 'D': return QStringLiteral("DynRpt");
    case 'P': return QStringLiteral("PosRpt");
    case 'C': return QStringLiteral("CouRpt");
    default: return {};
    }
}

std::vector<int> ComposerPrintJobs(int mode, const PrintSlots& loaded)
{
    if (mode != 1)
        return {1};
    std::vector<int> jobs;
    if (loaded.current().type == 'D') {
        // Pair 1 is slots 1 and 2, pair 2 is slots 3 and 4, and one loaded slot is enough for its
        // pair. With only slot 3 loaded the result is {2}.
        for (int pair = 1; pair <= 2; ++pair)
            if (loaded.used(2 * pair - 1) || loaded.used(2 * pair))
                jobs.push_back(pair);
        return jobs;
    }
    for (int s = 1; s <= 4; ++s)
        if (loaded.used(s))
            jobs.push_back(s);
    return jobs;
}

int ComposerCurrentMeasure(const PrintSlots& loaded)
{
    // A current slot outside 1 to 4 counts as 1. For a dynamic measurement, slots 3 and 4 then
    // become pair 2.
    const int s = loaded.curSlot >= 1 && loaded.curSlot <= 4 ? loaded.curSlot : 1;
    if (loaded.slot[std::size_t(s)].type == 'D')
        return s > 2 ? 2 : 1;
    return s;
}

bool ChartElement(int id, TChartElement& c)
{
    using C = TComposerChart;
    // Each run of three ids goes both charts, first, second: with first = 27, id 28 gives First
    // and id 29 gives Second. Quantity is written every time, so a structure used again for
    // another id keeps nothing from the one before.
    auto triple = [&](int first, C chart, int quantity = 0) {
        c.chart = chart;
        c.quantity = quantity;
        c.variant = id == first ? TChartVariant::Both : id == first + 1 ? TChartVariant::First : TChartVariant::Second;
        return true;
    };
    auto single = [&](C chart) {
        c.chart = chart;
        c.quantity = 0;
        c.variant = TChartVariant::First;
        return true;
    };
    if (id >= 27 && id <= 29) return triple(27, C::Stabilogram);
    if (id >= 30 && id <= 32) return triple(30, C::Histogram);
    if (id == 33) return single(C::Sector);
    if (id >= 34 && id <= 36) return triple(34, C::Fft);
    if (id >= 37 && id <= 39) return triple(37, C::AutoCorrelation);
    if (id == 40) return single(C::InterCorrelation);
    if (id >= 41 && id <= 43) return triple(41, C::Rotation);
    // The quantity tells the Forces groups apart, as they share one chart type: -1 for 44 to 46, 1
    // to 3 for the groups that follow, and 0 for 65 to 67.
    if (id >= 44 && id <= 46) return triple(44, C::Forces, -1);
    if (id >= 47 && id <= 49) return triple(47, C::Forces, 1);
    if (id >= 50 && id <= 52) return triple(50, C::Forces, 2);
    if (id >= 53 && id <= 55) return triple(53, C::Forces, 3);
    if (id >= 56 && id <= 58) return triple(56, C::Speed);
    if (id >= 59 && id <= 61) return triple(59, C::Deviation);
    if (id == 62) return single(C::Instability);
    if (id >= 65 && id <= 67) return triple(65, C::Forces, 0);
    return false;
}

TclPrint::TclPrint(int kind, QPoint park, QSize size)
    : Kind(kind), Shape(ShapeOfSize(size)), ParkLeft(park.x()), ParkTop(park.y()), Pos(park), Size(size)
{
}

// The branch is chosen by id. Notes and tables match none and leave only their kind in the output.
void TclPrint::Render(TComposerPainter& painter, TComposerOutput out) const
{
    if (!validSlot(Slot))
        return;
    QImage& bitmap = out.bitmap[std::size_t(Slot)];
    TChartElement chart;
    if (Kind >= 1 && Kind <= 6) {
        bitmap = painter.Photo(Kind);
    } else if (ChartElement(Kind, chart)) {
        // Three times the cell's size, so that the charts print sharply.
        const QSize cell = Size * 3;
        QImage picture;
        if (chart.variant == TChartVariant::Both) {
            // Each chart gets half the height, so that the stack fills the cell. A 70 x 50
            // thumbnail is 140 x 100 on the page, the cell here is 420 x 300, and each chart is
            // drawn at 420 x 150.
            const auto [top, bottom] = painter.Charts(chart, MeasureSlot, QSize(cell.width(), cell.height() / 2));
            picture = stacked(top, bottom);
        } else {
            const auto [top, bottom] = painter.Charts(chart, MeasureSlot, cell);
            picture = chart.variant == TChartVariant::First ? top : bottom;
        }
        if (!picture.isNull())
            bitmap = framed(picture);
    } else if (Kind == 10 || Kind == 14) {
        // Ids 10 and 14 also lie in the footprint range, so this branch has to come before that
        // one.
        const QImage picture = painter.View3D(Kind == 10 ? 1 : 2, MeasureSlot);
        if (!picture.isNull())
            bitmap = picture;
    } else if (footprint(Kind)) {
        const QImage picture = painter.Footprint(Kind, MeasureSlot);
        if (!picture.isNull())
            bitmap = picture;
    }
    // Set even when no picture came back, so the slot still says which element stands there.
    out.kind[std::size_t(Slot)] = Kind;
}

// Columns are 141 apart and rows 101, one more than the 140 x 100 a single-cell element takes on
// the page.
const std::array<QPoint, kComposerSlots> TPrints::SlotPos = {
    {{23, 115}, {164, 115}, {23, 216}, {164, 216}, {23, 317}, {164, 317}}};

TPrints::TPrints(const std::array<QPoint, kComposerElements>& park, const std::array<QSize, kComposerElements>& sizes)
{
    // occupant_ keeps pointers into this vector, so it must not grow or be reordered once the
    // constructor is done.
    elements_.reserve(kComposerElements);
    for (int i = 0; i < kComposerElements; ++i)
        elements_.emplace_back(i + 1, park[std::size_t(i)], sizes[std::size_t(i)]);
    FullWidthEnabled.fill(true);
}

// Footprints follow their full-width tick and 22 follows Width22; other elements keep the shape
// their thumbnail size gave them.
void TPrints::refreshShape(TclPrint& e) const
{
    if (footprint(e.Kind))
        e.Shape = FullWidth[std::size_t(e.Kind)] ? 4 : 1;
    else if (e.Kind == 22)
        e.Shape = Width22 == 140 ? 2 : 1;
}

TclPrint* TPrints::GetElement(int id)
{
    if (!validId(id))
        return nullptr;
    TclPrint& e = elements_[std::size_t(id - 1)];
    // A placed element keeps the shape it was placed with, so that it leaves the cells it took.
    if (!e.OnPage())
        refreshShape(e);
    return &e;
}

const TclPrint* TPrints::Occupant(int slot) const { return validSlot(slot) ? occupant_[std::size_t(slot)] : nullptr; }

bool TPrints::CanPlace(int slot, int id)
{
    TclPrint* e = GetElement(id);
    if (!e || !validSlot(slot))
        return false;
    // Works on a copy, because the shape may have changed since the element was placed, and the
    // element itself must keep the old one until it is taken off.
    TclPrint probe = *e;
    refreshShape(probe);
    if (!ShapeAllowsSlot(probe.Shape, slot))
        return false;
    // Cells the element itself covers are free for its move.
    for (int cell : ShapeCells(probe.Shape, slot))
        if (!validSlot(cell) || (occupant_[std::size_t(cell)] && occupant_[std::size_t(cell)] != e))
            return false;
    return true;
}

// Puts the element's top-left cell at the slot and takes off whatever covers the cells it needs.
// It does not ask ShapeAllowsSlot; CanPlace does, and LoadTemplate calls that first.
void TPrints::Place(int slot, int id)
{
    TclPrint* e = GetElement(id);
    if (!e || !validSlot(slot))
        return;
    // Comes first: taking the element off brings Size back to the thumbnail's, which would
    // otherwise be doubled twice, and lets the shape be refreshed.
    if (e->OnPage())
        UnplaceElement(id);
    refreshShape(*e);
    // Never past the six cells, whatever the caller checked.
    const std::vector<int> cells = ShapeCells(e->Shape, slot);
    for (int cell : cells)
        if (!validSlot(cell))
            return;
    // UnplaceSlot clears every cell of the occupant, so an element covering several of these cells
    // is taken off once and its other cells are found empty.
    for (int cell : cells)
        if (occupant_[std::size_t(cell)])
            UnplaceSlot(occupant_[std::size_t(cell)]->Slot);
    e->Slot = slot;
    e->Pos = SlotPos[std::size_t(slot)];
    // 70 x 50 becomes 140 x 100, and 280 x 200 for a block. UnplaceSlot divides by the same
    // factors, so the two must be changed together.
    e->Size = QSize(e->Size.width() * 2, e->Size.height() * 2);
    if (e->Shape == 4)
        e->Size *= 2;
    for (int cell : cells)
        occupant_[std::size_t(cell)] = e;
    if (footprint(id))
        FullWidthEnabled[std::size_t(id)] = false;
    // Called last, so that the listener sees the cells, position and size already in their new
    // state.
    if (Moved)
        Moved(*e);
}

// Any cell the element covers will do, not just its top-left one.
void TPrints::UnplaceSlot(int slot)
{
    if (!validSlot(slot) || !occupant_[std::size_t(slot)])
        return;
    TclPrint* e = occupant_[std::size_t(slot)];
    for (auto& o : occupant_)
        if (o == e)
            o = nullptr;
    e->Slot = -1;
    e->Pos = QPoint(e->ParkLeft, e->ParkTop);
    e->Size = QSize(e->Size.width() / 2, e->Size.height() / 2);
    // Relies on Shape still being the one used in Place; a block refreshed to one cell while on
    // the page would come back at 140 x 100 instead of 70 x 50.
    if (e->Shape == 4)
        e->Size /= 2;
    if (footprint(e->Kind))
        FullWidthEnabled[std::size_t(e->Kind)] = true;
    if (Moved)
        Moved(*e);
}

void TPrints::UnplaceElement(int id)
{
    if (!validId(id))
        return;
    const TclPrint& e = elements_[std::size_t(id - 1)];
    if (e.OnPage())
        UnplaceSlot(e.Slot);
}

// A cell already emptied is skipped, so an element over four cells is reported through Moved once.
void TPrints::UnplaceAll()
{
    for (int s = 0; s < kComposerSlots; ++s)
        UnplaceSlot(s);
}

bool TPrints::SaveTemplate(const QString& fileName, int mode, QString* error) const
{
    try {
        IniFile ini(fileName);
        ini.deferSaves();
        for (int n = 7; n <= 18; ++n)
            ini.writeBool("Taille", QString::number(n), FullWidth[std::size_t(n)]);
        const TclPrint* previous = nullptr;
        for (int s = 0; s < kComposerSlots; ++s) {
            const TclPrint* o = occupant_[std::size_t(s)];
            // An element is written at its top-left cell only.
            const bool top = o && o != previous && o->Slot == s;
            // A full-width footprint 7 at cell 0 is written as 7 under key 0 and -1 under keys 1,
            // 2 and 3.
            ini.writeInteger("Rapport", QString::number(s), top ? o->Kind : -1);
            previous = o;
        }
        ini.writeInteger("Rapport", "type", mode);
        if (!ini.flush()) {
            if (error)
                *error = QStringLiteral("Le modèle « %1 » n'a pas pu être enregistré.").arg(fileName);
            return false;
        }
        return true;
    } catch (const std::exception&) {
        if (error)
            *error = QStringLiteral("Le modèle « %1 » n'a pas pu être enregistré.").arg(fileName);
        return false;
    }
}

// Fills the page from the file cell by cell. ok is true even when elements were skipped; the
// caller finds those in skipped.
TTemplateLoad TPrints::LoadTemplate(const QString& fileName, int* mode)
{
    TTemplateLoad r;
    const QFileInfo info(fileName);
    // Checked before anything is taken off, so a missing or unreadable file leaves the page as it
    // was.
    if (!info.exists() || !info.isReadable() || !info.isFile()) {
        r.error = QStringLiteral("Le modèle « %1 » n'a pas pu être lu.").arg(fileName);
        return r;
    }
    try {
        IniFile ini(fileName);
        UnplaceAll();
        // The ticks must be read before the cells, because CanPlace and Place take a footprint's
        // shape from them.
        for (int n = 7; n <= 18; ++n)
            FullWidth[std::size_t(n)] = ini.readBool("Taille", QString::number(n), false);
        for (int s = 0; s < kComposerSlots; ++s) {
            const QString raw = ini.readString("Rapport", QString::number(s), "-1").trimmed();
            // The fallback is -2 and not -1, so that it is reported as an unknown element and not
            // passed over as an empty cell.
            const int id = IniFile::toInteger(raw, -2);
            // Photos, 1 to 6, are passed over without a message, like empty cells.
            if (id == -1 || (id >= 1 && id <= 6))
                continue;
            if (!validId(id)) {
                r.skipped << QStringLiteral("Case %1 : élément inconnu (%2).").arg(s + 1).arg(raw);
                continue;
            }
            // Cells filled earlier in the loop count: with a full-width 7 at cell 0, an 8 at cell
            // 1 is left off. An id found twice is moved, so its later cell wins if it fits there.
            if (!CanPlace(s, id)) {
                r.skipped << QStringLiteral("Case %1 : « %2 » ne tient pas à cette place.")
                                 .arg(s + 1)
                                 .arg(QString::fromUtf8(ComposerElement(id).hint));
                continue;
            }
            Place(s, id);
        }
        // Other templates leave the caller's mode untouched; the file is compared as a file, not
        // by the spelling of its path.
        if (mode && !SettingsFile.isEmpty() && QFileInfo(SettingsFile) == info)
            *mode = ini.readInteger("Rapport", "type", 0);
        r.ok = true;
    } catch (const std::exception&) {
        r.error = QStringLiteral("Le modèle « %1 » n'a pas pu être lu.").arg(fileName);
    }
    return r;
}

bool TPrints::TemplateRefused(const QString& fileName, int mode) const
{
    if (!QFileInfo::exists(fileName))
        return false;
    const IniFile ini(fileName);
    // Looks at the ids in the file alone, without touching the page. A missing key reads as -1 and
    // refuses nothing.
    for (int s = 0; s < kComposerSlots; ++s)
        if (RefusedInMode(mode, ini.readInteger("Rapport", QString::number(s), -1)))
            return true;
    return false;
}

// UnplaceSlot changes the elements but not the vector, so taking them off inside this loop is
// sound.
bool TPrints::ApplyMode(int mode)
{
    bool removed = false;
    for (TclPrint& e : elements_)
        if (e.OnPage() && RefusedInMode(mode, e.Kind)) {
            UnplaceSlot(e.Slot);
            removed = true;
        }
    return removed;
}

void TPrints::RenderAll(int measureSlot, TComposerPainter& painter, TComposerOutput out)
{
    // Only the kinds are reset; a picture from an earlier rendering stays in its bitmap until
    // another replaces it.
    for (int s = 0; s < kComposerSlots; ++s)
        out.kind[std::size_t(s)] = -1;
    bool charts = false;
    TChartElement chart;
    for (TclPrint& e : elements_) {
        e.MeasureSlot = std::uint8_t(measureSlot);
        // Looks for a chart on the page beforehand, so that BeginCharts and EndCharts enclose the
        // whole rendering once, and are not called for a page without charts.
        charts = charts || (e.OnPage() && ChartElement(e.Kind, chart));
    }
    if (charts)
        painter.BeginCharts();
    for (const TclPrint& e : elements_)
        e.Render(painter, out);
    if (charts)
        painter.EndCharts();
}

} // namespace norv::app
