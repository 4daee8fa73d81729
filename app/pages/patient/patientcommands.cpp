/*
 * Connects the patient page's buttons and field exits to the patient record, and the data module's
 * change signals back to the page. New and Modify set the shared NewRecord flag, which Validate
 * and Cancel read later to know what is being ended. A patient that was added leads on to the
 * examination page, where a new examination is asked for.
 */
#include "app/pages/patient/patientcommands.h"

#include "app/core/context.h"
#include "app/core/define.h"
#include "app/core/mesures.h"
#include "app/core/notifier.h"
#include "app/core/pageindex.h"
#include "app/data/datamodule.h"
#include "app/data/references.h"
#include "app/dialogs/options.h"
#include "app/exchange/exchangeout.h"
#include "app/exchange/linkexports.h"
#include "app/pages/patient/patientpage.h"
#include "app/pages/recordcommands.h"
#include "app/reports/recordprint.h"

#include <QCheckBox>
#include <QComboBox>
#include <QToolButton>

namespace norv::app {

// Dereferences context.Data at once, so the data module must exist; TPatientPage::ContextAttached
// checks this before creating the commands.
TPatientCommands::TPatientCommands(TContext& context, TPatientPage& page)
    : Record(*context.Data, page), ctx_(context), page_(page)
{
    TF_Data& data = *ctx_.Data;
    // Tells the record whether a measurement slot still holds the patient with this key.
    Record.InUse = [this](int key) { return HeldInSlot(*ctx_.Mesures, &TMesures::TSlot::PkPat, key); };
    // The options form is looked up at each call, and without it the link counts as off.
    Record.LinkOn = [] { return fmOptions && fmOptions->Link->isChecked(); };

    TPatientPage* pat = &page_;
    connect(pat->B_Pat_New, &QToolButton::clicked, this, &TPatientCommands::B_NewClick);
    connect(pat->B_Pat_Modif, &QToolButton::clicked, this, &TPatientCommands::B_ModifClick);
    connect(pat->B_Pat_OK, &QToolButton::clicked, this, &TPatientCommands::B_ValidClick);
    connect(pat->B_Pat_Cancel, &QToolButton::clicked, this, &TPatientCommands::B_CancelClick);
    connect(pat->B_Pat_Del, &QToolButton::clicked, this, &TPatientCommands::B_DeleteClick);
    // The card is printed from the page's fields, the list is not; the card also needs a patient
    // in the table, while the list may always be asked for.
    ConnectRecordPrint(
        pat->B_Pat_Print, "ppFichePatient", [pat](Report& r) { F_Print->FillFichePatient(r, pat->CardEdits()); },
        [&data] { return !data.tPat.isEmpty(); });
    ConnectRecordPrint(
        pat->B_ListPat_Print, "ppListPatient", [](Report& r) { F_Print->FillListPatient(r); }, [] { return true; });
    connect(pat, &TPatientPage::professionLeft, this, [this] { Record.ProfExit(); });
    connect(pat, &TPatientPage::postcodeLeft, this, [this] { Record.CPExit(); });
    connect(pat, &TPatientPage::townLeft, this, [this] { Record.VilleExit(); });

    // The change handlers speak only while no edit is pending on the page.
    data.PatientIdle = [pat] { return pat->B_Pat_New->isEnabled(); };
    connect(&data, &TF_Data::patientDisplayChanged, this, [pat](const PatientDisplay& d) { pat->ShowPatient(d); });
    connect(&data, &TF_Data::townsChanged, this, [pat](const QStringList& towns) { pat->ShowTowns(towns); });
    // The list is refilled first, then the name is read again through the patient's FK_PRO, so a
    // renamed profession shows at once.
    connect(ctx_.Notifier, &TNotifier::referencesChanged, this, [pat, &data](int kind) {
        if (kind != int(RefKind::Profession))
            return;
        pat->FillProfessions(data.tProf);
        pat->T_Prof->setEditText(ReferenceName(data.DB, RefKind::Profession, data.tPat.value("FK_PRO")));
    });
}

void TPatientCommands::B_NewClick()
{
    ctx_.NewRecord = true;
    Guarded([&] { Record.New(CurrentUser()); });
}

void TPatientCommands::B_ModifClick()
{
    ctx_.NewRecord = false;
    Guarded([&] { Record.Modify(); });
}

void TPatientCommands::B_ValidClick()
{
    TF_Data& data = *ctx_.Data;
    const TPatientRecord::Result r = Record.Validate(ctx_.NewRecord);
    // The companion is told 'A' for an added patient and 'M' for a changed one, and nothing after
    // a refusal.
    if (r != TPatientRecord::Result::Refused)
        NotifyCompanion(r == TPatientRecord::Result::Added ? 'A' : 'M', data.tPat);
    // A modification ends here; the steps below belong to a new patient.
    if (r != TPatientRecord::Result::Added)
        return;
    if (BrandId == kBrandPharmacy)
        AppendImportCsv(data);
    // Sent before CurView changes. When the measurement table has no row and the comparison page
    // is not current, Load empties all four slots, so the previous patient's recordings go.
    emit ctx_.Notifier->loadCurrentMesureAsked(1);
    // The new patient's first examination follows at once.
    ctx_.Mesures->CurView = PageExamen;
    // The page is selected before the examination is asked for, so the request finds it current.
    emit ctx_.Notifier->selectPageAsked(PageExamen);
    emit ctx_.Notifier->newExaminationAsked();
}

void TPatientCommands::B_CancelClick() { Record.Cancel(ctx_.NewRecord); }

void TPatientCommands::B_DeleteClick()
{
    // Lives until the method returns and so covers the whole deletion.
    const MeasuresUnfiltered unfiltered(ctx_.Data->tMes);
    Guarded([&] { Record.Delete(); });
}

} // namespace norv::app
