#pragma once
// "Analyse 7 zones": each foot of the current dynamic measurement split into seven zones whose
// borders the user drags on the footprint, with the force share, contact surface, mean and
// maximum pressure of every zone over the images, and an image cursor on the force chart.
#include "app/reports/zonereport.h"
#include "app/tools/zones/zonegeometry.h"

#include <QColor>
#include <QDialog>
#include <QPointF>
#include <array>
#include <functional>

class QAction;
class QFrame;
class QMenu;
class QToolButton;

namespace norv::app {

class TMesures;
class TPaintBox;
class TZoneChart;
class TSheet;

// What the window asks of the main window and the graphs page.
struct ZoneHost {
    std::function<QString(int slot)> title;   // the measurement's title line
    std::function<int()> penWidth;            // the graphs page's line width
    std::function<QString()> saveName;        // a picture file chosen by the user, empty to cancel
};

class TfrmAnalZone : public QDialog {
    Q_OBJECT
public:
    explicit TfrmAnalZone(TMesures& mesures, QWidget* parent = nullptr);

    ZoneHost Host;

    // Handlers, per foot (1 left, 2 right), in paint-box pixels.
    void PBMouseDown(int foot, QPoint at);
    void PBMouseMove(int foot, QPoint at, bool leftHeld);
    void PBMouseUp(int foot, QPoint at);
    // The image cursor follows the bottom-axis value `value` of the force chart.
    void TrackImage(double value);
    void FormShow();
    void DefaultZones();
    void FillCurves(int foot);

    TFootZones& Points(int foot) { return foot == 2 ? RightPoints : LeftPoints; }
    // The force of a zone or foot from its surface and mean pressure, in the unit the pressure
    // unit gives.
    float Force(float surface, float meanPressure) const;
    // The zone values of each foot's maximum image, as the spreadsheet export writes them.
    void WriteZoneSheet(TSheet& sheet);
    void popExportExcelClick();

    TFootZones LeftPoints, RightPoints;
    int LeftHover = 0, RightHover = 0;
    bool LeftDragging = false, RightDragging = false;
    bool ImageTracking = false;
    int LeftImage = 1, RightImage = 1;
    int ScaleX = 1, ScaleY = 1;
    std::array<QColor, 8> ZoneColors{}; // 1 to 7
    int PressureUnit = 0;
    // The 100 % of the force curves: the largest force of either whole foot in this measurement.
    float ForceMax = 1;
    // The images the curves hold (the cursor stays within them).
    int ImageCount = 1;
    // The user moved a handle since the zones were last put back to their defaults.
    bool ZonesEdited = false;

    QWidget* P_Titre = nullptr;
    QToolButton* B_Print = nullptr;
    QWidget* P_Quit = nullptr;
    QToolButton* sbQuit = nullptr;
    QFrame *PLeft = nullptr, *PRight = nullptr;
    TPaintBox *PBLeft = nullptr, *PBRight = nullptr;
    QWidget *PanLeft = nullptr, *PanRight = nullptr;
    TZoneChart *chForceLeft = nullptr, *chSurfLeft = nullptr, *chPmaxLeft = nullptr, *chPmoyLeft = nullptr;
    TZoneChart *chForceRight = nullptr, *chSurfRight = nullptr, *chPMaxRight = nullptr, *chPmoyRight = nullptr;
    QMenu* PopGraph = nullptr;
    QAction *PopCopieGraph = nullptr, *PopSaveGraph = nullptr, *popExportExcel = nullptr;

protected:
    void showEvent(QShowEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void paintFoot(TPaintBox* box, QPainter& painter);
    void drawZones(QPainter& painter, int foot);
    void layOut();
    void repaintAll();
    int slot() const;
    std::array<TZoneChart*, 4> charts(int foot) const;

    TMesures& mesures_;
    QSize zoneBox_; // the paint-box size the zones were laid on
    TZoneChart* popupChart_ = nullptr;
};

// The window's feet with their backgrounds turned white, and its charts on white, for the zone
// report.
ZoneFacts ZoneFactsOf(TfrmAnalZone& window, const HeaderFacts& header);

} // namespace norv::app
