/*
 * Builds the text of a mail-merge file in two steps. The first turns the choice into a query for
 * patient keys and reads one address row per key; the second turns those rows into delimited text.
 * They share no state beyond the row vector the caller carries from one to the other, and the text
 * step never touches the database.
 */
#include "app/data/mailmerge.h"

#include "platform/db/query.h"

namespace norv::app {

namespace {

QString field(QString s)
{
    // The pair goes first so that one line break becomes one blank; the loop below would make two
    // of it.
    s.replace(QStringLiteral("\r\n"), QStringLiteral(" "));
    for (QChar& c : s)
        if (c == '\r' || c == '\n' || c == QChar::LineSeparator || c == QChar::ParagraphSeparator)
            c = ' ';
    const bool quote = s.contains(';') || s.contains('"') || (!s.isEmpty() && (s.front().isSpace() || s.back().isSpace()));
    if (!quote)
        return s;
    // Inner quotes are doubled before the outer ones are added: a;"b" becomes "a;""b""".
    s.replace('"', QStringLiteral("\"\""));
    return '"' + s + '"';
}

} // namespace

bool MailMergeRows(const QString& database, const MailMergeChoice& choice, std::vector<MailMergeRow>& rows,
                   QString& error)
{
    // Rows are appended as they are read, so a failure part way returns false with the earlier
    // patients still in the vector.
    rows.clear();
    QString sql;
    QVariantList params;
    if (choice.criterion == MergeCriterion::All && !choice.byDate) {
        sql = QStringLiteral("select PK_PAT from Patient order by PK_PAT");
    } else {
        // This branch runs only with a date range or a criterion, so the where clause has at least
        // one condition. A patient may have several matching examinations, hence the distinct.
        sql = QStringLiteral("select distinct FK_Pat from Examen where ");
        QStringList where;
        if (choice.byDate) {
            where << QStringLiteral("DATE_EXA between ? and ?");
            params << choice.from << choice.to;
        }
        if (choice.criterion == MergeCriterion::Pathology) {
            where << QStringLiteral("FK_PTH = ?");
            params << choice.key;
        } else if (choice.criterion == MergeCriterion::Prescriber) {
            where << QStringLiteral("FK_PRE = ?");
            params << choice.key;
        }
        sql += where.join(QStringLiteral(" and ")) + QStringLiteral(" order by FK_Pat");
    }
    db::Query keys(database);
    keys.setSql(sql);
    keys.setParams(params);
    if (!keys.open()) {
        error = keys.lastError();
        return false;
    }
    db::Query patient(database);
    patient.setSql(QStringLiteral("select NOM, PRENOM, ADRESSE, CP, VILLE from Patient where PK_PAT = ?"));
    for (bool more = keys.first(); more; more = keys.next()) {
        patient.setParams({keys.value(0)});
        if (!patient.open()) {
            error = patient.lastError();
            return false;
        }
        if (!patient.isEmpty())
            rows.push_back({patient.asString("NOM"), patient.asString("PRENOM"), patient.asString("ADRESSE"),
                            patient.asString("CP"), patient.asString("VILLE")});
        patient.close();
    }
    return true;
}

QByteArray MailMergeText(const std::vector<MailMergeRow>& rows)
{
    // With no rows the result is the mark alone; no line of column names is written.
    QByteArray out("\xEF\xBB\xBF");
    for (const MailMergeRow& r : rows)
        out += QStringList{field(r.nom), field(r.prenom), field(r.adresse), field(r.cp), field(r.ville)}
                   .join(';')
                   .toUtf8() +
               "\r\n";
    return out;
}

} // namespace norv::app
