#pragma once
// The scanner window "Scanner": a scan of the patient's feet for the current static measurement,
// from the scanner, a picture file or the outside scanner program, stored with the measurement and
// laid over its pressure print, each foot in its own half; the operator moves and turns each half,
// changes the print's view, measures on the overlay and prints the static report with it.
#include "app/tools/scan/scanimage.h"

#include <QDialog>
#include <QImage>
#include <QPoint>
#include <array>
#include <functional>
#include <memory>

class QCheckBox;
class QLabel;
class QMenu;
class QPushButton;
class QSlider;
class QToolButton;

namespace norv::app {

class TF_Data;
class TMesures;
class TScanSource;
struct RealSizeScan;

// [Scan] of the program's settings file.
struct TScanSettings {
    int Marge = 100, Saut = 10, Limit = 200, Chute = 200, Alpha = 1, Doigt = 40, ScanHeight = 420;
    bool ShowIHM = true, Auto = true, Pied = true, Blanc = true, Miroir = true;
};
TScanSettings ReadScanSettings(const QString& settingsFile);

class TScanOverlay;

class TfmAnaScan : public QDialog {
    Q_OBJECT
public:
    TfmAnaScan(TMesures& mesures, TF_Data& data, QWidget* parent = nullptr);
    ~TfmAnaScan() override;

    // Shows the window modally; with `acquire` (a static measurement just recorded with the scan
    // option) it asks for the patient's stance and scans at once.
    int ShowModal(bool acquire = false);
    // The set-up of the showing, without the modal loop.
    void FormShow(bool acquire);
    // The closing: the processed halves kept when they changed, the boxes written back.
    void FormClose();

    // A picture handed over by the outside scanner program; only a file of its drop folder is
    // taken, and deleted once stored. False when refused or not taken.
    bool ImportScanImage(const QString& path);
    bool LoadScanFile(const QString& path);
    bool SaveScan();
    void ShowScan(bool reload);

    void B_Scan_RecClick();
    void B_Scan_ParamClick();
    void B_LoadImgClick();
    void B_MesureClick();
    void B_PrintClick();
    void B_Scan_PrintDownClick();
    // The static report with the overlay kept as a PDF among the examination's documents.
    bool AttachReport();
    void ViewClick(int mode);
    void cbBlancClick();
    void cbMiroirClick();
    void MoveClick(int tag);
    void RotationChanged(int side);

    // The pipelines (their steps are plain functions of scanimage.h).
    void RenderPrints(int viewMode);
    void AlignPrints(bool split);
    void ProcessScan();
    void PlaceOverlay(int side);
    void ClearAlignment() { PrintShift = {}; }
    // The real-size print's view of the overlay.
    RealSizeScan RealSize() const;
    // The overlay as shown, with the measuring tools drawn on it.
    QImage OverlayPicture() const;

    // Where the pictures come from; a test gives its own.
    std::unique_ptr<TScanSource> Source;
    std::function<QString()> choosePicture;

    TScanSettings Prefs;
    int PlateSize = 0;
    int ScanZoomPc = 100;
    int Recording = 0; // FK_Dat of the measurement
    int PkMes = 0;
    QImage ScanFull;   // the stored scan at its own resolution
    QImage ImgScan, ImgScanG, ImgScanD;
    QImage imgPodo, imgPodo2, ImgPodoG, ImgPodoD;
    QImage imgDoubleG, imgDoubleD;
    std::array<std::pair<int, int>, 2> ScanRows{};
    std::array<QPoint, 2> PrintShift{};
    std::array<scan::AxisFit, 2> PrintAxis{}, ScanAxis{};
    std::array<int, 2> PrintAngle{};
    std::array<QImage, 2> RotSource;
    bool HalvesChanged = false;
    int ViewMode = 1;

    QPushButton* B_Scan_Rec = nullptr;
    QPushButton* B_Scan_Param = nullptr;
    QPushButton* B_LoadImg = nullptr;
    QPushButton* B_Mesure = nullptr;
    QPushButton* B_Print = nullptr;
    QToolButton* B_Scan_PrintDown = nullptr;
    QToolButton* sbtNormal = nullptr;
    QToolButton* sbtIso = nullptr;
    QToolButton* sbtPercent = nullptr;
    QCheckBox* cbAuto = nullptr;
    QCheckBox* cbPied = nullptr;
    QCheckBox* cbBlanc = nullptr;
    QCheckBox* cbMiroir = nullptr;
    QWidget* pScan = nullptr;
    QLabel* pPodo = nullptr;
    QLabel* lScan = nullptr;
    TScanOverlay* pbSuperpose = nullptr;
    std::array<QSlider*, 2> TrackBar{};
    std::array<QLabel*, 2> Lab{};
    QMenu* PopPrint = nullptr;

private:
    QWidget* buildControls();
    QWidget* buildManual();
    QString scanPath(const QString& suffix = {}) const;
    QString mediaField() const;
    bool setMediaField(const QString& value);
    bool replaceAsked();
    void rotateHalf(int side, int scale, int angle);
    void blendSide(int side);
    void refreshViews();
    void newScan(const QImage& picture);

    TMesures& mesures_;
    TF_Data& data_;
    scan::TrigTables trig_;
};

inline TfmAnaScan* fmAnaScan = nullptr;

} // namespace norv::app
