// The agenda's rules apart from any window: times of day, the settings and their defaults, the grid
// codes laid in for a day, the editor's length test and the free-slot search.
#include "app/core/agendarules.h"
#include "app/core/agendasettings.h"
#include "app/pages/agenda/agendagrid.h"
#include "platform/ini/inifile.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <map>

using namespace norv::app;

namespace {

// A Monday, so that the week view starts on it.
const QDate kMonday(2025, 3, 10);

// Goes through a real file so that Load is tested as the program uses it. The folder is deleted on
// return, and the settings keep nothing open on it.
TAgendaSettings settingsFrom(const QByteArray& section)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("qoral.INI");
    QFile f(path);
    f.open(QIODevice::WriteOnly);
    f.write(section);
    f.close();
    TAgendaSettings s;
    s.Load(path);
    return s;
}

// Fills a row by hand, as the store would return it. The key differs only where two appointments
// share a day.
TRdvRow rdv(const QString& heure, int duree, int objet = 0, int key = 1)
{
    TRdvRow r;
    r.Key = key;
    r.Heure = heure;
    r.Duree = duree;
    r.Objet = objet;
    r.PatientText = "DURAND Camille";
    r.Phone = "01 02 03 04 05";
    return r;
}

// A grid of one or two practitioners with a day's appointments per (date, user).
struct Day {
    // A day with no entry reads as an empty list, so tests fill in just the days they care about.
    std::map<std::pair<QDate, int>, std::vector<TRdvRow>> rows;
    TDayReader reader()
    {
        // The reader keeps a pointer to this Day, so the Day must live as long as the reader is
        // used.
        return [this](const QDate& d, int u) {
            auto it = rows.find({d, u});
            return it == rows.end() ? std::vector<TRdvRow>{} : it->second;
        };
    }
};

// Appointments are laid into rows that Build has made, hence the order of the two calls.
// Practitioners get the keys 10 and 11, which the entries of Day must use to be found.
TAgendaGrid grid(const TAgendaSettings& s, int view, int users, Day& day)
{
    TAgendaGrid g;
    g.View = view;
    g.CurrentDate = kMonday;
    for (int u = 0; u < users; ++u)
        g.Users.push_back({QString("PRAT%1").arg(u + 1), 10 + u, 3 - u});
    // EXPECT and not ASSERT, since googletest's fatal checks return without a value and this
    // function has to return a grid.
    EXPECT_TRUE(g.Build(s, false));
    g.LoadAppointments(s, day.reader());
    return g;
}

// Gives -1 for a time that has no row.
int rowOf(const TAgendaGrid& g, const QString& time)
{
    for (int r = 0; r < g.RowCount(); ++r)
        if (g.Cell(0, r) == time)
            return r;
    return -1;
}

} // namespace

// The hour and the minutes are taken from fixed places in the text. Anything that does not read as
// digits there gives the fallback, while seconds after the minutes are ignored: 18:30:00 is 18 *
// 60 + 30 = 1110.
TEST(AgendaRules, TimesReadByCharacterPositions)
{
    const struct {
        const char* text;
        int fallback, minutes;
    } cases[] = {
        {"09:00", 480, 540}, {"18:30:00", 0, 1110}, {"9:00", 480, 480}, // a one-digit hour reads as the fallback
        {"", 8, 8},          {"ab:cd", 600, 600},  {"10:xx", 8, 8},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ReadHhMm(c.text, c.fallback), c.minutes) << c.text;
    EXPECT_EQ(HoursToMinutes(7.5), 450);
    EXPECT_EQ(HoursToMinutes(18), 1080);
    EXPECT_EQ(HoursToMinutes(8.25), 495);
    // 545 is 9 * 60 + 5; both parts are padded to two digits, which ReadHhMm needs to read the
    // text back.
    EXPECT_EQ(MinutesText(545), "09:05");
    // Colours are kept blue-first, as the settings file has them.
    EXPECT_EQ(BgrToColor(15780518), QColor(0xA6, 0xCA, 0xF0));
    // 15780518 is F0CAA6 in hexadecimal: blue F0, green CA, red A6. The two directions are checked
    // separately so that a swap made in both cannot cancel out.
    EXPECT_EQ(ColorToBgr(QColor(0xA6, 0xCA, 0xF0)), 15780518u);
}

TEST(AgendaSettings, DefaultsWithoutASection)
{
    const TAgendaSettings s = settingsFrom("[Main]\nx=1\n");
    // Bounds are in minutes from midnight: 540 is 09:00 and 1080 is 18:00. The ranges further down
    // are in hours instead.
    int start = 0, end = 0;
    s.DayBounds(start, end);
    EXPECT_EQ(start, 540);
    EXPECT_EQ(end, 1080);
    EXPECT_EQ(s.Slot(), 30);
    EXPECT_EQ(s.ExamLong, 60);
    // Days are numbered from 1 for Monday to 7 for Sunday, as QDate does.
    for (int d = 1; d <= 5; ++d)
        EXPECT_TRUE(s.Worked(d)) << d;
    EXPECT_FALSE(s.Worked(6));
    EXPECT_FALSE(s.Worked(7));
    EXPECT_EQ(s.PurposeName(1), "Soin");
    EXPECT_EQ(s.PurposeColour(3), 8421504u);
    EXPECT_EQ(s.StateName(4), "Non Honoré");
    EXPECT_FALSE(s.PlageActive);
    for (const TRangeValue& r : s.Ranges) {
        EXPECT_EQ(r.SelStart, 9);
        EXPECT_EQ(r.SelEnd, 18);
    }
    // Every user uses the agenda; a practice where nobody does gets ADMIN.
    TAgendaSettings t = settingsFrom("[Agenda]\nDUPONT=0\nmartin=0\n");
    // The file says martin and the practitioner is MARTIN: names match whatever their case. The 0
    // in the file also wins over the true passed in here.
    t.SetPractitioners({{1, "DUPONT", true}, {2, "MARTIN", true}});
    EXPECT_TRUE(t.ActiveUsers().empty());
    const TUserInfo admin{3, "ADMIN", false};
    // The extra user comes in only because nobody else is active. It is switched on although it
    // was passed in as inactive, and the other two stay in the list.
    t.SetPractitioners({{1, "DUPONT", true}, {2, "MARTIN", true}}, &admin);
    ASSERT_EQ(t.Praticiens.size(), 3u);
    ASSERT_EQ(t.ActiveUsers().size(), 1u);
    EXPECT_EQ(t.ActiveUsers()[0].Name, "ADMIN");
    EXPECT_EQ(t.ActiveUsers()[0].Box, 3);
}

TEST(AgendaSettings, RangesBoundsAndReading)
{
    // start and end are the bounds the grid is drawn with; the last two are Monday's own range. In
    // the first case Monday ends at 720 but the other days run to 18:00, so the grid ends at 1080.
    const struct {
        const char* section;
        int start, end, mondayStart, mondayEnd;
    } cases[] = {
        // Custom ranges on: the widest day; Monday 8.5-12.
        {"[Agenda]\nplageActive=1\nstartplage1=8.5\nendplage1=12\n", 510, 1080, 510, 720},
        // A decimal comma reads as a point.
        {"[Agenda]\nplageActive=1\nstartplage1=8,5\nendplage1=12\n", 510, 1080, 510, 720},
        // An end above the selector's Max keeps the design end (19 on Monday).
        {"[Agenda]\nplageActive=1\nendplage1=22\nstartplage1=9\n", 540, 1140, 540, 1140},
        // Ranges off: the day's start and end, for every weekday.
        {"[Agenda]\ndebutj=10:00\nfinj=17:00\n", 600, 1020, 600, 1020},
        // A one-digit hour reads as 480.
        {"[Agenda]\ndebutj=9:00\n", 480, 1080, 480, 1080},
    };
    for (const auto& c : cases) {
        const TAgendaSettings s = settingsFrom(c.section);
        int start = 0, end = 0;
        s.DayBounds(start, end);
        EXPECT_EQ(start, c.start) << c.section;
        EXPECT_EQ(end, c.end) << c.section;
        s.DayRange(1, start, end);
        EXPECT_EQ(start, c.mondayStart) << c.section;
        EXPECT_EQ(end, c.mondayEnd) << c.section;
        // Sunday gives 08:00 to 17:00 in each case, whatever the day's hours or the custom ranges
        // say.
        s.DayRange(7, start, end);
        EXPECT_EQ(start, 480);
        EXPECT_EQ(end, 1020);
    }
}

TEST(AgendaSettings, SavedValuesComeBack)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("qoral.INI");
    // The file does not exist yet. These values all differ from the defaults, so a value that was
    // not saved shows up when it is read back.
    TAgendaSettings s;
    s.StatutNames[1] = "Rappelé";
    s.ObjetNames[0] = "Bilan";
    s.ObjetColors[2] = 255;
    s.Jours[5] = true;
    s.PlageActive = true;
    s.Ranges[0].SetSelStart(7.5);
    s.Praticiens = {{1, "DUPONT", false}};
    ASSERT_TRUE(s.Save(path));
    // The second save goes to the same file and must keep what the first wrote, as the names read
    // back below show.
    ASSERT_TRUE(s.SaveRanges(path));
    const norv::IniFile ini(path);
    // Keys in the file count from 1 and arrays from 0: Ranges[0] is startplage1 and Jours[5] is
    // jour6. The half hour is written with a point.
    EXPECT_EQ(ini.readString("Agenda", "startplage1"), "7.5");
    EXPECT_EQ(ini.readString("Agenda", "jour6"), "1");
    TAgendaSettings back;
    back.Load(path);
    // Load alone does not fill the practitioners; their flags are applied when the list is handed
    // over, which is why this call follows it.
    back.SetPractitioners({{1, "DUPONT", true}});
    EXPECT_EQ(back.StatutNames[1], "Rappelé");
    EXPECT_EQ(back.PurposeName(0), "Bilan");
    EXPECT_EQ(back.PurposeColour(2), 255u);
    EXPECT_TRUE(back.Worked(6));
    EXPECT_TRUE(back.PlageActive);
    EXPECT_EQ(back.Ranges[0].SelStart, 7.5);
    EXPECT_FALSE(back.Praticiens[0].UsesAgenda);
}

TEST(AgendaSettings, DayCounts)
{
    // The counts are whole divisions: 540 minutes hold 540 / 30 = 18 short exams, and 30 minutes
    // hold 30 / 60 = 0 long ones.
    const struct {
        const char *start, *end;
        int shortLength, longLength;
        const char *shorts, *longs;
    } cases[] = {
        {"09:00", "18:00", 30, 60, "18 examens courts / jour", "9 examens longs / jour"},
        {"08:00", "08:30", 30, 60, "1 examens courts / jour", "0 examens longs / jour"},
        {"xx:00", "18:00", 30, 60, "0 examens courts / jour", "0 examens longs / jour"}, // 8 minutes
    };
    for (const auto& c : cases) {
        EXPECT_EQ(TAgendaSettings::ShortCount(c.start, c.end, c.shortLength), c.shorts);
        EXPECT_EQ(TAgendaSettings::LongCount(c.start, c.end, c.longLength), c.longs);
    }
}

TEST(AgendaGrid, RowsAndSlotStates)
{
    const TAgendaSettings s = settingsFrom("[Agenda]\n");
    Day day;
    {
        TAgendaGrid one = grid(s, kViewDay, 1, day);
        // The end of the day has a row of its own: 540 / 30 + 1 = 19 rows from 09:00 to 18:00.
        EXPECT_EQ(one.RowCount(), 20); // 19 slot rows under one header row
        EXPECT_EQ(one.Cell(0, 19), "18:00");
        EXPECT_EQ(one.RowToMinutes(1), 540);
        // (600 - 540) / 30 = 2 slots after the first one, which sits in row 1, so 10:00 is row 3.
        EXPECT_EQ(one.MinutesToRow(600), 3);
        // A second practitioner adds a header row for the names, so the first slot moves from row
        // 1 to row 2. In the date row above, "2_" opens a heading over two columns and "#" marks
        // the column it covers.
        TAgendaGrid two = grid(s, kViewDay, 2, day);
        EXPECT_EQ(two.RowCount(), 21);
        EXPECT_EQ(two.Cell(0, 2), "09:00");
        EXPECT_EQ(two.Cell(1, 0).left(2), "2_");
        EXPECT_EQ(two.Cell(2, 0), "#");
        EXPECT_EQ(two.Cell(2, 1), "PRAT2");
    }
    // Cell codes carry the colour as a decimal number, in the same blue-first form as the
    // settings.
    const QString purple = QString::number(s.PurposeColour(1));
    const struct {
        const char* name;
        std::vector<TRdvRow> rows;
        std::map<QString, QString> codes; // time -> code ("obj" for an appointment's first slot)
    } cases[] = {
        {"60 minutes", {rdv("10:00:00", 60, 1)}, {{"10:00", "obj"}, {"10:30", "&" + purple}, {"11:00", ""}}},
        {"45 minutes, then one at 10:30",
         {rdv("10:00:00", 45, 1), rdv("10:30:00", 30, 0, 2)},
         {{"10:00", "obj"}, {"10:30", "obj"}, {"11:00", ""}}},
        {"20 minutes", {rdv("10:00:00", 20, 1)}, {{"10:00", "obj"}, {"10:30", "%" + purple}}},
        {"07:30, before the day", {rdv("07:30:00", 30)}, {{"09:00", ""}}},
    };
    for (const auto& c : cases) {
        day.rows = {{{kMonday, 10}, c.rows}};
        const TAgendaGrid g = grid(s, kViewDay, 1, day);
        // Only the times named in a case are looked at. "&" is a slot the appointment goes on
        // filling, and "%" a mark below a short one; the length test further down treats the first
        // as taken and the second as free.
        for (const auto& [time, code] : c.codes) {
            const int r = rowOf(g, time);
            if (code == "obj")
                EXPECT_NE(g.Object(1, r), nullptr) << c.name << ' ' << qPrintable(time);
            else
                EXPECT_EQ(g.Cell(1, r), code) << c.name << ' ' << qPrintable(time);
        }
        int shown = 0;
        // Counting the objects over the whole column shows that no appointment is lost or drawn
        // twice. The one at 07:30 lies before the first row and is left out.
        for (int r = 0; r < g.RowCount(); ++r)
            shown += g.Object(1, r) != nullptr;
        EXPECT_EQ(shown, c.name == QString("07:30, before the day") ? 0 : int(c.rows.size())) << c.name;
    }
    // The second appointment of the 45-minute case keeps the first one's tab.
    day.rows = {{{kMonday, 10}, {rdv("10:00:00", 45, 1), rdv("10:30:00", 30, 0, 2)}}};
    const TAgendaGrid g = grid(s, kViewDay, 1, day);
    const TCellObject* second = g.Object(1, rowOf(g, "10:30"));
    ASSERT_NE(second, nullptr);
    // At 10:30 the first appointment still runs until 10:45, so the second one's object remembers
    // the other's colour, as it has taken the cell that would have shown it.
    EXPECT_EQ(second->SlotState, 2);
    EXPECT_EQ(second->PrevColour, s.PurposeColour(1));
    EXPECT_EQ(g.Cell(1, rowOf(g, "10:00")), "DURAND Camille - Soin");
}

TEST(AgendaGrid, AppointmentsWhoseStartOrPurposeDoesNotReadStayShown)
{
    const TAgendaSettings s = settingsFrom("[Agenda]\n");
    Day day;
    day.rows = {{{kMonday, 10}, {rdv("??", 30, 7)}}};
    const TAgendaGrid g = grid(s, kViewDay, 1, day);
    const TCellObject* o = g.Object(1, g.FixedRows());
    ASSERT_NE(o, nullptr);
    EXPECT_TRUE(o->TimeUnread);
    EXPECT_EQ(o->Purpose, 0);
    EXPECT_TRUE(g.Cell(1, g.FixedRows()).startsWith("? "));
    EXPECT_TRUE(g.Hint(1, g.FixedRows(), s).contains("illisible"));
}

TEST(AgendaGrid, GreyDaysAndRanges)
{
    const QString grey = "&" + QString::number(kAgendaGrey);
    Day day;
    {
        const TAgendaSettings s = settingsFrom("[Agenda]\n");
        const TAgendaGrid week = grid(s, kViewWeek, 1, day);
        for (int column : {6, 7}) // Saturday and Sunday
            for (int r = 1; r < week.RowCount(); ++r)
                EXPECT_EQ(week.Cell(column, r), grey) << column << ' ' << r;
        // Column 5 is Friday, a worked day, so its cells are empty.
        EXPECT_EQ(week.Cell(5, 1), "");
        // Asks for the French locale by name, so the test does not depend on the language of the
        // machine.
        EXPECT_EQ(week.Cell(1, 0), QLocale(QLocale::French).toString(kMonday, "ddd dd MMM"));
    }
    {
        const TAgendaSettings s = settingsFrom("[Agenda]\njour6=1\n");
        const TAgendaGrid week = grid(s, kViewWeek, 1, day);
        EXPECT_EQ(week.Cell(6, 1), "");
        EXPECT_EQ(week.Cell(7, 1), grey);
    }
    {
        // Monday 10-12 inside a day of 09:00-18:00.
        TAgendaSettings s = settingsFrom("[Agenda]\nplageActive=1\nstartplage1=10\nendplage1=12\n");
        // Tuesday starts at 09:00, so the grid opens at 09:00 although Monday starts at 10:00;
        // without such a day Monday's grey rows would not exist.
        s.Ranges[1].SetSelStart(9);
        const TAgendaGrid g = grid(s, kViewDay, 1, day);
        const struct {
            const char* time;
            // The end of a range still counts as open: 12:00 is white and 12:30 is the first grey
            // row after it.
            bool grey;
        } rows[] = {{"09:00", true}, {"09:30", true}, {"10:00", false}, {"12:00", false}, {"12:30", true}, {"18:00", true}};
        for (const auto& r : rows)
            EXPECT_EQ(g.Cell(1, rowOf(g, r.time)) == grey, r.grey) << r.time;
    }
}

TEST(AgendaGrid, LengthTestOfTheEditor)
{
    // Column codes from row 1: r = 1 is where the editor opens.
    const auto tested = [](int length, int oldExtent) {
        std::vector<int> rows;
        // The recorder reports each row as empty, so the walk is never cut short and the list
        // holds all rows the test would look at.
        IsSlotFree(30, 1, length, oldExtent, [&](int r) {
            rows.push_back(r);
            return QString();
        });
        return rows;
    };
    // The row where the editor opens is not tested. 90 minutes take rows 1 to 3, so 2 and 3 are
    // looked at, and -1 says there is no older appointment to allow for.
    EXPECT_EQ(tested(90, -1), (std::vector<int>{2, 3}));
    EXPECT_EQ(tested(60, -1), (std::vector<int>{2}));
    // Only whole slots count: 45 / 30 is 1, which is the opening row itself, so nothing below it
    // is tested.
    EXPECT_EQ(tested(45, -1), (std::vector<int>{}));
    // The appointment already fills rows 1 and 2 with its 60 minutes. Going to 120 needs rows 3
    // and 4 as well, and its own slots must not block it.
    EXPECT_EQ(tested(120, 60), (std::vector<int>{3, 4}));
    EXPECT_EQ(tested(30, 60), (std::vector<int>{}));
    const struct {
        const char* below;
        bool free;
    } cases[] = {{"", true}, {"%57455", true}, {"&57455", false}, {"DURAND", false}};
    for (const auto& c : cases)
        EXPECT_EQ(IsSlotFree(30, 1, 60, -1, [&](int r) { return r == 2 ? QString(c.below) : QString(); }), c.free)
            << c.below;
    // A slot length of 0 has no rows to count and is answered as not free, without a division.
    EXPECT_FALSE(IsSlotFree(0, 1, 60, -1, [](int) { return QString(); }));
}

TEST(AgendaFinder, Proposals)
{
    const TAgendaSettings plain = settingsFrom("[Agenda]\n");
    const auto find = [](const TAgendaSettings& s, const QDate& from, int length, std::vector<TRdvRow> rows) {
        TFinderQuery q;
        q.From = from;
        q.Length = length;
        q.Slot = s.Slot();
        // The lambdas refer to the settings given by the caller, which stay alive because the
        // search runs before this function returns.
        q.Worked = [&s](int d) { return s.Worked(d); };
        q.DayRange = [&s](int d) {
            int a = 0, b = 0;
            s.DayRange(d, a, b);
            return std::make_pair(a, b);
        };
        // Appointments exist on the first day alone; the days after it are empty.
        q.Day = [rows, from](const QDate& d) { return d == from ? rows : std::vector<TRdvRow>{}; };
        QStringList out;
        for (const TProposal& p : FindFreeSlots(q))
            out << p.Date.toString("ddd") + ' ' + MinutesText(p.Minutes);
        return out;
    };
    const QString mon = kMonday.toString("ddd");
    const auto at = [&](std::initializer_list<const char*> times) {
        QStringList l;
        for (const char* t : times)
            l << mon + ' ' + t;
        return l;
    };
    // The hour from 10:00 is jumped and the list stops at ten proposals, so it ends at 14:30
    // although the day goes on.
    EXPECT_EQ(find(plain, kMonday, 30, {rdv("10:00:00", 60)}),
              at({"09:00", "09:30", "11:00", "11:30", "12:00", "12:30", "13:00", "13:30", "14:00", "14:30"}));
    // The appointment ends at 10:45, and the next proposal waits for the following slot at 11:00.
    EXPECT_EQ(find(plain, kMonday, 30, {rdv("10:00:00", 45)}).mid(2, 1), at({"11:00"}));
    // Overlapping appointments: nothing is proposed inside the longer one.
    EXPECT_EQ(find(plain, kMonday, 30, {rdv("10:00:00", 120), rdv("10:30:00", 30)}).mid(2, 2), at({"12:00", "12:30"}));
    // Past the end of the day nothing is proposed, however the day's rows lie.
    EXPECT_EQ(find(plain, kMonday, 120, {rdv("19:00:00", 30)}).size(), 10);
    // Proposals follow one another by the length asked for. 15:00 ends at 17:00, but 17:00 would
    // end at 19:00, past 18:00, so the fifth is Tuesday 09:00. The appointment at 19:00 lies
    // outside the day and changes nothing.
    EXPECT_EQ(find(plain, kMonday, 120, {rdv("19:00:00", 30)}).mid(0, 5),
              at({"09:00", "11:00", "13:00", "15:00"}) << kMonday.addDays(1).toString("ddd") + " 09:00");
    // A Saturday that is not worked, then Sunday: the first proposal is on Monday.
    const QDate saturday = kMonday.addDays(-2);
    // Saturday 8 March and the Sunday after it are passed over without using up proposals.
    const QStringList weekend = find(plain, saturday, 30, {});
    ASSERT_FALSE(weekend.isEmpty());
    EXPECT_EQ(weekend.first(), mon + " 09:00");
    // A length of 0 is refused.
    EXPECT_TRUE(find(plain, kMonday, 0, {}).isEmpty());
    // Ranges off: the day's own start, whatever ranges are stored.
    const TAgendaSettings late = settingsFrom("[Agenda]\ndebutj=10:00\nstartplage1=8\n");
    // plageActive is missing from the section, so the stored 8 is ignored and debutj decides.
    EXPECT_EQ(find(late, kMonday, 30, {}).first(), mon + " 10:00");
}

TEST(AgendaGrid, MonthBlocksAndTodaysMark)
{
    const TAgendaSettings s = settingsFrom("[Agenda]\n");
    Day day;
    day.rows = {{{kMonday.addDays(1), 10}, {rdv("10:00:00", 60, 1)}}};
    // The month has one column per day whatever the number of practitioners: 30 days and the time
    // column make 31, with a single header row.
    const TAgendaGrid month = grid(s, kViewMonth, 2, day);
    EXPECT_EQ(month.ColumnCount(), 31);
    EXPECT_EQ(month.FixedRows(), 1);
    EXPECT_EQ(month.Cell(1, 0), "10");
    EXPECT_EQ(month.Cell(30, 0), "8"); // thirty days from the current date, into April
    const QString block = "&" + QString::number(s.PurposeColour(1));
    EXPECT_EQ(month.Cell(2, rowOf(month, "10:00")), block);
    EXPECT_EQ(month.Cell(2, rowOf(month, "10:30")), block);
    // The month shows blocks of colour alone, so even an appointment's first slot carries no
    // object.
    EXPECT_EQ(month.Object(2, rowOf(month, "10:00")), nullptr);

    // Today is marked in the week of one practitioner only.
    for (int users : {1, 2}) {
        TAgendaGrid g;
        g.View = kViewWeek;
        g.CurrentDate = kMonday;
        // The grid takes today's date as a value, so the test can place it on the Wednesday,
        // column 3, without depending on the clock.
        g.Today = kMonday.addDays(2);
        for (int u = 0; u < users; ++u)
            g.Users.push_back({QString("PRAT%1").arg(u + 1), 10 + u, 3 - u});
        ASSERT_TRUE(g.Build(s, false));
        bool marked = false;
        for (int c = 1; c < g.ColumnCount(); ++c)
            marked = marked || g.Cell(c, 0).startsWith('*');
        EXPECT_EQ(marked, users == 1) << users;
        if (users == 1)
            EXPECT_TRUE(g.Cell(3, 0).startsWith('*'));
    }
    // Nobody active: nothing is laid out, and the reason is given.
    TAgendaGrid none;
    QString message;
    // Users is left empty. Build returns false and fills the message only because a pointer is
    // passed; the other calls here leave it out.
    EXPECT_FALSE(none.Build(s, false, &message));
    EXPECT_EQ(message, "Activez au moins un utilisateur");
}
