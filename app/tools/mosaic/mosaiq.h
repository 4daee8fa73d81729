#pragma once
// "Mosaïque": the images of one foot of a dynamic measurement (or of any recording of images) side
// by side in a square grid, paged and zoomed; the gait events T1 to T4 marked by clicking images,
// nine images kept for the print, Ctrl-drag ranges cut out as an intermediate sequence, and a
// double-click that takes the analysis to an image.
#include "app/tools/mosaic/mosaicrules.h"

#include <QDialog>
#include <QImage>
#include <array>
#include <functional>

class QGroupBox;
class QLabel;
class QPushButton;
class QRadioButton;
class QToolButton;

namespace norv::app {

class TMesures;
class Report;
struct MosaicReportFacts;

// What the window asks of its opener.
struct MosaicHost {
    bool sequenceTab = false; // the sequence page shows: the intermediate sequence is offered
    bool rightFootDown = false; // the analysis shows the right foot
    // The analysis shows foot 1 or 2 of the pair (its foot buttons and slot), else the current
    // measurement again.
    std::function<void(int foot)> showFoot;
    // A measurement row was added for the intermediate sequence.
    std::function<void(int pkMes, int recording)> stored;
};

class TMosaicBox;

class TfmMosaiq : public QDialog {
    Q_OBJECT
public:
    TfmMosaiq(TMesures& mesures, MosaicHost host, QWidget* parent = nullptr);
    ~TfmMosaiq() override;

    // Sets the window up for the current slot (steps of its opening); false when the recording has
    // too few images to lay out, and then nothing was changed.
    bool Prepare();
    // Prepare, then modal; 0 when it could not open.
    int ShowModal(const QString& caption);

    void ApplyGridSwitches(bool printing);
    void B_Zoom(int tag); // 1 in, 2 out, 5 previous page, 6 next page
    void FootClick();
    void ShowPhases();
    void MouseDown(QPoint at, bool ctrl);
    void MouseMove(QPoint at);
    void MouseUp(QPoint at);
    void Click();
    void DblClick();
    void RazClick();
    void AutoClick();
    void DeleteClick();
    void DeleteAllClick();
    void PrintClick();
    void SequenceClick();
    // The report's facts as the window shows them (pictures drawn by the library).
    MosaicReportFacts ReportFacts();

    // The shown foot: 1 left, 2 right (always 1 outside dynamic measurements).
    int Foot() const;
    char Kind() const;
    // The image under a point of the grid.
    int ImageAt(QPoint at) const;
    QSize CellSize() const;
    // The page as the library draws it, and the outlines of a range being dragged.
    void Paint(QPainter& painter, const QRect& area);

    int RecordingHandle = 0;
    int ImageCount = 0; // images per foot
    std::array<int, 4> EventImages{-1, -1, -1, -1};
    bool RangeDragging = false;
    TMosaicRange LeftRange, RightRange;
    std::vector<int> KeptImages;
    TMosaicPage Page;
    QPoint Down;
    QString LastDrawError;

    QWidget* P_Left = nullptr;
    QToolButton *B_ZoomIn = nullptr, *B_ZoomOut = nullptr, *B_GoPrev = nullptr, *B_GoNext = nullptr;
    QToolButton *B_LeftFoot = nullptr, *B_RightFoot = nullptr;
    QGroupBox *P_Select = nullptr, *P_Phases = nullptr, *P_Images = nullptr, *P_Seq = nullptr;
    QRadioButton *rbPh = nullptr, *rbImg = nullptr;
    std::array<QLabel*, 4> stT{}, stTPC{};
    std::array<QLabel*, 3> stPH{}, stPHPC{};
    QPushButton* btRAZ = nullptr;
    std::array<QLabel*, 9> StaticText{};
    QPushButton *B_Auto = nullptr, *B_Delete = nullptr, *B_Delete_All = nullptr;
    QLabel *labPG = nullptr, *labPD = nullptr, *stPG = nullptr, *stPD = nullptr;
    QPushButton *btSequence = nullptr, *btPrint = nullptr;
    QWidget* pMos = nullptr;
    TMosaicBox* pbMos = nullptr;

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    TMosaicRange& shownRange();
    void showKept();
    void refreshRangeTexts();
    void repaintGrid();
    void phaseTextsTo(const TPhaseTexts& t);

    TMesures& mesures_;
    MosaicHost host_;
    int slot_ = 1;
    bool configSaved_ = false;
};

// The drawing box of the grid: the window paints it and gets its mouse.
class TMosaicBox : public QWidget {
    Q_OBJECT
public:
    explicit TMosaicBox(TfmMosaiq& form, QWidget* parent);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;

private:
    TfmMosaiq& form_;
    bool doubleClicked_ = false;
};

} // namespace norv::app
