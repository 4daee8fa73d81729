/*
 * Stores the appointments of the agenda and reads the patients and users that go with them. Reads
 * share two select texts, each paired with a function that turns a result row into a struct by
 * column position, so the two halves of a pair must change together. Every call builds its own
 * query from the database name; the only state kept between calls is the last error text, which a
 * later success does not clear. The appointment table has to exist before the methods on it can
 * work, so it is ensured first.
 */
#include "app/data/rdvstore.h"

#include "platform/db/database.h"
#include "platform/db/query.h"

#include <QTime>

namespace norv::app {

// This table is not in PracticeTables() and is created on its own by EnsureTable. The index starts
// with the day and the user, then the time, matching the filter and the order used by Day().
db::TableDef RdvTableDef()
{
    using db::FieldType;
    return {"Rdv",
            {{"Pk_rdv", FieldType::AutoInc, 0},
             {"Fk_pat", FieldType::Integer, 0},
             {"Fk_use", FieldType::Integer, 0},
             {"Date_rdv", FieldType::Date, 0},
             {"Heure_rdv", FieldType::Time, 0},
             {"Duree", FieldType::Integer, 0},
             {"Lieu", FieldType::Integer, 0},
             {"Objet", FieldType::Integer, 0},
             {"Statut", FieldType::Integer, 0},
             {"Note", FieldType::Memo, 0}},
            {},
            {{"Jour", {"Date_rdv", "Fk_use", "Heure_rdv"}}}};
}

TRdvStore::TRdvStore(QString databaseName) : db_(std::move(databaseName)) {}

bool TRdvStore::EnsureTable()
{
    QSqlDatabase db = db::open(db_);
    if (!db.isValid() || !db.isOpen()) {
        error_ = QString("Base de données introuvable : %1").arg(db_);
        return false;
    }
    return db::createTable(db, RdvTableDef(), &error_);
}

namespace {
// The column order is fixed by rowOf. The left join keeps appointments that have no patient row,
// and the blank at the end separates the text from the clause each caller appends.
const char* kSelect = "select r.Pk_rdv, r.Fk_pat, r.Fk_use, r.Date_rdv, r.Heure_rdv, r.Duree, r.Lieu, r.Objet, "
                      "r.Statut, p.NOM, p.PRENOM, p.TELOFF from Rdv r left join Patient p on p.PK_PAT = r.Fk_pat ";

TRdvRow rowOf(const db::Query& q)
{
    TRdvRow r;
    r.Key = q.value(0).toInt();
    r.FkPat = q.value(1).toInt();
    r.FkUse = q.value(2).toInt();
    // Only the first ten characters, yyyy-MM-dd, are parsed, so a value followed by T00:00:00
    // still gives its date. Text that does not parse gives an invalid date.
    r.Date = QDate::fromString(q.value(3).toString().left(10), Qt::ISODate);
    r.Heure = q.value(4).toString();
    r.Duree = q.value(5).toInt();
    r.Lieu = q.value(6).toInt();
    r.Objet = q.value(7).toInt();
    r.Statut = q.value(8).toInt();
    // A null name is what the join yields when no patient matches; the text then keeps its default
    // instead of becoming a lone blank.
    if (!q.value(9).isNull())
        r.PatientText = q.value(9).toString() + ' ' + q.value(10).toString();
    r.Phone = q.value(11).toString();
    return r;
}

// Takes minutes since midnight, from 0 to 1439: 545 gives 9 hours and 5 minutes, "09:05:00".
// Beyond that range the time is invalid and the text empty.
QString timeText(int minutes) { return QTime(minutes / 60, minutes % 60).toString("HH:mm:ss"); }
} // namespace

// Appointments at the same time come in key order, so the list is stable. A failed query and a
// free day both give an empty vector.
std::vector<TRdvRow> TRdvStore::Day(const QDate& date, int userKey) const
{
    std::vector<TRdvRow> out;
    db::Query q(db_, QString(kSelect) + "where r.Date_rdv = ? and r.Fk_use = ? order by r.Heure_rdv, r.Pk_rdv");
    q.setParams({date.toString(Qt::ISODate), userKey});
    if (!q.open()) {
        error_ = q.lastError();
        return out;
    }
    for (q.first(); !q.eof(); q.next())
        out.push_back(rowOf(q));
    return out;
}

// Empty both when the query fails and when no row has the key; only the failure sets the error
// text.
std::optional<TRdvRow> TRdvStore::Get(int key) const
{
    db::Query q(db_, QString(kSelect) + "where r.Pk_rdv = ?");
    q.setParams({key});
    if (!q.open()) {
        error_ = q.lastError();
        return std::nullopt;
    }
    if (!q.first())
        return std::nullopt;
    return rowOf(q);
}

// The Key of the row passed in is ignored, as the database numbers the new one. A failure gives
// -1.
int TRdvStore::Insert(const TRdvRow& r)
{
    db::Query q(db_, "insert into Rdv (Fk_pat, Fk_use, Date_rdv, Heure_rdv, Duree, Lieu, Objet, Statut) "
                     "values (?, ?, ?, ?, ?, ?, ?, ?)");
    q.setParams({r.FkPat, r.FkUse, r.Date.toString(Qt::ISODate), r.Heure, r.Duree, r.Lieu, r.Objet, r.Statut});
    if (!q.exec()) {
        error_ = q.lastError();
        return -1;
    }
    db::Query key(db_, "select max(Pk_rdv) from Rdv");
    if (!key.open() || !key.first())
        return -1;
    return key.value(0).toInt();
}

bool TRdvStore::Update(const TRdvRow& r)
{
    db::Query q(db_, "update Rdv set Fk_pat = ?, Fk_use = ?, Date_rdv = ?, Heure_rdv = ?, Duree = ?, Lieu = ?, "
                     "Objet = ?, Statut = ? where Pk_rdv = ?");
    // The values follow the order of the marks, so the key comes last, for the where clause.
    q.setParams({r.FkPat, r.FkUse, r.Date.toString(Qt::ISODate), r.Heure, r.Duree, r.Lieu, r.Objet, r.Statut, r.Key});
    if (!q.exec()) {
        error_ = q.lastError();
        return false;
    }
    return true;
}

// Changes the day, the time and the user in one statement; duration, place, purpose and status
// stay. True says the statement ran, not that a row had the key.
bool TRdvStore::Move(int key, const QDate& date, int minutes, int userKey)
{
    db::Query q(db_, "update Rdv set Date_rdv = ?, Heure_rdv = ?, Fk_use = ? where Pk_rdv = ?");
    q.setParams({date.toString(Qt::ISODate), timeText(minutes), userKey, key});
    if (!q.exec()) {
        error_ = q.lastError();
        return false;
    }
    return true;
}

bool TRdvStore::Remove(int key)
{
    db::Query q(db_, "delete from Rdv where Pk_rdv = ?");
    q.setParams({key});
    if (!q.exec()) {
        error_ = q.lastError();
        return false;
    }
    return true;
}

QStringList TRdvStore::TodayList(int userKey, const TAgendaSettings& s, const QDate& day) const
{
    QStringList lines;
    for (const TRdvRow& r : Day(day, userKey)) {
        // The setting decides whether a line shows the purpose or the patient. A 30 minute
        // appointment at nine reads "09:00:00: ", the chosen text, then " - 30mn".
        const QString what = s.AffActe ? s.PurposeName(r.Objet) : r.PatientText;
        lines << QString("%1: %2 - %3mn").arg(r.Heure, what).arg(r.Duree);
    }
    return lines;
}

namespace {
// Its eight columns are taken by number in patientOf, which fills the struct in the same order.
const char* kPatientSelect = "select PK_PAT, NOM, PRENOM, ADRESSE, CP, VILLE, TELPRV, MOBILE from Patient ";

TRdvPatient patientOf(const db::Query& q)
{
    return {q.value(0).toInt(),        q.value(1).toString(), q.value(2).toString(), q.value(3).toString(),
            q.value(4).toString(),     q.value(5).toString(), q.value(6).toString(), q.value(7).toString()};
}
} // namespace

std::vector<TRdvPatient> TRdvStore::Patients() const
{
    std::vector<TRdvPatient> out;
    // Upper case keeps spellings that differ only in case together. The birth date orders
    // namesakes although it is not selected.
    db::Query q(db_, QString(kPatientSelect) + "order by upper(NOM), upper(PRENOM), BIRTHDT");
    if (!q.open()) {
        error_ = q.lastError();
        return out;
    }
    for (q.first(); !q.eof(); q.next())
        out.push_back(patientOf(q));
    return out;
}

std::optional<TRdvPatient> TRdvStore::Patient(int key) const
{
    db::Query q(db_, QString(kPatientSelect) + "where PK_PAT = ?");
    q.setParams({key});
    if (!q.open() || !q.first())
        return std::nullopt;
    return patientOf(q);
}

int TRdvStore::AddPatient(const TRdvPatient& p)
{
    db::Query q(db_, "insert into Patient (NOM, PRENOM, ADRESSE, CP, VILLE, TELPRV, MOBILE, DATE_PAT) "
                     "values (?, ?, ?, ?, ?, ?, ?, ?)");
    // Each text is cut to the width of its column in the patient table: 60 for the address, 15 for
    // the postcode, 30 for the others. Today's date goes into DATE_PAT.
    q.setParams({p.Nom.left(30), p.Prenom.left(30), p.Adresse.left(60), p.CP.left(15), p.Ville.left(30),
                 p.TelFixe.left(30), p.TelMobile.left(30), QDate::currentDate().toString(Qt::ISODate)});
    if (!q.exec()) {
        error_ = q.lastError();
        return -1;
    }
    db::Query key(db_, "select max(PK_PAT) from Patient");
    if (!key.open() || !key.first())
        return -1;
    return key.value(0).toInt();
}

std::vector<TUserInfo> TRdvStore::Users(TUserInfo* admin) const
{
    std::vector<TUserInfo> out;
    db::Query q(db_, "select PK_USE, NOM from Users order by PK_USE");
    if (!q.open()) {
        error_ = q.lastError();
        return out;
    }
    for (q.first(); !q.eof(); q.next()) {
        TUserInfo u{q.value(0).toInt(), q.value(1).toString(), true};
        // Needs the exact spelling ADMIN. Without such a user the caller's struct is left
        // untouched, so it should be initialised beforehand; if several match, the one with the
        // highest key remains. The user is also kept in the list.
        if (admin && u.NOM == "ADMIN")
            *admin = u;
        out.push_back(u);
    }
    return out;
}

} // namespace norv::app
