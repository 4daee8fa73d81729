/*
 * Looks up, lists, counts and replaces references through SQL assembled from one constant table,
 * which gives for each RefKind the reference table, its key, the table that refers to it and the
 * referring field. Table and field names come from that table and are pasted into the text, while
 * keys and words are bound. The lookups run their own query and read its first row; the two Open
 * functions leave the caller's query open for him to walk. Reassign is the one writer and works
 * inside a transaction.
 */
#include "app/data/references.h"

#include "platform/db/database.h"
#include "platform/db/query.h"

namespace norv::app {

namespace {
// Indexed by the numeric value of RefKind, so the rows must keep the enum's order: Profession is 2
// and gives Prof, PK_PRO, Patient, FK_PRO.
constexpr RefKindInfo kKinds[] = {
    {"Path", "PK_PTH", "Examen", "FK_PTH"},
    {"Pres", "PK_PRE", "Examen", "FK_PRE"},
    {"Prof", "PK_PRO", "Patient", "FK_PRO"},
    {"Norme", "PK_NORME", "Posturo", "FK_Norm"},
};

// The examinations' lines shared by the pathology, correspondent and norm lists.
const QString kExamColumns = "SELECT DISTINCT Patient.Nom, Patient.Prenom, Examen.\"Date_Exa\", Examen.Intitule";
const QString kExamOrder = "ORDER BY Patient.Nom, Patient.Prenom, Examen.\"Date_Exa\"";

// Each statement holds exactly one placeholder, the reference key, because OpenReferenceList binds
// a single value whatever the kind.
QStringList referenceListSql(RefKind kind)
{
    switch (kind) {
    case RefKind::Pathology:
        return {kExamColumns,
                "FROM (Examen INNER JOIN Patient ON Examen.FK_PAT = Patient.PK_PAT) INNER JOIN Path ON "
                "Examen.FK_PTH = Path.PK_PTH",
                "WHERE Path.PK_PTH=?", kExamOrder};
    case RefKind::Correspondent:
        return {kExamColumns,
                "FROM (Examen INNER JOIN Patient ON Examen.FK_PAT = Patient.PK_PAT) INNER JOIN Pres ON "
                "Examen.FK_PRE = Pres.PK_PRE",
                "WHERE Pres.PK_PRE=?", kExamOrder};
    // No DISTINCT here: two patients with the same name and first name give two lines.
    case RefKind::Profession:
        return {"SELECT Patient.Nom, Patient.Prenom", "FROM Prof INNER JOIN Patient ON Prof.PK_PRO = Patient.FK_PRO",
                "WHERE Prof.PK_PRO=?", "ORDER BY Patient.Nom, Patient.Prenom"};
    case RefKind::Norm:
        // A norm is reached through the measurements, so an examination with three recordings on
        // the same norm would come out three times; DISTINCT makes it one line. ReferenceCount
        // counts Posturo rows instead and can give 3 for that single line.
        return {kExamColumns, "FROM Patient INNER JOIN Examen ON Patient.PK_PAT = Examen.FK_PAT",
                "INNER JOIN Mesure ON Examen.PK_EXA=Mesure.FK_Exa", "INNER JOIN Data ON Mesure.FK_Dat=Data.ID_Acq",
                "INNER JOIN Posturo ON Data.VP=Posturo.ID_Acq",
                "INNER JOIN Norme ON Posturo.FK_NORM = Norme.PK_NORME", "WHERE Norme.PK_NORME=?", kExamOrder};
    }
    return {};
}
} // namespace

// The index is not checked: `kind` must be one of the four enumerators.
const RefKindInfo& KindInfo(RefKind kind) { return kKinds[int(kind)]; }

std::optional<int> ReferenceKeyByName(const QString& database, RefKind kind, const QString& name,
                                      const QString& firstName)
{
    const RefKindInfo& k = KindInfo(kind);
    db::Query q(database, QString("SELECT %1 FROM %2 WHERE NOM=?").arg(k.keyField, k.table));
    q.setParams({name});
    // The second condition adds a second placeholder, so both values are bound again in the order
    // of the text. A NULL first name is compared as an empty text, since equality with NULL never
    // matches.
    if (kind == RefKind::Correspondent) {
        q.setSql(q.sql() + " AND IFNULL(PRENOM, '')=?");
        q.setParams({name, firstName});
    }
    // A failed query and an unknown name give the same answer. Among rows of the same name the
    // first one delivered is taken; the statement sets no order.
    if (!q.open() || q.isEmpty())
        return std::nullopt;
    return q.value(0).toInt();
}

// The key is converted to int, so a null or non-numeric value looks for key 0.
QString ReferenceName(const QString& database, RefKind kind, const QVariant& key)
{
    const RefKindInfo& k = KindInfo(kind);
    db::Query q(database, QString("SELECT NOM FROM %1 WHERE %2=?").arg(k.table, k.keyField));
    q.setParams({key.toInt()});
    return q.open() && !q.isEmpty() ? q.value(0).toString() : QString();
}

// An unused reference gives 0, which a caller must keep apart from -1.
int ReferenceCount(const QString& database, RefKind kind, int key)
{
    const RefKindInfo& k = KindInfo(kind);
    db::Query q(database, QString("Select count(*) From %1 Where %2=?").arg(k.user, k.userField));
    q.setParams({key});
    if (!q.open() || q.isEmpty())
        return -1;
    return q.value(0).toInt();
}

bool OpenReferenceList(db::Query& query, RefKind kind, int key)
{
    query.setSql(referenceListSql(kind));
    query.setParams({key});
    return query.open();
}

// The two keys must differ: with equal keys the update changes nothing and the reference row is
// still deleted.
bool Reassign(const QString& database, RefKind kind, int oldKey, int newKey, QString* error)
{
    const RefKindInfo& k = KindInfo(kind);
    // Each early return below leaves `tx` uncommitted; undoing the update when the delete fails
    // rests on that.
    db::Transaction tx(db::open(database));
    auto fail = [&](const QString& text) {
        if (error)
            *error = text;
        return false;
    };
    if (!tx.ok())
        return fail(QStringLiteral("transaction impossible"));
    // The new key is bound first because SET stands before WHERE. A new key of 0 is stored as 0,
    // not as NULL.
    db::Query change(database, QString("UPDATE %1 SET %2=? WHERE %2=?").arg(k.user, k.userField));
    change.setParams({newKey, oldKey});
    if (!change.exec())
        return fail(change.lastError());
    db::Query remove(database, QString("DELETE FROM %1 WHERE %2=?").arg(k.table, k.keyField));
    remove.setParams({oldKey});
    if (!remove.exec())
        return fail(remove.lastError());
    if (!tx.commit())
        return fail(QStringLiteral("validation impossible"));
    return true;
}

QMap<int, QString> VocabularyTypeNames(const QString& database)
{
    db::Query q(database, "select TYPE, NOM from BilanParam where Cote=0 order by PK_PARAM");
    // Rows come in key order and a type already present is not overwritten: (3, "A") then (3, "B")
    // leaves 3 as "A". A failed query gives an empty map.
    QMap<int, QString> names;
    if (q.open())
        for (bool more = q.first(); more; more = q.next())
            if (!names.contains(q.value(0).toInt()))
                names.insert(q.value(0).toInt(), q.value(1).toString());
    return names;
}

bool OpenVocabulary(db::Query& query, int type, int side)
{
    query.setSql("select PK_PARAM, NOM from BilanParam where Type=? and Cote=? order by PK_PARAM");
    query.setParams({type, side});
    return query.open();
}

// When a word occurs twice in the same type and side, the lowest key wins.
std::optional<int> VocabularyKey(const QString& database, int type, int side, const QString& name)
{
    db::Query q(database, "select PK_Param from BilanParam where Type=? and Cote=? and Nom=? order by PK_PARAM");
    q.setParams({type, side, name});
    if (!q.open() || q.isEmpty())
        return std::nullopt;
    return q.value(0).toInt();
}

std::optional<QString> LatestProtocolCode(const QString& database, int examKey)
{
    db::Query q(database);
    // Newest means the highest PK_Mes, not a date. The inner joins pass over a coupled measurement
    // without a Posturo row, so an older one that has it can answer.
    q.setSql(QStringList{"SELECT Posturo.CodeType FROM Mesure INNER JOIN Data ON Mesure.FK_Dat = Data.ID_Acq",
                         "INNER JOIN Posturo ON Data.VP = Posturo.ID_Acq", "WHERE Mesure.Type='C' AND Mesure.FK_Exa=?",
                         "ORDER BY Mesure.PK_Mes DESC LIMIT 1"});
    q.setParams({examKey});
    if (!q.open() || q.isEmpty())
        return std::nullopt;
    return q.value(0).toString();
}

QList<int> ExamsFrom(const QString& database, int patientKey, int examKey)
{
    db::Query q(database, "SELECT PK_Exa FROM Examen WHERE FK_Pat=? ORDER BY DATE_EXA, rowid");
    q.setParams({patientKey});
    // The list is its own flag: it stays empty until `examKey` is met, then takes each later row.
    // Examinations 4, 7, 9 from 7 give 7, 9; a key that is not this patient's gives nothing. The
    // rowid settles equal dates.
    QList<int> keys;
    if (q.open())
        for (bool more = q.first(); more; more = q.next())
            if (!keys.isEmpty() || q.value(0).toInt() == examKey)
                keys << q.value(0).toInt();
    return keys;
}

} // namespace norv::app
