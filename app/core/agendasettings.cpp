/*
 * Holds the agenda settings in memory and moves them to and from one section of the settings file.
 * Load resets the whole object before reading, and SetPractitioners must follow it, because the
 * user flags come from the keys that Load kept. The window's values and the weekday ranges are
 * saved separately. One instance for the whole process is created on first use and later reloaded
 * in place, so references to it stay valid.
 */
#include "app/core/agendasettings.h"

#include "app/core/agendarules.h"
#include "app/core/define.h"
#include "app/core/textfloat.h"
#include "platform/ini/inifile.h"

#include <QDir>
#include <algorithm>
#include <memory>

namespace norv::app {

namespace {
const QString kSection = QStringLiteral("Agenda");

double rangeValue(const IniFile& ini, const QString& key, const QString& def, double failed)
{
    // The default covers a missing key, the last argument a text that is present but does not
    // convert.
    try {
        return TextToFloat(ini.readString(kSection, key, def));
    } catch (const ConvertError&) {
        return failed;
    }
}

// Ranges are written to a tenth of an hour, so finer values do not survive a save and reload.
QString hoursText(double hours) { return QString::number(hours, 'f', 1); }
} // namespace

const std::array<QString, 5>& TAgendaSettings::BuiltInPurposes()
{
    static const std::array<QString, 5> names{"Examen Clinique", "Soin", "Remise Semelle", "Vérification",
                                              "Personnel"};
    return names;
}

const std::array<unsigned, 5>& TAgendaSettings::BuiltInColours()
{
    static const std::array<unsigned, 5> colours{57455, 15780518, 10878975, 8421504, 8355839};
    return colours;
}

const std::array<QString, 5>& TAgendaSettings::BuiltInStates()
{
    static const std::array<QString, 5> names{"Normal", "Confirmé", "Arrivé", "En cours", "Non Honoré"};
    return names;
}

TRangeValue TAgendaSettings::DesignRange(int weekday)
{
    TRangeValue r;
    r.Min = 6;
    r.Max = 21;
    r.SelStart = weekday == 1 ? 8.0 : 7.5;
    r.SelEnd = weekday == 1 ? 19.0 : 18.0;
    return r;
}

TAgendaSettings::TAgendaSettings()
{
    ObjetNames = BuiltInPurposes();
    ObjetColors = BuiltInColours();
    StatutNames = BuiltInStates();
    // Index 0 is Monday, which is weekday 1; the arrays of days and ranges are shifted by one in
    // this way throughout.
    for (int d = 0; d < 6; ++d)
        Ranges[size_t(d)] = DesignRange(d + 1);
}

void TAgendaSettings::Load(const QString& iniPath) { Load(IniFile(iniPath)); }

// Starts from a fresh object, so values of an earlier file cannot linger. This also empties the
// practitioners and the kept keys; a caller that needs the list must copy it first, as
// ReloadAgendaSettings does.
void TAgendaSettings::Load(const IniFile& ini)
{
    *this = TAgendaSettings();
    DebutJ = ini.readString(kSection, "debutj", "09:00");
    FinJ = ini.readString(kSection, "finj", "18:00");
    // The lower limit also keeps the slot length above zero, since Slot returns this value.
    ExamCourt = std::clamp(ini.readInteger(kSection, "examCourt", 30), 10, 120);
    ExamLong = std::clamp(ini.readInteger(kSection, "examLong", 60), 30, 240);
    AffActe = ini.readBool(kSection, "affActe", false);
    CbRdv = ini.readBool(kSection, "cbRdv", true);
    // Only a stored 1 means worked. A missing key counts as worked from Monday to Friday, and as
    // not worked on Saturday through the default of -1.
    for (int d = 1; d <= 6; ++d)
        Jours[size_t(d - 1)] = ini.readInteger(kSection, QString("jour%1").arg(d), d == 6 ? -1 : 1) == 1;
    for (int n = 0; n < 5; ++n) {
        const QString name = ini.readString(kSection, QString("objet%1").arg(n));
        if (!name.isEmpty())
            ObjetNames[size_t(n)] = name;
        // The cut applies to purpose names alone; state names keep their full length.
        ObjetNames[size_t(n)] = ObjetNames[size_t(n)].left(32);
        // Here -1 stands for a missing colour and leaves the built-in one. Any other value is
        // reduced to its low 24 bits.
        const int colour = ini.readInteger(kSection, QString("colObjet%1").arg(n), -1);
        if (colour != -1)
            ObjetColors[size_t(n)] = unsigned(colour) & 0xFFFFFF;
        const QString state = ini.readString(kSection, QString("statut%1").arg(n));
        if (!state.isEmpty())
            StatutNames[size_t(n)] = state;
    }
    // Practitioners' flags are stored under their own names, which are not known yet, so the whole
    // section is kept for SetPractitioners to search.
    for (const QString& key : ini.keys(kSection))
        keys_.emplace_back(key.toLower(), ini.readString(kSection, key));
    LoadRanges(ini);
}

void TAgendaSettings::LoadRanges(const IniFile& ini)
{
    PlageActive = ini.readBool(kSection, "plageActive", false);
    for (int n = 1; n <= 6; ++n) {
        TRangeValue& r = Ranges[size_t(n - 1)];
        // Restarts from the design range, because this method can also be called alone on an
        // object already filled. A missing or unreadable bound is passed on as 9 or 18; the design
        // hours stay only where the stored number is zero or negative.
        r = DesignRange(n);
        const double start = rangeValue(ini, QString("startplage%1").arg(n), "9", 9);
        const double end = rangeValue(ini, QString("endplage%1").arg(n), "18", 18);
        if (start > 0)
            r.SetSelStart(start);
        if (end > 0)
            r.SetSelEnd(end);
    }
}

bool TAgendaSettings::SaveRanges(IniFile& ini) const
{
    ini.deferSaves();
    ini.writeString(kSection, "plageActive", PlageActive ? "1" : "0");
    for (int n = 1; n <= 6; ++n) {
        ini.writeString(kSection, QString("startplage%1").arg(n), hoursText(Ranges[size_t(n - 1)].SelStart));
        ini.writeString(kSection, QString("endplage%1").arg(n), hoursText(Ranges[size_t(n - 1)].SelEnd));
    }
    // Success is judged here, once, for the whole batch of writes.
    return ini.flush();
}

bool TAgendaSettings::SaveRanges(const QString& iniPath) const
{
    IniFile ini(iniPath);
    return SaveRanges(ini);
}

// Leaves out the weekday ranges and their switch, which SaveRanges writes. The kept keys are not
// updated either, so flags saved here reach SetPractitioners only after another Load.
bool TAgendaSettings::Save(IniFile& ini) const
{
    ini.deferSaves();
    ini.writeString(kSection, "debutj", DebutJ);
    ini.writeString(kSection, "finj", FinJ);
    ini.writeInteger(kSection, "examCourt", ExamCourt);
    ini.writeInteger(kSection, "examLong", ExamLong);
    ini.writeString(kSection, "affActe", AffActe ? "1" : "0");
    ini.writeString(kSection, "cbRdv", CbRdv ? "1" : "0");
    for (int d = 1; d <= 6; ++d)
        ini.writeInteger(kSection, QString("jour%1").arg(d), Jours[size_t(d - 1)] ? 1 : 0);
    // The name itself is the key, so a user without one cannot be stored.
    for (const TUserInfo& u : Praticiens)
        if (!u.NOM.isEmpty())
            ini.writeString(kSection, u.NOM, u.UsesAgenda ? "1" : "0");
    for (int n = 0; n < 5; ++n) {
        ini.writeString(kSection, QString("objet%1").arg(n), ObjetNames[size_t(n)]);
        ini.writeInteger(kSection, QString("colObjet%1").arg(n), int(ObjetColors[size_t(n)]));
        ini.writeString(kSection, QString("statut%1").arg(n), StatutNames[size_t(n)]);
    }
    return ini.flush();
}

bool TAgendaSettings::Save(const QString& iniPath) const
{
    IniFile ini(iniPath);
    return Save(ini);
}

void TAgendaSettings::SetPractitioners(std::vector<TUserInfo> users, const TUserInfo* admin)
{
    bool any = false;
    for (TUserInfo& u : users) {
        u.UsesAgenda = true;
        const QString key = u.NOM.toLower();
        // Both sides are in lower case, so the match ignores case. A user without a key keeps the
        // flag set above.
        for (const auto& [k, v] : keys_)
            if (k == key)
                u.UsesAgenda = IniFile::toInteger(v, 1) != 0;
        any = any || u.UsesAgenda;
    }
    // Keeps the agenda from being left without a user: the administrator is appended as a flagged
    // copy, after the unflagged users, who stay in the list.
    if (!any && admin) {
        TUserInfo a = *admin;
        a.UsesAgenda = true;
        users.push_back(a);
    }
    Praticiens = std::move(users);
}

void TAgendaSettings::DayBounds(int& start, int& end) const
{
    if (PlageActive) {
        // Starts from the opposite extremes, so the first range replaces both. All six days count,
        // worked or not: the design ranges give 450 (07:30) and 1140 (Monday's 19:00).
        start = 24 * 60;
        end = 0;
        for (const TRangeValue& r : Ranges) {
            start = std::min(start, HoursToMinutes(r.SelStart));
            end = std::max(end, HoursToMinutes(r.SelEnd));
        }
        return;
    }
    start = ReadHhMm(DebutJ, 480);
    end = ReadHhMm(FinJ, 1080);
}

void TAgendaSettings::DayRange(int weekday, int& start, int& end) const
{
    // Comes before the test of the switch, so Sunday gets these hours in both modes, and the array
    // is never indexed outside its six days.
    if (weekday < 1 || weekday > 6) {
        start = 480;
        end = 1020;
        return;
    }
    if (!PlageActive) {
        DayBounds(start, end);
        return;
    }
    start = HoursToMinutes(Ranges[size_t(weekday - 1)].SelStart);
    end = HoursToMinutes(Ranges[size_t(weekday - 1)].SelEnd);
}

QString TAgendaSettings::PurposeName(int objet) const
{
    return ObjetNames[size_t(objet >= 0 && objet <= 4 ? objet : 0)];
}

unsigned TAgendaSettings::PurposeColour(int objet) const
{
    // An unknown purpose is white here, although PurposeName gives it the name of purpose 0; an
    // unknown state has an empty name.
    return objet >= 0 && objet <= 4 ? ObjetColors[size_t(objet)] : kAgendaWhite;
}

QString TAgendaSettings::StateName(int statut) const
{
    return statut >= 0 && statut <= 4 ? StatutNames[size_t(statut)] : QString();
}

namespace {
int dayMinutes(const QString& start, const QString& end)
{
    int s = 0, e = 0;
    bool ok = true;
    const auto read = [&ok](const QString& t, int from) {
        bool r = false;
        const int v = t.mid(from, 2).toInt(&r);
        ok = ok && r;
        return v;
    };
    s = read(start, 0) * 60 + read(start, 3);
    e = read(end, 0) * 60 + read(end, 3);
    return ok ? e - s : 8;
}
} // namespace

QString TAgendaSettings::ShortCount(const QString& start, const QString& end, int shortLength)
{
    // Whole appointments only: 09:00 to 18:00 is 540 minutes, so a length of 30 gives 18. The test
    // on the length avoids a division by zero.
    return QString("%1 examens courts / jour").arg(shortLength > 0 ? dayMinutes(start, end) / shortLength : 0);
}

QString TAgendaSettings::LongCount(const QString& start, const QString& end, int longLength)
{
    return QString("%1 examens longs / jour").arg(longLength > 0 ? dayMinutes(start, end) / longLength : 0);
}

std::vector<TSelectUser> TAgendaSettings::ActiveUsers() const
{
    std::vector<TSelectUser> out;
    for (const TUserInfo& u : Praticiens) {
        if (!u.UsesAgenda)
            continue;
        if (out.size() == 4)
            break;
        // The box number falls as the list grows: 3, 2, 1, 0. The limit of four above keeps it
        // from going negative.
        out.push_back({u.NOM, u.PK_USE, 3 - int(out.size())});
    }
    return out;
}

namespace {
std::unique_ptr<TAgendaSettings>& processSettings()
{
    static std::unique_ptr<TAgendaSettings> s;
    return s;
}
} // namespace

TAgendaSettings& AgendaSettings()
{
    auto& s = processSettings();
    if (!s) {
        s = std::make_unique<TAgendaSettings>();
        s->Load(SettingsPath());
    }
    return *s;
}

void ReloadAgendaSettings()
{
    auto& s = processSettings();
    if (!s)
        s = std::make_unique<TAgendaSettings>();
    // Copied first because Load empties the list. The flags are then worked out again from the
    // keys just read.
    std::vector<TUserInfo> users = s->Praticiens;
    s->Load(SettingsPath());
    s->SetPractitioners(users);
}

} // namespace norv::app
