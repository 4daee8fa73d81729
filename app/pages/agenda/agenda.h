#pragma once
// The appointment agenda ("Agenda"): a grid of time slots for one day, a week or thirty days and
// up to four practitioners, where appointments are created, changed, moved by dragging, deleted,
// booked from the free-slot finder and printed.
#include "app/pages/agenda/agendagrid.h"

#include <QWidget>
#include <functional>
#include <memory>

class QCalendarWidget;
class QCheckBox;
class QLabel;
class QMenu;
class QPushButton;
class QTableView;
class QToolButton;

namespace norv::app {

class TAgendaDelegate;
class TAgendaModel;
class TNotifier;
class TRdvStore;
class TF_Data;
class Report;

class TfmAgenda : public QWidget {
    Q_OBJECT
public:
    explicit TfmAgenda(QWidget* parent = nullptr);
    ~TfmAgenda() override;

    // Where the appointments are kept (the practice database), who is told of changes, and the
    // data module whose patient the Examen commands move. Until then the grid stays empty.
    void Attach(const QString& databaseName, TNotifier* notifier, TF_Data* data);
    // The settings it reads; the program's unless a test gives its own.
    void SetSettings(const TAgendaSettings* settings);
    const TAgendaSettings& Settings() const { return *settings_; }

    // Opens (1) or closes (0) the appointments, rebuilding the grid on opening.
    void OpenAgenda(int open);
    // Lays the grid out again (1 keeps the rows and times) and reloads the appointments.
    void BuildGrid(int keepRows);
    void LoadAppointments();
    // Rebuilds its practitioners (at most four) from the agenda settings.
    void LoadUsers();
    int RowToMinutes(int row) const { return grid_.RowToMinutes(row); }
    int MinutesToRow(int minutes) const { return grid_.MinutesToRow(minutes); }

    // Views and dates, as the buttons do.
    void SetView(int view);
    void ChangeDate(int tag);
    void SetCurrentDate(const QDate& date);

    // The hover cell and what it holds: -2 on an "&" cell, else the key or -1.
    void SetHoverCell(int column, int row) { hoverColumn_ = column, hoverRow_ = row; }
    int AppointmentAtCursor() const { return grid_.AppointmentAt(hoverColumn_, hoverRow_); }
    bool CanDropAt(int column, int row) const;
    // The actions on the hover cell.
    void dayGridDblClick();
    void popEditMenu(int tag);
    // A drag from a cell dropped on another.
    void dayGridMouseDown(int column, int row, bool right = false);
    void dayGridDragDrop(int column, int row);
    bool DragArmed() const { return dragArmed_; }
    void bDispoClick();
    void bPrintClick();
    // The print: the report filled, which the preview shows (a test may take it instead).
    std::function<void(Report&)> ShowReport;
    // Beeps at a refused drop (a test counts them).
    std::function<void()> Beep;

    const TAgendaGrid& Grid() const { return grid_; }
    TAgendaModel* Model() const { return model_; }
    TAgendaDelegate* Delegate() const { return delegate_; }
    TRdvStore* Store() const { return store_.get(); }
    QImage RenderGridPicture(int width, int height) const;

    QPushButton *bDay, *bWeek, *bMonth, *bDispo, *SpeedButton1, *SpeedButton2, *btToday, *bPrint;
    QToolButton* B_Calend;
    QLabel *lMonth, *lWeekNo;
    QCheckBox* cbUser[4];
    QCalendarWidget* Calendar2;
    QWidget* panCalend;
    QTableView* dayGrid;
    QMenu* popEdit;

signals:
    // An appointment was created, changed, moved or deleted.
    void appointmentsChanged();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void cbUserClick(int box);
    void layoutColumns();
    void afterReset();
    void readPractitioners();
    void openEditor(int key, int column, int row);
    void openExamen(int key);
    void changed();
    std::vector<TRdvRow> day(const QDate& date, int userKey) const;

    TAgendaGrid grid_;
    const TAgendaSettings* settings_ = nullptr;
    std::unique_ptr<TRdvStore> store_;
    TNotifier* notifier_ = nullptr;
    TF_Data* data_ = nullptr;
    TAgendaModel* model_ = nullptr;
    TAgendaDelegate* delegate_ = nullptr;
    bool open_ = false;
    int hoverColumn_ = -1, hoverRow_ = -1;
    int dragColumn_ = -1, dragRow_ = -1;
    bool dragArmed_ = false;
    bool dragging_ = false;
    bool quiet_ = false;
    bool layingOut_ = false;
    QTableView* headerView_ = nullptr;
    QTableView* timeView_ = nullptr;
    QWidget* corner_ = nullptr;
    QPoint pressPos_;
};

} // namespace norv::app
