/*
 * Opens the load dialog on request and turns the choice made in it into a page change and a load
 * request. B_LoadClick lends the dialog the shared measurement state, then reports through the
 * notifier: the leaving of the current measurement first, then the page, then the load.
 * LoadLocatedMesure skips the dialog. Neither method reads a recording itself; TMesureDisplay does
 * that when it receives loadCurrentMesureAsked.
 */
#include "app/pages/loadcommand.h"

#include "app/core/context.h"
#include "app/core/define.h"
#include "app/core/mesures.h"
#include "app/core/notifier.h"
#include "app/core/pageindex.h"
#include "app/data/datamodule.h"
#include "app/dialogs/load.h"
#include "app/exchange/linkfolder.h"

#include <QFileInfo>

namespace norv::app {

TLoadCommand::TLoadCommand(TContext& context, QObject* parent) : QObject(parent), ctx_(context)
{
    connect(ctx_.Notifier, &TNotifier::loadAsked, this, &TLoadCommand::B_LoadClick);
}

void TLoadCommand::B_LoadClick()
{
    TNotifier& notifier = *ctx_.Notifier;
    emit notifier.animationAsked(false);
    if (!Dialog || !ctx_.Data || !ctx_.Mesures)
        return;
    TMesures& m = *ctx_.Mesures;
    // The pharmacy's program hands its patients over through a file that each search reads first.
    if (BrandId == kBrandPharmacy && QFileInfo::exists(PharmacyExchangePath()))
        ReadExchangeFile(PharmacyExchangePath(), &m);
    Dialog->Model = &m;
    Dialog->CurrentPage = [&m] { return int(m.CurView); };
    Dialog->DeleteRecord = [&notifier](int tag) { emit notifier.recordDeleteAsked(tag); };
    Dialog->RestoreSwitches = [&notifier] { emit notifier.switchesRestoreAsked(); };
    int result = Dialog->ShowModal();
    // A cancelled dialog returns before mesureLeaving, so no page changes and nothing is loaded.
    if (result == 2 || result == QDialog::Rejected)
        return;
    emit notifier.mesureLeaving();
    // Zero matches neither branch below, so the page and the current slot stay while the load is
    // still asked for.
    if (result == TfmLoad::MesureChosen && (m.CurView == PageCompare || m.CurView == PageVideo))
        result = 0;
    if (result == TfmLoad::PatientChosen || result == TfmLoad::ExamChosen) {
        const int page = result == TfmLoad::PatientChosen ? PagePatient : PageExamen;
        m.CurView = std::uint8_t(page);
        emit notifier.showPage(page);
    } else if (result == TfmLoad::MesureChosen) {
        // Outside the comparison page an uncoupled recording loads into the current slot, so slot
        // 1 is selected first.
        m.SetCurSlot(1);
        m.CurView = PageDetail;
        emit notifier.showPage(PageDetail);
    }
    // Comes after CurView is set, because TMesureDisplay::Load reads it to choose between
    // replacing the slots and adding to a comparison.
    emit notifier.loadCurrentMesureAsked(Dialog->LoadCount);
    emit notifier.loadDone();
}

void TLoadCommand::LoadLocatedMesure()
{
    TF_Data* data = ctx_.Data;
    TMesures* m = ctx_.Mesures;
    if (data && m && !data->tMes.isEmpty() && data->tMes.asString("Type") == "C") {
        // A coupled row loads through the pending list, which only a fresh series fills.
        for (int slot = 1; slot <= 4; ++slot)
            m->UnloadSlot(slot);
        // Load is asked for one measurement below, so it reads entry 1 of the pending list and no
        // other.
        m->Pending[1].Exa = data->tMes.asInteger("FK_Exa");
        m->Pending[1].Mes = data->tMes.asInteger("PK_Mes");
    }
    emit ctx_.Notifier->loadCurrentMesureAsked(1);
}

} // namespace norv::app
