// The main window's view of the current measurement. The frame keeps the window title and the
// animation timer; loading measurements, the state of the analysis controls, the pictures kept for
// the examination and the plate test come with the measurement display and the acquisition.
#include "norvmain.h"

#include "datamodule.h"
#include "mesures.h"
#include "pagecontrol.h"

#include <QCoreApplication>
#include <QTimer>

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

void TfmNorvMain::B_Mes_TestClick() {}

} // namespace norv::app
