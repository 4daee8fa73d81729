// The record commands of the patient, examination and acquisition tool panels. Each runs the half
// of the page shown; a failure inside is shown with its message and ends the command.
#include "app/shell/norvmain.h"

#include "app/data/datamodule.h"
#include "app/exchange/linkexports.h"
#include "app/dialogs/options.h"
#include "app/core/define.h"
#include "app/core/messages.h"
#include "app/dialogs/confirm.h"
#include "app/dialogs/fpi.h"
#include "app/dialogs/loaddocs.h"
#include "app/dialogs/notes.h"
#include "app/core/notifier.h"
#include "app/pages/examen/examen.h"
#include "app/pages/examen/examenpage.h"
#include "app/pages/examen/examenrecord.h"
#include "app/pages/patient/patientpage.h"
#include "app/pages/patient/patientrecord.h"
#include "app/reports/print.h"
#include "app/core/mesures.h"
#include "app/widgets/pagecontrol.h"
#include "app/widgets/toolpanel.h"
#include "platform/ui/msgbox.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QLineEdit>
#include <QComboBox>
#include <QLabel>
#include <QToolButton>
#include <algorithm>
#include <exception>

namespace norv::app {

namespace {
// Runs the command at once. Only exceptions derived from std::exception are caught, and the caller
// then carries on after the call, so a step that must not follow a failure belongs inside the
// lambda.
template <class F>
void guarded(F&& command)
{
    try {
        command();
    } catch (const std::exception& e) {
        ui::messageBox(QString::fromUtf8(e.what()), QCoreApplication::applicationName());
    }
}

// The measurements of outside programs are visible for the time of one operation, whatever way it
// ends.
class MeasuresUnfiltered {
public:
    // The filter's state is read in the initialiser list, before the body turns the filter off, so
    // a table that was already unfiltered stays unfiltered afterwards.
    explicit MeasuresUnfiltered(db::Table& t) : table_(t), was_(t.filtered()) { table_.setFiltered(false); }
    ~MeasuresUnfiltered() { table_.setFiltered(was_); }
    MeasuresUnfiltered(const MeasuresUnfiltered&) = delete;
    MeasuresUnfiltered& operator=(const MeasuresUnfiltered&) = delete;

private:
    db::Table& table_;
    bool was_;
};

// Tells whether a slot holds the given key; the member pointer selects which key is compared,
// PkPat or PkExa. The search starts at element 1 because slots are numbered from 1. With key 7 and
// Slots[3].PkPat equal to 7, the patient test gives true.
bool heldInSlot(const TMesures& m, std::int32_t TMesures::TSlot::*field, int key)
{
    return std::any_of(m.Slots.begin() + 1, m.Slots.end(), [&](const TMesures::TSlot& s) { return s.*field == key; });
}
} // namespace

// Reads the number from the options dialog's user field at the time of the call. "12" gives 12; an
// empty or non-numeric text, or no dialog at all, gives a null QVariant, so callers must accept a
// null user.
QVariant TfmNorvMain::CurrentUser()
{
    bool ok = false;
    const int user = fmOptions ? fmOptions->edUser->text().toInt(&ok) : 0;
    return ok ? QVariant(user) : QVariant();
}

// Builds the two record objects and wires both pages to them. Without the data module nothing is
// created or connected. The records are given references to the data module and the pages, and the
// handlers use PatientRecord and ExamenRecord unchecked, so these must exist before a signal
// arrives.
void TfmNorvMain::connectRecords()
{
    if (!F_Data)
        return;
    PatientRecord = std::make_unique<TPatientRecord>(*F_Data, *TS_Patient);
    // The slots are searched when the callback is called, so the answer follows measurements
    // loaded or released since the wiring.
    PatientRecord->InUse = [this](int key) { return heldInSlot(*Mesures, &TMesures::TSlot::PkPat, key); };
    PatientRecord->LinkOn = [] { return fmOptions && fmOptions->Link->isChecked(); };
    ExamenRecord = std::make_unique<TExamenRecord>(*F_Data, *TS_Examen);
    ExamenRecord->InUse = [this](int key) { return heldInSlot(*Mesures, &TMesures::TSlot::PkExa, key); };
    TExamenPage* exa = TS_Examen;
    // The New, Modify, OK and Cancel buttons of both pages share one set of commands, which pick
    // the record by Mesures->CurView and not by the button pressed. Delete differs: its tag names
    // the record, 3 for the examination and 2 for the patient.
    connect(exa->B_Exa_New, &QToolButton::clicked, this, [this] { B_NewClick(); });
    connect(exa->B_Exa_Modif, &QToolButton::clicked, this, [this] { B_ModifClick(); });
    connect(exa->B_Exa_OK, &QToolButton::clicked, this, [this] { B_ValidClick(); });
    connect(exa->B_Exa_Cancel, &QToolButton::clicked, this, [this] { B_CancelClick(); });
    connect(exa->B_Exa_Del, &QToolButton::clicked, this, [this] { B_DeleteClick(3); });
    connect(exa->B_Exa_Load, &QToolButton::clicked, notifier_, &TNotifier::loadAsked);
    connect(exa->B_Notes, &QToolButton::clicked, this, [this] { B_NotesClick(); });
    connect(exa->B_Exa_Docs, &QToolButton::clicked, this, [] {
        if (fmLoadDocs && !F_Data->tExa.isEmpty())
            fmLoadDocs->ShowModal(0);
    });
    connect(exa->B_FPI, &QToolButton::clicked, this, [this] {
        if (F_Data->tPat.isEmpty())
            return;
        TfmFPI fpi(F_Data->tFPI, F_Data->tPat.asInteger("PK_PAT"), this);
        fpi.ShowModal();
    });
    connectRecordPrint(exa->B_Exa_Print, "ppExamen", &TF_Print::FillExamen, [] { return !F_Data->tExa.isEmpty(); });

    TPatientPage* pat = TS_Patient;
    connect(pat->B_Pat_New, &QToolButton::clicked, this, [this] { B_NewClick(); });
    connect(pat->B_Pat_Modif, &QToolButton::clicked, this, [this] { B_ModifClick(); });
    connect(pat->B_Pat_OK, &QToolButton::clicked, this, [this] { B_ValidClick(); });
    connect(pat->B_Pat_Cancel, &QToolButton::clicked, this, [this] { B_CancelClick(); });
    connect(pat->B_Pat_Del, &QToolButton::clicked, this, [this] { B_DeleteClick(2); });
    connect(pat->B_Pat_Load, &QToolButton::clicked, notifier_, &TNotifier::loadAsked);
    connectRecordPrint(pat->B_Pat_Print, "ppFichePatient", &TF_Print::FillFichePatient,
                       [] { return !F_Data->tPat.isEmpty(); });
    connectRecordPrint(pat->B_ListPat_Print, "ppListPatient", &TF_Print::FillListPatient, [] { return true; });
    connect(pat, &TPatientPage::professionLeft, this, [this] { PatientRecord->ProfExit(); });
    connect(pat, &TPatientPage::postcodeLeft, this, [this] { PatientRecord->CPExit(); });
    connect(pat, &TPatientPage::townLeft, this, [this] { PatientRecord->VilleExit(); });

    // The change handlers speak only while no edit is pending on their page.
    F_Data->PatientIdle = [pat] { return pat->B_Pat_New->isEnabled(); };
    F_Data->ExamIdle = [this] { return TS_Examen->B_Exa_New->isEnabled(); };
    // One patient change feeds two pages: the age is shown on the examination page as well, so
    // both must be updated here.
    connect(F_Data, &TF_Data::patientDisplayChanged, this, [this, pat](const PatientDisplay& d) {
        pat->ShowPatient(d);
        TS_Examen->fmExamen->lExaAge->setText(d.ageText);
    });
    connect(F_Data, &TF_Data::examDisplayChanged, this, [exa](const ExamDisplay& d) {
        exa->fmExamen->Refresh();
        exa->fmExamen->T_Pres->setEditText(d.prescriber);
        exa->fmExamen->T_Path->setEditText(d.pathology);
        exa->fmExamen->lWeight->setText(d.weightWarning);
        exa->B_Exa_Docs->setText(d.docsCaption);
        exa->fmExamen->T_Exa_Use->setEditText(d.author);
    });
    connect(exa->fmExamen, &TfmExamen::prescriberLeft, this, [this] { ExamenRecord->PresExit(); });
    connect(exa->fmExamen, &TfmExamen::pathologyLeft, this, [this] { ExamenRecord->PathExit(); });
    for (int type = 1; type <= 11; ++type)
        exa->fmExamen->FillParamRow(type, F_Data->QueryG);
    exa->fmExamen->FillNames(F_Data->tPres, F_Data->tPath);
}

// Everything is captured by value because the handler outlives this call. The report name is kept
// as a bare pointer, so it must point to text that lives as long as the connection, as the string
// literals passed here do.
void TfmNorvMain::connectRecordPrint(QToolButton* button, const char* report, void (TF_Print::*fill)(Report&),
                                     std::function<bool()> ready)
{
    connect(button, &QToolButton::clicked, this, [button, report, fill, ready] {
        if (!F_Print || !ready())
            return;
        // The disabled button keeps a click that arrives during PrintRecord from starting a second
        // print.
        button->setEnabled(false);
        F_Print->PrintRecord(report, fill);
        button->setEnabled(true);
    });
}

// Sets NewRecord before the page's command runs; B_ValidClick and B_CancelClick read it later to
// tell an added record from a changed one. On the measurement page the command starts a new
// acquisition instead.
void TfmNorvMain::B_NewClick()
{
    ctx_.NewRecord = true;
    guarded([&] {
        switch (Mesures->CurView) {
        case PagePatient: PatientRecord->New(CurrentUser()); break;
        case PageExamen: ExamenRecord->New(CurrentUser()); break;
        case PageMesure: AcqNewClick(); break;
        default: break;
        }
    });
}

void TfmNorvMain::B_ModifClick()
{
    ctx_.NewRecord = false;
    guarded([&] {
        if (Mesures->CurView == PagePatient)
            PatientRecord->Modify();
        else if (Mesures->CurView == PageExamen)
            ExamenRecord->Modify();
    });
}

void TfmNorvMain::B_ValidClick()
{
    if (Mesures->CurView == PageExamen) {
        // Takes the focus off a field still being edited, so that what the field does on losing it
        // happens before Validate reads the record.
        TS_Examen->TB_Examen->setFocus();
        // Validate comes first in the condition, so it runs in every case; the two steps below
        // follow only for an accepted new examination while acquisitions are enabled.
        if (ExamenRecord->Validate() && ctx_.NewRecord && AcqEnabled) {
            LoadCurrentMesure(1);
            ExamenRecord->CopyToPatient();
        }
        return;
    }
    if (Mesures->CurView != PagePatient)
        return;
    // Refused ends the command with nothing sent. A change notifies the companion with 'M' and
    // stops there; an added patient sends 'A' and goes on to open a new examination.
    const TPatientRecord::Result r = PatientRecord->Validate(ctx_.NewRecord);
    if (r != TPatientRecord::Result::Refused)
        NotifyCompanion(r == TPatientRecord::Result::Added ? 'A' : 'M');
    if (r != TPatientRecord::Result::Added)
        return;
    if (BrandId == 44)
        AppendImportCsv(*F_Data);
    LoadCurrentMesure(1);
    // B_NewClick chooses by CurView, so the view must already be the examination here; otherwise
    // it would start another patient.
    Mesures->CurView = PageExamen;
    PC_PAGE->SetActivePage(PageExamen);
    B_NewClick();
}

void TfmNorvMain::B_CancelClick()
{
    if (Mesures->CurView == PagePatient)
        PatientRecord->Cancel(ctx_.NewRecord);
    else if (Mesures->CurView == PageExamen)
        ExamenRecord->Cancel(ctx_.NewRecord);
}

// Tag 2 deletes the patient, 3 the examination and 4 the measurement that was current on entry.
void TfmNorvMain::B_DeleteClick(int tag)
{
    db::Table& mes = F_Data->tMes;
    // The key is taken before the filter is lifted, since changing the filter can move the table
    // to another row. An empty table gives a null key, which deleteMesure ignores.
    const QVariant current = mes.isEmpty() ? QVariant() : mes.value("PK_Mes");
    // Declared outside the guarded call, so the filter comes back only after the deletion has
    // ended or its error has been shown.
    const MeasuresUnfiltered unfiltered(mes);
    guarded([&] {
        if (tag == 2)
            PatientRecord->Delete();
        else if (tag == 3)
            ExamenRecord->Delete();
        else if (tag == 4)
            deleteMesure(current);
    });
}

void TfmNorvMain::B_NotesClick()
{
    if (F_Data->tExa.isEmpty())
        return;
    TfmNotes notes(this);
    notes.ShowModal(F_Data->tPat);
}

// A null key or one no longer in the table ends the command. A successful locate also places the
// table on the row that deleteRecord removes below.
void TfmNorvMain::deleteMesure(const QVariant& key)
{
    db::Table& mes = F_Data->tMes;
    if (key.isNull() || !mes.locate("PK_Mes", key))
        return;
    // A measurement whose Type starts with 'W' is not deleted here: the user gets a message, the
    // slot is released, and the test after the loop returns without asking for confirmation.
    const bool outside = mes.asString("Type").startsWith('W');
    if (outside)
        ui::messageBox(Msg(64934) + QCoreApplication::applicationName(), QCoreApplication::applicationName());
    // The slot lets go of the measurement whatever the answer.
    for (int slot = 1; slot <= 4; ++slot)
        if (Mesures->Slots[slot].PkMes == key.toInt()) {
            Mesures->Slots[slot].PkMes = 0;
            break;
        }
    if (outside || !Confirmed(Msg(65031)))
        return;
    if (!mes.deleteRecord())
        ui::messageBox(mes.lastError(), QCoreApplication::applicationName());
}

} // namespace norv::app
