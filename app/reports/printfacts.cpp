#include "app/reports/printfacts.h"

#include "app/data/datamodule.h"
#include "platform/db/query.h"

namespace norv::app {

namespace {

QString nameOf(const char* sql, const QVariant& key)
{
    db::Query q(F_Data->DB);
    q.setSql(QString::fromLatin1(sql));
    q.setParams({key});
    return q.open() && !q.isEmpty() ? q.value(0).toString() : QString();
}

} // namespace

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

PatientFacts CurrentPatientFacts()
{
    PatientFacts f;
    if (!F_Data)
        return f;
    const db::Table& pat = F_Data->tPat;
    const db::Table& exa = F_Data->tExa;
    if (pat.isOpen() && !pat.isEmpty()) {
        f.nom = pat.asString("NOM");
        f.prenom = pat.asString("PRENOM");
        f.birth = pat.value("BIRTHDT").toDate();
        f.taille = pat.asString("TAILLE");
        f.poids = pat.asString("POIDS");
        f.professionKey = pat.value("FK_PRO").toLongLong();
        f.profession = nameOf("select Nom from Prof where PK_PRO = ?", pat.value("FK_PRO"));
    }
    if (exa.isOpen() && !exa.isEmpty()) {
        f.examDate = exa.value("DATE_EXA").toDate();
        f.examTitle = exa.asString("Intitule");
        f.prescriberKey = exa.value("FK_PRE").toLongLong();
        f.pathologyKey = exa.value("FK_PTH").toLongLong();
        f.prescriber = nameOf("select NOM from Pres where PK_PRE = ?", exa.value("FK_PRE"));
        f.pathology = nameOf("select NOM from Path where PK_PTH = ?", exa.value("FK_PTH"));
    }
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

bool StoreMesureNote(int pkMes, const QString& note)
{
    if (!F_Data || !F_Data->tMes.isOpen())
        return false;
    db::Table& mes = F_Data->tMes;
    if (!mes.locate("PK_Mes", pkMes))
        return false;
    if (mes.edit() && mes.setValue("Note", note) && mes.post())
        return true;
    mes.cancel();
    return false;
}

} // namespace norv::app
