#pragma once
// The mail-merge file: one line per chosen patient (family name, given name, address, postcode,
// town), for a word processor's mail merge. Patients are chosen among all, by pathology or by
// prescriber, optionally by the dates of their examinations.
#include <QByteArray>
#include <QDate>
#include <QString>
#include <vector>

namespace norv::app {

enum class MergeCriterion { All = 0, Pathology = 1, Prescriber = 2 };

struct MailMergeChoice {
    MergeCriterion criterion = MergeCriterion::All;
    qint64 key = 0; // PK_PTH or PK_PRE
    bool byDate = false;
    QDate from, to;
};

struct MailMergeRow {
    QString nom, prenom, adresse, cp, ville;
};

// The chosen patients, each once, in the order of their keys as the statement gives them; keys
// without a patient row give none. False with `error` set when the database refused.
bool MailMergeRows(const QString& database, const MailMergeChoice& choice, std::vector<MailMergeRow>& rows,
                   QString& error);

// The file: UTF-8 with a byte-order mark, fields separated by ";", quoted when they hold ";", a
// quote or blanks at an end; line breaks inside a field become blanks; lines end with CR LF.
QByteArray MailMergeText(const std::vector<MailMergeRow>& rows);

} // namespace norv::app
