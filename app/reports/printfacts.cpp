/*
 * Reads the practice, patient, examination and note from the database for the reports. The Current
 * functions use the rows on which the data module's open tables stand, while `MesurePatientFacts`
 * and `MesureNote` run their own queries and leave those rows alone. Both ways share `readPatient`
 * and `readExam` through a field reader. Missing data leaves fields empty; only `StoreMesureNote`
 * writes.
 */
#include "app/reports/printfacts.h"

#include "app/data/datamodule.h"
#include "platform/db/query.h"

#include <functional>

namespace norv::app {

namespace {

// The first column of the first row, as text. A failed query, no row and a null key all end as an
// empty string, so unset links need no test by the caller.
QString nameOf(const char* sql, const QVariant& key)
{
    db::Query q(F_Data->DB);
    q.setSql(QString::fromLatin1(sql));
    q.setParams({key});
    return q.open() && !q.isEmpty() ? q.value(0).toString() : QString();
}

} // namespace

// Returns empty facts unless the table is open and has a row.
PracticeIdentity CurrentPractice()
{
    PracticeIdentity p;
    if (!F_Data || !F_Data->tClefs.isOpen() || F_Data->tClefs.isEmpty())
        return p;
    const db::Table& t = F_Data->tClefs;
    p.name = t.asString("Nom");
    p.address = t.asString("Adresse");
    p.tel = t.asString("Tel");
    p.mail = t.asString("Mail");
    p.web = t.asString("Web");
    return p;
}

namespace {

// A row's field by its name, from whatever holds the row.
using FieldOf = std::function<QVariant(const char*)>;

// Works on a table row or a query row alike, as `pat` hides which one it is.
void readPatient(PatientFacts& f, const FieldOf& pat)
{
    f.nom = pat("NOM").toString();
    f.prenom = pat("PRENOM").toString();
    f.birth = pat("BIRTHDT").toDate();
    f.taille = pat("TAILLE").toString();
    f.poids = pat("POIDS").toString();
    f.professionKey = pat("FK_PRO").toLongLong();
    f.profession = nameOf("select Nom from Prof where PK_PRO = ?", pat("FK_PRO"));
}

void readExam(PatientFacts& f, const FieldOf& exa)
{
    f.examDate = exa("DATE_EXA").toDate();
    f.examTitle = exa("Intitule").toString();
    f.examTaille = exa("Taille").toString();
    f.examPoids = exa("Poids").toString();
    f.examPointure = exa("Pointure").toString();
    f.prescriberKey = exa("FK_PRE").toLongLong();
    f.pathologyKey = exa("FK_PTH").toLongLong();
    f.prescriber = nameOf("select NOM from Pres where PK_PRE = ?", exa("FK_PRE"));
    f.prescriberFirstName = nameOf("select PRENOM from Pres where PK_PRE = ?", exa("FK_PRE"));
    f.pathology = nameOf("select NOM from Path where PK_PTH = ?", exa("FK_PTH"));
}

// The first row of that statement, read by `read`; false when there is none.
bool readRow(const char* sql, const QVariant& key, const std::function<void(const FieldOf&)>& read)
{
    db::Query q(F_Data->DB);
    q.setSql(QString::fromLatin1(sql));
    q.setParams({key});
    if (!q.open() || q.isEmpty())
        return false;
    // The reader refers to the local query, so `read` must use it at once and not keep it.
    read([&q](const char* name) { return q.value(QString::fromLatin1(name)); });
    return true;
}

} // namespace

PatientFacts CurrentPatientFacts()
{
    PatientFacts f;
    if (!F_Data)
        return f;
    const db::Table& pat = F_Data->tPat;
    const db::Table& exa = F_Data->tExa;
    if (pat.isOpen() && !pat.isEmpty())
        readPatient(f, [&pat](const char* name) { return pat.value(QString::fromLatin1(name)); });
    if (exa.isOpen() && !exa.isEmpty())
        readExam(f, [&exa](const char* name) { return exa.value(QString::fromLatin1(name)); });
    return f;
}

// Follows the keys from measurement to examination to patient; what was read before a missing link
// is kept.
PatientFacts MesurePatientFacts(int pkMes)
{
    PatientFacts f;
    if (!F_Data || pkMes <= 0)
        return f;
    QVariant exam, patient;
    if (!readRow("select FK_Exa from Mesure where PK_Mes = ?", pkMes, [&](const FieldOf& m) { exam = m("FK_Exa"); }))
        return f;
    // The result is not tested: without an examination `patient` stays null and the next step is
    // skipped.
    readRow("select * from Examen where PK_Exa = ?", exam, [&](const FieldOf& e) {
        readExam(f, e);
        patient = e("FK_Pat");
    });
    if (!patient.isNull())
        readRow("select * from Patient where PK_PAT = ?", patient, [&](const FieldOf& p) { readPatient(f, p); });
    return f;
}

MailAddresses CurrentMailAddresses()
{
    MailAddresses m;
    if (!F_Data)
        return m;
    if (F_Data->tPat.isOpen() && !F_Data->tPat.isEmpty())
        m.patient = F_Data->tPat.asString("MAIL");
    if (F_Data->tExa.isOpen() && !F_Data->tExa.isEmpty())
        m.prescriber = nameOf("select MAIL from Pres where PK_PRE = ?", F_Data->tExa.value("FK_PRE"));
    return m;
}

QString MesureNote(int pkMes)
{
    return F_Data ? nameOf("select Note from Mesure where PK_Mes = ?", pkMes) : QString();
}

// Writes through the shared table, which `locate` moves to the row of that measurement.
bool StoreMesureNote(int pkMes, const QString& note)
{
    if (!F_Data || !F_Data->tMes.isOpen())
        return false;
    db::Table& mes = F_Data->tMes;
    if (!mes.locate("PK_Mes", pkMes))
        return false;
    // Each step runs only if the one before it succeeded.
    if (mes.edit() && mes.setValue("Note", note) && mes.post())
        return true;
    // Drops a half-made edit, so the table is not left in edit mode with an unsaved note.
    mes.cancel();
    return false;
}

} // namespace norv::app
