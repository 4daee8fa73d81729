#pragma once
// The coupling view: up to four coupled measurements drawn together (their centre-of-pressure
// traces in each slot's colour with ellipses, slopes, grid, reference shapes and norm zones, over
// the current slot's pressure image), the posturology indices of the current slot with their norms,
// the centre-of-gravity values, the zone table of both feet, and the slot buttons that select, hide
// or show each measurement. Owned by its page.
#include "app/pages/analyse/dravorules.h"

#include <QImage>
#include <QWidget>
#include <array>
#include <functional>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QToolButton;

namespace norv::app {

class TMesures;
class TNoteMemo;
class TPaintBox;

// What the view asks of the main window; each may be left unset.
struct DravoHost {
    std::function<void()> showCurrentMesure;
    std::function<bool()> animating;
    std::function<void(bool)> setAnimation;
    std::function<bool()> exportDown;          // the analysis page's export button
    std::function<void()> savePendingImage;
    // The picture at real size, cut to the rectangle dragged over the sender.
    std::function<void(QWidget* sender, const QRect& selection)> saveRealSize;
    std::function<bool()> zoneWindowVisible;   // the 12-zone analysis window
    std::function<bool()> leftFootDown, rightFootDown;
    std::function<bool()> closing;
    std::function<bool()> takeCtrlClick;       // true once when Ctrl was held; clears it
    std::function<void()> slotsShownChanged;   // the graph page follows the shown slots
    std::function<QString()> examWeight;        // the examination's weight as typed
    std::function<QString()> dominantFoot;      // the patient's dominant foot
    std::function<bool()> newRecord;           // a new record is pending validation
};

class TfmAnaDravo : public QWidget {
    Q_OBJECT
public:
    explicit TfmAnaDravo(QWidget* parent = nullptr);

    void SetModel(TMesures* model);
    TMesures* Model() const { return model_; }
    DravoHost Host;

    // Unit captions of the values shown.
    void SetUnitLabels();
    // The slot's colour: -1 when it is hidden; the settings' print or screen trace colour.
    std::int32_t GetSlotColor(int slot, int mode) const;
    bool SlotShown(int slot) const { return slot >= 1 && slot <= 4 && shown_[std::size_t(slot)]; }
    // Draws the traces of every shown slot (or only `slot`) and, when asked, the slot's image,
    // into the drawing target the caller registered.
    void DrawMesures(int slot, bool all, bool print);
    // The shown slots drawn off the screen at `size`, in the print colours when asked.
    QImage Picture(int slot, QSize size, bool print);
    // That slot alone drawn off the screen at `size` in the print colours, for the reports.
    QImage SlotPicture(int slot, QSize size);
    void ShowResults();
    void UpdateSlotButtons(bool keepHidden);
    void ShowRefAxes();
    // The referential: the posturology results of every slot again, and the redraw.
    void cbBaseAnaChange();
    // The posturology filter: 0 none, 1 low-pass, 2 high-pass.
    void ApplyFilter(int kind);
    // The filter on the loaded captures and their results recomputed, nothing shown.
    void SetFilter(int kind);
    void UnloadMesures();
    // A slot button (this view's, or the graph page's) pressed.
    void B_MesClick(int button);
    void B_MesRightClick(int slot);
    int Referential() const;
    // The dividing line dropped at `y` of the drawing's panel: its percent label, the zone table.
    void pLigneEndDrag(int y);
    // Back to the middle.
    void pHauteurDblClick();
    DravoBoxes Boxes() const;

    // The mouse on a drawing (this view's, or another view's that passes its gestures on).
    void pbDessin2MouseDown(QWidget* sender, Qt::MouseButton button, int x, int y);
    void pbDessin2MouseMove(QWidget* sender, int x, int y);
    void pbDessin2MouseUp(QWidget* sender);

    DravoZoom Zoom;
    TDravoGesture Gesture;
    // The walkway view's cursor value field, which shows the pressure under the cursor of a walk.
    QLineEdit* WalkwayCursor = nullptr;
    // The static view's, for every other kind but the coupled one.
    QLineEdit* StaticCursor = nullptr;

    QCheckBox *cbStato = nullptr, *cbStatoPied = nullptr, *cbCG = nullptr, *cbStatoPodo = nullptr,
              *cbRisque = nullptr, *cbAxes = nullptr;
    QCheckBox *cbEllipse = nullptr, *cbGrille = nullptr, *cbRef = nullptr, *cbPente = nullptr, *cbPied = nullptr,
              *cbNormes = nullptr;
    QComboBox* cbBaseAna = nullptr;
    QToolButton* B_CG = nullptr;
    QWidget* P_CG = nullptr;
    std::array<QToolButton*, 5> B_Ana{};
    std::array<QWidget*, 5> P_Ana{};
    TPaintBox* pbDessin2 = nullptr;
    QWidget* pDessin2 = nullptr;
    QWidget* pLigne = nullptr;
    QLabel* pHauteur = nullptr;
    QWidget* Peson1 = nullptr;
    QWidget* Peson2 = nullptr;
    QLabel* pColor = nullptr;
    QLabel *lLongueur = nullptr, *lSurface = nullptr, *lVitMoy = nullptr, *lXMoyen = nullptr, *lYMoyen = nullptr,
           *lEcartTypeX = nullptr, *lEcartTypeY = nullptr, *lVFY = nullptr, *lLFS = nullptr, *lVarVit = nullptr,
           *lSwayIdx = nullptr;
    QLabel *lXmoy_CG = nullptr, *lYmoy_CG = nullptr, *lLong_CG = nullptr, *lSurf_CG = nullptr,
           *lVitMoy_CG = nullptr, *lAn02x_CG = nullptr, *lAn02y_CG = nullptr;
    QLineEdit *eType = nullptr, *eDuration = nullptr, *eFrequence = nullptr, *edVal = nullptr;
    QLabel* lSituation = nullptr;
    QLabel* lParamAnalyse = nullptr;
    TNoteMemo* ed_Note = nullptr;
    QLineEdit *T_SurfaceT = nullptr, *T_PMax = nullptr, *T_PMoy = nullptr;
    // Zone tables: above and below the dividing line, and the totals, per foot (G left, D right).
    std::array<QLineEdit*, 9> ZonesG{}, ZonesD{}; // HS HP HR BS BP BR TS TP Poids

protected:
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void build();
    void redraw();
    void recalculate(int base);
    void showZones();
    void paintDrawing(QPainter& painter);
    void placeLine();
    void layoutDrawing();
    void centreHeightLabel();

    TMesures* model_ = nullptr;
    std::array<bool, 5> shown_{false, true, true, true, true};
    DravoArrays arrays_;
    std::array<QLabel*, 7> normCaptions_{};
    bool draggingLine_ = false;
};

} // namespace norv::app
