#pragma once
// The appointment table ("Rdv") and the queries the agenda, its editor and the home page share.
// Dates are ISO, times "HH:MM:SS", every value a bound parameter.
#include "app/core/agendarules.h"
#include "app/core/agendasettings.h"
#include "platform/db/schema.h"

#include <QDate>
#include <QString>
#include <QStringList>
#include <optional>
#include <vector>

namespace norv::app {

// The table's definition, part of every practice database.
db::TableDef RdvTableDef();

// A patient as the appointment editor shows and picks it.
struct TRdvPatient {
    int Key = 0;
    QString Nom, Prenom, Adresse, CP, Ville, TelFixe, TelMobile;
};

class TRdvStore {
public:
    // `databaseName`: the alias (or folder) of the practice database.
    explicit TRdvStore(QString databaseName);

    // Makes the table when an older database lacks it.
    bool EnsureTable();
    const QString& LastError() const { return error_; }

    // One practitioner's appointments of one day, in start order, with their patients' names.
    std::vector<TRdvRow> Day(const QDate& date, int userKey) const;
    std::optional<TRdvRow> Get(int key) const;
    // The new key, or -1.
    int Insert(const TRdvRow& row);
    bool Update(const TRdvRow& row);
    // Puts the appointment at another time, day or practitioner; its length stays.
    bool Move(int key, const QDate& date, int minutes, int userKey);
    bool Remove(int key);

    // "hh:mm:ss: name - 30mn", one line per appointment of `userKey` on `day`.
    QStringList TodayList(int userKey, const TAgendaSettings& settings, const QDate& day) const;

    // Patients by name, then first name and birth date.
    std::vector<TRdvPatient> Patients() const;
    std::optional<TRdvPatient> Patient(int key) const;
    // A new patient, dated today; its key, or -1.
    int AddPatient(const TRdvPatient& patient);
    // The users table, in key order; `admin` gets the "ADMIN" user when there is one.
    std::vector<TUserInfo> Users(TUserInfo* admin = nullptr) const;

private:
    QString db_;
    mutable QString error_;
};

} // namespace norv::app
