/*
 * Carries the current examination, with its clinical sheet, through an edit. New and Modify open
 * both and put the page in edit mode; Validate or Cancel closes them again. New also puts the
 * patient's row in edit, and Validate or Cancel releases it. The correspondent and the pathology
 * are stored as keys but shown as names: the exit handlers check or add a typed name, and Validate
 * turns it into the key.
 */
#include "app/pages/examen/examenrecord.h"

#include "app/core/define.h"
#include "app/core/messages.h"
#include "app/core/textfloat.h"
#include "app/data/datamodule.h"
#include "app/dialogs/confirm.h"
#include "app/dialogs/inputbox.h"
#include "app/editors/refeditor.h"
#include "app/models/fieldbinder.h"
#include "app/pages/examen/examen.h"
#include "app/pages/examen/examenpage.h"
#include "app/widgets/toolpanel.h"
#include "platform/db/database.h"
#include "platform/db/query.h"
#include "platform/ui/msgbox.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QDate>
#include <QLabel>
#include <QLineEdit>

namespace norv::app {

namespace {
void warn(const QString& text) { ui::messageBox(text, QCoreApplication::applicationName(), ui::Buttons::Ok, ui::Icon::Warning); }

// A measure as typed; a text that does not read counts as negative, so it is refused.
float number(const QString& text)
{
    try {
        return TextToFloat(text.trimmed());
    } catch (const ConvertError&) {
        return -1;
    }
}

// True for an empty text and for bare separators such as " , "; "0" is not blank.
bool blank(const QString& text)
{
    for (QChar c : text)
        if (!c.isSpace() && c != ',' && c != '.')
            return false;
    return true;
}

// Sets `keyField` of the examination from the reference whose name is the box's text, any case.
void linkByName(db::Table& exam, db::Table& refs, const QString& text, const char* keyField, const char* refKey)
{
    // An empty box or an unknown name leaves the stored key as it was, so clearing the text does
    // not unlink the reference.
    if (!text.trimmed().isEmpty() && refs.locate({"NOM"}, {text.trimmed()}, true))
        exam.setValue(keyField, refs.value(refKey));
}

// Gives an empty text for a null key, for 0 and for a key not found. The lookup moves the current
// row of `refs`.
QString nameOf(db::Table& refs, const char* refKey, const QVariant& key)
{
    return !key.isNull() && key.toInt() != 0 && refs.locate(refKey, key) ? refs.asString("NOM") : QString();
}
} // namespace

TExamenRecord::TExamenRecord(TF_Data& data, TExamenPage& page) : data_(data), page_(page) {}

// Stores the examination at once, starting from the patient's measures, because the clinical sheet
// needs its PK_Exa for FK_EXA. The stored row is then reopened for editing, which is why Cancel
// has to delete it.
bool TExamenRecord::New(const QVariant& user)
{
    db::Table& pat = data_.tPat;
    db::Table& exa = data_.tExa;
    if (pat.isEmpty() || !pat.edit())
        return false;
    const bool stored = exa.append() && exa.setValue("DATE_EXA", QDate::currentDate()) &&
                        exa.setValue("Poids", pat.asString("POIDS")) && exa.setValue("Taille", pat.asString("TAILLE")) &&
                        exa.setValue("Pointure", pat.asString("POINTURE")) &&
                        exa.setValue("Classe", pat.asInteger("CLASSE")) && exa.setValue("FK_USE", user) && exa.post();
    if (!stored) {
        // Read before the cancels, so that the message is that of the step that failed.
        const QString error = exa.lastError();
        exa.cancel();
        pat.cancel();
        warn(error);
        return false;
    }
    TfmExamen* form = page_.fmExamen;
    form->Binder()->Edit();
    form->SheetBinder()->Append();
    data_.tBilan.setValue("FK_EXA", exa.value("PK_Exa"));
    form->TRG_Adulte->SetItemIndex(exa.asInteger("Classe"));
    page_.SetEditMode(true);
    form->T_Intitule2->setFocus();
    return true;
}

bool TExamenRecord::Modify()
{
    if (data_.tExa.isEmpty())
        return false;
    TfmExamen* form = page_.fmExamen;
    if (!form->Binder()->Edit())
        return false;
    // An examination may have no clinical sheet yet; one is then added and linked to it.
    if (data_.tBilan.isEmpty()) {
        form->SheetBinder()->Append();
        data_.tBilan.setValue("FK_EXA", data_.tExa.value("PK_Exa"));
    } else {
        form->SheetBinder()->Edit();
    }
    page_.SetEditMode(true);
    form->T_Pointure2->setFocus();
    return true;
}

// Checks weight, shoe size and height before writing anything; a refusal warns, returns false and
// leaves the edit open. The sheet is posted before the examination, and edit mode ends only when
// both have succeeded.
bool TExamenRecord::Validate()
{
    TfmExamen* form = page_.fmExamen;
    const bool bare = EditionState == kVariantCompact; // this variant may leave the body measures at zero
    const float weight = number(form->T_Poids2->text());
    form->lWeight->setText(weight == 0 && bare ? Msg(64799) : QString());
    if ((weight == 0 && !bare) || weight < 0) {
        warn(Msg(65016));
        return false;
    }
    const QString shoe = form->T_Pointure2->text();
    // A blank size or "0" passes in the compact variant alone; "abc" reads as -1 and is refused in
    // both cases; "38" passes.
    if (blank(shoe) ? !bare : (number(shoe) < 0 || (number(shoe) == 0 && !bare))) {
        warn(Msg(65017));
        return false;
    }
    const float height = number(form->T_Taille2->text());
    if ((height == 0 && !bare) || height < 0) {
        warn(Msg(65018));
        return false;
    }
    db::Table& exa = data_.tExa;
    linkByName(exa, data_.tPath, form->T_Path->currentText(), "FK_PTH", "PK_PTH");
    linkByName(exa, data_.tPres, form->T_Pres->currentText(), "FK_PRE", "PK_PRE");
    // With no choice made the index is -1, which is stored as 0.
    exa.setValue("Classe", std::max(0, form->TRG_Adulte->ItemIndex()));
    // With no foot type chosen, FORMULES_META keeps its value.
    if (form->T_RGFormule->ItemIndex() >= 0)
        data_.tBilan.setValue("FORMULES_META", form->T_RGFormule->ItemIndex());
    if (!form->SheetBinder()->Post()) {
        warn(form->SheetBinder()->LastError());
        return false;
    }
    if (!form->Binder()->Post()) {
        warn(form->Binder()->LastError());
        return false;
    }
    // Edit mode must end first, because SetRecordButtons returns at once while B_Exa_OK is
    // enabled.
    page_.SetEditMode(false);
    page_.SetRecordButtons(!data_.tPat.isEmpty(), !data_.tExa.isEmpty());
    data_.tPat.cancel();
    form->Refresh();
    return true;
}

void TExamenRecord::CopyToPatient()
{
    db::Table& pat = data_.tPat;
    db::Table& exa = data_.tExa;
    if (exa.isEmpty() || !pat.edit())
        return;
    pat.setValue("POIDS", exa.asString("Poids"));
    pat.setValue("TAILLE", exa.asString("Taille"));
    pat.setValue("POINTURE", exa.asString("Pointure"));
    pat.setValue("CLASSE", exa.asInteger("Classe"));
    // A failed post is cancelled, so the patient's row does not stay in edit.
    if (!pat.post()) {
        warn(pat.lastError());
        pat.cancel();
    }
}

// Follows the examination to its recordings: Mesure.FK_Dat gives the rows of Data, which take the
// weight, and their VP, where above 0, gives the rows of Posturo, which take class, shoe size and
// height. Both updates share one transaction, committed only if both succeed. A key of 0 or less
// has nothing to carry and counts as success.
bool TExamenRecord::CarryToRecordings(int examKey)
{
    if (examKey <= 0)
        return true;
    const db::Table& exa = data_.tExa;
    const QSqlDatabase database = db::open(data_.DB);
    db::Transaction unit(database);
    const QString recordings = "(select FK_Dat from Mesure where FK_EXA=?)";
    db::Query weight(data_.DB, "update Data set Poids=? where ID_Acq in " + recordings);
    weight.setParams({double(number(exa.asString("Poids"))), examKey});
    db::Query series(data_.DB, "update Posturo set TypePatient=?, Pointure=?, Taille=? where ID_Acq in "
                               "(select VP from Data where VP>0 and ID_Acq in " + recordings + ")");
    series.setParams({exa.asInteger("Classe"), exa.asString("Pointure"), exa.asString("Taille"), examKey});
    if (unit.ok() && weight.exec() && series.exec() && unit.commit())
        return true;
    // If neither query reports an error, as when the commit fails, the warning shows its general
    // sentence alone.
    const QString reason = !weight.lastError().isEmpty() ? weight.lastError() : series.lastError();
    warn(QStringLiteral("Les mesures de l'examen n'ont pas pu prendre le poids corrigé.") +
         (reason.isEmpty() ? QString() : "\n" + reason));
    return false;
}

void TExamenRecord::Cancel(bool isNew)
{
    TfmExamen* form = page_.fmExamen;
    form->SheetBinder()->Cancel();
    if (isNew) {
        data_.tExa.cancel();
        // After the cancel the row stored by New is still in the table, so it is deleted as well.
        if (!data_.tExa.isEmpty() && !data_.tExa.deleteRecord())
            warn(data_.tExa.lastError());
        form->Binder()->Cancel();
    } else {
        form->Binder()->Cancel();
    }
    data_.tPat.cancel();
    page_.SetEditMode(false);
    form->Refresh();
    ShowNames();
}

// The refusals come before the question, so the user is not asked to confirm a deletion that
// cannot take place.
bool TExamenRecord::Delete()
{
    db::Table& exa = data_.tExa;
    db::Table& mes = data_.tMes;
    if (exa.isEmpty())
        return false;
    // The caller shows every measurement, those of outside programs included.
    for (bool more = mes.first(); more; more = mes.next())
        if (mes.asString("Type").startsWith('W')) {
            warn(Msg(64934) + QCoreApplication::applicationName());
            return false;
        }
    if (InUse && InUse(exa.asInteger("PK_Exa"))) {
        warn(Msg(64996));
        return false;
    }
    if (!ConfirmedDestructive(Msg(65030)))
        return false;
    if (!exa.deleteRecord()) {
        warn(exa.lastError());
        return false;
    }
    page_.fmExamen->Refresh();
    ShowNames();
    return true;
}

void TExamenRecord::ShowNames()
{
    TfmExamen* form = page_.fmExamen;
    const bool row = !data_.tExa.isEmpty();
    form->T_Pres->setEditText(row ? nameOf(data_.tPres, "PK_PRE", data_.tExa.value("FK_PRE")) : QString());
    form->T_Path->setEditText(row ? nameOf(data_.tPath, "PK_PTH", data_.tExa.value("FK_PTH")) : QString());
    page_.SetRecordButtons(!data_.tPat.isEmpty(), row);
}

namespace {
QString additionQuestion(int message, const QString& text) { return Msg(message) + " : \"" + text + "\""; }

// Takes `values` in the order of `fields`, so both lists need the same length. On failure the
// error is read first, then the new row is dropped.
bool appended(db::Table& table, const QStringList& fields, const QVariantList& values)
{
    bool ok = table.append();
    for (int i = 0; ok && i < fields.size(); ++i)
        ok = table.setValue(fields[i], values[i]);
    if (ok && table.post())
        return true;
    const QString error = table.lastError();
    table.cancel();
    warn(error);
    return false;
}
} // namespace

// Does nothing for an empty box or a known name. Otherwise it offers to add the correspondent, and
// if none is added, because of a refusal, an empty name, a duplicate or a failure, the box returns
// to the name stored in the examination.
void TExamenRecord::PresExit()
{
    TfmExamen* form = page_.fmExamen;
    const QString text = form->T_Pres->currentText().trimmed();
    db::Table& pres = data_.tPres;
    if (text.isEmpty() || pres.findKey({text}))
        return;
    bool added = false;
    if (Confirmed(additionQuestion(64954, text))) {
        const QString name = fmInputBox ? fmInputBox->ShowModal(Msg(64951), "Prénom", text, QString(), true) : QString();
        if (!name.isEmpty()) {
            const QString first = fmInputBox->ed2emeChamp->text();
            // An empty first name matches one never typed, as the list shows them alike.
            if (pres.findKey({name, first}) || (first.isEmpty() && pres.findKey({name, QVariant()}))) {
                warn(Msg(64998));
            } else if (appended(pres, {"NOM", "PRENOM"}, {name, first})) {
                TfmPres::Execute(form, form->Notifier); // on the new row, to complete it
                form->FillNames(data_.tPres, data_.tPath);
                form->T_Pres->setEditText(name);
                added = true;
            }
        }
    }
    if (!added)
        form->T_Pres->setEditText(nameOf(pres, "PK_PRE", data_.tExa.value("FK_PRE")));
    page_.TB_Examen->setFocus();
}

// Same course as PresExit, without the second dialog, since a pathology is added by its name
// alone. FK_PTH is not written here; Validate sets it from the text in the box.
void TExamenRecord::PathExit()
{
    TfmExamen* form = page_.fmExamen;
    const QString text = form->T_Path->currentText().trimmed();
    db::Table& path = data_.tPath;
    if (text.isEmpty() || path.findKey({text}))
        return;
    if (Confirmed(additionQuestion(64953, text)) && appended(path, {"NOM"}, {text})) {
        // The list is reloaded before the text is set, because FillNames restores whatever the box
        // held.
        form->FillNames(data_.tPres, data_.tPath);
        form->T_Path->setEditText(text);
    } else {
        form->T_Path->setEditText(nameOf(path, "PK_PTH", data_.tExa.value("FK_PTH")));
    }
    page_.TB_Examen->setFocus();
}

} // namespace norv::app
