// The records' prints of the report module: what the patient and examination pages show (their
// edits and the current rows), and the patients of the patient table, into their reports.
#include "app/core/define.h"
#include "app/core/settings.h"
#include "app/core/units.h"
#include "app/data/datamodule.h"
#include "app/reports/printfacts.h"
#include "app/reports/cab.h"
#include "app/reports/print.h"
#include "app/reports/recordprint.h"
#include "app/reports/recordreports.h"
#include "app/reports/reportset.h"
#include "platform/db/table.h"

#include <QApplication>
#include <QRegularExpression>

namespace norv::app {

namespace {

// Gathers the header shared by the three record reports. Without fmCab the logo stays a null image
// and the rest is still filled.
RecordHeaderFacts recordHeader()
{
    RecordHeaderFacts h;
    if (fmCab)
        h.logo = fmCab->Logo();
    h.practice = CurrentPractice().name;
    h.printDate = AppSettings().flag("PrintDate");
    h.today = QDate::currentDate();
    h.dateFormat = ShortDateFormat;
    return h;
}

// A masked edit keeps its separators when empty ("//", ","): that prints as nothing, and a shoe
// size typed without its decimal ("38,") prints as typed.
QString shown(const QString& typed)
{
    QString text = typed.trimmed();
    // The test runs on the whole text, so a date mask holding only its slashes and blanks becomes
    // empty, while a partly typed one is kept.
    if (!text.contains(QRegularExpression("[0-9A-Za-z]")))
        return {};
    while (text.endsWith(',') || text.endsWith('.'))
        text.chop(1);
    return text;
}

// The caption of a choice's item, empty for no choice or an index outside it.
QString itemOf(const QStringList& items, int index)
{
    // Callers pass -1 for "no row to read", which ends here as an empty caption.
    return index >= 0 && index < items.size() ? items[index] : QString();
}

} // namespace

// Works from the page's edits alone, without reading the patient row. Only the birth date, the
// height and the shoe size go through shown().
void TF_Print::FillFichePatient(Report& report, const PatientCardEdits& e)
{
    FichePatientFacts f;
    f.header = recordHeader();
    f.nom = e.nom;
    f.prenom = e.prenom;
    f.adresse = e.adresse;
    f.cp = e.cp;
    f.ville = e.ville;
    f.telPerso = e.telPerso;
    f.telProf = e.telProf;
    f.mobile = e.mobile;
    f.mail = e.mail;
    f.dateNais = shown(e.dateNais);
    f.lieuNais = e.lieuNais;
    f.sexe = e.sexe;
    f.taille = shown(e.taille);
    f.poids = e.poids;
    f.pointure = shown(e.pointure);
    f.profession = e.profession;
    f.pied = e.pied;
    f.unitHeight = UnitHeight;
    f.unitWeight = UnitWeight;
    // The app:: qualifier is needed: inside this method the plain name finds the member of the
    // same name, not the free function that writes the report.
    app::FillFichePatient(report, f);
}

// Mixes two sources: most texts are the page's edits, while the patient's name, the class, the
// prescription date, the foot type and the check boxes are read from the data module's current
// rows. Each of those reads is guarded, so a missing module or row leaves its field empty or its
// box unticked.
void TF_Print::FillExamen(Report& report, const ExamenEdits& e)
{
    ExamenFacts f;
    f.header = recordHeader();
    if (F_Data) {
        f.nom = F_Data->tPat.asString("NOM");
        f.prenom = F_Data->tPat.asString("PRENOM");
    }
    f.age = e.age;
    f.date = e.date;
    f.intitule = e.intitule;
    f.poids = e.poids;
    f.taille = shown(e.taille);
    f.pointure = shown(e.pointure);
    f.unitWeight = UnitWeight;
    f.unitHeight = UnitHeight;
    f.classe = itemOf(e.classItems, F_Data && !F_Data->tExa.isEmpty() ? F_Data->tExa.asInteger("Classe") : -1);
    f.prescriber = e.prescriber;
    // Left empty, the date makes the report drop its dash as well.
    if (F_Data && !F_Data->tExa.isEmpty() && !F_Data->tExa.isNull("PRESCDT"))
        f.prescDate = F_Data->tExa.value("PRESCDT").toDate().toString(ShortDateFormat);
    f.pathology = e.pathology;
    f.interrogatoire = e.interrogatoire;
    f.note = e.note;
    // The arrays have 12 entries so that the index is the row number; entry 0 is not used.
    for (int n = 1; n <= 11; ++n) {
        f.paramCaption[n] = e.paramCaption[n].value_or(QStringLiteral("Orthèses"));
        f.paramLeft[n] = e.paramLeft[n];
        f.paramRight[n] = e.paramRight[n];
    }
    // Row 11 prints its chosen value and the free text as one; trimming removes the joining space
    // when either is empty.
    f.paramLeft[11] = (f.paramLeft[11] + ' ' + e.otherOrthosis).trimmed();
    // The order of the tests matters: the module must exist before its table is asked anything,
    // and the table must be open before its rows are.
    const bool sheet = F_Data && F_Data->tBilan.isOpen() && !F_Data->tBilan.isEmpty();
    if (e.formuleChosen && sheet)
        f.formule = itemOf(e.formuleItems, F_Data->tBilan.asInteger("FORMULES_META"));
    f.autre = e.autre;
    f.detail = e.detail;
    // Each box gets an entry, ticked or not, in the order of kExamChecks.
    for (const ExamCheck& c : kExamChecks)
        f.checks.append({c.box, sheet && F_Data->tBilan.asBoolean(c.field)});
    app::FillExamen(report, f);
}

void TF_Print::FillListPatient(Report& report)
{
    ListPatientFacts f;
    f.header = recordHeader();
    f.unitHeight = UnitHeight;
    f.unitWeight = UnitWeight;
    if (F_Data) {
        // The module's own table, with the filter of the one the user sees.
        db::Table patients(F_Data->DB, "Patient.DB");
        patients.setIndexName("Patient_Existant");
        patients.setFilter(F_Data->tPat.filter());
        patients.setFiltered(F_Data->tPat.filtered());
        // The braces fill ListedPatient by position, so the values must follow the order of its
        // fields. If the table does not open, the report still prints, with its header and no
        // lines.
        if (patients.open())
            for (bool more = patients.first(); more; more = patients.next())
                f.patients.append({patients.asString("NOM"), patients.asString("PRENOM"),
                                   patients.value("BIRTHDT").toDate(), patients.asString("SEXE"),
                                   patients.asString("CP"), patients.asString("VILLE"), patients.asString("TELPRV"),
                                   patients.asString("MOBILE"), patients.asString("TAILLE"), patients.asString("POIDS")});
    }
    app::FillListPatient(report, f);
}

// Makes the named report, lets `fill` write into it, then hands it over to Deliver. When
// MakeReport gives none, nothing is filled or delivered.
void TF_Print::PrintRecord(const QString& name, const std::function<void(Report&)>& fill)
{
    std::optional<Report> report = MakeReport(name);
    if (!report)
        return;
    // Qt stacks override cursors, so this call needs its matching restore, which comes before
    // Deliver so that delivery does not start under the wait cursor.
    QApplication::setOverrideCursor(Qt::WaitCursor);
    fill(*report);
    QApplication::restoreOverrideCursor();
    Deliver(std::move(*report));
}

} // namespace norv::app
