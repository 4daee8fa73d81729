#pragma once
// A practice's patients for the benchmarks: names spread over the alphabet, as a practice's are.
#include "app/data/newdatabase.h"
#include "platform/db/database.h"

#include <QDate>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QString>

namespace norv::bench {

// Appends `count` patients to the Patient table; false when a row is refused.
inline bool InsertPatients(QSqlDatabase& d, int count)
{
    QSqlQuery q(d);
    q.prepare("insert into Patient (NOM, PRENOM, BIRTHDT) values (?, ?, ?)");
    for (int i = 0; i < count; ++i) {
        q.addBindValue(QString("%1%2NOM%3").arg(QChar('A' + (i * 7) % 26)).arg(QChar('A' + (i * 11) % 26)).arg(i));
        q.addBindValue(QString("Prenom%1").arg(i));
        q.addBindValue(QDate(1950 + i % 60, 1 + i % 12, 1 + i % 28));
        if (!q.exec())
            return false;
    }
    return true;
}

// A new practice database in `folder` holding `count` patients, written in one transaction; the
// benchmark stops when it cannot be made. Returns the folder's connection.
inline QSqlDatabase NewPractice(const QString& folder, int count)
{
    if (!app::CreatePracticeDatabase(folder))
        qFatal("no practice database");
    QSqlDatabase d = db::connectionForFolder(folder);
    d.transaction();
    if (!InsertPatients(d, count))
        qFatal("no patient row");
    d.commit();
    return d;
}

} // namespace norv::bench
