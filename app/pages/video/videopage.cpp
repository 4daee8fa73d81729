/*
 * Builds the page's tool panel and video form, lends the form most of the panel's buttons and
 * turns clicks into calls on it. Media loading runs through the form's tmVideo timer: Enter and a
 * finished measurement load start it, and its timeout loads the media if this page is still the
 * current view. Leave stops that timer and closes what the page had going. A change of foot loads
 * directly, but only while the timer is idle.
 */
#include "app/pages/video/videopage.h"

#include "app/core/analysiscontrols.h"
#include "app/core/context.h"
#include "app/core/mesures.h"
#include "app/core/notifier.h"
#include "app/core/pageindex.h"
#include "app/dialogs/toolmesure.h"
#include "app/pages/video/video.h"
#include "app/widgets/paintbox.h"
#include "app/widgets/toolpanel.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

namespace norv::app {

TVideoPage::TVideoPage(double scale, QWidget* parent) : TPage("TS_Video", "Vidéo", parent)
{
    // The panel comes before the form because the form receives the button pointers, and the
    // connections come last because they need both.
    TB_Video = new TToolPanel("TB_Video", scale);
    B_LoadVideo = TB_Video->AddButton("B_LoadVideo", "Film", "Associer une vidéo à la mesure");
    B_LoadImg = TB_Video->AddButton("B_LoadImg", "Image", "Associer une image à la mesure");
    B_Video_Rec = TB_Video->AddButton("B_Video_Rec", "\u25CF", "Enregistrer une vidéo");
    B_Video_StopRec = TB_Video->AddButton("B_Video_StopRec", "\u25A0", "Arrêter l'enregistrement");
    B_Video_Param = TB_Video->AddButton("B_Video_Param", "Caméra", "Réglages de la caméra");
    B_SyncVideo = TB_Video->AddButton("B_SyncVideo", "Synchro", "Synchroniser la vidéo", true);
    B_Grille = TB_Video->AddButton("B_Grille", "Grille", "Grille", true);
    B_RotLeft = TB_Video->AddButton("B_RotLeft", "\u21BA", "Rotation à gauche");
    B_Center = TB_Video->AddButton("B_Center", "\u25CE", "Centrer");
    B_RotRight = TB_Video->AddButton("B_RotRight", "\u21BB", "Rotation à droite");
    B_VideoLeft = TB_Video->AddButton("B_VideoLeft", "Pied gauche", "Pied gauche", true);
    B_VideoRight = TB_Video->AddButton("B_VideoRight", "Pied droit", "Pied droit", true);
    // A button group is exclusive by default, so checking one foot unchecks the other. The left
    // foot is checked here before the connections below exist.
    auto* feet = new QButtonGroup(TB_Video);
    feet->addButton(B_VideoLeft);
    feet->addButton(B_VideoRight);
    B_VideoLeft->setChecked(true);
    B_Video_Mesure = TB_Video->AddButton("B_Video_Mesure", "Mesurer", "Outils de mesure");
    B_Video_Mesure->setEnabled(false);
    B_Video_Print = TB_Video->AddButton("B_Video_Print", "Imprimer", "Imprimer");
    B_Video_PrintDown = TB_Video->AddButton("B_Video_PrintDown", "▾", QString());
    B_Video_PrintDown->setProperty("tag", 3); // the print popup offers the video report's attachment
    B_Video_PrintDown->setEnabled(false);     // until a measurement is loaded
    B_Video_StopRec->setEnabled(false);
    Layout()->addWidget(TB_Video);
    fmVideo = new TfmVideo(this);
    fmVideo->B_SyncVideo = B_SyncVideo;
    fmVideo->B_Grille = B_Grille;
    fmVideo->B_Video_Rec = B_Video_Rec;
    fmVideo->B_Video_StopRec = B_Video_StopRec;
    fmVideo->B_Video_Param = B_Video_Param;
    fmVideo->B_Video_Print = B_Video_Print;
    fmVideo->B_Video_Mesure = B_Video_Mesure;
    fmVideo->B_VideoLeft = B_VideoLeft;
    fmVideo->B_VideoRight = B_VideoRight;
    Layout()->addWidget(fmVideo, 1);
    EndLayout();

    TfmVideo* v = fmVideo;
    // The argument tells the form what is wanted: 0 for a film, 1 for an image.
    connect(B_LoadVideo, &QToolButton::clicked, v, [v] { v->B_LoadVideoClick(0); });
    connect(B_LoadImg, &QToolButton::clicked, v, [v] { v->B_LoadVideoClick(1); });
    connect(B_Video_Rec, &QToolButton::clicked, v, &TfmVideo::B_Video_RecClick);
    connect(B_Video_StopRec, &QToolButton::clicked, v, &TfmVideo::B_Video_StopRecClick);
    connect(B_Video_Param, &QToolButton::clicked, v, &TfmVideo::B_Video_ParamClick);
    connect(B_Video_Print, &QToolButton::clicked, v, &TfmVideo::B_Video_PrintClick);
    connect(B_Video_Mesure, &QToolButton::clicked, v, &TfmVideo::B_Video_MesureClick);
    // Connected to toggled rather than clicked, so a change made by code reaches the form's check
    // box as well as one made with the mouse.
    connect(B_SyncVideo, &QToolButton::toggled, v, [v](bool on) { v->chkSynchro->setChecked(on); });
    connect(B_Grille, &QToolButton::toggled, v, [v](bool on) { v->cbGrid->setChecked(on); });
    // Tag 0 centres; any other tag goes unchanged to RotateAsked, 4 for left and 5 for right. The
    // two callbacks are tested at each click, so they may be set after the page is built.
    // PrintModified is set and the drawing repainted even when no callback is there.
    const auto framing = [v](int tag) {
        v->PrintModified = true;
        if (tag == 0) {
            if (v->CenterAsked)
                v->CenterAsked();
        } else if (v->RotateAsked) {
            v->RotateAsked(tag);
        }
        v->pbDessin->update();
    };
    connect(B_RotLeft, &QToolButton::clicked, v, [framing] { framing(4); });
    connect(B_RotRight, &QToolButton::clicked, v, [framing] { framing(5); });
    connect(B_Center, &QToolButton::clicked, v, [framing] { framing(0); });
}

void TVideoPage::ContextAttached()
{
    TContext& ctx = Ctx();
    fmVideo->Attach(ctx);
    ctx.VideoCapture = fmVideo->Capture->DeviceUsable;
    connect(ctx.Notifier, &TNotifier::recordedVideosToStore, fmVideo, &TfmVideo::StoreAcquisitionVideos);
    // A search from this page loads another measurement in place: its own films replace the shown one.
    connect(ctx.Notifier, &TNotifier::loadDone, this, [this] {
        // The signal also comes when another page is current; the view test keeps the timer from
        // starting then.
        if (Ctx().Mesures && Ctx().Mesures->CurView == PageVideo)
            fmVideo->tmVideo->start();
    });
    // The view is tested again here because the user may have changed page between the timer's
    // start and its timeout.
    connect(fmVideo->tmVideo, &QTimer::timeout, this, [this] {
        if (Ctx().Mesures && Ctx().Mesures->CurView == PageVideo)
            fmVideo->LoadMeasureMedia();
    });
}

void TVideoPage::Leave()
{
    // Stopped first, so that no pending timeout loads media into a page being left.
    fmVideo->tmVideo->stop();
    fmVideo->StopReplay();
    if (fmToolMesure && fmToolMesure->isVisible())
        fmToolMesure->close();
    // Counterpart of the SetVideoMode(true) in Enter.
    fmVideo->SetVideoMode(false);
}

// Settles the switches, the foot and the visible buttons before the timer starts, so the media
// load that follows finds them in place.
void TVideoPage::Enter(const PageEntry& entry)
{
    SetSwitches(VideoSwitches(entry.switches));
    // Kind 'D' with two feet starts on the left one. click() emits clicked even if the button is
    // already checked, which setChecked() would not do.
    if (entry.switches.kind == 'D' && entry.twoFeet)
        B_VideoLeft->click();
    const bool walkway = entry.switches.kind == 'T';
    for (QToolButton* b : {B_RotLeft, B_Center, B_RotRight})
        b->setVisible(!walkway);
    fmVideo->SetVideoMode(true);
    fmVideo->tmVideo->start();
}

// Foot 1 checks the left button and 2 the right; other values leave both as they are. With foot_
// at 1, a pressFoot of 2 checks the right button and loads the media, and a second call with 2
// loads nothing more.
void TVideoPage::ControlsChanged(const AnalysisControls& c)
{
    if (c.pressFoot == 1)
        B_VideoLeft->setChecked(true);
    else if (c.pressFoot == 2)
        B_VideoRight->setChecked(true);
    // Another foot of a dynamic measurement while the page shows: its own media.
    if (Attached() && Ctx().Mesures && Ctx().Mesures->CurView == PageVideo && c.pressFoot != foot_
        && !fmVideo->tmVideo->isActive())
        fmVideo->LoadMeasureMedia();
    // Updated last, since the test above needs the previous foot, and updated even when nothing
    // was loaded.
    foot_ = c.pressFoot;
}

} // namespace norv::app
