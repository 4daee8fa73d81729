/*
 * Shows the appointments by day, week or month and turns clicks, menu choices and drags into
 * changes of the appointment store. One grid object holds the cells, and one model over it feeds
 * three views: the scrolling slots, the header rows and the time column. Attach opens the store
 * and has to come before the agenda can be opened. Changes of view, date or user then go through
 * BuildGrid, while edits go through LoadAppointments, which refills the cells of the same grid.
 * The event filter records the hovered cell and the start of a drag, which the double click, the
 * menu and the drop read.
 */
#include "app/pages/agenda/agenda.h"

#include "app/core/define.h"
#include "app/core/fieldtexts.h"
#include "app/core/notifier.h"
#include "app/core/pageindex.h"
#include "app/core/theme.h"
#include "app/data/datamodule.h"
#include "app/data/rdvstore.h"
#include "app/pages/agenda/agendaview.h"
#include "app/pages/agenda/dispo.h"
#include "app/pages/agenda/rdv.h"
#include "app/reports/agendareport.h"
#include "app/reports/preview.h"
#include "app/reports/print2.h"
#include "platform/ui/msgbox.h"

#include <QApplication>
#include <QCalendarWidget>
#include <QCheckBox>
#include <QContextMenuEvent>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLocale>
#include <QMenu>
#include <QMouseEvent>
#include <QPointer>
#include <QPushButton>
#include <QScrollBar>
#include <QTableView>
#include <QToolButton>
#include <QVBoxLayout>
#include <QWheelEvent>
#include <cmath>

namespace norv::app {

namespace {
// The Tag property carries the number that the click handlers later pass on: a view for the view
// buttons, a direction for the date buttons.
QPushButton* button(QWidget* parent, const char* name, const QString& caption, int tag)
{
    auto* b = new QPushButton(caption, parent);
    b->setObjectName(name);
    b->setProperty("Tag", tag);
    return b;
}
QString monthText(const QDate& d) { return QLocale(QLocale::French).toString(d, "MMMM yyyy"); }

// The slot cells scroll under the header rows and beside the time column, which two more views over
// the same cells keep in the viewport's margins.
class TAgendaTable : public QTableView {
public:
    using QTableView::QTableView;
    // setViewportMargins is protected in Qt, so a subclass is needed to reach it.
    void SetMargins(int left, int top) { setViewportMargins(left, top, 0, 0); }
};
} // namespace

TfmAgenda::TfmAgenda(QWidget* parent) : QWidget(parent)
{
    setObjectName("fmAgenda");
    // The agenda page is made once at start-up: the settings are read from the program folder then.
    ReloadAgendaSettings();
    settings_ = &AgendaSettings();
    auto* layout = new QVBoxLayout(this);
    auto* panTop = new QWidget(this);
    panTop->setObjectName("panTop");
    auto* top = new QHBoxLayout;
    bDay = button(panTop, "bDay", "&Jour", kViewDay);
    bWeek = button(panTop, "bWeek", "&Semaine", kViewWeek);
    bMonth = button(panTop, "bMonth", "&Mois", kViewMonth);
    bDispo = button(panTop, "bDispo", "&Disponibilités", 0);
    SpeedButton1 = button(panTop, "SpeedButton1", "<", 0);
    SpeedButton2 = button(panTop, "SpeedButton2", ">", 1);
    btToday = button(panTop, "btToday", "&Aujourd'hui", 2);
    bPrint = button(panTop, "bPrint", "Imprimer", 0);
    lMonth = new QLabel(panTop);
    lMonth->setObjectName("lMonth");
    lWeekNo = new QLabel(panTop);
    lWeekNo->setObjectName("lWeekNo");
    // The date labels keep room for their longest texts when the window is narrow.
    lMonth->setMinimumWidth(lMonth->fontMetrics().horizontalAdvance("septembre 2026") + 8);
    lWeekNo->setMinimumWidth(lWeekNo->fontMetrics().horizontalAdvance("Semaine 53") + 8);
    B_Calend = new QToolButton(panTop);
    B_Calend->setObjectName("B_Calend");
    B_Calend->setText("Calendrier");
    B_Calend->setCheckable(true);
    // Views and actions on the first line, dates on the second, so that a narrow window shows all.
    for (QWidget* w : std::initializer_list<QWidget*>{bDay, bWeek, bMonth, bDispo})
        top->addWidget(w);
    top->addStretch();
    for (QWidget* w : std::initializer_list<QWidget*>{B_Calend, bPrint})
        top->addWidget(w);
    auto* dates = new QHBoxLayout;
    for (QWidget* w : std::initializer_list<QWidget*>{SpeedButton1, btToday, SpeedButton2, lMonth})
        dates->addWidget(w);
    dates->addStretch();
    dates->addWidget(lWeekNo);
    auto* lines = new QVBoxLayout(panTop);
    lines->setContentsMargins(0, 0, 0, 0);
    lines->addLayout(top);
    lines->addLayout(dates);
    layout->addWidget(panTop);

    panCalend = new QWidget(this);
    panCalend->setObjectName("panCalend");
    auto* cal = new QHBoxLayout(panCalend);
    Calendar2 = new QCalendarWidget(panCalend);
    Calendar2->setObjectName("Calendar2");
    Calendar2->setFirstDayOfWeek(Qt::Monday);
    Calendar2->setLocale(QLocale(QLocale::French));
    cal->addWidget(Calendar2);
    cal->addStretch();
    panCalend->hide();
    layout->addWidget(panCalend);

    auto* table = new TAgendaTable(this);
    dayGrid = table;
    dayGrid->setObjectName("dayGrid");
    model_ = new TAgendaModel(grid_, settings_, this);
    delegate_ = new TAgendaDelegate(grid_, this);
    dayGrid->setModel(model_);
    dayGrid->setItemDelegate(delegate_);
    dayGrid->horizontalHeader()->hide();
    dayGrid->verticalHeader()->hide();
    dayGrid->setSelectionMode(QAbstractItemView::NoSelection);
    dayGrid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // Scrolling by item makes one step of a scroll bar one row or column. The wheel handler counts
    // on this, and it lets the header and time views take over the same bar values.
    dayGrid->setVerticalScrollMode(QAbstractItemView::ScrollPerItem);
    dayGrid->setHorizontalScrollMode(QAbstractItemView::ScrollPerItem);
    dayGrid->setMouseTracking(true);
    dayGrid->setGridStyle(Qt::SolidLine);
    // The filter sits on the viewport and not on the table, because that is where an item view
    // receives its mouse and wheel events.
    dayGrid->viewport()->installEventFilter(this);
    layout->addWidget(dayGrid, 1);
    // Makes one of the two views that lie over the table's margins. They show no scroll bars, take
    // no focus and let the mouse through, because they only follow the main table.
    const auto overlay = [this](const char* name) {
        auto* v = new QTableView(dayGrid);
        v->setObjectName(name);
        v->setModel(model_);
        v->setItemDelegate(delegate_);
        v->horizontalHeader()->hide();
        v->verticalHeader()->hide();
        v->setFrameShape(QFrame::NoFrame);
        v->setFocusPolicy(Qt::NoFocus);
        v->setSelectionMode(QAbstractItemView::NoSelection);
        v->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        v->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        v->setHorizontalScrollMode(QAbstractItemView::ScrollPerItem);
        v->setVerticalScrollMode(QAbstractItemView::ScrollPerItem);
        v->setAttribute(Qt::WA_TransparentForMouseEvents);
        return v;
    };
    headerView_ = overlay("dayGridHeader");
    timeView_ = overlay("dayGridTimes");
    // Covers the corner where the header rows and the time column meet, which neither of the two
    // views fills.
    corner_ = new QWidget(dayGrid);
    corner_->setAutoFillBackground(true);
    corner_->setStyleSheet("background: white");
    // The link goes one way: the header follows sideways and the time column up and down, each
    // driven by the main table.
    connect(dayGrid->horizontalScrollBar(), &QScrollBar::valueChanged, headerView_->horizontalScrollBar(),
            &QScrollBar::setValue);
    connect(dayGrid->verticalScrollBar(), &QScrollBar::valueChanged, timeView_->verticalScrollBar(),
            &QScrollBar::setValue);

    auto* panBottom = new QWidget(this);
    auto* bottom = new QHBoxLayout(panBottom);
    bottom->addStretch();
    for (int i = 0; i < 4; ++i) {
        cbUser[i] = new QCheckBox(panBottom);
        cbUser[i]->setObjectName(QString("cbUser%1").arg(i));
        // A negative tag means no practitioner is assigned yet, and cbUserClick ignores such a
        // box. LoadUsers gives the real key.
        cbUser[i]->setProperty("Tag", -1);
        cbUser[i]->hide();
        bottom->addWidget(cbUser[i]);
        connect(cbUser[i], &QCheckBox::toggled, this, [this, i] { cbUserClick(i); });
    }
    layout->addWidget(panBottom);

    popEdit = new QMenu(this);
    popEdit->setObjectName("popEdit");
    const struct {
        const char* caption;
        int tag;
    } items[] = {{"Supprimer", 1}, {"Modifier", 2}, {"Examen", 3}};
    // The tag is copied into each handler; it is the number that popEditMenu switches on.
    for (const auto& it : items)
        connect(popEdit->addAction(it.caption), &QAction::triggered, this, [this, tag = it.tag] { popEditMenu(tag); });

    for (QPushButton* b : {bDay, bWeek, bMonth})
        connect(b, &QPushButton::clicked, this, [this, b] { SetView(b->property("Tag").toInt()); });
    for (QPushButton* b : {SpeedButton1, SpeedButton2, btToday})
        connect(b, &QPushButton::clicked, this, [this, b] { ChangeDate(b->property("Tag").toInt()); });
    connect(bDispo, &QPushButton::clicked, this, &TfmAgenda::bDispoClick);
    connect(bPrint, &QPushButton::clicked, this, &TfmAgenda::bPrintClick);
    connect(B_Calend, &QToolButton::toggled, this, [this](bool down) {
        // The calendar opens on the grid's current date, whatever was picked in it before.
        Calendar2->setSelectedDate(grid_.CurrentDate);
        panCalend->setVisible(down);
    });
    connect(Calendar2, &QCalendarWidget::activated, this, [this](QDate d) {
        // Unchecking the button hides the calendar through the toggled handler above, before the
        // grid is rebuilt for the new date.
        B_Calend->setChecked(false);
        SetCurrentDate(d);
    });
    connect(dayGrid, &QTableView::doubleClicked, this, [this](const QModelIndex& i) {
        // dayGridDblClick takes its cell from the hover position, so this has to be set first.
        SetHoverCell(i.column(), i.row());
        dayGridDblClick();
    });
    ApplyFormStyle(this);
    // Only the starting view is chosen here; the grid itself is first built in Attach, once the
    // users are known.
    grid_.View = kViewWeek;
}

TfmAgenda::~TfmAgenda() = default;

// The steps depend on each other: the practitioners are read from the store, the user boxes are
// filled from the practitioners, and the grid's columns come from the users.
void TfmAgenda::Attach(const QString& databaseName, TNotifier* notifier, TF_Data* data)
{
    store_ = std::make_unique<TRdvStore>(databaseName);
    store_->EnsureTable();
    notifier_ = notifier;
    data_ = data;
    readPractitioners();
    LoadUsers();
    // Laid out quietly: a practice without users hears of it when it opens the agenda.
    quiet_ = true;
    BuildGrid(0);
    quiet_ = false;
}

void TfmAgenda::readPractitioners()
{
    // Settings handed in through SetSettings are left as they are; practitioners are read only
    // into the shared settings.
    if (settings_ != &AgendaSettings() || !store_)
        return;
    TUserInfo admin;
    // -1 marks an administrator that was not found. If Users leaves it so, a null pointer is
    // passed on in its place.
    admin.PK_USE = -1;
    std::vector<TUserInfo> users = store_->Users(&admin);
    AgendaSettings().SetPractitioners(std::move(users), admin.PK_USE >= 0 ? &admin : nullptr);
}

// A null pointer goes back to the shared settings. The grid is not rebuilt here, so the new
// settings show at the next build.
void TfmAgenda::SetSettings(const TAgendaSettings* settings) { settings_ = settings ? settings : &AgendaSettings(); }

// Without a store each day counts as empty, so the callers need no test of their own.
std::vector<TRdvRow> TfmAgenda::day(const QDate& date, int userKey) const
{
    return store_ ? store_->Day(date, userKey) : std::vector<TRdvRow>{};
}

void TfmAgenda::OpenAgenda(int open)
{
    // Until this flag is set, BuildGrid lays out the grid without reading any appointment from the
    // store.
    open_ = open != 0 && store_;
    if (!open_)
        return;
    // A practice that had no user when the page was made (the administrator is made at the first
    // login) finds its practitioners when it opens the agenda.
    if (grid_.Users.empty()) {
        readPractitioners();
        LoadUsers();
        BuildGrid(0);
        return;
    }
    BuildGrid(1);
}

void TfmAgenda::LoadUsers()
{
    grid_.Users = settings_->ActiveUsers();
    const int count = int(grid_.Users.size());
    for (int j = 0; j < 4; ++j) {
        // The boxes are filled from the right: user 0 takes box 3, user 1 takes box 2. cbUserClick
        // relies on this order when it sorts the columns.
        QCheckBox* box = cbUser[3 - j];
        if (j < count) {
            // The tag is -1 while the box is being checked, because setChecked fires toggled and
            // cbUserClick would otherwise insert the user a second time. The real key is set last.
            box->setProperty("Tag", -1);
            box->setText(grid_.Users[size_t(j)].Name);
            box->setChecked(true);
            box->setVisible(true);
            box->setProperty("Tag", grid_.Users[size_t(j)].PK_USE);
        } else
            box->hide();
    }
}

void TfmAgenda::cbUserClick(int box)
{
    QCheckBox* b = cbUser[box];
    // The box is still being filled by LoadUsers, or has no practitioner.
    if (b->property("Tag").toInt() < 0)
        return;
    auto& users = grid_.Users;
    if (b->isChecked()) {
        TSelectUser u{b->text(), b->property("Tag").toInt(), box};
        auto at = std::find_if(users.begin(), users.end(), [box](const TSelectUser& s) { return s.Box == box; });
        // Unchecking erased the entry, so the search normally ends at end() and the user is
        // appended; the sort below puts the column back in its place.
        users.insert(at, u);
        // Keep the column order of the boxes: the first practitioner's box is the rightmost.
        std::stable_sort(users.begin(), users.end(), [](const TSelectUser& a, const TSelectUser& c) { return a.Box > c.Box; });
    } else
        users.erase(std::remove_if(users.begin(), users.end(), [box](const TSelectUser& s) { return s.Box == box; }),
                    users.end());
    BuildGrid(0);
}

// Rebuilds the whole grid for the current view, date and users. A nonzero keepRows is passed on to
// the grid's Build. The model is reset only after the build has succeeded, and the spans, hidden
// rows and column widths are then set again from the new cells.
void TfmAgenda::BuildGrid(int keepRows)
{
    QString message;
    // A failed build leaves the labels and the views untouched; the reason is shown unless the
    // call was made quietly.
    if (!grid_.Build(*settings_, keepRows != 0, &message)) {
        if (!message.isEmpty() && !quiet_)
            ui::messageBox(message, {}, ui::Buttons::Ok, ui::Icon::Warning);
        return;
    }
    lMonth->setText(monthText(grid_.CurrentDate));
    lWeekNo->setText(QString("Semaine %1").arg(grid_.CurrentDate.weekNumber()));
    if (open_)
        grid_.LoadAppointments(*settings_, [this](const QDate& d, int u) { return day(d, u); });
    model_->Reset();
    afterReset();
    // Spans of the former view would otherwise stay on columns that now mean something else.
    headerView_->clearSpans();
    for (int c = 1; c < grid_.ColumnCount(); ++c) {
        const QString& t = grid_.Cell(c, 0);
        // A heading can begin with its span, one digit and an underscore: "2_Lundi" covers two
        // columns. A first character that is not a digit converts to 0 and is raised to 1.
        if (t.size() > 3 && t[1] == '_')
            headerView_->setSpan(0, c, 1, std::max(t.left(1).toInt(), 1));
    }
    layoutColumns();
}

// Reads the appointments again after an edit, without changing the dates, users or header spans.
// The hidden rows and columns are set again because the model has been reset.
void TfmAgenda::LoadAppointments()
{
    if (open_)
        grid_.LoadAppointments(*settings_, [this](const QDate& d, int u) { return day(d, u); });
    model_->Reset();
    afterReset();
}

// Shares the cells out between the three views: the main table hides the header rows and the time
// column, the header view hides the time column, and the time view hides the header rows and each
// column but its own.
void TfmAgenda::afterReset()
{
    const int fixed = grid_.FixedRows();
    for (int r = 0; r < grid_.RowCount(); ++r) {
        dayGrid->setRowHidden(r, r < fixed);
        timeView_->setRowHidden(r, r < fixed);
    }
    dayGrid->setColumnHidden(0, true);
    headerView_->setColumnHidden(0, true);
    for (int c = 1; c < grid_.ColumnCount(); ++c)
        timeView_->setColumnHidden(c, true);
    // The two bars are copied by hand as well, since the connections act only when the main bars
    // change value.
    headerView_->horizontalScrollBar()->setValue(dayGrid->horizontalScrollBar()->value());
    timeView_->verticalScrollBar()->setValue(dayGrid->verticalScrollBar()->value());
}

// Sizes the columns and rows from the table's size, then puts the header, the times and the corner
// into the margins. It has to run after each build and each change of size.
void TfmAgenda::layoutColumns()
{
    // Room for the vertical bar is taken off even when it is hidden; below 400 pixels the columns
    // stop shrinking and the table scrolls sideways.
    const int W = std::max(dayGrid->width() - 2 * dayGrid->frameWidth() - dayGrid->verticalScrollBar()->sizeHint().width(), 400);
    // At least 1, so that the day view never divides by zero when no user is checked.
    const int n = std::max(int(grid_.Users.size()), 1);
    const int line = dayGrid->showGrid() ? 1 : 0;
    double width = 0;
    if (grid_.View == kViewDay)
        width = W * 0.92 / n;
    else if (grid_.View == kViewWeek)
        width = (W - 8 * line) * 0.92 / 7;
    else
        width = (W - 30 * line) * 0.92 / 30;
    const int left = int(std::lround(W * 0.08));
    for (QTableView* view : {dayGrid, headerView_, timeView_}) {
        view->setColumnWidth(0, left);
        for (int c = 1; c < grid_.ColumnCount(); ++c)
            view->setColumnWidth(c, int(width));
    }
    const int rows = std::max(grid_.RowCount(), 1);
    const int fixed = grid_.FixedRows();
    // The rows fill the height but stay at least 35 high: 20 rows in 800 pixels get 40 - 1 = 39,
    // while 40 rows would get 19, so they take 35 and scroll.
    const int height = std::max(35, (dayGrid->height() - 2 * dayGrid->frameWidth()) / rows - 1);
    for (QTableView* view : {dayGrid, headerView_, timeView_})
        view->verticalHeader()->setDefaultSectionSize(height);
    const int top = fixed * height;
    // The margins come before the geometry below, which reads the viewport's size and would
    // otherwise use the old one.
    static_cast<TAgendaTable*>(dayGrid)->SetMargins(left, top);
    const int frame = dayGrid->frameWidth();
    corner_->setGeometry(frame, frame, left, top);
    headerView_->setGeometry(frame + left, frame, dayGrid->viewport()->width(), top);
    timeView_->setGeometry(frame, frame + top, left, dayGrid->viewport()->height());
    headerView_->horizontalScrollBar()->setValue(dayGrid->horizontalScrollBar()->value());
    timeView_->verticalScrollBar()->setValue(dayGrid->verticalScrollBar()->value());
}

void TfmAgenda::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    layoutColumns();
}

void TfmAgenda::SetView(int view)
{
    grid_.View = view;
    // dayOfWeek runs from 1 for Monday to 7 for Sunday, so a Thursday (4) goes back 3 days and a
    // Monday stays. The other views keep the date as it is.
    if (view == kViewWeek)
        grid_.CurrentDate = grid_.CurrentDate.addDays(1 - grid_.CurrentDate.dayOfWeek());
    BuildGrid(0);
}

void TfmAgenda::ChangeDate(int tag)
{
    // The month view also moves by 7 days at a time, as the week view does.
    const int step = grid_.View == kViewDay ? 1 : 7;
    const QDate today = QDate::currentDate();
    switch (tag) {
    case 0: grid_.CurrentDate = grid_.CurrentDate.addDays(-step); break;
    case 1: grid_.CurrentDate = grid_.CurrentDate.addDays(step); break;
    // Outside the day view, today means the Monday of this week.
    case 2: grid_.CurrentDate = grid_.View == kViewDay ? today : today.addDays(1 - today.dayOfWeek()); break;
    default: break;
    }
    // Read again at each move, so that a program left open past midnight marks the right day.
    grid_.Today = today;
    BuildGrid(1);
}

void TfmAgenda::SetCurrentDate(const QDate& date)
{
    grid_.CurrentDate = date;
    BuildGrid(1);
}

bool TfmAgenda::CanDropAt(int column, int row) const { return grid_.CanDropAt(dragColumn_, dragRow_, column, row); }

void TfmAgenda::changed()
{
    emit appointmentsChanged();
}

// Opens the appointment window for a cell, with the key of its appointment or a negative one. The
// column gives the practitioner and the date, the row gives the time.
void TfmAgenda::openEditor(int key, int column, int row)
{
    if (!fmRdv || !store_)
        return;
    // The row becomes minutes since midnight, split below into hours and minutes: 615 gives 10:15.
    const int minutes = RowToMinutes(row);
    // This is an index into grid_.Users, not a key; the key is looked up when the window is
    // prepared.
    const int user = grid_.ColumnUser(column);
    fmRdv->Store = store_.get();
    fmRdv->Settings = settings_;
    fmRdv->Grid = &grid_;
    fmRdv->Prepare(key, grid_.Users[size_t(user)].PK_USE, QTime(minutes / 60, minutes % 60), grid_.ColumnDate(column),
                   row, column);
    const int answer = fmRdv->ShowModal();
    // The examination was asked for, so the agenda is left without reading the appointments again.
    if (answer == TfmRdv::kExamen) {
        openExamen(key);
        return;
    }
    // The cells are refilled after a cancel too, but listeners are told only after an OK.
    LoadAppointments();
    if (answer == TfmRdv::kOk)
        changed();
}

void TfmAgenda::dayGridDblClick()
{
    // The time column and the header rows open nothing, and without a user there is no one to give
    // the appointment to.
    if (grid_.Users.empty() || hoverColumn_ < 1 || hoverRow_ < grid_.FixedRows())
        return;
    const int key = AppointmentAtCursor();
    // -2 marks a cell that cannot be opened; other negative keys go on to the editor.
    if (key == -2)
        return;
    openEditor(key, hoverColumn_, hoverRow_);
}

void TfmAgenda::openExamen(int key)
{
    const std::optional<TRdvRow> rdv = store_ && key >= 0 ? store_->Get(key) : std::nullopt;
    // The patient table moves only for an appointment tied to a patient. The signals below are
    // sent in either case, with patientChanged first so that the pages hear of the patient before
    // the examination page is shown.
    if (rdv && data_ && rdv->FkPat > 0)
        data_->tPat.locate("PK_PAT", rdv->FkPat);
    if (notifier_) {
        emit notifier_->patientChanged();
        emit notifier_->showAllPages();
        emit notifier_->showPage(PageExamen);
    }
}

// Acts on the hovered cell, which the context menu event set just before the menu opened.
void TfmAgenda::popEditMenu(int tag)
{
    if (hoverColumn_ < 1 || hoverRow_ < grid_.FixedRows() || !store_)
        return;
    const int key = AppointmentAtCursor();
    switch (tag) {
    case 1:
        if (key < 0)
            return;
        if (ui::messageBox("Voulez-vous supprimer ce rendez-vous ?", {}, ui::Buttons::YesNo, ui::Icon::Question, ui::No) != ui::Yes)
            return;
        // The appointment may have gone from the store since the grid was loaded.
        if (!store_->Get(key))
            return;
        if (!store_->Remove(key))
            ui::messageBox("Erreur : le rendez-vous n'a pas pu être supprimé\n" + store_->LastError(), {},
                           ui::Buttons::Ok, ui::Icon::Error);
        // The grid is read again even after a failed removal, so that it shows what the store
        // really holds.
        LoadAppointments();
        changed();
        break;
    case 2: dayGridDblClick(); break;
    case 3:
        if (key >= 0)
            openExamen(key);
        break;
    default: break;
    }
}

// Arms a drag when the press falls on an appointment outside the first row and column, and
// remembers the cell as its start. A right press disarms, and so does a press that finds a drag
// already armed.
void TfmAgenda::dayGridMouseDown(int column, int row, bool right)
{
    if (right) {
        dragArmed_ = false;
        return;
    }
    if (dragArmed_) {
        dragArmed_ = false;
        return;
    }
    dragColumn_ = column;
    dragRow_ = row;
    dragArmed_ = grid_.Object(column, row) != nullptr && column > 0 && row > 0;
}

// Moves the dragged appointment to the cell it was dropped on, where the column gives the new day
// and practitioner and the row the new time.
void TfmAgenda::dayGridDragDrop(int column, int row)
{
    if (!dragArmed_)
        return;
    // Disarmed before the checks, so that none of the early returns leaves a drag pending.
    dragArmed_ = false;
    if (column < 0 || row < 0 || column >= grid_.ColumnCount() || row >= grid_.RowCount())
        return;
    if (column == dragColumn_ && row == dragRow_)
        return;
    if (!CanDropAt(column, row)) {
        // Beep, when set, takes the place of the system sound.
        if (Beep)
            Beep();
        else
            QApplication::beep();
        return;
    }
    const TCellObject* source = grid_.Object(dragColumn_, dragRow_);
    if (!source || !store_)
        return;
    // The grid's cell can be older than the store, so the record is looked up before it is moved.
    if (!store_->Get(source->Key)) {
        ui::messageBox("Erreur : enregistrement non trouvé !", {}, ui::Buttons::Ok, ui::Icon::Error);
        return;
    }
    const int user = grid_.Users[size_t(grid_.ColumnUser(column))].PK_USE;
    if (!store_->Move(source->Key, grid_.ColumnDate(column), RowToMinutes(row), user))
        ui::messageBox("Erreur : le rendez-vous n'a pas pu être déplacé\n" + store_->LastError(), {}, ui::Buttons::Ok,
                       ui::Icon::Error);
    // Also done when the move failed, which leaves the appointment shown at its stored place.
    LoadAppointments();
    changed();
}

// Returning false lets the table handle the event as well; the wheel and the context menu return
// true because they are dealt with entirely here.
bool TfmAgenda::eventFilter(QObject* watched, QEvent* event)
{
    if (watched != dayGrid->viewport())
        return QWidget::eventFilter(watched, event);
    switch (event->type()) {
    case QEvent::Resize:
        // layoutColumns sets the viewport's margins, which resizes the viewport and brings this
        // event back; the flag stops that second event from starting another layout.
        if (!layingOut_) {
            layingOut_ = true;
            layoutColumns();
            layingOut_ = false;
        }
        return false;
    case QEvent::Wheel: {
        auto* w = static_cast<QWheelEvent*>(event);
        const bool down = w->angleDelta().y() < 0;
        QScrollBar* bar = w->modifiers() == Qt::ShiftModifier ? dayGrid->horizontalScrollBar() : dayGrid->verticalScrollBar();
        // One wheel event moves one row, or one column with Shift held, however large its angle.
        bar->setValue(bar->value() + (down ? 1 : -1));
        return true;
    }
    case QEvent::MouseButtonPress: {
        auto* m = static_cast<QMouseEvent*>(event);
        const QModelIndex i = dayGrid->indexAt(m->position().toPoint());
        pressPos_ = m->position().toPoint();
        dragging_ = false;
        if (i.isValid())
            SetHoverCell(i.column(), i.row());
        // A press outside the cells is passed on as -1, and the hover position keeps its last
        // valid cell.
        dayGridMouseDown(i.isValid() ? i.column() : -1, i.isValid() ? i.row() : -1, m->button() == Qt::RightButton);
        return false;
    }
    case QEvent::MouseMove: {
        auto* m = static_cast<QMouseEvent*>(event);
        const QModelIndex i = dayGrid->indexAt(m->position().toPoint());
        if (i.isValid() && (i.column() != hoverColumn_ || i.row() != hoverRow_))
            SetHoverCell(i.column(), i.row());
        // The pointer must travel 4 pixels, counted across plus down, before a press becomes a
        // drag: 2 right and 2 down is enough. A smaller movement stays a click.
        if (dragArmed_ && (m->buttons() & Qt::LeftButton) && !dragging_ &&
            (m->position().toPoint() - pressPos_).manhattanLength() >= 4) {
            dragging_ = true;
            dayGrid->viewport()->setCursor(Qt::DragMoveCursor);
        }
        return false;
    }
    case QEvent::MouseButtonRelease: {
        auto* m = static_cast<QMouseEvent*>(event);
        if (dragging_) {
            dragging_ = false;
            dayGrid->viewport()->unsetCursor();
            const QModelIndex i = dayGrid->indexAt(m->position().toPoint());
            // A drop on the time column, on the top row or outside the cells is dropped without a
            // message.
            if (i.isValid() && i.column() > 0 && i.row() > 0)
                dayGridDragDrop(i.column(), i.row());
            else
                dragArmed_ = false;
        } else {
            // A click that did not drag leaves nothing armed, so the next press starts a drag.
            dragArmed_ = false;
        }
        return false;
    }
    case QEvent::ContextMenu: {
        auto* c = static_cast<QContextMenuEvent*>(event);
        const QModelIndex i = dayGrid->indexAt(c->pos());
        if (i.isValid()) {
            // Set before the menu opens, because the chosen action looks at the hover position and
            // not at the menu's place.
            SetHoverCell(i.column(), i.row());
            popEdit->popup(c->globalPos());
        }
        return true;
    }
    default: return false;
    }
}

void TfmAgenda::bDispoClick()
{
    if (!store_)
        return;
    // The finder reads the days through the same function as the grid, for the users now checked
    // and from the current date.
    TfmDispo finder(*settings_, grid_.Users, grid_.CurrentDate, [this](const QDate& d, int u) { return day(d, u); },
                    this);
    if (finder.ShowModal() != 1)
        return;
    const QString choice = finder.GetChoice();
    if (choice.isEmpty() || !fmRdv)
        return;
    // The choice is text with the date in its first 10 characters and the time from position 13:
    // "12/05/2030 - 09:30" gives 12/05/2030 and 09:30. Text that does not parse ends the command.
    const QDate date = QDate::fromString(choice.left(10), "dd/MM/yyyy");
    const QTime time = QTime::fromString(choice.mid(13, 5) + ":00", "HH:mm:ss");
    if (!date.isValid() || !time.isValid())
        return;
    fmRdv->Store = store_.get();
    fmRdv->Settings = settings_;
    // The slot found may lie outside the grid shown, so the window gets no grid, and -1 for its
    // row and column. The key -1 stands for a new appointment.
    fmRdv->Grid = nullptr;
    fmRdv->Prepare(-1, grid_.Users[size_t(finder.UserIndex())].PK_USE, time, date, -1, -1);
    const int answer = fmRdv->ShowModal();
    LoadAppointments();
    if (answer == TfmRdv::kOk)
        changed();
}

QImage TfmAgenda::RenderGridPicture(int width, int height) const
{
    return app::RenderGridPicture(grid_, *settings_, width, height);
}

void TfmAgenda::bPrintClick()
{
    // Only the week view has this limit; the user can uncheck practitioners and print again.
    if (grid_.View == kViewWeek && grid_.Users.size() > 2) {
        ui::messageBox("Pour une meilleure lisibilité, l'impression est limitée à 2 utilisateurs", {}, ui::Buttons::Ok,
                       ui::Icon::Information);
        return;
    }
    const QLocale fr(QLocale::French);
    const QDate d = grid_.CurrentDate;
    QString title;
    // The end dates count the first day: a week runs to d + 6 and the month view, which is 30 days
    // long, to d + 29.
    if (grid_.View == kViewDay)
        title = QString("Agenda du %1").arg(fr.toString(d, "dddd dd MMM yyyy"));
    else if (grid_.View == kViewWeek)
        title = QString("Agenda du %1 au %2 (%3 %4)")
                    .arg(fr.toString(d, "dd MMM yyyy"), fr.toString(d.addDays(6), "dd MMM yyyy"), "Semaine")
                    .arg(d.weekNumber());
    else
        title = QString("Agenda du %1 au %2").arg(fr.toString(d, "dd MMM yyyy"), fr.toString(d.addDays(29), "dd MMM yyyy"));
    Report report("ppAgenda", AgendaPaper(grid_.View == kViewDay));
    AgendaReportLayout(report);
    // The size is kept apart from the picture's own, since the report needs the first and the
    // drawing uses its double.
    const QSize size = AgendaPictureSize(report);
    // Drawn at twice the report's resolution, so that the print stays sharp.
    const QImage picture = app::RenderGridPicture(grid_, *settings_, size.width() * 2, size.height() * 2);
    if (picture.isNull()) {
        ui::messageBox("Erreur : Création du rapport", {}, ui::Buttons::Ok, ui::Icon::Error);
        return;
    }
    const QString user;
    // Without the print form the report is prepared directly, with the footer text passed by hand.
    if (F_Print2)
        F_Print2->PrepareAgendaReport(report, title, user, picture, size.width(), size.height());
    else
        PrepareAgendaReport(report, title, user, picture, size.width(), size.height(), FooterText(BrandId));
    // When this hook is set it receives the finished report and no preview window is made.
    if (ShowReport) {
        ShowReport(report);
        return;
    }
    // The agenda is always previewed.
    const QPointer<TfmPreview> preview = new TfmPreview(std::move(report), this);
    fmPreview = preview;
    // exec runs its own event loop, in which the window can be destroyed with its parent; the
    // QPointer is then null and the delete below does nothing.
    preview->exec();
    delete preview.data(); // freed once closed, whatever closed it
}

} // namespace norv::app
