#pragma once
// "Papillon": the butterfly diagram of a walk (the centre-of-pressure paths of successive steps),
// image by image, with the image buttons, a 100 ms animation and printing. For a walkway walk the
// window decides which of the first three steps are on the ground at each image; for a dynamic
// measurement the library draws the butterfly from its own data.
#include <QDialog>
#include <QImage>
#include <QRect>
#include <vector>

class QFrame;
class QTimer;
class QToolButton;

namespace norv::app {

class TMesures;
class TPaintBox;

// Which of the first three steps (0, 1, 2) each foot shows at one image of a walkway walk.
struct TStepState {
    int left = 0, right = 0;
    bool leftShown = false, rightShown = false;
    bool operator==(const TStepState&) const = default;
};

// The state of every image of a walk from the first and last image of its steps, its first foot
// (1 left, 2 right) and its step count.
std::vector<TStepState> StepStates(std::vector<std::int32_t> starts, std::vector<std::int32_t> ends, int firstFoot,
                                   int stepCount, int imageCount);

// Where the drawing panel goes in a client area of `clientWidth` x `clientHeight` under a title
// panel `titleHeight` high, from its place `place`: square for a walk, twice as wide otherwise.
QRect ButterflyRect(bool walkway, int clientWidth, int clientHeight, int titleHeight, QPoint place);

class TfmButterfly : public QDialog {
    Q_OBJECT
public:
    // `analysisPage`: opened from the analysis page, which offers the global image.
    TfmButterfly(TMesures& mesures, bool analysisPage, QWidget* parent = nullptr);

    void B_Ana_Prem_ImgClick();
    void B_Ana_Img_PrecClick();
    void B_Ana_Img_SuivClick();
    void B_Ana_Last_ImgClick();
    void B_Ana_AnimeClick();
    // The drawing as the window shows it, for the report.
    QImage Drawing();

    int CurrentImage = 1;
    int ImageCount = 0;
    bool Walkway = false;
    std::vector<std::int32_t> StepStarts, StepEnds;
    std::vector<TStepState> States;

    QWidget* P_Titre = nullptr;
    QToolButton *B_Print = nullptr, *B_Pause_2 = nullptr, *B_Anime = nullptr;
    QWidget* P_Ana_Anime = nullptr;
    QToolButton *B_Ana_Prem_Img = nullptr, *B_Ana_Img_Prec = nullptr, *B_Ana_Anime = nullptr,
                *B_Ana_Img_Suiv = nullptr, *B_Ana_Last_Img = nullptr;
    QFrame* pDessinBut = nullptr;
    TPaintBox* pbDessinBut = nullptr;
    QTimer* timerAnime = nullptr;

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void pbDessinButPaint(QPainter& painter);

    TMesures& mesures_;
    int recording_ = 0;
};

} // namespace norv::app
