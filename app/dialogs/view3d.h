#pragma once
// The 3D view ("3D"): one pressure image of the current slot as a surface, the matrix doubled by
// interpolation, cells at or below the noise threshold flat, heights coloured by the library's
// palette; image stepping and play, foot choice, quarter turns, depth, height and wire frame. Opened
// modally with a caption, or prepared without one for the picture of a report.
#include "app/dialogs/surface3d.h"

#include <QDialog>
#include <cstdint>

class QCheckBox;
class QLabel;
class QSlider;
class QTimer;
class QToolButton;

namespace norv::app {

class TMesures;

// What the view takes from the main window when it opens.
struct View3DSetting {
    bool leftFootDown = true; // the analysis page's left foot or both feet button
    bool rightFootDown = false;
    int animationInterval = 100; // the main window's animation timer, in ms
    QColor background = Qt::black; // the drawing background
    QRect mainGeometry;            // where a walkway's wide window goes
};

class Tfm3D : public QDialog {
    Q_OBJECT
public:
    Tfm3D(TMesures& mesures, const View3DSetting& setting, QWidget* parent = nullptr);
    ~Tfm3D() override;

    // Prepares the view for the current slot; with a caption shows it modally and returns the
    // result, without one returns 0 and shows nothing.
    int ShowModal(const QString* caption);
    // Fetches the current image and rebuilds the surface: 1, or -1 when the library gives no
    // matrix (and nothing changes).
    int BuildSurface();
    void ArrangeForKind();
    void SetupSeries();

    void B_AnimeClick(int tag);
    void B_RotLeftClick(int tag);
    void B_LeftFootClick();
    void B_PrintClick();
    void tmAnimTimer();

    // The surface as a picture, for a report.
    QImage Picture(QSize size) const { return Ch3d->Picture(size); }

    std::uint8_t Foot = 1;
    std::uint8_t NoiseThreshold = 0;
    int GridWidth = 0, GridHeight = 0;
    SurfaceGrid GridBuffer;
    int Rotation = 0;

    QToolButton* B_Print = nullptr;
    QToolButton* B_RotLeft = nullptr;
    QToolButton* B_RotRight = nullptr;
    QWidget* P_Ana_Dyn = nullptr;
    QToolButton* B_LeftFoot = nullptr;
    QToolButton* B_RightFoot = nullptr;
    QWidget* P_Anime = nullptr;
    QToolButton* B_Prem_Img = nullptr;
    QToolButton* B_Img_Prec = nullptr;
    QToolButton* B_Anime = nullptr;
    QToolButton* B_Img_Suiv = nullptr;
    QToolButton* B_Last_Img = nullptr;
    QCheckBox* cbWire = nullptr;
    QSlider* tbWidth = nullptr;
    QSlider* tbHeight = nullptr;
    TSurface3D* Ch3d = nullptr;
    QLabel* L_nbImg = nullptr;
    QLabel* L_Time = nullptr;
    QLabel* pColor = nullptr;
    QTimer* tmAnim = nullptr;

private:
    void applyHeight();
    void paintColourScale();

    TMesures& mesures_;
    View3DSetting setting_;
    bool maximise_ = false;
};

// The window while it is open.
inline Tfm3D* fm3D = nullptr;

} // namespace norv::app
