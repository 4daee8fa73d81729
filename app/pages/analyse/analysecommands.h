#pragma once
// The analysis page's commands: the report of the measurement shown and the print popup, the
// pictures of the measurement popup, the video export, the 3D view, a walk turned into a dynamic
// measurement, the picture the measuring tool leaves among the examination's documents, and the
// image animation that the analysis and comparison pages share.
#include "app/reports/report.h"

#include <QObject>
#include <functional>
#include <optional>

class QAction;
class QMenu;
class QSlider;
class QTimer;
class QToolButton;

namespace norv::app {

class TAnalysePage;
struct TContext;

class TAnalyseCommands : public QObject {
    Q_OBJECT
public:
    TAnalyseCommands(TAnalysePage& page, TContext& context);

    // The report of the current measurement, or of both feet of a dynamic one shown together.
    void B_Ana_PrintClick();
    // The print popup under the button that opened it; its tag picks what the popup offers.
    void B_Ana_PrintDownClick(QToolButton* sender);
    // The report of the print popup's page attached as PDF to the examination's documents.
    void popPrintAttachClick();
    // The video page's report as it prints it (the frame lends it), for its print popup.
    std::function<std::optional<Report>()> VideoReport;
    // The start of the picture commands: the animation stops, and the foot is the dynamic panel's
    // last pressed right foot, once, else the slot's own; -1 without a recording.
    int PictureFoot();
    void PopCopieMesClick();
    void popSaveMesClick();
    void popAttachedClick();
    void popRealSizeClick();
    // The picture at real size, cut to the rectangle dragged over a drawing of that size when one
    // is given (the export gesture).
    void SaveRealSize(const QRect& selection = {}, const QSize& drawing = {});
    // The current picture for an outside program, and the interpretation export (with the
    // configured layout of the slot's kind).
    void btSave2FileClick();
    void b_exportClick();
    void popExportVideoClick();
    // Two steps of the walk shown become a dynamic measurement of its examination.
    void popConverDClick();
    void B_3D_DetClick();

    // The measuring tool was used: its picture is kept among the documents at the next foot change,
    // page change or load.
    bool ImageSavePending = false;
    void SaveMesureImageToDocs();

    // The animation of the current slot: the analysis page steps its view, the comparison and video
    // pages the slot.
    void SetAnimation(bool on);
    bool Animating() const;
    // Image stepping of the current slot: 0 first, 1 previous, 2 next, 3 last.
    void StepImageClick(int step);
    // Recomputes the animation interval from a speed bar and gives every speed bar its position.
    void SyncSpeedBars(QSlider* bar);
    // The interval follows the current slot's frequency, when it has one.
    void FollowSlotFrequency();
    // The comparison bar's play button, which mirrors the page's.
    void SetCompareAnime(QToolButton* button) { compareAnime_ = button; }
    QTimer* timerAnime = nullptr;

    // The measurement popup's commands, which the frame puts in the popup it lends the drawings.
    QAction* PopCopieMes = nullptr;
    QAction* popSaveMes = nullptr;
    QAction* popConverD = nullptr;
    QAction* popExportVideo = nullptr;
    // The print popup under the print button.
    QMenu* PopPrint = nullptr;
    QAction* popPrintReal = nullptr;
    QAction* popPrintSpecific = nullptr;
    QAction* popPrintSynthDyn = nullptr;
    QAction* popPrintAttach = nullptr;
    int PrintPopupTag = 0; // the tag of the button that opened the print popup

private:
    void saveForBrandProgram(int foot);
    void saveMeasuredImage();
    int animationInterval() const;
    void timerAnimeTimer();

    TAnalysePage& page_;
    TContext& ctx_;
    QToolButton* compareAnime_ = nullptr;
};

} // namespace norv::app
