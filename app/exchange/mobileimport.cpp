/*
 * Stores a parsed mobile batch as patient, examination and measurement rows plus photo files.
 * MatchMobilePatients gives the pairings first; ImportPatient then takes one patient with its
 * pairing, makes the patient if the key is 0, and hands each measurement to importMeasure. Inside
 * a transaction a failed step throws Failure, and the catch turns it into a line of Refused. The
 * counters and Refused add up over successive calls on the same object.
 */
#include "app/exchange/mobileimport.h"

#include "app/core/dates.h"
#include "app/core/define.h"
#include "app/exports/rowcopy.h"
#include "platform/db/database.h"

#include <QDir>
#include <QSaveFile>
#include <QSqlRecord>
#include <stdexcept>

namespace norv::app {

namespace {

constexpr int kMobilePlate = 15; // the plate type the app's recordings are stored under

// Carries the reason of a failed step to the catch of the same unit of work, which puts it in
// brackets in the Refused line.
struct Failure {
    QString text;
};

// A key of 0 or less counts as a failure and throws, so callers can use the result at once as a
// foreign key. Call it only inside a try that catches Failure.
qint64 insert(QSqlDatabase db, const QString& table, const QVariantMap& values)
{
    QString error;
    const qint64 key = InsertRow(db, table, QString(), QSqlRecord(), values, &error);
    if (key <= 0)
        throw Failure{table + " : " + error};
    return key;
}

QString mesureWhen(const TMobileMeasure& m)
{
    return QString("mesure du %1 à %2").arg(m.Date.toString(ShortDateFormat), m.Time);
}

// Goes through the text form so that "72,5" and "72.5" both give 72.5; a text that is no number
// gives 0.
double number(const QVariant& v)
{
    double d = 0;
    return MobileNumber(v.toString(), d) ? d : 0.0;
}

} // namespace

// Gives one pairing per batch patient, in batch order, so entry i belongs to batch.Patients[i].
// Without a match the pairing keeps key 0, which ImportPatient takes as the order to make the
// patient.
QList<TMobilePairing> MatchMobilePatients(QSqlDatabase db, const TMobileBatch& batch)
{
    // Compared here rather than in SQL: the database's UPPER folds ASCII letters only.
    const auto locals = SelectRows(db, "SELECT PK_PAT, NOM, PRENOM FROM Patient ORDER BY PK_PAT");
    QList<TMobilePairing> out;
    for (const TMobilePatient& p : batch.Patients) {
        TMobilePairing pairing;
        const QString nom = p.LastName.toUpper(), prenom = p.FirstName.toUpper();
        for (const QSqlRecord& r : locals)
            if (r.value(1).toString().trimmed().toUpper() == nom && r.value(2).toString().trimmed().toUpper() == prenom) {
                pairing = {r.value(0).toLongLong(), r.value(1).toString(), r.value(2).toString()};
                break;
            }
        out << pairing;
    }
    return out;
}

TMobileImport::TMobileImport(QSqlDatabase db, int user, QString moviesDir)
    : db_(std::move(db)), user_(user), movies_(std::move(moviesDir))
{
}

// True means the patient was reached, not that its measurements were stored: those refused are
// told in Refused only.
bool TMobileImport::ImportPatient(const TMobilePatient& p, TMobilePairing& pairing, float softVer)
{
    const QString who = p.LastName + " " + p.FirstName;
    if (!p.Error.isEmpty()) {
        Refused << QString("%1 : %2.").arg(who, p.Error);
        return false;
    }
    if (pairing.Key == 0) {
        db::Transaction unit(db_);
        try {
            // Without a valid birthday BIRTHDT is null and CLASSE is 0. CLASSE is 1 only above
            // AgeAdulte; an age equal to it still gives 0.
            const QDate birth = p.Birthday;
            pairing.Key = insert(db_, "Patient",
                                 {{"DATE_PAT", QDate::currentDate().toString(Qt::ISODate)},
                                  {"FK_USE", user_},
                                  {"NOM", p.LastName},
                                  {"PRENOM", p.FirstName},
                                  {"BIRTHDT", birth.isValid() ? QVariant(birth.toString(Qt::ISODate)) : QVariant()},
                                  {"CLASSE", birth.isValid() && AgeFromBirthDate(birth) > AgeAdulte ? 1 : 0},
                                  {"POINTURE", p.ShoeSize},
                                  {"TAILLE", p.Size},
                                  {"POIDS", p.Weight}});
            if (!unit.commit())
                throw Failure{"Patient"};
        } catch (const Failure& f) {
            // The insert may have given a key before the commit failed. Back to 0, the pairing
            // does not point at a patient that was not stored.
            pairing.Key = 0;
            Refused << QString("%1 : patient non créé (%2).").arg(who, f.text);
            return false;
        }
        pairing.Nom = p.LastName;
        pairing.Prenom = p.FirstName;
        ++Patients;
    }
    // By its key: a homonym never receives another patient's captures.
    const auto patient = SelectRow(db_, "SELECT * FROM Patient WHERE PK_PAT = ?", {pairing.Key});
    if (!patient) {
        Refused << QString("%1 : le patient %2 %3 n'existe plus, ses mesures ne sont pas importées.")
                       .arg(who, pairing.Nom, pairing.Prenom);
        return false;
    }
    // The result is not looked at, so one refused measurement does not stop the next. The row read
    // above also supplies the values of any examination made here.
    for (const TMobileMeasure& m : p.Measures)
        importMeasure(m, *patient, softVer, who);
    return true;
}

// True only when the measurement was stored; a refused one and one already there both give false,
// and differ by Refused and Skipped.
bool TMobileImport::importMeasure(const TMobileMeasure& m, const QSqlRecord& patient, float softVer, const QString& who)
{
    if (!m.Error.isEmpty()) {
        // A refused measurement may have no valid date, and the message then says only "mesure".
        Refused << QString("%1, %2 : %3.").arg(who, m.Date.isValid() ? mesureWhen(m) : QString("mesure"), m.Error);
        return false;
    }
    const qint64 pat = patient.value("PK_PAT").toLongLong();
    const QString date = m.Date.toString(Qt::ISODate);
    // The lowest key wins when the date has several examinations. The same time in that
    // examination means the measurement is already there, so sending a batch again adds to Skipped
    // instead of making duplicates. The match is on the exact text of the time.
    auto exam = SelectRow(db_, "SELECT * FROM Examen WHERE FK_Pat = ? AND DATE_EXA = ? ORDER BY PK_Exa", {pat, date});
    if (exam && SelectRow(db_, "SELECT PK_Mes FROM Mesure WHERE FK_Exa = ? AND Heure = ?", {exam->value("PK_Exa"), m.Time})) {
        ++Skipped;
        return false;
    }
    // Built before the transaction opens, so captures that make no recording are refused without
    // any write.
    TMobileRecording rec;
    QString error;
    if (!BuildMobileRecording(m, softVer, rec, error)) {
        Refused << QString("%1, %2 : %3.").arg(who, mesureWhen(m), error);
        return false;
    }

    // The database transaction does not cover files, so the photos put in place are listed here
    // for the catch to remove.
    QStringList written;
    db::Transaction unit(db_);
    try {
        if (!unit.ok())
            throw Failure{"transaction"};
        // A new examination copies the patient's class, weight, height and shoe size and gets its
        // Bilan row in the same transaction. An existing one keeps its own values.
        if (!exam) {
            const qint64 key = insert(db_, "Examen",
                                      {{"FK_Pat", pat},
                                       {"DATE_EXA", date},
                                       {"Classe", patient.value("CLASSE")},
                                       {"Poids", patient.value("POIDS")},
                                       {"Taille", patient.value("TAILLE")},
                                       {"Pointure", patient.value("POINTURE")},
                                       {"FK_USE", user_}});
            insert(db_, "Bilan", {{"FK_EXA", key}});
            // Read back so that the code below takes its columns from the row in both cases.
            exam = SelectRow(db_, "SELECT * FROM Examen WHERE PK_Exa = ?", {key});
            if (!exam)
                throw Failure{"Examen"};
        }
        // The Posturo row comes before Data because Data keeps its key in VP; for types other than
        // 4 VP stays 0. The duration goes from seconds to milliseconds: 30 becomes 30000.
        qint64 series = 0;
        if (rec.TypeAcq == 4)
            series = insert(db_, "Posturo",
                            {{"TypeAcq", 4},
                             {"ID_Pla", 0},
                             {"Frequence", rec.Frequence},
                             {"Duree", m.Duration * 1000},
                             {"CodeType", "Felvora"},
                             {"Situation", "0"},
                             {"FK_Norm", 0},
                             {"FK_Stimu", 1},
                             {"TypePatient", exam->value("Classe").toInt()},
                             {"Pointure", "42"},
                             {"Taille", "180"},
                             {"Data", rec.Series}});
        QVariantMap data{{"TypeAcq", rec.TypeAcq},
                         {"NbImages", rec.NbImages},
                         {"Frequence", rec.Frequence},
                         {"DimImage", rec.DimImage},
                         {"ID_Pla", kMobilePlate},
                         {"Poids", number(exam->value("Poids"))},
                         {"Data", rec.Data},
                         {"VP", series},
                         {"Zipped", rec.Zipped ? 1 : 0}};
        for (int i = 1; i <= 8; ++i)
            data[QString("I%1").arg(i)] = 0;
        // This key names the photo files and links the Mesure row, so Data has to be inserted
        // before both.
        const qint64 recording = insert(db_, "Data", data);

        // Both photos are kept: the left foot's (first capture) and the right foot's (second).
        QString left, right;
        for (int c = 0; c < std::min<qsizetype>(m.Captures.size(), 2); ++c) {
            const QByteArray& photo = m.Captures[c].Photo;
            if (photo.isEmpty())
                continue;
            // Recording 57 gives "media57l.jpeg" for the first capture and "media57r.jpeg" for the
            // second. The folder and name are joined as they stand, so movies_ must end with a
            // separator.
            const QString name = QString("media%1%2.jpeg").arg(recording).arg(c == 1 ? "r" : "l");
            QDir().mkpath(movies_);
            QSaveFile file(movies_ + name);
            // QSaveFile puts the file under its final name only at commit, so a short write leaves
            // no partial photo there.
            if (!file.open(QIODevice::WriteOnly) || file.write(photo) != photo.size() || !file.commit())
                throw Failure{"photo " + movies_ + name};
            written << movies_ + name;
            (c == 1 ? right : left) = name;
        }
        // Indexed by TypeAcq, which must stay within 0 to 4: 0 gives "S", 4 gives "C".
        static const char* const kLetters[] = {"S", "D", "P", "", "C"};
        // Last of the inserts, since it holds the keys of the examination and the recording and
        // the photo names.
        insert(db_, "Mesure",
               {{"FK_Exa", exam->value("PK_Exa")},
                {"Heure", m.Time},
                {"DIAGONALE", 0},
                {"Type", kLetters[rec.TypeAcq]},
                {"Frequence", m.Freq},
                {"NbImage", rec.PerFoot},
                {"Duree", m.Freq != 0 ? m.Duration * 1000 : 0},
                {"FK_USE", user_},
                {"Note", m.Note},
                {"FK_Dat", recording},
                {"VIDEO_LEFT", left.isEmpty() ? QVariant() : QVariant(left)},
                {"VIDEO_RIGHT", right.isEmpty() ? QVariant() : QVariant(right)}});
        if (!unit.commit())
            throw Failure{"enregistrement"};
        // Counted and announced only after the commit, so the callback is told of a recording that
        // is already stored.
        ++Measures;
        if (Recorded && (rec.TypeAcq == 0 || rec.TypeAcq == 2))
            Recorded(int(recording), rec.TypeAcq);
        return true;
    } catch (const Failure& f) {
        for (const QString& file : written)
            QFile::remove(file);
        Refused << QString("%1, %2 : non enregistrée (%3).").arg(who, mesureWhen(m), f.text);
        return false;
    }
}

} // namespace norv::app
