/*
 * Turns the filters into SELECT statements, runs them and copies the rows into plain structs.
 * Patient conditions are gathered once, as text lines with their bound values, and shared by the
 * kinds of series; shoe sizes alone are grouped in memory rather than by SQL. An absent result
 * means the database refused a statement, while an empty vector means nothing matched. The error
 * text kept by TStatistics is not cleared by a later success, so it is meaningful only right after
 * an absent result.
 */
#include "app/data/statistics.h"

#include "platform/db/query.h"

#include <QMap>
#include <QStringList>
#include <QVariantList>

namespace norv::app {

namespace {

// The WHERE clause over the patient of the rows, and its bound values in order.
struct Conditions {
    QStringList lines;
    QVariantList values;

    // `bound` must hold one value per placeholder of `line`, in the same order, since the values
    // are matched to the joined text by position.
    void add(const QString& line, const QVariantList& bound = {})
    {
        lines << line;
        values << bound;
    }
    // Without conditions the text is empty and the statement covers the whole table.
    QString where() const { return lines.isEmpty() ? QString() : " WHERE " + lines.join(" AND "); }
};

Conditions patientConditions(TStatSex sex, const TStatFilter& f)
{
    Conditions c;
    if (sex != TStatSex::All)
        c.add("Patient.SEXE = ?", {sex == TStatSex::Male ? "M" : "F"});
    // Both dates are needed; one alone is ignored. ISO text sorts in date order, which BETWEEN
    // relies on.
    if (f.From && f.To)
        c.add("Patient.DATE_PAT BETWEEN ? AND ?", {f.From->toString(Qt::ISODate), f.To->toString(Qt::ISODate)});
    // This is the patient's own user, whereas Counters tests the user of the examination or
    // measurement.
    if (f.User)
        c.add("Patient.FK_USE = ?", {*f.User});
    return c;
}

// Accepts a comma or a point as decimal separator. False for text that is not a number, an empty
// one included.
bool readNumber(const QString& text, double* value)
{
    bool ok = false;
    *value = QString(text).replace(',', '.').toDouble(&ok);
    return ok;
}

} // namespace

QString StatKindName(TStatKind kind)
{
    switch (kind) {
    case TStatKind::Pathologies: return QStringLiteral("Pathologies");
    case TStatKind::Pointures: return QStringLiteral("Pointures");
    case TStatKind::Correspondants: return QStringLiteral("Correspondants");
    case TStatKind::Professions: return QStringLiteral("Professions");
    }
    return {};
}

// The zero before a single digit makes text order agree with size: "9,0" becomes "9", then "09",
// which sorts before "10". An empty text stays empty.
QString NormalisedPointure(const QString& size)
{
    QString s = size;
    if (s.endsWith(",0") || s.endsWith(".0"))
        s.chop(2);
    else if (s.endsWith(',') || s.endsWith('.'))
        s.chop(1);
    if (s.startsWith(',') || s.startsWith('.') || s.size() == 1)
        s.prepend('0');
    return s;
}

std::optional<TStatCounters> TStatistics::Counters(const TStatFilter& filter) const
{
    TStatCounters out;
    const auto count = [&](const QString& table, bool byUser, int* into) {
        // With user 3, Patient is counted whole but Examen gets "WHERE Examen.FK_USE = ?". The
        // filter's dates play no part here.
        db::Query q(db_, "SELECT COUNT(*) FROM " + table + (byUser && filter.User ? " WHERE " + table + ".FK_USE = ?" : ""));
        if (byUser && filter.User)
            q.setParams({*filter.User});
        if (!q.open() || !q.first()) {
            error_ = q.lastError();
            return false;
        }
        *into = q.value(0).toInt();
        return true;
    };
    // The first count that fails stops the others, so its error is the one kept.
    if (!count("Patient", false, &out.NbPat) || !count("Examen", true, &out.NbExa) || !count("Mesure", true, &out.NbMes))
        return std::nullopt;
    return out;
}

QString EmptyStatText(TStatKind kind, TStatSex sex, bool filtered, int nbPat)
{
    // Tested first, so that an empty file is not explained by a missing pathology or size.
    if (nbPat == 0)
        return QStringLiteral("Aucun patient dans le fichier : rien à compter.");
    QString what;
    switch (kind) {
    case TStatKind::Pathologies: what = QStringLiteral("aucun examen n'a de pathologie renseignée"); break;
    case TStatKind::Pointures: what = QStringLiteral("aucune pointure n'est renseignée"); break;
    case TStatKind::Correspondants: what = QStringLiteral("aucun examen n'a de correspondant renseigné"); break;
    case TStatKind::Professions: what = QStringLiteral("aucune profession n'est renseignée"); break;
    }
    // Correspondents name all patients whatever `sex` says, as Series ignores it for them. Men
    // with a filter read "les hommes retenus par le filtre".
    QString whom = kind == TStatKind::Correspondants || sex == TStatSex::All ? QStringLiteral("les patients")
                   : sex == TStatSex::Male                                   ? QStringLiteral("les hommes")
                                                                             : QStringLiteral("les femmes");
    if (filtered)
        whom += QStringLiteral(" retenus par le filtre");
    return QStringLiteral("Rien à afficher : pour %1, %2.").arg(whom, what);
}

// Three kinds only prepare `sql` and share the run after the switch; Pointures runs its own query
// and returns from inside it.
std::optional<std::vector<TStatRow>> TStatistics::Series(TStatKind kind, TStatSex sex, const TStatFilter& filter) const
{
    // Must come before the conditions are built, or a SEXE test would slip into them.
    if (kind == TStatKind::Correspondants)
        sex = TStatSex::All;
    const Conditions c = patientConditions(sex, filter);
    QString sql;
    switch (kind) {
    case TStatKind::Pathologies:
        // The distinct (pathology, patient) pairs first, so that a patient counts once per pathology.
        sql = "SELECT Path.NOM AS Item, COUNT(*) AS Cpt FROM (SELECT DISTINCT Examen.FK_PTH AS PK_PTH, "
              "Examen.FK_PAT AS FK_PAT FROM Examen INNER JOIN Patient ON Examen.FK_PAT = Patient.PK_PAT" +
              c.where() +
              ") Buffer INNER JOIN Path ON Buffer.PK_PTH = Path.PK_PTH GROUP BY Path.NOM ORDER BY Path.NOM";
        break;
    case TStatKind::Correspondants:
        // COALESCE is needed because joining text with NULL gives NULL, and TRIM drops the space
        // left by a missing part. Grouping is by name and first name, so two correspondents who
        // share both make one row.
        sql = "SELECT TRIM(COALESCE(Pres.NOM, '') || ' ' || COALESCE(Pres.PRENOM, '')) AS Item, COUNT(*) AS Cpt "
              "FROM (SELECT DISTINCT Examen.FK_PRE AS PK_PRE, Examen.FK_PAT AS FK_PAT FROM Examen INNER JOIN Patient "
              "ON Examen.FK_PAT = Patient.PK_PAT" +
              c.where() +
              ") Buffer INNER JOIN Pres ON Buffer.PK_PRE = Pres.PK_PRE GROUP BY Pres.NOM, Pres.PRENOM "
              "ORDER BY Pres.NOM, Pres.PRENOM";
        break;
    case TStatKind::Professions: {
        Conditions p = c;
        // FK_PRO can be 0 as well as NULL, since Reassign writes 0 for no reference. The added
        // line has no placeholder, so `c.values` still fits the statement when it is bound after
        // the switch.
        p.lines.prepend("Patient.FK_PRO IS NOT NULL AND Patient.FK_PRO <> 0");
        sql = "SELECT Prof.NOM AS Item, COUNT(Patient.FK_PRO) AS Cpt FROM Prof INNER JOIN Patient ON Prof.PK_PRO = "
              "Patient.FK_PRO" +
              p.where() + " GROUP BY Prof.NOM ORDER BY Prof.NOM";
        break;
    }
    case TStatKind::Pointures: {
        // Sizes are read and grouped here: the file keeps them as typed.
        Conditions p = c;
        p.lines.prepend("Patient.POINTURE IS NOT NULL");
        db::Query q(db_, "SELECT Patient.POINTURE FROM Patient" + p.where());
        q.setParams(p.values);
        if (!q.open()) {
            error_ = q.lastError();
            return std::nullopt;
        }
        // The map keeps its keys sorted as text, which gives the rows their item order without an
        // ORDER BY.
        QMap<QString, int> counts;
        for (bool more = q.first(); more; more = q.next()) {
            // Trimming comes first: in "42,0 " the space would hide the ",0" ending and the size
            // would not join "42".
            const QString size = NormalisedPointure(q.value(0).toString().trimmed());
            double value = 0;
            // Free text, zero and negative sizes are left out of the count.
            if (readNumber(size, &value) && value > 0)
                ++counts[size];
        }
        std::vector<TStatRow> rows;
        for (auto it = counts.cbegin(); it != counts.cend(); ++it)
            rows.push_back({it.key(), it.value()});
        return rows;
    }
    }
    db::Query q(db_, sql);
    // Valid for the three kinds that get here: each inserts the shared conditions once and adds no
    // placeholder of its own.
    q.setParams(c.values);
    if (!q.open()) {
        error_ = q.lastError();
        return std::nullopt;
    }
    std::vector<TStatRow> rows;
    for (bool more = q.first(); more; more = q.next())
        rows.push_back({q.value(0).toString(), q.value(1).toInt()});
    return rows;
}

// One pass over the source, so the backslashes it adds are not escaped again: "5%_a" becomes
// "5\%\_a". The statement must declare the backslash with ESCAPE, as PatientList does.
QString LikeEscaped(const QString& text)
{
    QString out;
    out.reserve(text.size());
    for (const QChar ch : text) {
        if (ch == '\\' || ch == '%' || ch == '_')
            out += '\\';
        out += ch;
    }
    return out;
}

// Each kind supplies the pieces of one statement, and the reading loop below depends on their
// column order. `error` may be null.
std::optional<std::vector<TListRow>> PatientList(const QString& databaseName, TListKind kind, const QString& prefix,
                                                 QString* error)
{
    const QString patName = "TRIM(COALESCE(Patient.NOM, '') || ' ' || COALESCE(Patient.PRENOM, '')) AS PatName";
    QString select, from, group, order;
    switch (kind) {
    case TListKind::Correspondant:
        // DISTINCT lists a patient once per correspondent even when several of his examinations
        // name him. The eight columns are read back by position.
        select = "SELECT DISTINCT TRIM(COALESCE(Pres.NOM, '') || ' ' || COALESCE(Pres.PRENOM, '')) AS PresName, "
                 "Pres.IDENT, Pres.ADRESSE, Pres.CP, Pres.VILLE, Pres.TEL, " +
                 patName + ", Patient.BIRTHDT";
        from = " FROM (Pres INNER JOIN Examen ON Pres.PK_PRE = Examen.FK_PRE) INNER JOIN Patient ON Examen.FK_PAT = "
               "Patient.PK_PAT";
        // The prefix is tested on the last name alone, although the group shown also carries the
        // first name.
        group = "Pres.NOM";
        order = " ORDER BY PresName, PatName";
        break;
    case TListKind::Pathologie:
        select = "SELECT DISTINCT COALESCE(Path.NOM, '') AS GroupName, " + patName + ", Patient.BIRTHDT";
        from = " FROM (Path INNER JOIN Examen ON Path.PK_PTH = Examen.FK_PTH) INNER JOIN Patient ON Examen.FK_PAT = "
               "Patient.PK_PAT";
        group = "Path.NOM";
        order = " ORDER BY GroupName, PatName";
        break;
    case TListKind::Profession:
        // No DISTINCT: a patient refers to one profession, so the join does not repeat him, and
        // namesakes born the same day stay separate.
        select = "SELECT COALESCE(Prof.NOM, '') AS GroupName, " + patName + ", Patient.BIRTHDT";
        from = " FROM Prof INNER JOIN Patient ON Prof.PK_PRO = Patient.FK_PRO";
        group = "Prof.NOM";
        order = " ORDER BY GroupName, PatName";
        break;
    }
    // The filter names the group's own column: the patient's name is not what the list is grouped by.
    const bool filtered = !prefix.isEmpty();
    db::Query q(databaseName,
                select + from + (filtered ? " WHERE UPPER(" + group + ") LIKE ? ESCAPE '\\'" : QString()) + order);
    // The closing '%' is added after escaping so that it remains a wildcard: prefix "a_b" is bound
    // as "A\_B%". Without a prefix the statement has no placeholder and nothing is bound.
    if (filtered)
        q.setParams({LikeEscaped(prefix.toUpper()) + '%'});
    if (!q.open()) {
        if (error)
            *error = q.lastError();
        return std::nullopt;
    }
    std::vector<TListRow> rows;
    for (bool more = q.first(); more; more = q.next()) {
        TListRow r;
        // Only this list has the five detail columns between group and patient; for the others the
        // patient is column 1 and the details stay empty.
        if (kind == TListKind::Correspondant) {
            r.Group = q.value(0).toString();
            r.Ident = q.value(1).toString();
            r.Adresse = q.value(2).toString();
            r.Cp = q.value(3).toString();
            r.Ville = q.value(4).toString();
            r.Tel = q.value(5).toString();
            r.Patient = q.value(6).toString();
            r.BirthDt = q.value(7).toDate();
        } else {
            r.Group = q.value(0).toString();
            r.Patient = q.value(1).toString();
            r.BirthDt = q.value(2).toDate();
        }
        rows.push_back(std::move(r));
    }
    return rows;
}

} // namespace norv::app
