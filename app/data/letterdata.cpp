/*
 * Gives the letter editor its view of the shared data module: texts are read from the current
 * rows, while counts and lookups run on queries of their own, so the shared datasets keep their
 * position. Without a data module the functions answer with empty texts, 0 or false, though the
 * name check still looks in the letters' folder. Letters are the Docs rows of TYPE 1, and
 * registering one writes the row that the other functions then count and find.
 */
#include "app/data/letterdata.h"

#include "app/core/define.h"
#include "app/data/datamodule.h"
#include "platform/db/query.h"
#include "platform/db/table.h"

#include <QDate>
#include <QDir>

namespace norv::app {

namespace {

// A null or unreadable date gives an empty text, so the merge field stays blank.
QString dateText(const QVariant& v)
{
    const QDate d = v.toDate();
    return d.isValid() ? d.toString(ShortDateFormat) : QString();
}

// Asked before current values are read, since a closed or empty table has no current row.
bool rowOf(const db::Table& t) { return t.isOpen() && !t.isEmpty(); }

} // namespace

LetterFacts CurrentLetterFacts()
{
    LetterFacts f;
    if (!F_Data)
        return f;
    const db::Table& pat = F_Data->tPat;
    if (rowOf(pat)) {
        f.prenom = pat.asString("PRENOM");
        f.nom = pat.asString("NOM");
        f.birth = dateText(pat.value("BIRTHDT"));
        f.adresse = pat.asString("ADRESSE");
        f.cp = pat.asString("CP");
        f.ville = pat.asString("VILLE");
        f.taille = pat.asString("TAILLE");
        f.poids = pat.asString("POIDS");
        f.pointure = pat.asString("POINTURE");
        f.patientNote = pat.asString("NOTE");
    }
    const db::Table& exa = F_Data->tExa;
    if (rowOf(exa)) {
        f.prescriptionDate = dateText(exa.value("PRESCDT"));
        f.examNote = exa.asString("Note");
        // The prescriber is found through the examination's FK_PRE; without a match the five
        // prescriber texts stay empty.
        db::Query pres(F_Data->DB);
        pres.setSql(QStringLiteral("select PRENOM, NOM, ADRESSE, CP, VILLE from Pres where PK_PRE = ?"));
        pres.setParams({exa.value("FK_PRE")});
        if (pres.open() && !pres.isEmpty()) {
            f.presPrenom = pres.asString("PRENOM");
            f.presNom = pres.asString("NOM");
            f.presAdresse = pres.asString("ADRESSE");
            f.presCp = pres.asString("CP");
            f.presVille = pres.asString("VILLE");
        }
    }
    if (rowOf(F_Data->tMes))
        f.mesureNote = F_Data->tMes.asString("Note");
    return f;
}

int LetterCount()
{
    if (!F_Data || !rowOf(F_Data->tPat))
        return 0;
    db::Query q(F_Data->DB);
    q.setSql(QStringLiteral("select count(*) from Docs where FK_PAT = ? and TYPE = 1"));
    q.setParams({F_Data->tPat.value("PK_PAT")});
    return q.open() && !q.isEmpty() ? q.value(0).toInt() : 0;
}

bool LetterNameTaken(const QString& base)
{
    // QDir name filters ignore case by default: "Lettre" finds "lettre.rtf" but not "Lettre2.rtf".
    if (!QDir(MailsDir).entryList({base, base + ".*"}, QDir::Files).isEmpty())
        return true;
    if (!F_Data)
        return false;
    db::Query q(F_Data->DB);
    // A row can outlive its file, so registered names count too. For "Lettre", length 6, the first
    // 7 characters are compared with "LETTRE.", which accepts any extension. The base is bound
    // three times, once per mark.
    q.setSql(QStringLiteral("select count(*) from Docs where TYPE = 1 and (upper(NOM) = upper(?) or "
                            "substr(upper(NOM), 1, length(?) + 1) = upper(?) || '.')"));
    q.setParams({base, base, base});
    return q.open() && !q.isEmpty() && q.value(0).toInt() > 0;
}

bool LetterOfAnotherPatient(const QString& name)
{
    if (!F_Data)
        return false;
    db::Query q(F_Data->DB);
    q.setSql(QStringLiteral("select count(*) from Docs where TYPE = 1 and upper(NOM) = upper(?) and FK_PAT <> ?"));
    // With no current patient the comparison is with 0, so a letter registered to any patient with
    // another key counts as someone else's.
    q.setParams({name, rowOf(F_Data->tPat) ? F_Data->tPat.value("PK_PAT") : QVariant(0)});
    return q.open() && !q.isEmpty() && q.value(0).toInt() > 0;
}

bool RegisterLetter(const QString& path, const QString& name)
{
    if (!F_Data)
        return false;
    db::Query q(F_Data->DB);
    q.setSql(QStringLiteral("select count(*) from Docs where TYPE = 1 and upper(NOM) = upper(?)"));
    q.setParams({name});
    // Success without a new row: the existing one keeps its patient, examination and path, even if
    // it belongs to another patient. LetterOfAnotherPatient tells that case apart.
    if (q.open() && !q.isEmpty() && q.value(0).toInt() > 0)
        return true;
    db::Table docs(F_Data->DB, "Docs.DB");
    if (!docs.open() || !docs.append())
        return false;
    docs.setValue("DATE_COURRIER", QDate::currentDate().toString(ShortDateFormat));
    // 0 stands for no current patient, and likewise for no examination below.
    docs.setValue("FK_PAT", rowOf(F_Data->tPat) ? F_Data->tPat.value("PK_PAT") : QVariant(0));
    docs.setValue("FK_EXA", rowOf(F_Data->tExa) ? F_Data->tExa.value("PK_Exa") : QVariant(0));
    docs.setValue("CHEMIN", path);
    docs.setValue("NOM", name);
    docs.setValue("TYPE", 1);
    if (!docs.post()) {
        // Drops the pending row that could not be written.
        docs.cancel();
        return false;
    }
    // The row went in through a separate dataset, so the shared one has to read again to show it.
    F_Data->tDocs.refresh();
    return true;
}

} // namespace norv::app
