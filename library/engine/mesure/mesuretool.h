#pragma once
// The measuring tool's rules: the measure under way, the clicks and moves the host forwards in
// pixels of its drawing window, the results against the current recording, and the marks. The
// window (mesureform.h) shows this state and forwards its buttons here.
#include "library/engine/draw/drawstate.h"
#include "library/engine/recording/mesures.h"

#include <QIcon>
#include <QPoint>
#include <QString>
#include <QStringList>
#include <array>
#include <cstdint>
#include <functional>

namespace norv::engine {

class TAcqui;

enum MesureMode : std::uint8_t {
    kMesureLength = 0,
    kMesureAngle = 1,
    kMesureArea = 2,
    kMesureComment = 3,
    kMesurePressure = 4,
    kMesureMark = 5,
    kMesureZone = 6,
};

// Messages posted to the host: the marks changed (redraw the view), the tool window was closed.
constexpr std::uint32_t kMsgMarksChanged = 32530;
constexpr std::uint32_t kMsgToolClosed = 32541;

// A zone of a walkway recording (0-based cells, inclusive): surface in cm², maximum pressure in the
// host's unit; false when the walkway has no results to measure against. The walkway's, set when the
// library loads (face/hooks.cpp).
using WalkwayZoneFn = bool (*)(const TAcqui& acqui, int firstColumn, int lastColumn, int firstRow, int lastRow,
                               double* surface, double* maxPressure);
inline constinit WalkwayZoneFn gWalkwayZoneHook = nullptr;

// What the rubber band shows: the figure from the last point placed to the cursor, and the box of
// the result text beside the cursor.
struct RubberFigure {
    bool visible = false;
    MesureMode mode = kMesureLength;
    QPoint anchor;   // last point placed
    QPoint cursor;
    QSize textBox;   // width negative when the text goes left of the cursor
};

// Integer of a real, halves to even.
int RoundEven(double v);

class TMesureTool {
public:
    TMesureTool();

    // --- the host's side ---
    void Init(std::int32_t wnd, std::int32_t colour);
    void SetMesureArea(int left, int top, int right, int bottom);
    // A click: the points still to place after it (0 when the measure is complete or nothing was
    // done).
    int Set(int x, int y);
    void Move(int x, int y);
    void Clear();

    // --- the window's buttons ---
    void Start(MesureMode mode);
    // A click on an icon of the list: a mark with that icon.
    void StartMark(const QIcon& icon, const QString& caption);
    void SetCancel(bool on);
    void Cancel();
    void DeleteSelected();
    void DeleteAll();
    // The window closed by the user.
    void Closed();

    // --- conversions (sensor columns and rows from the drawing rectangle) ---
    double PixToMMx(int x) const;
    double PixToMMy(int y) const;
    int ColumnOfPixel(int x) const;
    int RowOfPixel(int y) const;
    void AlignOnSensor(int& x, int& y) const;
    // The result text of the measure under way against a recording.
    QString CalcResult(const TAcqui& acqui) const;

    // --- state ---
    std::int32_t ToolWnd = -1;
    std::uint16_t AreaWidth = 0;
    std::uint16_t AreaHeight = 0;
    TDrawRect AreaRect;
    MesureMode Mode = kMesureLength;
    std::uint16_t PointsLeft = 0;
    std::int32_t Colour = 0;
    std::array<QPoint, 3> Points{}; // points 1, 2, 3
    std::int32_t ItemData = 0;      // side of the text: 0 right of the point, 2 left
    QIcon ItemIcon;
    QString ItemCaption;
    QPoint LastPos{-1, 0};
    QString LastText;
    TMesures Marks;

    // What the window shows and edits.
    bool RightSide = true;
    QString Comment;
    QStringList Comments;   // the comments used, for the comment box
    QStringList Results;    // one line per mark
    int Selected = -1;      // selected line of Results
    QString Memo;           // live result
    QString Coord;          // position under the cursor
    bool Measuring() const { return PointsLeft > 0; }
    RubberFigure Band;

    // Called when the state the window shows changed, and when the rubber band moved.
    std::function<void()> OnChanged;
    std::function<void()> OnBand;
    // The width of a text in the window's font (the rubber band's text box).
    std::function<QSize(const QString&)> TextSize;

private:
    void Notify() const;
    void PostMarksChanged() const;
    bool AreaUsable() const { return AreaWidth > 0 && AreaHeight > 0; }
    std::array<double, 6> MarkValues() const;
    QString ZoneText(const TAcqui& acqui) const;
};

// Milliseconds during which a zone (1-based first row and column, row and column counts) holds
// load over the images of the recording's current foot; 0 for static and walkway recordings.
float ZoneContactTime(int r0, int c0, int nr, const TAcqui& acqui, int nc);

// The marks of the library's tool, which the drawings lay over the view; null without a tool.
const TMesures* ToolMarks();
// The drawing rectangle of the library's tool, when there is one.
void SetMesureArea(int left, int top, int right, int bottom);

} // namespace norv::engine
