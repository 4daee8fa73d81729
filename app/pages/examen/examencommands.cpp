/*
 * Connects the page's buttons, the form's signals and the notifier's requests to the operations of
 * `Record`, and puts the data module's display updates into the form. The New and Modify handlers
 * set ctx_.NewRecord, which the Validate and Cancel handlers read to know which kind of edit they
 * end. Once a new examination is validated, its measures go to the patient and the user may be led
 * on to the first acquisition; a modified one passes its measures to its recordings instead.
 */
#include "app/pages/examen/examencommands.h"

#include "app/core/context.h"
#include "app/core/define.h"
#include "app/core/messages.h"
#include "app/core/mesures.h"
#include "app/core/notifier.h"
#include "app/core/pageindex.h"
#include "app/data/datamodule.h"
#include "app/data/references.h"
#include "app/data/rowkeeper.h"
#include "app/dialogs/fpi.h"
#include "app/dialogs/loaddocs.h"
#include "app/dialogs/notes.h"
#include "app/dialogs/options.h"
#include "app/exchange/mainexports.h"
#include "app/exchange/xlwindows.h"
#include "app/pages/examen/examen.h"
#include "app/pages/examen/examenpage.h"
#include "app/pages/recordcommands.h"
#include "app/reports/infomail.h"
#include "app/reports/recordprint.h"
#include "app/widgets/toolpanel.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QLabel>
#include <QLineEdit>
#include <QToolButton>

namespace norv::app {

// The page's buttons and form must exist already, and context.Data must be set, since both are
// used at once. The handlers keep a reference to the data module, which has to outlive this
// object.
TExamenCommands::TExamenCommands(TContext& context, TExamenPage& page)
    : Record(*context.Data, page), ctx_(context), page_(page)
{
    TF_Data& data = *ctx_.Data;
    Record.InUse = [this](int key) { return HeldInSlot(*ctx_.Mesures, &TMesures::TSlot::PkExa, key); };

    TExamenPage* exa = &page_;
    TfmExamen* form = exa->fmExamen;
    connect(exa->B_Exa_New, &QToolButton::clicked, this, &TExamenCommands::B_NewClick);
    connect(exa->B_Exa_Modif, &QToolButton::clicked, this, &TExamenCommands::B_ModifClick);
    connect(exa->B_Exa_OK, &QToolButton::clicked, this, &TExamenCommands::B_ValidClick);
    connect(exa->B_Exa_Cancel, &QToolButton::clicked, this, &TExamenCommands::B_CancelClick);
    connect(exa->B_Exa_Del, &QToolButton::clicked, this, &TExamenCommands::B_DeleteClick);
    connect(exa->B_Notes, &QToolButton::clicked, this, &TExamenCommands::B_NotesClick);
    connect(exa->B_Exa_Docs, &QToolButton::clicked, this, [&data] {
        if (fmLoadDocs && !data.tExa.isEmpty()) {
            // The list browses the examinations to show their documents; the page keeps its own.
            const TRowKeeper before{&data.tExa};
            fmLoadDocs->ShowModal(0);
            before.Restore();
        }
    });
    connect(exa->B_FPI, &QToolButton::clicked, this, [this, &data] {
        if (data.tPat.isEmpty())
            return;
        TfmFPI fpi(data.tFPI, data.tPat.asInteger("PK_PAT"), ctx_.Window);
        fpi.ExportSpreadsheet = [](TfmFPI& f) {
            TXLFpi sheet{f.GridTexts(), {}, {}};
            // Dates and notes are gathered in step, so the same index in both lists is the same
            // assessment.
            for (int k = 0; k < f.Assessments(); ++k) {
                sheet.dates << f.eDate[k]->text();
                sheet.notes << f.eNotes[k]->text();
            }
            ExportFpi(sheet, &f);
        };
        fpi.ShowModal();
    });
    ConnectRecordPrint(
        exa->B_Exa_Print, "ppExamen", [form](Report& r) { F_Print->FillExamen(r, form->Edits()); },
        [&data] { return !data.tExa.isEmpty(); });
    connect(exa->bEmail, &QToolButton::clicked, this, [this, &data] {
        // The examination's archive goes out attached to a message.
        const QString archive = ExportExamToLink(data);
        if (archive.isEmpty())
            return;
        TfmInfoMail mail(ctx_.Window);
        mail.ShowModal(2, archive);
    });

    // The change handlers speak only while no edit is pending on the page.
    data.ExamIdle = [exa] { return exa->B_Exa_New->isEnabled(); };
    connect(&data, &TF_Data::patientDisplayChanged, this,
            [form](const PatientDisplay& d) { form->lExaAge->setText(d.ageText); });
    connect(&data, &TF_Data::examDisplayChanged, this, [exa, form](const ExamDisplay& d) {
        // Refresh comes first, so that the texts taken from `d` are the ones left in the boxes.
        form->Refresh();
        form->T_Pres->setEditText(d.prescriber);
        form->T_Path->setEditText(d.pathology);
        form->lWeight->setText(d.weightWarning);
        exa->B_Exa_Docs->setText(d.docsCaption);
        form->T_Exa_Use->setEditText(d.author);
    });
    connect(form, &TfmExamen::prescriberLeft, this, [this] { Record.PresExit(); });
    connect(form, &TfmExamen::pathologyLeft, this, [this] { Record.PathExit(); });
    for (int type = 1; type <= 11; ++type)
        form->FillParamRow(type, data.QueryG);
    form->FillNames(data.tPres, data.tPath);

    TNotifier* notifier = ctx_.Notifier;
    connect(notifier, &TNotifier::newExaminationAsked, this, &TExamenCommands::B_NewClick);
    connect(notifier, &TNotifier::examForTodayAsked, this, &TExamenCommands::NewExamForToday);
    connect(notifier, &TNotifier::referencesChanged, this, [form, &data](int kind) {
        // Neither list of the form shows professions. A kind that is not a pathology either is
        // handled below as a correspondent.
        if (kind == int(RefKind::Profession))
            return;
        // FillNames puts the old texts back, which would keep a renamed reference under its former
        // name; the name is therefore read again by its key and set afterwards.
        form->FillNames(data.tPres, data.tPath);
        if (kind == int(RefKind::Pathology))
            form->T_Path->setEditText(ReferenceName(data.DB, RefKind::Pathology, data.tExa.value("FK_PTH")));
        else
            form->T_Pres->setEditText(ReferenceName(data.DB, RefKind(kind), data.tExa.value("FK_PRE")));
    });
    connect(notifier, &TNotifier::clinicalSheetEdited, this,
            [form, &data](int type) { form->FillParamRow(type, data.QueryG); });
}

void TExamenCommands::B_NewClick()
{
    ctx_.NewRecord = true;
    Guarded([&] { Record.New(CurrentUser()); });
}

void TExamenCommands::B_ModifClick()
{
    ctx_.NewRecord = false;
    Guarded([&] { Record.Modify(); });
}

void TExamenCommands::B_ValidClick()
{
    // Takes the focus off the field being typed in, so that leaving a correspondent or pathology
    // box is handled before Validate reads it.
    page_.TB_Examen->setFocus();
    if (!Record.Validate())
        return;
    db::Table& exa = ctx_.Data->tExa;
    if (ctx_.NewRecord && AcqEnabled) {
        // The patient takes the body measures first: its post refreshes its examinations, and the
        // acquisition that follows runs on after this handler, on the examination just made.
        const QVariant made = exa.value("PK_Exa");
        Record.CopyToPatient();
        // The refresh caused by the patient's post can leave the table on another row; the key
        // saved before it brings the new examination back.
        exa.locate("PK_Exa", made);
        emit ctx_.Notifier->loadCurrentMesureAsked(1);
        // A new examination goes on with its first acquisition.
        if (ctx_.Mesures && ctx_.Mesures->CurView == PageExamen) {
            // The measurement page is shown before the acquisition is asked for, and neither
            // happens if the user is no longer on the examination page.
            emit ctx_.Notifier->showPage(PageMesure);
            emit ctx_.Notifier->acquisitionNewAsked();
        }
    } else if (!ctx_.NewRecord && ctx_.Mesures) {
        // Only when the current slot holds a measurement of this examination, as the measurement
        // list then shows its rows.
        const TMesures::TSlot& slot = ctx_.Mesures->Slots[std::size_t(ctx_.Mesures->CurSlot)];
        // The tests run from left to right, so the recordings are written only for a match: with
        // examination 12 in the slot and 15 just validated, nothing is carried and nothing
        // reloaded. A failed carry does not reload either.
        if (slot.Handle > 0 && slot.PkExa == exa.asInteger("PK_Exa") && Record.CarryToRecordings(slot.PkExa))
            emit ctx_.Notifier->loadCurrentMesureAsked(1);
    }
}

// For a new examination this also deletes the row that New has already stored.
void TExamenCommands::B_CancelClick() { Record.Cancel(ctx_.NewRecord); }

void TExamenCommands::B_DeleteClick()
{
    // Has to live until Delete returns, because Delete walks tMes for measurements that forbid the
    // deletion and would miss those a filter hides.
    const MeasuresUnfiltered unfiltered(ctx_.Data->tMes);
    Guarded([&] { Record.Delete(); });
}

void TExamenCommands::B_NotesClick()
{
    if (ctx_.Data->tExa.isEmpty())
        return;
    TfmNotes notes(ctx_.Window);
    notes.ShowModal(ctx_.Data->tPat);
}

// Goes straight through `Record`, without the copy to the patient and the move to the acquisition
// that B_ValidClick adds. The measures New takes from the patient must still pass Validate's
// checks.
void TExamenCommands::NewExamForToday()
{
    Record.New(QVariant());
    // Lets the events raised by opening the edit run before Validate reads the form.
    QCoreApplication::processEvents();
    Record.Validate();
}

} // namespace norv::app
