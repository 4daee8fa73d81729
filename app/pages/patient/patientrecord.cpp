/*
 * Takes one patient record from opening an edit to posting or dropping it. New and Modify put the
 * row in edit through the page's binder and open the fields; Validate or Cancel ends that state.
 * Validate reads the widgets rather than the table, sets the derived columns on the row and posts
 * through the binder. ShowDisplay then redraws what depends on the current row, the profession and
 * the age among them. The field exits work on the text as typed and keep the profession and town
 * tables filled with new entries.
 */
#include "app/pages/patient/patientrecord.h"

#include "app/core/dates.h"
#include "app/core/define.h"
#include "app/core/messages.h"
#include "app/core/textfloat.h"
#include "app/data/datamodule.h"
#include "app/dialogs/confirm.h"
#include "app/exchange/exchangeout.h"
#include "app/models/fieldbinder.h"
#include "app/pages/patient/patientpage.h"
#include "app/reports/print.h"
#include "app/widgets/toolpanel.h"
#include "platform/ui/msgbox.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QDate>
#include <QLabel>
#include <QLineEdit>

namespace norv::app {

namespace {
// Day and month are both 01, so the text reads the same whichever of them comes first.
const QString kNoBirthDate = "01/01/1900";

void warn(const QString& text) { ui::messageBox(text, QCoreApplication::applicationName(), ui::Buttons::Ok, ui::Icon::Warning); }

// An edit left empty, or holding only its mask's separators.
bool blank(const QString& text)
{
    // A date mask with no digits, such as "  /  /", is blank; a single "0" is not.
    for (QChar c : text)
        if (!c.isSpace() && c != '/' && c != ',' && c != '.')
            return false;
    return true;
}

// A body measure as typed: false (after the message) when it does not read or is negative.
bool readMeasure(const QString& text, int message, float& value)
{
    // A text that does not convert becomes -1, so the one test below refuses it together with the
    // negatives. Zero passes and is left to the caller.
    try {
        value = TextToFloat(text.trimmed());
    } catch (const ConvertError&) {
        value = -1;
    }
    if (value < 0) {
        warn(Msg(message));
        return false;
    }
    return true;
}

bool isKeyViolation(const QString& error) { return error.contains("UNIQUE", Qt::CaseInsensitive); }
} // namespace

TPatientRecord::TPatientRecord(TF_Data& data, TPatientPage& page) : data_(data), page_(page) {}

bool TPatientRecord::fromOutside() const
{
    // An unset LinkOn counts as off, so no confirmation is asked.
    return LinkOn && LinkOn() && data_.tPat.asInteger("FLAG1") == 1;
}

bool TPatientRecord::New(const QVariant& user)
{
    // The key is read before Append moves to the new row; Cancel uses it to come back. An empty
    // table leaves nothing to come back to.
    before_ = data_.tPat.isEmpty() ? std::nullopt : std::optional<QVariant>(data_.tPat.value("PK_PAT"));
    if (!page_.Binder()->Append()) {
        warn(page_.Binder()->LastError());
        return false;
    }
    data_.tPat.setValue("DATE_PAT", QDate::currentDate());
    data_.tPat.setValue("FK_USE", user);
    // ShowDisplay is not called here, so the last patient's profession and age are emptied by
    // hand.
    page_.T_Prof->setEditText(QString());
    page_.lPatAge->clear();
    page_.SetEditMode(true);
    page_.T_Nom->setFocus();
    return true;
}

bool TPatientRecord::Modify()
{
    if (data_.tPat.isEmpty())
        return false;
    if (fromOutside() && !Confirmed(Msg(64898)))
        return false;
    if (!page_.Binder()->Edit()) {
        warn(page_.Binder()->LastError());
        return false;
    }
    page_.SetEditMode(true);
    page_.T_Nom->setFocus();
    return true;
}

TPatientRecord::Result TPatientRecord::Validate(bool isNew)
{
    TPatientPage& p = page_;
    // Done before the mandatory check, which would otherwise count the empty date as missing.
    if (BrandId == kBrandBirthDateOptional && blank(p.T_BirthDT->text()))
        p.T_BirthDT->setText(kNoBirthDate);
    bool missing = p.T_Nom->text().trimmed().isEmpty() || p.T_Prenom->text().trimmed().isEmpty();
    if (!missing && EditionState != kVariantCompact)
        missing = p.T_Poids->text().trimmed().isEmpty() || blank(p.T_Pointure->text()) || blank(p.T_Taille->text()) ||
                  blank(p.T_BirthDT->text());
    if (missing) {
        warn(Msg(65021));
        return Result::Refused;
    }
    // The field being typed in loses the focus, so the work tied to leaving it comes before its
    // value is read.
    p.TB_Patient->setFocus();

    float weight = 0;
    if (!readMeasure(p.T_Poids->text(), 65016, weight))
        return Result::Refused;
    // A zero weight needs the user's agreement, and the same text then stays on the page as a
    // warning.
    if (weight == 0) {
        if (!Confirmed(Msg(64799)))
            return Result::Refused;
        p.lWeight->setText(Msg(64799));
    } else {
        p.lWeight->clear();
    }
    // Only the check matters for these two: the number read is not used further, and a blank field
    // is skipped.
    float measure = 0;
    if (!blank(p.T_Pointure->text()) && !readMeasure(p.T_Pointure->text(), 65017, measure))
        return Result::Refused;
    if (!blank(p.T_Taille->text()) && !readMeasure(p.T_Taille->text(), 65018, measure))
        return Result::Refused;

    // The mandatory check lets a blank date through only in the compact edition.
    if (blank(p.T_BirthDT->text()))
        p.T_BirthDT->setText(QDate(1900, 1, 1).toString(ShortDateFormat));
    const QDate birth = QDate::fromString(p.T_BirthDT->text().trimmed(), ShortDateFormat);
    db::Table& pat = data_.tPat;
    // The age must exceed AgeAdulte to give 1; an age equal to it, or a date that does not read,
    // gives 0.
    pat.setValue("CLASSE", birth.isValid() && AgeFromBirthDate(birth) > AgeAdulte ? 1 : 0);
    const QString profession = p.T_Prof->currentText().trimmed();
    if (!profession.isEmpty() && data_.tProf.locate({"Nom"}, {profession}, true))
        pat.setValue("FK_PRO", data_.tProf.value("PK_PRO"));
    // An existing row changes its flag only from "V" to "M"; a row still at "A" keeps it through
    // later edits.
    if (isNew)
        pat.setValue("FLAG", "A");
    else if (pat.asString("FLAG") == "V")
        pat.setValue("FLAG", "M");

    // A refused post leaves edit mode and before_ as they are, so the user can correct the fields
    // or still cancel.
    if (!p.Binder()->Post()) {
        warn(isKeyViolation(p.Binder()->LastError()) ? Msg(65023) : p.Binder()->LastError());
        return Result::Refused;
    }
    before_.reset();
    p.SetEditMode(false);
    ShowDisplay();
    return isNew ? Result::Added : Result::Modified;
}

void TPatientRecord::Cancel(bool isNew)
{
    page_.TB_Patient->setFocus();
    page_.Binder()->Cancel();
    // The locate acts on the table itself, so the binder is refreshed to bring the fields to that
    // row.
    if (isNew && before_) {
        data_.tPat.locate("PK_PAT", *before_);
        page_.Binder()->Refresh();
    }
    before_.reset();
    page_.SetEditMode(false);
    ShowDisplay();
}

bool TPatientRecord::Delete()
{
    db::Table& pat = data_.tPat;
    if (pat.isEmpty())
        return false;
    if (fromOutside() && !Confirmed(Msg(64898)))
        return false;
    if (InUse && InUse(pat.asInteger("PK_PAT"))) {
        warn(Msg(64996));
        return false;
    }
    if (!ConfirmedDestructive(Msg(65029)))
        return false;
    // The record is taken before the row goes, and written only once its delete is committed.
    const QByteArray record = CompanionLink ? ExchangeRecord('S', pat) : QByteArray();
    if (!pat.deleteRecord()) {
        warn(pat.lastError());
        return false;
    }
    // The record is also empty when the coupling is off, and then nothing is sent.
    if (!record.isEmpty())
        SendToCompanion(record);
    page_.Binder()->Refresh();
    ShowDisplay();
    return true;
}

void TPatientRecord::ShowDisplay()
{
    const QVariant key = data_.tPat.value("FK_PRO");
    // The locate moves the current row of tProf, and the name is read from that row. Without a
    // match the field is emptied.
    const bool found = !data_.tPat.isEmpty() && !key.isNull() && data_.tProf.locate("PK_PRO", key);
    page_.T_Prof->setEditText(found ? data_.tProf.asString("Nom") : QString());
    const QDate birth = data_.tPat.isEmpty() ? QDate() : data_.tPat.value("BIRTHDT").toDate();
    page_.lPatAge->setText(birth.isValid() ? TF_Print::AgeText(birth) : QString());
    page_.SetRecordButtons(!data_.tPat.isEmpty());
}

void TPatientRecord::ProfExit()
{
    const QString text = page_.T_Prof->currentText().trimmed();
    if (text.isEmpty())
        return;
    // A known profession needs nothing more. An unknown one is added if the user agrees; if not,
    // the stored one is shown again.
    if (!data_.tProf.findKey({text})) {
        if (Confirmed(Msg(64952) + " : \"" + text + "\"")) {
            db::Table& prof = data_.tProf;
            if (prof.append() && prof.setValue("Nom", text) && prof.post()) {
                // The list is refilled from the table, so the text is set again afterwards.
                page_.FillProfessions(prof);
                page_.T_Prof->setEditText(text);
            } else {
                prof.cancel();
                warn(prof.lastError());
            }
        } else {
            ShowDisplay();
        }
    }
    page_.TB_Patient->setFocus();
}

void TPatientRecord::CPExit()
{
    // The town list follows the postcode as typed, not yet posted.
    data_.tPat.setValue("CP", page_.T_CP->text().trimmed());
    const QStringList towns = data_.recupListeVilles();
    if (towns.isEmpty())
        return;
    page_.T_Ville->clear();
    page_.T_Ville->addItems(towns);
    page_.T_Ville->setCurrentIndex(0);
    data_.tPat.setValue("VILLE", towns.first());
}

void TPatientRecord::VilleExit()
{
    const QString cp = page_.T_CP->text().trimmed();
    const QString town = page_.T_Ville->currentText().trimmed();
    db::Query q(data_.DB);
    // A town is known by postcode and name together, so the same name under another postcode makes
    // its own row. Bound parameters let a name with an apostrophe through unchanged.
    q.setSql("select PK_Ville from Ville where CP=? and NOM_Ville=?");
    q.setParams({cp, town});
    // A query that fails to open adds nothing, since it does not show that the town is absent.
    if (q.open() && q.isEmpty()) {
        db::Table& towns = data_.tVille;
        if (!(towns.append() && towns.setValue("CP", cp) && towns.setValue("NOM_Ville", town) && towns.post())) {
            towns.cancel();
            warn(towns.lastError());
        }
    }
    q.close();
}

} // namespace norv::app
