#pragma once
// The walkway analysis view: the whole walk drawn at the current image with an image position bar,
// the strip of the steps' gait phases, the force curves of both feet over the walk with their sum,
// surface and pressures of the first three steps, speed and cadence, a zoom with an overview box
// whose frame can be dragged, the pressure under the cursor and the measurement's note. Owned by the
// analysis page; everything drawn and computed comes from the library.
#include "app/reports/ludetailreport.h"
#include "app/widgets/paintbox.h"

#include <QChartView>
#include <QWidget>
#include <array>
#include <functional>

class QAbstractButton;
class QLabel;
class QLineEdit;
class QSlider;
class QTableWidget;
class QTimer;
class QToolButton;

namespace norv::app {

class TMesures;
class TNoteMemo;

// What the view reads of the window around it.
struct AnaLumboFrame {
    std::function<bool()> closing;
    std::function<bool()> newRecord;
    // The analysis pan and zoom back to the whole drawing.
    std::function<void()> resetPanZoom;
    // Draws a slot as the static view does, over the area.
    std::function<void(QPainter& painter, const QRect& area, int slot)> drawSlot;
    // The main window's phase box.
    std::function<bool()> phaseChecked;
    // The main window's measuring-tool button may act (only without zoom).
    std::function<void(bool allowed)> measuringToolAllowed;
    std::function<void()> focusToolPanel;
    std::function<void(QSlider* bar)> syncSpeedBars;
    // The foot buttons whose glyphs the step indicators take (1 left, 2 right).
    std::function<QAbstractButton*(int foot)> footButton;
    // The coupling view's measuring cursor over a drawing.
    std::function<void(QWidget* sender, Qt::MouseButton button, int x, int y)> cursorDown;
    std::function<void(QWidget* sender, int x, int y)> cursorMove;
};

// The force chart, with the current image marked on the sum.
class TLumboChart : public QChartView {
public:
    explicit TLumboChart(QWidget* parent = nullptr);
    // The point marked, from 1; 0 marks none.
    int Marked = 0;

protected:
    void drawForeground(QPainter* painter, const QRectF& rect) override;
};

class TfmAnaLumbo : public QWidget {
public:
    explicit TfmAnaLumbo(QWidget* parent = nullptr);

    void Attach(TMesures* mesures) { mesures_ = mesures; }
    AnaLumboFrame Frame;

    // The step indicators, speed and cadence of the current walk, then the zoom back off, the note,
    // the chart and the phase strip; only for a walk in the current slot.
    void UpdateStepButtons();
    // The position bar follows the current image (without moving it), and the walk is redrawn.
    void NumImageChanged();
    // The chart and the grid of the current slot, unless they are of its recording already.
    void BuildForceChart();
    // What the walkway detail report prints of the view: the chart and the grid built first.
    WalkViewFacts ReportFacts();
    // Sets the library's zoom and pan of the main drawing and repaints the overview box.
    void DrawZoom();
    // The zoom bar's handler, and the timer that hides the overview once the zoom is back at 100.
    void tbZoomChange(int position);
    void tmZoomTimer();
    void TrackBar1Change(bool byHand);
    // Removes the chart's curves: the next build starts empty.
    void FormClose();
    // Pan and zoom reset, the walk's drawing registered with the model, the chart built.
    void FormShow();
    void SetUnitLabel(const QString& unit);

    // Frame drag in the overview box, in its pixels.
    void ZoomPress(QPoint at);
    void ZoomMove(QPoint at, bool buttonDown);
    void ZoomRelease(QPoint at);

    std::int32_t ChartHandle = -1;
    std::int32_t ZoomPercent = -1;
    std::int32_t ZoomLeft = 0, ZoomTop = 0, ZoomRight = 0, ZoomBottom = 0;
    bool Dragging = false;
    std::int32_t DragX = 0, DragY = 0;

    QWidget* pTrack = nullptr;
    TPaintBox* pbTrack = nullptr;
    QSlider* TrackBar1 = nullptr;
    TPaintBox* pbBGraph = nullptr;
    QWidget* P_Graph = nullptr;
    TLumboChart* Chart1 = nullptr;
    QTableWidget* sgResults = nullptr;
    std::array<QToolButton*, 3> sb{};
    QLineEdit* edValCurseur = nullptr;
    QLabel* lbl_edVal = nullptr;
    QLineEdit* edCadence = nullptr;
    QLineEdit* edVitesse = nullptr;
    QSlider* tbZoom = nullptr;
    QWidget* pZoom = nullptr;
    TPaintBox* pbZoom = nullptr;
    QTimer* tmZoom = nullptr;
    QSlider* tbSpeed = nullptr;
    TNoteMemo* ed_Note = nullptr;

protected:
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    bool walkShown() const;
    int slot() const;
    int handle() const;
    void paintZoom(QPainter& painter);
    // The drawing's zoom and pan for the frame; the frame clamped inside the box first.
    void applyZoom();
    void moveFrameBy(QPoint delta);

    TMesures* mesures_ = nullptr;
    bool cursorInFrame_ = false;
};

} // namespace norv::app
