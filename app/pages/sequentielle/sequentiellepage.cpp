#include "app/pages/sequentielle/sequentiellepage.h"

#include "app/pages/sequentielle/anaseq.h"

namespace norv::app {

TSequentiellePage::TSequentiellePage(QWidget* parent) : TPage("TS_Seq", "Séquentielle", parent)
{
    fmAnaSeq = new TfmAnaSeq;
    Dock(fmAnaSeq);
    EndLayout();
}

void TSequentiellePage::Leave() { fmAnaSeq->ActivateAnalysis(0); }

void TSequentiellePage::Enter(const PageEntry&)
{
    SetSwitches(SequenceSwitches());
    fmAnaSeq->ActivateAnalysis(1);
}

} // namespace norv::app
