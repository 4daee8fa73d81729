// The main window's view of the current measurement: the window title, the animation timer and
// the plate test's presence check. Loading measurements, the state of the analysis controls and
// the pictures kept for the examination do nothing here.
#include "app/shell/norvmain.h"

#include "app/core/define.h"
#include "app/core/library.h"
#include "app/core/messages.h"
#include "app/data/datamodule.h"
#include "app/dialogs/options.h"
#include "app/pages/accueil/accueil.h"
#include "app/pages/accueil/accueilpage.h"
#include "app/pages/acquisition/acquisitionpage.h"
#include "app/shell/mesures.h"
#include "app/widgets/pagecontrol.h"
#include "platform/ui/msgbox.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QCoreApplication>
#include <QPushButton>
#include <QTimer>
#include <QToolButton>

namespace norv::app {

void TfmNorvMain::LoadCurrentMesure(std::uint8_t) {}

void TfmNorvMain::ShowCurrentMesure()
{
    RedrawActivePage();
    const QString title = QCoreApplication::applicationName();
    const int view = Mesures ? Mesures->CurView : PageAccueil;
    if (view == PageAccueil || view == PageCompare || !Mesures)
        setWindowTitle(title);
    else
        setWindowTitle(title + " - " + MesureTitle(Mesures->CurSlot));
    UpdateAnalysisControls();
}

QString TfmNorvMain::MesureTitle(int slot) const
{
    if (Mesures && Mesures->CurView > 3 && slot >= 1 && slot <= 4 && Mesures->Handle[size_t(slot)] != 0) {
        const auto s = size_t(slot);
        return Mesures->PatName[s] + " - " + Mesures->ExamDate[s] + " - " + Mesures->MesTime[s];
    }
    if (!F_Data)
        return QString();
    return F_Data->tPat.asString("NOM") + " " + F_Data->tPat.asString("PRENOM");
}

void TfmNorvMain::UpdateAnalysisControls() {}

void TfmNorvMain::SetAnimation(bool on)
{
    if (on)
        timerAnime->start();
    else
        timerAnime->stop();
}

void TfmNorvMain::SaveMesureImageToDocs() {}

// The plate test first asks whether the plate answers: a radio plate switched on after the start
// brings the acquisitions back. The live test display comes with the acquisition.
void TfmNorvMain::B_Mes_TestClick()
{
    const QString caption = QCoreApplication::applicationName();
    const int r = Library().TestPresencePlate();
    if (r == -9) {
        ui::messageBox(Msg(65041), caption, ui::Buttons::Ok, ui::Icon::Warning);
        for (QWidget* b : {static_cast<QWidget*>(TS_Accueil->fmAccueil->B_Test),
                           static_cast<QWidget*>(TS_Mesure->B_Mes_Test), static_cast<QWidget*>(TS_Mesure->B_Podoscope)})
            b->setEnabled(false);
        return;
    }
    if (r < 0) {
        ui::messageBox(Msg(65040), caption, ui::Buttons::Ok, ui::Icon::Warning);
        return;
    }
    if (!AcqEnabled) {
        AcqEnabled = true;
        TS_Mesure->EnableLiveViews(true);
        TS_Mesure->B_Remote->setEnabled(fmOptions && fmOptions->Port->text() != "0");
    }
}

} // namespace norv::app
