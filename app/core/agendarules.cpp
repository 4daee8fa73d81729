/*
 * Turns stored times, decimal hours and colours into numbers and back, and decides which times of
 * a day are still free. The two slot tests look at the text of grid cells through a callback,
 * while the finder walks the appointments of each day in minutes since midnight. Nothing here
 * keeps state between calls, so the answers depend on the arguments and on what the callbacks
 * return.
 */
#include "app/core/agendarules.h"

#include <algorithm>
#include <cmath>

namespace norv::app {

QColor BgrToColor(unsigned bgr) { return QColor(int(bgr & 0xFF), int((bgr >> 8) & 0xFF), int((bgr >> 16) & 0xFF)); }

unsigned ColorToBgr(const QColor& c) { return unsigned(c.red()) | unsigned(c.green()) << 8 | unsigned(c.blue()) << 16; }

namespace {
bool part(const QString& text, int from, int* value)
{
    // A text too short for this position gives an empty piece, which fails to convert like any
    // other non-number.
    bool ok = false;
    *value = text.mid(from, 2).toInt(&ok);
    return ok;
}
} // namespace

int ReadHhMm(const QString& text, int fallback)
{
    int hours = 0, minutes = 0;
    int value = part(text, 0, &hours) ? hours * 60 : fallback;
    return part(text, 3, &minutes) ? value + minutes : fallback;
}

bool ReadsHhMm(const QString& text, int* minutes)
{
    int hours = 0, m = 0;
    if (!part(text, 0, &hours) || !part(text, 3, &m))
        return false;
    if (minutes)
        *minutes = hours * 60 + m;
    return true;
}

QString MinutesText(int minutes)
{
    return QString("%1:%2").arg(minutes / 60, 2, 10, QChar('0')).arg(minutes % 60, 2, 10, QChar('0'));
}

int HoursToMinutes(double hours)
{
    // The small addition absorbs binary rounding: 7.1 leaves a fraction worth 5.99999… minutes,
    // which would truncate to 5; with it the result is 420 + 6 = 426.
    const double whole = std::trunc(hours);
    return int(60 * whole) + int(std::trunc(60 * (hours - whole) + 1e-9));
}

namespace {
// A cell whose text begins with a percent sign counts as free, just like an empty one.
bool taken(const QString& text) { return !text.isEmpty() && !text.startsWith('%'); }
} // namespace

bool IsSlotFree(int slot, int row, int length, int oldExtent, const std::function<QString(int)>& cell)
{
    if (slot <= 0)
        return false;
    int first = row + 1;
    if (oldExtent >= 0) {
        // Keeping or shortening the held length needs no further row. To lengthen, the rows
        // already held are skipped: with slot 30, row 4, extent 60 and length 90, only row 6 is
        // tested.
        if (length <= oldExtent)
            return true;
        first = row + oldExtent / slot;
    }
    for (int r = first; r <= row + length / slot - 1; ++r)
        if (taken(cell(r)))
            return false;
    return true;
}

bool CanDropInto(int row, int slotCount, const std::function<QString(int)>& cell)
{
    if (taken(cell(row)))
        return false;
    for (int r = row; r < row + std::max(slotCount, 1); ++r)
        if (taken(cell(r)))
            return false;
    return true;
}

std::vector<TProposal> FindFreeSlots(const TFinderQuery& q)
{
    std::vector<TProposal> out;
    if (q.Length < kMinRdvLength || q.Length > kMaxRdvLength || !q.From.isValid())
        return out;
    const auto full = [&] { return int(out.size()) >= q.MaxProposals; };
    QDate date = q.From;
    // The budget counts calendar days, so Sundays and unworked days use it up too.
    for (int budget = q.Days; budget > 0 && !full(); --budget, date = date.addDays(1)) {
        const int weekday = date.dayOfWeek();
        if (weekday == 7 || (q.Worked && !q.Worked(weekday)))
            continue;
        const auto [rs, re] = q.DayRange(weekday);
        int t = rs;
        // Proposals stay inside the working hours, and never go back into a time already taken.
        const auto proposeUntil = [&](int limit) {
            while (!full() && t + q.Length <= std::min(limit, re)) {
                out.push_back({date, t});
                t += q.Length;
            }
        };
        for (const TRdvRow& rdv : q.Day(date)) {
            if (full())
                break;
            const int g = ReadHhMm(rdv.Heure, 480);
            proposeUntil(g);
            // The maximum keeps a short appointment lying inside a longer one from moving the time
            // back; a negative duration counts as zero.
            t = std::max(t, g + std::max(rdv.Duree, 0));
            // Rounds up to the next multiple of the slot, counted from midnight. An appointment at
            // 09:00 for 40 minutes ends at 580, so with slot 30 the search resumes at 600, which
            // is 10:00.
            if (q.Slot > 0 && t % q.Slot != 0)
                t += q.Slot - t % q.Slot;
        }
        proposeUntil(re);
    }
    return out;
}

} // namespace norv::app
