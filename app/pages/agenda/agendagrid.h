#pragma once
// The agenda grid's cells, apart from any widget: the layout of a day, a week or thirty days for up
// to four practitioners, the text code of every cell and the appointment laid into its first slot.
// The page's model shows these cells and its delegate paints them by their codes:
//   "hh:mm" time of a slot row (column 0); "N_label" a header spanning N columns; "#" a column under
//   the header on its left; "*label" today (week, one practitioner); "&colour" a slot that cannot be
//   taken (a later slot of an appointment, or outside the working hours and days); "%colour" a slot
//   where an appointment ends part-way, still free; any other text with an object: an appointment's
//   first slot; empty: a free slot.
#include "app/core/agendarules.h"
#include "app/core/agendasettings.h"

#include <QDate>
#include <QString>
#include <functional>
#include <memory>
#include <vector>

namespace norv::app {

enum TAgendaView { kViewDay = 0, kViewWeek = 1, kViewMonth = 2 };

// An appointment shown by the day and week views, held by the cell of its first slot.
struct TCellObject {
    int Key = -1;
    QString PatientText;
    QString Phone;
    int SlotState = 0;        // 2: the first slot held an "&" or "%" code when it was laid in
    unsigned PrevColour = 0;  // that code's colour
    int SlotCount = 1;
    int Purpose = 0;
    int Lieu = 0;
    int Statut = 0;
    unsigned Colour = kAgendaWhite;
    bool TimeUnread = false;  // its start time does not read: shown on the first slot row
    QString Heure;            // the start time as stored
    int Others = 0;           // more appointments starting in the same slot

    unsigned GetColor() const { return Colour; }
};

struct TAgendaCell {
    QString Text;
    std::shared_ptr<TCellObject> Object;
};

// The appointments of one practitioner (by key) on one day, in start order.
using TDayReader = std::function<std::vector<TRdvRow>(const QDate&, int userKey)>;

class TAgendaGrid {
public:
    int View = kViewWeek;
    QDate CurrentDate = QDate::currentDate();
    QDate Today = QDate::currentDate();
    std::vector<TSelectUser> Users;

    // Lays the grid out for the view, date and practitioners. `keepRows` keeps the rows and the time
    // column as they are. False with the message when nothing can be laid out.
    bool Build(const TAgendaSettings& settings, bool keepRows, QString* message = nullptr);
    // Empties the slot cells and lays in the appointments of the dates shown.
    void LoadAppointments(const TAgendaSettings& settings, const TDayReader& day);

    int ColumnCount() const { return columns_; }
    int RowCount() const { return rows_; }
    int FixedRows() const { return Users.size() <= 1 || View == kViewMonth ? 1 : 2; }
    int DaysShown() const { return View == kViewDay ? 1 : View == kViewWeek ? 7 : 30; }
    int DayStart() const { return dayStart_; }
    int Slot() const { return slot_; }

    const QString& Cell(int column, int row) const;
    const TCellObject* Object(int column, int row) const;
    void SetCell(int column, int row, const QString& text);

    int RowToMinutes(int row) const { return slot_ * (row - FixedRows()) + dayStart_; }
    int MinutesToRow(int minutes) const { return slot_ > 0 ? (minutes - dayStart_) / slot_ + FixedRows() : 0; }
    // The practitioner (index into `Users`) and the date of a data column.
    int ColumnUser(int column) const;
    QDate ColumnDate(int column) const;

    // The key at the cell: -2 on an "&" cell, -1 without an appointment.
    int AppointmentAt(int column, int row) const;
    // Whether the appointment at the source cell may be put at the target cell.
    bool CanDropAt(int sourceColumn, int sourceRow, int column, int row) const;
    // The editor's length test from a cell (`oldExtent` negative for a new appointment).
    bool IsSlotFree(int column, int row, int length, int oldExtent) const;
    // The hint of a slot cell: patient, phone and purpose, the purpose alone for purpose 4.
    QString Hint(int column, int row, const TAgendaSettings& settings) const;

private:
    TAgendaCell& at(int column, int row);
    void clearSlots();

    int columns_ = 0;
    int rows_ = 0;
    int dayStart_ = 480;
    int slot_ = 30;
    std::vector<std::vector<TAgendaCell>> cells_; // [column][row]
};

} // namespace norv::app
