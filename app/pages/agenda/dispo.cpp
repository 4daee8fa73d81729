/*
 * Looks for free times for one practitioner and lets the user take one. A search turns the fields
 * into a query whose callbacks read the settings and the day's appointments, and the results fill
 * the table. Taking a row records its index and closes the window, after which the caller reads
 * the choice. Proposals, table rows and the chosen index share one order, so each search resets
 * all three. The settings are held by reference and must outlive the window.
 */
#include "app/pages/agenda/dispo.h"

#include "app/core/theme.h"
#include "platform/ui/msgbox.h"

#include <QCalendarWidget>
#include <QComboBox>
#include <QGridLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTableWidget>

namespace norv::app {

TfmDispo::TfmDispo(const TAgendaSettings& settings, std::vector<TSelectUser> users, const QDate& currentDate,
                   std::function<std::vector<TRdvRow>(const QDate&, int)> day, QWidget* parent)
    : QDialog(parent), settings_(settings), users_(std::move(users)), day_(std::move(day))
{
    setObjectName("fmDispo");
    setWindowTitle("Disponibilités");
    auto* layout = new QGridLayout(this);
    cbUser = new QComboBox(this);
    cbUser->setObjectName("cbUser");
    for (const TSelectUser& u : users_)
        cbUser->addItem(u.Name);
    eDate = new QLineEdit(this);
    eDate->setObjectName("eDate");
    eDate->setInputMask("99/99/9999;_");
    btDate = new QPushButton("...", this);
    btDate->setCheckable(true);
    Calendar2 = new QCalendarWidget(this);
    Calendar2->setFirstDayOfWeek(Qt::Monday);
    Calendar2->setLocale(QLocale(QLocale::French));
    // The search starts by default on the day after the agenda's date. The calendar only fills
    // eDate, here and when a day is activated; the search reads eDate alone.
    Calendar2->setSelectedDate(currentDate.addDays(1));
    Calendar2->hide();
    eDate->setText(Calendar2->selectedDate().toString("dd/MM/yyyy"));
    udDuree = new QSpinBox(this);
    udDuree->setObjectName("udDuree");
    udDuree->setRange(kMinRdvLength, kMaxRdvLength);
    udDuree->setSingleStep(5);
    // One agenda slot is the default length, brought within the limits the spin box accepts.
    udDuree->setValue(std::clamp(settings.Slot(), kMinRdvLength, kMaxRdvLength));
    udDuree->setSuffix(" mn");
    btTrouver = new QPushButton("&Trouver", this);
    sg = new QTableWidget(10, 2, this);
    sg->setObjectName("sg");
    sg->horizontalHeader()->hide();
    sg->verticalHeader()->hide();
    sg->setColumnWidth(0, 296);
    sg->setColumnWidth(1, 40);
    sg->setEditTriggers(QAbstractItemView::NoEditTriggers);
    sg->setSelectionMode(QAbstractItemView::NoSelection);
    for (int r = 0; r < 10; ++r) {
        auto* take = new QPushButton("✔", sg);
        take->setToolTip("Prendre ce rendez-vous");
        // The row is captured by value, so each button keeps its own.
        connect(take, &QPushButton::clicked, this, [this, r] { sgClick(r); });
        sg->setCellWidget(r, 1, take);
    }
    layout->addWidget(new QLabel("Praticien", this), 0, 0);
    layout->addWidget(cbUser, 0, 1, 1, 2);
    layout->addWidget(new QLabel("A partir du", this), 1, 0);
    layout->addWidget(eDate, 1, 1);
    layout->addWidget(btDate, 1, 2);
    layout->addWidget(Calendar2, 2, 0, 1, 3);
    layout->addWidget(new QLabel("Durée", this), 3, 0);
    layout->addWidget(udDuree, 3, 1);
    layout->addWidget(btTrouver, 3, 2);
    layout->addWidget(sg, 4, 0, 1, 3);
    connect(btTrouver, &QPushButton::clicked, this, &TfmDispo::btTrouverClick);
    connect(btDate, &QPushButton::toggled, Calendar2, &QWidget::setVisible);
    connect(Calendar2, &QCalendarWidget::activated, this, [this](QDate d) {
        eDate->setText(d.toString("dd/MM/yyyy"));
        btDate->setChecked(false);
    });
    resize(400, 480);
    ApplyFormStyle(this);
}

// Gives 0 when no name matches, also with an empty list, which is why btTrouverClick tests users_
// before using this as an index.
int TfmDispo::UserIndex() const
{
    const QString name = cbUser->currentText();
    for (int i = 0; i < int(users_.size()); ++i)
        if (users_[size_t(i)].Name == name)
            return i;
    return 0;
}

void TfmDispo::btTrouverClick()
{
    proposals_.clear();
    chosen_ = -1;
    // Fresh items wipe the old results, even when the search stops early below, and make sure
    // item(k, 0) exists when the new ones are written. The table deletes the items it replaces.
    for (int r = 0; r < sg->rowCount(); ++r)
        sg->setItem(r, 0, new QTableWidgetItem);
    if (users_.empty())
        return;
    const QDate from = QDate::fromString(eDate->text(), "dd/MM/yyyy");
    if (!from.isValid()) {
        ui::messageBox(QString("'%1' n'est pas une date correcte").arg(eDate->text()), {}, ui::Buttons::Ok,
                       ui::Icon::Error);
        return;
    }
    const int user = users_[size_t(UserIndex())].PK_USE;
    TFinderQuery q;
    q.From = from;
    q.Length = udDuree->value();
    q.Slot = settings_.Slot();
    q.Worked = [this](int weekday) { return settings_.Worked(weekday); };
    q.DayRange = [this](int weekday) {
        int s = 0, e = 0;
        settings_.DayRange(weekday, s, e);
        return std::make_pair(s, e);
    };
    q.Day = [this, user](const QDate& d) { return day_(d, user); };
    proposals_ = FindFreeSlots(q);
    // Result k goes to row k, the index its button passes to sgClick. The table has ten rows, so
    // more than ten proposals would find no item to write to.
    for (int k = 0; k < int(proposals_.size()); ++k)
        sg->item(k, 0)->setText(QString("%1 - %2").arg(proposals_[size_t(k)].Date.toString("dd/MM/yyyy"),
                                                      MinutesText(proposals_[size_t(k)].Minutes)));
}

void TfmDispo::sgClick(int row)
{
    if (row < 0 || row >= int(proposals_.size()))
        return;
    // Set before closing, so that GetChoice finds the row once the window returns 1.
    chosen_ = row;
    done(1);
}

QString TfmDispo::GetChoice() const
{
    if (chosen_ < 0 || chosen_ >= int(proposals_.size()))
        return {};
    return sg->item(chosen_, 0)->text();
}

int TfmDispo::ShowModal()
{
    if (ui::hasScreen())
        return exec();
    // Without a screen no event loop runs. The result starts at 2, and Driver, when set, works the
    // window through its public members; taking a proposal turns the result into 1.
    setResult(2);
    if (Driver)
        Driver(*this);
    return result();
}

} // namespace norv::app
