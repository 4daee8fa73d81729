/*
 * Carries out patient commands on the patient table, in list order. ApplyCommands picks the action
 * from the command letter: creations and updates share one path, deletions have their own, and a
 * selection only looks the patient up. These steps work through the cursor of the same table
 * object, so a search must succeed right before the edit, key read or deletion that depends on it.
 * A failed command is reported in a message or in the audit file and does not stop the ones after
 * it.
 */
#include "app/exchange/applycommands.h"

#include "app/core/dates.h"
#include "app/core/define.h"
#include "app/core/messages.h"
#include "platform/db/table.h"
#include "platform/ui/msgbox.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QFile>

namespace norv::app {

namespace {

QString title() { return QCoreApplication::applicationName(); }

// Surname, first name and birth date together identify a patient. A hit leaves the table on that
// record, which the edit in store and the deletion in remove then act on.
bool locateExact(db::Table& t, const TCommand& c)
{
    return t.locate(QStringList{"NOM", "PRENOM", "BIRTHDT"}, QVariantList{c.LastName, c.FirstName, c.BirthDate});
}

QString patientText(const TCommand& c)
{
    return c.LastName + " " + c.FirstName + " (" + c.BirthDate.toString("dd/MM/yyyy") + ")";
}

// Appends one line with the time, the event and the source file. A file that cannot be opened is
// passed over, so auditing never blocks a command.
void audit(const TCouplingTarget& target, const QString& what)
{
    if (target.auditPath.isEmpty())
        return;
    QFile f(target.auditPath);
    if (f.open(QIODevice::Append | QIODevice::Text))
        f.write((QDateTime::currentDateTime().toString(Qt::ISODate) + " " + what + " [" + target.source + "]\n").toUtf8());
}

// Six significant digits hide the float's rounding noise: 72.3f gives "72.3", not "72.3000030518".
QString number(float value) { return QString::number(double(value), 'g', 6); }

// Returns false when the record could not be opened or posted; ApplyCommands then shows the
// table's last error.
bool store(db::Table& t, const TCommand& c, const TCouplingTexts& texts)
{
    bool isNew = false;
    if (locateExact(t, c)) {
        if (!t.edit())
            return false;
        t.setValue("FLAG", "M");
    } else if (t.locate(QStringList{"NOM", "PRENOM"}, QVariantList{c.LastName, c.FirstName})) {
        // The name is known with another birth date, so the user decides. Any answer but Yes
        // appends a second patient of the same name.
        const bool update = ui::messageBox(texts.otherBirthDate, title(), ui::Buttons::YesNo, ui::Icon::Question, ui::No) ==
                            ui::Yes;
        if (!(update ? t.edit() : t.append()))
            return false;
        isNew = !update;
        t.setValue("DATE_PAT", QDate::currentDate());
        t.setValue("FLAG", "M");
    } else {
        if (!t.append())
            return false;
        isNew = true;
        t.setValue("DATE_PAT", QDate::currentDate());
        t.setValue("FLAG", "A");
    }
    t.setValue("NOM", c.LastName);
    t.setValue("PRENOM", c.FirstName);
    t.setValue("BIRTHDT", c.BirthDate);
    // The age class follows the birth date as on the patient page, or every patient from a practice
    // program would be filed as a child.
    t.setValue("CLASSE", c.BirthDate.isValid() && AgeFromBirthDate(c.BirthDate) > AgeAdulte ? 1 : 0);
    // The text fields are written as they come: an empty one replaces what the patient had, unlike
    // the three measures further down.
    t.setValue("BIRTHPLACE", c.BirthPlace);
    // The letter depends on the language, for example "W" for a woman in German; an unknown sex is
    // stored as one space.
    t.setValue("SEXE", c.Sex == 1 ? texts.male : c.Sex == 2 ? texts.female : QString(" "));
    t.setValue("ADRESSE", c.Address);
    t.setValue("CP", c.Postcode);
    t.setValue("VILLE", c.City);
    t.setValue("TELPRV", c.Phone);
    t.setValue("MOBILE", c.Mobile);
    t.setValue("MAIL", c.Mail);
    t.setValue("NOTE", c.NoteText);
    // A value the file leaves at 0 keeps what the patient had, or takes the default of a new one.
    if (c.Weight != 0 || isNew)
        t.setValue("POIDS", number(c.Weight != 0 ? c.Weight : 55));
    if (c.Height != 0 || isNew)
        t.setValue("TAILLE", QString::number(c.Height != 0 ? c.Height : 160));
    if (c.ShoeSize != 0 || isNew)
        t.setValue("POINTURE", number(c.ShoeSize != 0 ? c.ShoeSize : 38));
    t.setValue("FLAG1", c.UniqueKey);
    if (t.post())
        return true;
    // Leaves edit mode after a refused post, so the next command does not start on a half-written
    // record.
    t.cancel();
    return false;
}

void remove(db::Table& t, const TCommand& c, TCouplingTarget& target)
{
    if (!locateExact(t, c))
        return;
    // Read before the deletion, because the audit line still needs the key once the record is
    // gone.
    const int key = t.asInteger("PK_PAT");
    // The callback is optional; calling an empty std::function would throw.
    if (target.inUse && target.inUse(key)) {
        ui::messageBox(Msg(64996), title(), ui::Buttons::Ok, ui::Icon::Warning);
        audit(target, "suppression refusée (en cours d'utilisation) : " + patientText(c));
        return;
    }
    // Unattended: the practice program that sent the record has already deleted its patient and
    // nobody may be at this screen to answer a question.
    if (t.deleteRecord())
        audit(target, QString("patient supprimé (clé %1) : ").arg(key) + patientText(c));
    else
        audit(target, "suppression impossible : " + patientText(c) + " : " + t.lastError());
}

} // namespace

TCouplingTexts CouplingTexts(int language)
{
    // Language 12 gives French, 7 German and 10 Spanish; any other value falls back to English at
    // index 0.
    const int index = language == 7 ? 2 : language == 10 ? 3 : language == 12 ? 1 : 0;
    static const TCouplingTexts texts[4] = {
        {"Not found : ",
         "This patient already exists with another date of birth. YES to update the date of birth or NO to create "
         "another patient.",
         "M", "F"},
        {"Introuvable : ",
         "Ce patient existe avec une autre date de naissance. OUI pour mettre à jour la date de naissance ou NON pour "
         "créer un autre patient.",
         "M", "F"},
        {"Nicht gefunden : ",
         "Dieser Patient ist bereits mit einem anderen Geburtsdatum angelegt. Wählen Sie JA, um das Geburtsdatum zu "
         "aktualisieren, oder NEIN, um einen neuen Patienten anzulegen.",
         "M", "W"},
        {"No encontrado : ",
         "Este paciente está con otra fecha de nacimiento. SI para actualizar la fecha de nacimiento o NO para crear "
         "otro paciente.",
         "H", "M"},
    };
    return texts[index];
}

int ApplyCommands(TCommandList& list, TCouplingTarget& target)
{
    db::Table& t = target.patients;
    const TCouplingTexts texts = CouplingTexts(target.language);
    for (TCommand& c : list) {
        switch (c.Command) {
        case 'A':
        case 'M':
            if (!store(t, c, texts))
                ui::messageBox(t.lastError(), title(), ui::Buttons::Ok, ui::Icon::Warning);
            break;
        case 'R':
            // A successful search is the whole effect: the table stays on the patient found.
            if (!locateExact(t, c))
                ui::messageBox(texts.notFound + c.LastName + " " + c.FirstName, title(), ui::Buttons::Ok,
                               ui::Icon::Warning);
            break;
        case 'S':
            remove(t, c, target);
            break;
        default:
            break;
        }
        // Set after failures and unknown letters too: it means handled, not succeeded.
        c.Done = 1;
    }
    return int(list.size());
}

} // namespace norv::app
