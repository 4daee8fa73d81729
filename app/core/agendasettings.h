#pragma once
// The agenda's settings (section "Agenda" of the program's settings file): hours, slot lengths,
// worked days, purposes and states, the practitioners who use the agenda and the weekday ranges.
// Read once and kept; the settings windows change them and save them, and every reader asks this
// store, never the file.
#include "app/core/rangevalue.h"

#include <QString>
#include <array>
#include <vector>

namespace norv {
class IniFile;
}

namespace norv::app {

// A user as the agenda settings list them.
struct TUserInfo {
    int PK_USE = 0;
    QString NOM;
    bool UsesAgenda = true;
};

// A practitioner shown by the agenda, with the number of his check box.
struct TSelectUser {
    QString Name;
    int PK_USE = 0;
    int Box = 0;
};

class TAgendaSettings {
public:
    TAgendaSettings();

    // Built-in purposes, their colours (BGR) and the built-in state names.
    static const std::array<QString, 5>& BuiltInPurposes();
    static const std::array<unsigned, 5>& BuiltInColours();
    static const std::array<QString, 5>& BuiltInStates();
    // The weekday ranges before anything is read: 8-19 on Monday, 7.5-18 the other days, in 6..21.
    static TRangeValue DesignRange(int weekday);

    // Reads the section (missing keys take their defaults); the user flags need `Praticiens`
    // (see `SetPractitioners`).
    void Load(const IniFile& ini);
    void Load(const QString& iniPath);
    // Writes the values of the settings window; false when the file could not be written.
    bool Save(IniFile& ini) const;
    bool Save(const QString& iniPath) const;
    // The custom ranges alone, as the ranges window reads and writes them.
    void LoadRanges(const IniFile& ini);
    bool SaveRanges(IniFile& ini) const;
    bool SaveRanges(const QString& iniPath) const;
    // The users of the users table in order, each flagged from the file (default: uses the agenda);
    // `admin` is added flagged when nobody is.
    void SetPractitioners(std::vector<TUserInfo> users, const TUserInfo* admin = nullptr);

    QString DebutJ = "09:00";
    QString FinJ = "18:00";
    int ExamCourt = 30;
    int ExamLong = 60;
    bool AffActe = false;
    bool CbRdv = true;
    std::array<bool, 6> Jours{true, true, true, true, true, false}; // Monday .. Saturday
    std::array<QString, 5> ObjetNames;
    std::array<unsigned, 5> ObjetColors{};
    std::array<QString, 5> StatutNames;
    bool PlageActive = false;
    std::array<TRangeValue, 6> Ranges;
    std::vector<TUserInfo> Praticiens;

    int Slot() const { return ExamCourt; }
    // Monday 1 .. Sunday 7; Sunday is never worked.
    bool Worked(int weekday) const { return weekday >= 1 && weekday <= 6 && Jours[weekday - 1]; }
    // The first and last slot starts of any day, in minutes.
    void DayBounds(int& start, int& end) const;
    // One weekday's working hours: its custom range when the ranges are on, else the day's bounds;
    // Sunday 480 to 1020.
    void DayRange(int weekday, int& start, int& end) const;
    QString PurposeName(int objet) const;
    unsigned PurposeColour(int objet) const;
    QString StateName(int statut) const;
    // "%d examens courts / jour" and "%d examens longs / jour" for a day of those texts.
    static QString ShortCount(const QString& start, const QString& end, int shortLength);
    static QString LongCount(const QString& start, const QString& end, int longLength);
    // The practitioners who use the agenda, at most four, the first with box 3.
    std::vector<TSelectUser> ActiveUsers() const;

private:
    std::vector<std::pair<QString, QString>> keys_; // the section as read (lower-case keys), for the user flags
};

// The program's agenda settings, read from its settings file at first use.
TAgendaSettings& AgendaSettings();
// Reads them again from the file (after a restore, or for a test's program folder).
void ReloadAgendaSettings();

} // namespace norv::app
