// What the frame shows of the current measurement: the window's title, the tabs that follow the
// measurement, the record buttons; and the animation commands of its keys.
#include "app/shell/norvmain.h"

#include "app/core/analysiscontrols.h"
#include "app/core/mesures.h"
#include "app/data/datamodule.h"
#include "app/data/mesurerow.h"
#include "app/pages/analyse/analysecommands.h"
#include "app/pages/analyse/analysepage.h"
#include "app/pages/page.h"
#include "app/widgets/pagecontrol.h"

#include <QAction>
#include <QCoreApplication>

namespace norv::app {

void TfmNorvMain::mesureShown(int view)
{
    const QString title = QCoreApplication::applicationName();
    // The home and comparison pages carry the plain application name; other views add the title of
    // the current slot's measurement.
    if (view == PageAccueil || view == PageCompare)
        setWindowTitle(title);
    else
        setWindowTitle(title + " - " + MesureTitle(Mesures->CurSlot));
}

// The namespace must be written out: inside the class the bare name would find this member first
// and not the free function that builds the title.
QString TfmNorvMain::MesureTitle(int slot) const { return norv::app::MesureTitle(Mesures.get(), F_Data, slot); }

void TfmNorvMain::controlsChanged(const AnalysisControls& c)
{
    // The graph and report tabs also need the detail tab to be visible: with graphTab true but the
    // detail tab hidden, the graph tab stays hidden. The two sequence tabs follow their own flags
    // alone.
    PC_PAGE->SetTabVisible(PageGraph, c.graphTab && PC_PAGE->TabVisible(PageDetail));
    PopExportClip->setEnabled(c.exportClipEnabled);
    PC_PAGE->SetTabVisible(PageRapport, c.rapportTab && PC_PAGE->TabVisible(PageDetail));
    PC_PAGE->SetTabVisible(PageSeq, c.seqTab);
    PC_PAGE->SetTabVisible(PageResSeq, c.interpretationTab);
    updateRecordButtons();
}

void TfmNorvMain::updateRecordButtons()
{
    // While an edit is in progress the buttons keep their state, as they do on views numbered
    // above PageMesure.
    if (!F_Data || Mesures->CurView > PageMesure || EditInProgress())
        return;
    for (TPage* page : pages_)
        if (page)
            page->UpdateRecordButtons();
}

void TfmNorvMain::SetAnimation(bool on)
{
    if (TAnalyseCommands* commands = TS_Detail->Commands())
        commands->SetAnimation(on);
}

void TfmNorvMain::StepImageClick(int step) { TS_Detail->Commands()->StepImageClick(step); }

void TfmNorvMain::SaveMesureImageToDocs()
{
    if (TAnalyseCommands* commands = TS_Detail->Commands())
        commands->SaveMesureImageToDocs();
}

} // namespace norv::app
