#pragma once
// The report composer's page: 67 elements (photos, footprints, notes, result tables, charts) laid
// on six cells, three rows of two, saved as templates, and rendered into the report module's
// composer slots for the composer report. No widget here: the composer window shows what the
// model says (`Moved`) and keeps the model's full-width ticks in step with its boxes.
#include "app/core/graphsource.h"
#include "app/reports/printslots.h"

#include <QImage>
#include <QPoint>
#include <QSize>
#include <QString>
#include <QStringList>
#include <array>
#include <cstdint>
#include <functional>
#include <vector>

namespace norv::app {

constexpr int kComposerSlots = 6;
constexpr int kComposerElements = 67;
constexpr std::uint8_t kEveryMeasure = 255;

// Where an element's thumbnail lives when it is off the page.
enum class TComposerPanel {
    Form, Pizza1, Pizza2, PiedDyn, PiedDyn2, ResUnitaire, ResDyn, Res2, GraphDravo, GraphDyn, GraphPost, ResDravo
};

// What the composer report prints for an element.
enum class TComposerSection { Picture, Footprint, Note, Results, Posturo, Fft };

struct TComposerElementInfo {
    const char* hint;
    TComposerPanel panel;
    TComposerSection section;
};

// The catalogue, by id 1..67; a default entry for any other id.
const TComposerElementInfo& ComposerElement(int id);

// Shapes: 1 one cell, 2 a horizontal pair, 3 a vertical pair, 4 a block of 2 x 2.
// The cells an element of that shape covers from its top-left slot.
std::vector<int> ShapeCells(int shape, int slot);
// Whether the shape may have its top-left cell at that slot.
bool ShapeAllowsSlot(int shape, int slot);
// The size of an element's thumbnail in its palette: 70 x 50, wider for the two-cell tables and
// note, taller for the two-measurement results.
QSize ThumbnailSize(int id);
// The shape a thumbnail's size gives (the later tests win).
std::int16_t ShapeOfSize(QSize size);

// Element ids a report mode (0..3) refuses.
bool RefusedInMode(int mode, int id);

// The extension of a template for a measurement kind and mode; empty for a kind without one.
QString TemplateExtension(char kind, int mode);

// The measurement slots the composer report is filled for, one print each: in mode 1 every loaded
// measurement (for a dynamic current one, each loaded pair: 1 and 2), else once with 1.
std::vector<int> ComposerPrintJobs(int mode, const PrintSlots& loaded);
// The measurement printed in mode 0: the current slot (a dynamic pair by its number, 1 or 2).
int ComposerCurrentMeasure(const PrintSlots& loaded);

// A chart element: what the graph page builds and which of its charts the cell shows.
enum class TChartVariant { Both, First, Second };
struct TChartElement {
    TComposerChart chart;
    int quantity = 0; // forces charts
    TChartVariant variant = TChartVariant::First;
};
// False for an id that is no chart.
bool ChartElement(int id, TChartElement& chart);

// What rendering asks of the rest of the program; an empty picture leaves the cell as it was.
class TComposerPainter {
public:
    virtual ~TComposerPainter() = default;
    // Around the rendering of every chart: both charts shown, print colours, and back.
    virtual void BeginCharts() {}
    virtual void EndCharts() {}
    virtual QImage Photo(int id) = 0;
    // The graph page's two charts (grX, grY) for that element, each drawn at `size`.
    virtual std::pair<QImage, QImage> Charts(const TChartElement& chart, int measureSlot, QSize size) = 0;
    virtual QImage Footprint(int id, int measureSlot) = 0;
    virtual QImage View3D(int foot, int measureSlot) = 0;
};

// Where rendering leaves its pictures: the report module's composer slots.
struct TComposerOutput {
    std::array<std::int32_t, 8>& kind;
    std::array<QImage, 8>& bitmap;
};

class TclPrint {
public:
    // Binds element `kind` to its thumbnail at `park` of its home panel, `size` wide and high.
    TclPrint(int kind, QPoint park, QSize size);

    std::int32_t Kind;
    std::int32_t Slot = -1; // the top-left cell, -1 off the page
    std::int16_t Shape;
    std::int32_t ParkLeft, ParkTop;
    std::uint8_t MeasureSlot = kEveryMeasure;
    // Where the picture stands now: on the page or in its home panel.
    QPoint Pos;
    QSize Size;
    bool OnPage() const { return Slot >= 0; }

    // Draws into the output's slot `Slot` and sets its kind; nothing off the page.
    void Render(TComposerPainter& painter, TComposerOutput out) const;
};

// Why a template load did not go as it stood.
struct TTemplateLoad {
    bool ok = false;
    QString error;         // the file could not be read
    QStringList skipped;   // elements left off, each said
};

class TPrints {
public:
    // The thumbnails of elements 1..67 (index id - 1): their place and size in their panels.
    TPrints(const std::array<QPoint, kComposerElements>& park, const std::array<QSize, kComposerElements>& sizes);

    static constexpr int SlotCount = kComposerSlots;
    static constexpr int ElementCount = kComposerElements;
    static const std::array<QPoint, kComposerSlots> SlotPos; // the frames sh0 .. sh5

    // The element of that id (1..67), its shape refreshed; null for another id.
    TclPrint* GetElement(int id);
    const TclPrint* Occupant(int slot) const;

    bool CanPlace(int slot, int id);
    void Place(int slot, int id);
    void UnplaceSlot(int slot);
    void UnplaceElement(int id);
    void UnplaceAll();

    // Templates: false with the reason when the file cannot be written or read.
    bool SaveTemplate(const QString& fileName, int mode, QString* error = nullptr) const;
    // Each cell is checked: an element that does not fit its slot is left off and named. With the
    // program's settings file, `mode` takes its "type".
    TTemplateLoad LoadTemplate(const QString& fileName, int* mode = nullptr);
    bool TemplateRefused(const QString& fileName, int mode) const;
    // Takes off what the mode refuses; true when something was taken off.
    bool ApplyMode(int mode);

    // Every placed element rendered for `measureSlot` into slots 0..5 of `out`, the others reset.
    void RenderAll(int measureSlot, TComposerPainter& painter, TComposerOutput out);

    // The window's state the shapes follow: the full-width boxes of 7..18 and the width of 22's picture.
    std::array<bool, 19> FullWidth{};
    std::array<bool, 19> FullWidthEnabled{}; // a placed footprint's box is disabled
    int Width22 = 140;
    // The program's settings file, whose template load restores the mode.
    QString SettingsFile;
    // The picture of an element moved, on or off the page.
    std::function<void(const TclPrint&)> Moved;

private:
    void refreshShape(TclPrint& e) const;
    std::vector<TclPrint> elements_;
    std::array<TclPrint*, kComposerSlots> occupant_{};
};

} // namespace norv::app
