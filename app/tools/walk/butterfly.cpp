/*
 * Shows a recording's butterfly one image at a time: the constructor builds the controls and loads
 * the data, the buttons and the timer change CurrentImage, and the repaint draws from it.
 * CurrentImage counts from 1 and is the state they all share. A recording of type 'T' goes through
 * States, worked out once by StepStates, to tell the library which steps to draw. Another type
 * leaves States empty and is drawn by DrawRecording, with ImageCount + 1 standing for the global
 * image. Printing grabs the same paint box, so it carries the image on show.
 */
#include "app/tools/walk/butterfly.h"

#include "app/core/library.h"
#include "app/core/mesuredraw.h"
#include "app/core/mesures.h"
#include "app/core/theme.h"
#include "app/dialogs/toolprint.h"
#include "app/reports/butterflyreport.h"
#include "app/reports/print.h"
#include "app/widgets/paintbox.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QTimer>
#include <QToolButton>
#include <algorithm>

namespace norv::app {

// Splits the images into five spans: first step alone, first and second, second alone, second and
// third, third alone. With the left foot first, starts 0, 10, 22 and ends 12, 25, 40, indexes 0 to
// 9 show left step 0, 10 and 11 add right step 1, 12 to 21 show right step 1 alone, 22 to 24 add
// left step 2, and the rest show left step 2 alone. The tests count on these bounds rising in that
// order.
std::vector<TStepState> StepStates(std::vector<std::int32_t> starts, std::vector<std::int32_t> ends, int firstFoot,
                                   int stepCount, int imageCount)
{
    // Padding makes the fixed indexes below valid for a walk of fewer than three steps. The
    // stepCount tests then hold such a walk on its last step, where a padded 0 would otherwise
    // move it on.
    starts.resize(std::max<std::size_t>(starts.size(), 3), 0);
    ends.resize(std::max<std::size_t>(ends.size(), 3), 0);
    const bool leftFirst = firstFoot == 1;
    std::vector<TStepState> states;
    states.reserve(std::size_t(std::max(imageCount, 0)));
    for (int i = 0; i < imageCount; ++i) {
        TStepState s;
        if (i < starts[1] || stepCount == 1)
            s = {0, 0, leftFirst, !leftFirst};
        else if (i < ends[0])
            s = leftFirst ? TStepState{0, 1, true, true} : TStepState{1, 0, true, true};
        else if (i < starts[2] || stepCount == 2)
            s = {1, 1, !leftFirst, leftFirst};
        else if (i < ends[1])
            s = leftFirst ? TStepState{2, 1, true, true} : TStepState{1, 2, true, true};
        else
            s = {2, 2, leftFirst, !leftFirst};
        states.push_back(s);
    }
    return states;
}

// The tighter dimension sets the size, and the 32 allows for a margin of 16 on both sides. For
// 1040 x 629 under a title of 66, w is 1008 and h 531: a walkway gets a 531 square at x = 254, and
// another recording gets 1008 x 504 at `place`, because 1008 is less than 2 * 531.
QRect ButterflyRect(bool walkway, int clientWidth, int clientHeight, int titleHeight, QPoint place)
{
    const int h = clientHeight - titleHeight - 32, w = clientWidth - 32;
    if (walkway)
        return w < h ? QRect(place, QSize(w, w)) : QRect((clientWidth - h) / 2, place.y(), h, h);
    return w < 2 * h ? QRect(place, QSize(w, w / 2)) : QRect((clientWidth - 2 * h) / 2, place.y(), 2 * h, h);
}

TfmButterfly::TfmButterfly(TMesures& mesures, bool analysisPage, QWidget* parent) : QDialog(parent), mesures_(mesures)
{
    setObjectName("fmButterfly");
    setWindowTitle("Papillon");
    setAttribute(Qt::WA_DeleteOnClose, false); // the maker frees it
    // Qt holds back the resize event of a window not yet shown, so resizeEvent does not run before
    // the panels it uses exist.
    resize(1040, 629);

    P_Titre = new QWidget(this);
    P_Titre->setObjectName("P_Titre");
    P_Titre->setProperty("Tag", 50);
    P_Titre->setGeometry(0, 0, width(), 66);
    auto* title = new QHBoxLayout(P_Titre);
    const auto button = [](QWidget* parent, const char* name, const QString& text, const QString& hint) {
        auto* b = new QToolButton(parent);
        b->setObjectName(name);
        b->setText(text);
        b->setToolTip(hint);
        return b;
    };
    B_Print = button(P_Titre, "B_Print", "Imprimer", "Imprimer");
    B_Pause_2 = button(P_Titre, "B_Pause_2", "\u23F8", "Pause");
    B_Anime = button(P_Titre, "B_Anime", "\u25B6", "Animer");
    // These two stay hidden and only lend their text and hint to B_Ana_Anime as it is toggled.
    B_Pause_2->hide();
    B_Anime->hide();
    title->addWidget(B_Print);
    title->addStretch();
    P_Ana_Anime = new QWidget(P_Titre);
    P_Ana_Anime->setObjectName("P_Ana_Anime");
    auto* nav = new QHBoxLayout(P_Ana_Anime);
    B_Ana_Prem_Img = button(P_Ana_Anime, "B_Ana_Prem_Img", "|\u25C0", "Première image");
    B_Ana_Img_Prec = button(P_Ana_Anime, "B_Ana_Img_Prec", "\u25C0", "Image précédente");
    B_Ana_Anime = button(P_Ana_Anime, "B_Ana_Anime", B_Anime->text(), "Animer");
    B_Ana_Img_Suiv = button(P_Ana_Anime, "B_Ana_Img_Suiv", "\u25B6", "Image suivante");
    B_Ana_Last_Img = button(P_Ana_Anime, "B_Ana_Last_Img", "\u25B6|", "Image globale");
    B_Ana_Anime->setCheckable(true);
    B_Ana_Last_Img->hide();
    int tag = 1;
    for (QToolButton* b : {B_Ana_Prem_Img, B_Ana_Img_Prec, B_Ana_Anime, B_Ana_Img_Suiv, B_Ana_Last_Img}) {
        // The animation button takes no Tag, which leaves the other four numbered 1 to 4 without a
        // gap.
        if (b != B_Ana_Anime)
            b->setProperty("Tag", tag++);
        nav->addWidget(b);
    }
    title->addWidget(P_Ana_Anime);

    pDessinBut = new QFrame(this);
    pDessinBut->setObjectName("pDessinBut");
    pDessinBut->setFrameShape(QFrame::Panel);
    pDessinBut->setLineWidth(2);
    pDessinBut->setStyleSheet("background: black");
    pbDessinBut = new TPaintBox(pDessinBut);
    pbDessinBut->setObjectName("pbDessinBut");
    auto* inner = new QHBoxLayout(pDessinBut);
    inner->setContentsMargins(2, 2, 2, 2);
    inner->addWidget(pbDessinBut);
    pbDessinBut->OnPaint = [this](TPaintBox*, QPainter& p) { pbDessinButPaint(p); };
    pDessinBut->setGeometry(16, 66 + 16, 1040 - 32, 629 - 66 - 32);

    timerAnime = new QTimer(this);
    timerAnime->setObjectName("timerAnime");
    timerAnime->setInterval(100);
    connect(timerAnime, &QTimer::timeout, this, &TfmButterfly::B_Ana_Img_SuivClick);
    connect(B_Ana_Prem_Img, &QToolButton::clicked, this, &TfmButterfly::B_Ana_Prem_ImgClick);
    connect(B_Ana_Img_Prec, &QToolButton::clicked, this, &TfmButterfly::B_Ana_Img_PrecClick);
    connect(B_Ana_Img_Suiv, &QToolButton::clicked, this, &TfmButterfly::B_Ana_Img_SuivClick);
    connect(B_Ana_Last_Img, &QToolButton::clicked, this, &TfmButterfly::B_Ana_Last_ImgClick);
    connect(B_Ana_Anime, &QToolButton::clicked, this, &TfmButterfly::B_Ana_AnimeClick);
    connect(B_Print, &QToolButton::clicked, this, [this] {
        PrintFromButton(
            B_Print, "ppButterfly",
            [this](Report& report) { PrepareButterflyReport(report, F_Print->CurrentHeader(), Drawing()); }, this);
    });

    ApplyFormStyle(this);
    setWindowState(windowState() | Qt::WindowMaximized);
    CurrentImage = 1;
    const auto s = std::size_t(std::clamp(int(mesures_.CurSlot), 1, 4));
    recording_ = mesures_.Slots[s].Handle;
    Walkway = mesures_.Slots[s].TypeMes == 'T';
    if (!Walkway) {
        ImageCount = Library().LoadDataButterfly();
        // The global image is offered only on this path, as a walkway's States has no entry beyond
        // ImageCount.
        if (analysisPage) {
            B_Ana_Last_Img->show();
            CurrentImage = ImageCount + 1;
        }
        return;
    }
    Library().GetStartEndLUImages(recording_, StepStarts, StepEnds);
    int firstFoot = 1, steps = 0;
    Library().SummaryLU(recording_, firstFoot, steps);
    ImageCount = mesures_.Slots[s].NbImages;
    States = StepStates(StepStarts, StepEnds, firstFoot, steps, ImageCount);
}

void TfmButterfly::pbDessinButPaint(QPainter& painter)
{
    const QRect area = pbDessinBut->rect();
    painter.fillRect(area, Qt::black);
    if (!Walkway) {
        DrawRecording(painter, area, recording_, CurrentImage, 1, 8);
        return;
    }
    // CurrentImage counts from 1 and States from 0, so an image outside the walk leaves the area
    // black instead of reading past the vector.
    if (CurrentImage < 1 || CurrentImage > int(States.size()))
        return;
    const TStepState& s = States[std::size_t(CurrentImage - 1)];
    // `a` is the step of the one foot shown, or the left one when both are, and `b` is the right
    // step or -1 for none. Left 0 with right 1 gives 0 and 1; right step 1 alone gives 1 and -1.
    const int a = !s.leftShown ? s.right : s.left;
    const int b = s.leftShown && s.rightShown ? s.right : -1;
    DrawInto(painter, area, [&] { return Library().DrawLUButterfly(recording_, CurrentImage, a, b, 0); });
}

void TfmButterfly::B_Ana_Prem_ImgClick()
{
    CurrentImage = 1;
    pbDessinBut->repaint();
}

// Stops at the first image rather than wrapping as the next button does. From the global image it
// goes to the last real one.
void TfmButterfly::B_Ana_Img_PrecClick()
{
    if (CurrentImage <= 1)
        return;
    --CurrentImage;
    pbDessinBut->repaint();
}

// The timer calls this too, so the animation loops until it is stopped. With 40 images, both 40
// and the global 41 lead to 1.
void TfmButterfly::B_Ana_Img_SuivClick()
{
    // Stepping wraps to the first image and never reaches the global one.
    CurrentImage = CurrentImage + 1 > ImageCount ? 1 : CurrentImage + 1;
    pbDessinBut->repaint();
}

void TfmButterfly::B_Ana_Last_ImgClick()
{
    CurrentImage = ImageCount + 1;
    pbDessinBut->repaint();
}

void TfmButterfly::B_Ana_AnimeClick()
{
    // A checkable button has already changed state when clicked is emitted, so this reads the new
    // state: down means start.
    const bool down = B_Ana_Anime->isChecked();
    if (down)
        timerAnime->start();
    else
        timerAnime->stop();
    const QToolButton* look = down ? B_Pause_2 : B_Anime;
    B_Ana_Anime->setText(look->text());
    B_Ana_Anime->setToolTip(look->toolTip());
}

void TfmButterfly::resizeEvent(QResizeEvent* event)
{
    QDialog::resizeEvent(event);
    P_Titre->setGeometry(0, 0, width(), 66);
    pDessinBut->setGeometry(ButterflyRect(Walkway, width(), height(), P_Titre->height(), pDessinBut->pos()));
}

QImage TfmButterfly::Drawing()
{
    // Drawn afresh rather than read off the screen, so that a window partly covered still prints whole.
    return pbDessinBut->grab().toImage();
}

} // namespace norv::app
