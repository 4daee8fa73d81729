/*
 * Gathers what the rest of the program needs from the data module's current rows when a
 * measurement is loaded, and fills in a missing height or weight. The row it returns for a coupled
 * measurement carries a callback to the completion step, so the user is asked for a height only
 * when that callback is run. Everything depends on the global data module and on which rows are
 * current in it at the time of the call.
 */
#include "app/data/mesurerow.h"

#include "app/core/define.h"
#include "app/core/mesures.h"
#include "app/data/stimulation.h"
#include "app/core/textfloat.h"
#include "app/data/datamodule.h"
#include "platform/ui/msgbox.h"

#include <QCoreApplication>
#include <QDate>
#include <QInputDialog>
#include <QTime>

namespace norv::app {

namespace {

const char* const kHeightRequired = "La TAILLE du patient est obligatoire. Merci de renseigner ce champ.";

bool writeField(db::Table& table, const QString& field, const QVariant& value)
{
    return table.edit() && table.setValue(field, value) && table.post();
}

// Empty or unreadable text counts as 0, which the caller takes as no weight.
float weightOf(const QString& text)
{
    try {
        return TextToFloat(text);
    } catch (const ConvertError&) {
        return 0;
    }
}

} // namespace

QString AskWithInputBox(const QString& prompt)
{
    // Cancelling and entering only blanks both come back as empty text, which the caller treats as
    // no answer.
    return QInputDialog::getText(nullptr, QString(), prompt).trimmed();
}

bool CompleteCoupledHeight(const AskText& ask)
{
    if (!F_Data)
        return false;
    TF_Data& d = *F_Data;
    QString height = d.tPosturo.asString("Taille").trimmed();
    // A height already in the series ends the search, and then the examination and the patient are
    // not written either.
    if (height.isEmpty()) {
        height = d.tExa.asString("Taille").trimmed();
        if (height.isEmpty())
            height = d.tPat.asString("TAILLE").trimmed();
        // An empty function is allowed: the question is skipped and the warning below follows.
        if (height.isEmpty() && ask)
            height = ask(kHeightRequired);
        if (height.isEmpty()) {
            ui::messageBox(kHeightRequired, QCoreApplication::applicationName(), ui::Buttons::Ok, ui::Icon::Warning);
            return false;
        }
        writeField(d.tPosturo, "Taille", height);
        if (d.tExa.asString("Taille").trimmed().isEmpty())
            writeField(d.tExa, "Taille", height);
        if (d.tPat.asString("TAILLE").trimmed().isEmpty())
            writeField(d.tPat, "TAILLE", height);
    }
    // An examination without a weight leaves the recorded one alone.
    const float weight = weightOf(d.tExa.asString("Poids"));
    // Compared as floats because the weight was parsed as one. 72.4 has no exact binary form, so
    // its float and double values differ, and a comparison in double could rewrite the row on
    // every load.
    if (weight > 0 && weight != float(d.tData.asFloat("Poids")))
        writeField(d.tData, "Poids", double(weight));
    return true;
}

MesureRow CurrentMesureRow()
{
    MesureRow row;
    if (!F_Data)
        return row;
    TF_Data& d = *F_Data;
    row.type = d.tMes.asString("Type");
    row.patName = d.tPat.asString("NOM") + " " + d.tPat.asString("PRENOM");
    const QVariant date = d.tExa.value("DATE_EXA");
    row.examDate = date.isNull() ? QString() : date.toDate().toString(ShortDateFormat);
    row.mesTime = d.tMes.value("Heure").toTime().toString("HH:mm:ss");
    row.patNote = d.tPat.asString("NOTE");
    row.examNote = d.tExa.asString("Note");
    row.mesNote = d.tMes.asString("Note");
    row.pkPat = d.tPat.asInteger("PK_PAT");
    row.pkExa = d.tExa.asInteger("PK_Exa");
    row.pkMes = d.tMes.asInteger("PK_Mes");
    row.pointure = d.tExa.asString("Pointure");
    // Only types beginning with C take values from the series; for the others these members keep
    // their defaults and there is no callback.
    if (row.type.startsWith('C')) {
        row.codeType = d.tPosturo.asString("CodeType");
        row.situation = d.tPosturo.asString("Situation");
        row.stimulationKey = d.tPosturo.asInteger("FK_Stimu");
        row.typePatient = d.tPosturo.asInteger("TypePatient");
        row.normKey = d.tPosturo.asInteger("FK_Norm");
        row.vp = d.tData.asInteger("VP");
        row.condText = StimulationText(row.situation, row.stimulationKey);
        // Captures nothing: the data module is looked up again when the callback runs, so it works
        // on the rows current then.
        row.completeHeight = [] { return CompleteCoupledHeight(&AskWithInputBox); };
    }
    return row;
}

QString MesureTitle(const TMesures* mesures, const TF_Data* data, int slot)
{
    // The null test must stay first, as the later ones read through the pointer. An unloaded slot
    // falls through to the current patient's name.
    if (mesures && mesures->CurView > 3 && mesures->IsLoaded(slot)) {
        const auto s = size_t(slot);
        return mesures->Slots[s].PatName + " - " + mesures->Slots[s].ExamDate + " - " + mesures->Slots[s].MesTime;
    }
    if (!data)
        return QString();
    return data->tPat.asString("NOM") + " " + data->tPat.asString("PRENOM");
}

} // namespace norv::app
