#pragma once
// The practice's statistics (patients per pathology, shoe size, correspondent or profession) and
// the patient lists grouped by correspondent, pathology or profession. Every filter reaches SQL as
// a bound value; nothing here writes to the patient file.
#include <QDate>
#include <QString>
#include <optional>
#include <vector>

namespace norv::app {

enum class TStatKind { Pathologies = 0, Pointures = 1, Correspondants = 2, Professions = 3 };

// The series of a statistic: every patient, men only or women only.
enum class TStatSex { All, Male, Female };

struct TStatFilter {
    // Patients created between the two dates (both included), when set.
    std::optional<QDate> From, To;
    // The current user's data only, when set.
    std::optional<int> User;
};

struct TStatRow {
    QString Item;
    int Cpt = 0;
    bool operator==(const TStatRow&) const = default;
};

struct TStatCounters {
    int NbPat = 0, NbExa = 0, NbMes = 0;
};

// The caption of a kind ("Pathologies", ...).
QString StatKindName(TStatKind kind);

// A shoe size as the statistic counts it: a trailing ",0" or ".0" (else a lone trailing ',' or
// '.') goes, and a leading separator or a single character gets a "0" in front: 9,0 and 9.0 both
// read 09, 42.0 reads 42, ",5" reads 0,5.
QString NormalisedPointure(const QString& size);

// Why a series has no bar, for the user: no patient at all, none of the chosen sex or dates, or
// none whose file names what the kind counts.
QString EmptyStatText(TStatKind kind, TStatSex sex, bool filtered, int nbPat);

class TStatistics {
public:
    explicit TStatistics(QString databaseName) : db_(std::move(databaseName)) {}

    // Patients are never filtered; examinations and measurements follow the user filter only.
    std::optional<TStatCounters> Counters(const TStatFilter& filter) const;
    // The rows of one series, in item order; none when the database refuses the statement (see
    // LastError). A patient counts once per pathology or correspondent whatever the number of his
    // examinations that name it. Correspondents have no men and women series: those give all.
    std::optional<std::vector<TStatRow>> Series(TStatKind kind, TStatSex sex, const TStatFilter& filter) const;

    const QString& LastError() const { return error_; }

private:
    QString db_;
    mutable QString error_;
};

// The patient lists.
enum class TListKind { Correspondant = 0, Pathologie = 1, Profession = 2 };

struct TListRow {
    QString Group;   // the correspondent's "name first name", the pathology or the profession
    QString Patient; // "name first name"
    QDate BirthDt;
    // The correspondent's details (correspondent list only).
    QString Ident, Adresse, Cp, Ville, Tel;
};

// The rows of a list, by group then patient; `prefix` keeps the groups whose name starts with it
// (compared in upper case, taken as typed: '%' and '_' are plain characters). None when the
// database refuses the statement, with `error` set.
std::optional<std::vector<TListRow>> PatientList(const QString& databaseName, TListKind kind, const QString& prefix,
                                                 QString* error = nullptr);

// A text that LIKE matches as it stands, '\' being the escape character.
QString LikeEscaped(const QString& text);

} // namespace norv::app
