#pragma once
// The agenda's time arithmetic, apart from any window: times of day as minutes, the slot tests of
// the editor and of a move, and the free-slot search.
#include <QColor>
#include <QDate>
#include <QString>
#include <functional>
#include <utility>
#include <vector>

namespace norv::app {

// Colours as the settings file keeps them (blue in the high byte).
inline constexpr unsigned kAgendaGrey = 16053492;  // a slot outside the working hours or days
inline constexpr unsigned kAgendaWhite = 16777215;
// One length bound for the editor and the free-slot finder, in minutes.
inline constexpr int kMinRdvLength = 5;
inline constexpr int kMaxRdvLength = 720;

QColor BgrToColor(unsigned bgr);
unsigned ColorToBgr(const QColor& colour);

// Characters 1-2 as hours and 4-5 as minutes; `fallback` when either does not read.
int ReadHhMm(const QString& text, int fallback);
// Whether `text` reads by that rule (into `minutes`).
bool ReadsHhMm(const QString& text, int* minutes = nullptr);
// "09:05"
QString MinutesText(int minutes);
// Decimal hours to minutes: 7.5 gives 450.
int HoursToMinutes(double hours);

// One appointment as the agenda reads it.
struct TRdvRow {
    int Key = -1;
    int FkPat = 0;
    int FkUse = 0;
    QDate Date;
    QString Heure;       // the start time as stored
    int Duree = 0;       // minutes
    int Lieu = 0;
    int Objet = 0;       // as stored; `Purpose()` is the one shown
    int Statut = 0;
    QString PatientText; // NOM and PRENOM, empty when the patient is not found
    QString Phone;       // TELOFF

    int Purpose() const { return Objet >= 0 && Objet <= 4 ? Objet : 0; }
    bool StartReads() const { return ReadsHhMm(Heure); }
};

// Whether a new or lengthened appointment of `length` minutes fits from `row` in a column, as the
// editor asks: `cell(row)` gives the column's text code at a row (empty below the grid). `oldExtent`
// is the length held when the editor opened, in whole slots; negative for a new appointment.
bool IsSlotFree(int slot, int row, int length, int oldExtent, const std::function<QString(int row)>& cell);

// Whether an appointment covering `slotCount` slots may be put at `row` of a column.
bool CanDropInto(int row, int slotCount, const std::function<QString(int row)>& cell);

// A free time proposed by the finder.
struct TProposal {
    QDate Date;
    int Minutes = 0;
};

struct TFinderQuery {
    QDate From;
    int Length = 0; // minutes, refused when below kMinRdvLength
    int Slot = 30;
    int Days = 20;
    int MaxProposals = 10;
    std::function<bool(int weekday)> Worked;                    // Monday 1 .. Sunday 7
    std::function<std::pair<int, int>(int weekday)> DayRange;   // minutes
    std::function<std::vector<TRdvRow>(const QDate&)> Day;       // the practitioner's day, in start order
};

// Up to `MaxProposals` free times, day after day from `From`, over `Days` days. Empty for a length
// that is refused.
std::vector<TProposal> FindFreeSlots(const TFinderQuery& query);

} // namespace norv::app
