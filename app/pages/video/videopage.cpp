#include "app/pages/video/videopage.h"

#include "app/core/analysiscontrols.h"
#include "app/dialogs/toolmesure.h"
#include "app/pages/video/video.h"
#include "app/widgets/toolpanel.h"

#include <QButtonGroup>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

namespace norv::app {

TVideoPage::TVideoPage(double scale, QWidget* parent) : TPage("TS_Video", "Vidéo", parent)
{
    TB_Video = new TToolPanel("TB_Video", scale);
    B_VideoLeft = TB_Video->AddButton("B_VideoLeft", "Pied gauche", "Pied gauche", true);
    B_VideoRight = TB_Video->AddButton("B_VideoRight", "Pied droit", "Pied droit", true);
    auto* feet = new QButtonGroup(TB_Video);
    feet->addButton(B_VideoLeft);
    feet->addButton(B_VideoRight);
    B_VideoLeft->setChecked(true);
    B_Video_Print = TB_Video->AddButton("B_Video_Print", "Imprimer", "Imprimer");
    B_Video_PrintDown = TB_Video->AddButton("B_Video_PrintDown", "▾", QString());
    // The prints have no command behind them: they never look as if they would act.
    B_Video_Print->setEnabled(false);
    B_Video_PrintDown->setEnabled(false);
    Layout()->addWidget(TB_Video);
    // The video form has nothing to show on the page yet: it stays hidden there.
    fmVideo = new TfmVideo(this);
    fmVideo->hide();
    EndLayout();
}

void TVideoPage::Leave()
{
    fmVideo->StopReplay();
    if (fmToolMesure && fmToolMesure->isVisible())
        fmToolMesure->close();
    fmVideo->SetVideoMode(false);
}

void TVideoPage::Enter(const PageEntry& entry)
{
    SetSwitches(VideoSwitches(entry.switches));
    if (entry.switches.kind == 'D' && entry.twoFeet)
        B_VideoLeft->click();
    fmVideo->SetVideoMode(true);
    fmVideo->tmVideo->start();
}

void TVideoPage::ControlsChanged(const AnalysisControls& c)
{
    if (c.pressFoot == 1)
        B_VideoLeft->setChecked(true);
    else if (c.pressFoot == 2)
        B_VideoRight->setChecked(true);
}

} // namespace norv::app
