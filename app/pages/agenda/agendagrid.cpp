/*
 * Keeps the agenda as a table of cells, each holding a text and, where an appointment starts, an
 * object with its details. Build must succeed first: it sizes the table from the view, the users
 * and the settings and writes the times and headings. LoadAppointments then clears and refills the
 * slots, so it can run again without another Build. A slot's text doubles as its state: '&' plus a
 * colour for a filled or grey slot, '%' plus a colour for one partly covered, otherwise a label.
 * The drop, hint and lookup methods read those same texts and objects.
 */
#include "app/pages/agenda/agendagrid.h"

#include <QLocale>
#include <algorithm>

namespace norv::app {

namespace {
// Cell returns a reference, so an out-of-range read needs a string that outlives the call.
const QString kEmpty;
QLocale french() { return QLocale(QLocale::French); }
QString grey() { return '&' + QString::number(kAgendaGrey); }
} // namespace

// Does no range check: callers must stay inside columns_ and rows_, unlike Cell, Object and
// SetCell, which tolerate any position.
TAgendaCell& TAgendaGrid::at(int column, int row) { return cells_[size_t(column)][size_t(row)]; }

const QString& TAgendaGrid::Cell(int column, int row) const
{
    if (column < 0 || row < 0 || column >= columns_ || row >= rows_)
        return kEmpty;
    return cells_[size_t(column)][size_t(row)].Text;
}

// The pointer stays owned by the cell. Build and LoadAppointments both discard the cell objects,
// so don't keep it across either call.
const TCellObject* TAgendaGrid::Object(int column, int row) const
{
    if (column < 0 || row < 0 || column >= columns_ || row >= rows_)
        return nullptr;
    return cells_[size_t(column)][size_t(row)].Object.get();
}

// Replaces the text only; an appointment object already in the cell stays there.
void TAgendaGrid::SetCell(int column, int row, const QString& text)
{
    if (column >= 0 && row >= 0 && column < columns_ && row < rows_)
        at(column, row).Text = text;
}

// On failure the previous grid is left untouched, and the message is set only when there are no
// users. On success every slot is blank, so the appointments have to be loaded again.
bool TAgendaGrid::Build(const TAgendaSettings& s, bool keepRows, QString* message)
{
    if (Users.empty()) {
        if (message)
            *message = "Activez au moins un utilisateur";
        return false;
    }
    const int n = int(Users.size());
    const int fixed = FixedRows();
    int rows = rows_;
    if (!keepRows || rows_ == 0) {
        if (s.Slot() <= 0)
            return false;
        int start = 0, end = 0;
        s.DayBounds(start, end);
        slot_ = s.Slot();
        dayStart_ = start;
        // The extra row gives the closing time its own line: 08:00 to 18:00 in 15-minute slots is
        // 600 / 15 + 1 = 41 slot rows below the fixed ones.
        rows = end >= start ? (end - start) / slot_ + fixed + 1 : 10;
    }
    columns_ = View == kViewDay ? n + 1 : View == kViewWeek ? 7 * n + 1 : 31;
    rows_ = std::max(rows, fixed + 1);
    std::vector<std::vector<TAgendaCell>> cells{static_cast<size_t>(columns_), std::vector<TAgendaCell>(static_cast<size_t>(rows_))};
    // The time column follows the rows; with `keepRows` the times stay as they were laid out.
    for (int r = fixed; r < rows_; ++r)
        cells[0][size_t(r)].Text = MinutesText(dayStart_ + slot_ * (r - fixed));
    cells_ = std::move(cells);

    const QLocale fr = french();
    if (View == kViewDay) {
        const QString date = fr.toString(CurrentDate, "dddd dd MMM");
        if (n == 1)
            at(1, 0).Text = date;
        else {
            // The first heading starts with the number of columns it covers and the others hold
            // "#": three users give "3_" plus the date, then "#" twice.
            at(1, 0).Text = QString("%1_%2").arg(n).arg(date);
            for (int c = 2; c <= n; ++c)
                at(c, 0).Text = "#";
            for (int u = 0; u < n; ++u)
                at(u + 1, 1).Text = Users[size_t(u)].Name;
        }
    } else if (View == kViewWeek) {
        // Columns run by day, then by user. With three users, c = 7 is day 2 (7 / 3) and user 1 (7
        // % 3), held in column 8; LoadAppointments, ColumnUser and ColumnDate rely on this same
        // order.
        for (int c = 0; c < 7 * n; ++c) {
            const QDate day = CurrentDate.addDays(c / n);
            if (n == 1)
                at(c + 1, 0).Text = (day == Today ? "*" : "") + fr.toString(day, "ddd dd MMM");
            else {
                at(c + 1, 0).Text = c % n == 0 ? QString("%1_%2").arg(n).arg(fr.toString(day, "dddd dd MMM")) : "#";
                at(c + 1, 1).Text = Users[size_t(c % n)].Name;
            }
        }
    } else {
        for (int c = 0; c < 30; ++c)
            at(c + 1, 0).Text = QString::number(CurrentDate.addDays(c).day());
    }
    return true;
}

void TAgendaGrid::clearSlots()
{
    // Starts at column 1 and below the fixed rows, so the times and headings written by Build
    // survive a reload.
    for (int c = 1; c < columns_; ++c)
        for (int r = FixedRows(); r < rows_; ++r)
            at(c, r) = TAgendaCell{};
}

void TAgendaGrid::LoadAppointments(const TAgendaSettings& s, const TDayReader& day)
{
    if (columns_ == 0)
        return;
    clearSlots();
    const int n = int(Users.size());
    const int fixed = FixedRows();
    const int slot = slot_;
    if (slot <= 0)
        return;
    int start = 0, end = 0;
    s.DayBounds(start, end);
    for (int q = 0; q < DaysShown(); ++q) {
        const QDate date = CurrentDate.addDays(q);
        std::vector<int> columns;
        if (View == kViewDay)
            for (int c = 1; c <= n; ++c)
                columns.push_back(c);
        else if (View == kViewWeek)
            for (int c = n * q + 1; c <= n * (q + 1); ++c)
                columns.push_back(c);
        else
            columns.push_back(q + 1);
        const int weekday = date.dayOfWeek();
        // A day not worked is greyed from top to bottom and skipped, so its appointments are not
        // even read.
        if (!s.Worked(weekday)) {
            for (int c : columns)
                for (int r = fixed; r < rows_; ++r)
                    at(c, r).Text = grey();
            continue;
        }
        if (s.PlageActive) {
            int rs = 0, re = 0;
            s.DayRange(weekday, rs, re);
            // With a day from 08:00, 15-minute slots and a range of 09:00 to 18:00, k = 0 to 3 are
            // greyed before and k above 40 after, leaving the 18:00 row open. This runs before the
            // appointments are placed, so they can overwrite the grey.
            for (int k = 0; k < rows_ - fixed; ++k) {
                const bool before = rs != start && k <= (rs - start) / slot - 1;
                const bool after = re != end && k > (re - start) / slot;
                if (before || after)
                    for (int c : columns)
                        at(c, k + fixed).Text = grey();
            }
        }
        for (int u = 0; u < n; ++u) {
            for (const TRdvRow& rdv : day(date, Users[size_t(u)].PK_USE)) {
                int m = 0;
                const bool reads = ReadsHhMm(rdv.Heure, &m);
                // A start that does not read is shown on the first slot row, flagged, not dropped.
                int row = reads ? (m - start) / slot + fixed : fixed;
                // The test on m is needed because integer division rounds toward zero: a start 5
                // minutes before opening would otherwise land on the first slot row.
                if (reads && (m < start || row < fixed || row >= rows_))
                    continue;
                const int column = View == kViewDay ? u + 1 : View == kViewWeek ? n * q + u + 1 : q + 1;
                const int purpose = rdv.Purpose();
                const unsigned colour = s.PurposeColour(purpose);
                int count = 1;
                // A 40-minute appointment in 15-minute slots has count 2: the row after the start
                // gets '&', and the 10 minutes left over put '%' on the next one. Marks stop at
                // the last row.
                if (rdv.Duree > slot) {
                    count = rdv.Duree / slot;
                    for (int r = row + 1; r <= row + count - 1 && r < rows_; ++r)
                        at(column, r).Text = '&' + QString::number(colour);
                }
                if (rdv.Duree % slot > 0 && row + count < rows_)
                    at(column, row + count).Text = '%' + QString::number(colour);
                // The month view has one column per day for all users, so it paints the start row
                // too and stores no label or object.
                if (View == kViewMonth) {
                    for (int r = row; r <= row + count - 1 && r < rows_; ++r)
                        at(column, r).Text = '&' + QString::number(colour);
                    continue;
                }
                TAgendaCell& cell = at(column, row);
                if (cell.Object) {
                    // Two starts in one slot: the first keeps the cell and counts the others.
                    ++cell.Object->Others;
                    continue;
                }
                auto object = std::make_shared<TCellObject>();
                object->Key = rdv.Key;
                object->PatientText = rdv.PatientText;
                object->Phone = rdv.Phone;
                object->SlotCount = count;
                object->Purpose = purpose;
                object->Lieu = rdv.Lieu;
                object->Statut = rdv.Statut;
                object->Colour = colour;
                object->TimeUnread = !reads;
                object->Heure = rdv.Heure;
                // The start falls on a slot already grey or covered by another appointment. Its
                // colour is saved here because the label is about to replace the mark.
                if (!cell.Text.isEmpty() && (cell.Text[0] == '&' || cell.Text[0] == '%')) {
                    object->SlotState = 2;
                    object->PrevColour = cell.Text.mid(1).toUInt();
                }
                const QString patient = purpose == 4 ? QString() : rdv.PatientText;
                const QString name = s.PurposeName(purpose);
                QString label;
                if (View == kViewDay)
                    label = s.AffActe ? (name + " - ").left(35) + patient : patient + " - " + name;
                else
                    label = s.AffActe || purpose == 4 ? name : patient;
                if (!reads)
                    label = "? " + label;
                // A blank label becomes a space, so the text differs from the empty text of an
                // unused slot.
                cell.Text = label.isEmpty() ? QStringLiteral(" ") : label;
                cell.Object = std::move(object);
            }
        }
    }
}

// Gives an index into Users, not a user key. 0 is also the answer for the month view, the time
// column and an empty user list, so it doesn't prove that the column belongs to the first user.
int TAgendaGrid::ColumnUser(int column) const
{
    const int n = int(Users.size());
    if (n == 0 || column < 1)
        return 0;
    if (View == kViewDay && column - 1 < n)
        return column - 1;
    if (View == kViewWeek)
        return (column - 1) % n;
    return 0;
}

QDate TAgendaGrid::ColumnDate(int column) const
{
    // At least 1, so the week division below is safe with no users.
    const int n = std::max(int(Users.size()), 1);
    if (View == kViewDay && column - 1 < n)
        return CurrentDate;
    if (View == kViewWeek && column > 0)
        return CurrentDate.addDays((column - 1) / n);
    return CurrentDate.addDays(column - 1);
}

int TAgendaGrid::AppointmentAt(int column, int row) const
{
    // Grey slots and month view blocks also give -2, while a '%' slot without an object gives -1.
    if (Cell(column, row).startsWith('&'))
        return -2;
    const TCellObject* o = Object(column, row);
    return o ? o->Key : -1;
}

bool TAgendaGrid::CanDropAt(int sourceColumn, int sourceRow, int column, int row) const
{
    if (column < 1 || row < FixedRows() || column >= columns_ || row >= rows_)
        return false;
    const TCellObject* source = Object(sourceColumn, sourceRow);
    const auto cell = [&](int r) { return Cell(column, r); };
    // An empty source counts as one slot. SlotCount holds whole slots only, so a 40-minute
    // appointment in 15-minute slots is tested as 2.
    return CanDropInto(row, source ? source->SlotCount : 1, cell);
}

bool TAgendaGrid::IsSlotFree(int column, int row, int length, int oldExtent) const
{
    // Cell returns empty text for rows past the bottom, so the shared function sees them as blank
    // rather than failing.
    return app::IsSlotFree(slot_, row, length, oldExtent, [&](int r) { return Cell(column, r); });
}

QString TAgendaGrid::Hint(int column, int row, const TAgendaSettings& s) const
{
    const TCellObject* o = Object(column, row);
    // Only the starting cell holds an object, so the slots an appointment continues into give no
    // hint.
    if (!o || row < FixedRows())
        return {};
    // Purpose 4 shows its name alone, just as its label in the grid leaves out the patient.
    QString hint = o->Purpose == 4 ? s.PurposeName(4)
                                   : o->PatientText + "\n " + o->Phone + "\n " + s.PurposeName(o->Purpose);
    if (o->TimeUnread)
        hint += QString("\nHeure de début illisible : « %1 »").arg(o->Heure);
    return hint;
}

} // namespace norv::app
