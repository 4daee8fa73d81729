/*
 * Polls the plate every 600 ms while the dialog is up and turns the foot length into a shoe size.
 * Showing the dialog starts the timer, each tick that gets a reading refreshes the fields, and Ok
 * stops it. The size comes from the shoechart table, in the column chosen by the two combo boxes.
 */
#include "app/dialogs/shoesize.h"

#include "app/core/library.h"
#include "app/core/theme.h"
#include "platform/db/query.h"

#include <QComboBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>

namespace norv::app {

TfmShoeSize::TfmShoeSize(const QString& database, QWidget* parent) : QDialog(parent), database_(database)
{
    setObjectName("fmShoeSize");
    setWindowTitle("Paramètres Pointures ");
    auto* form = new QFormLayout(this);
    cbGender = new QComboBox(this);
    cbGender->setObjectName("cbGender");
    cbGender->addItems({"Homme", "Femme", "Enfant"});
    cbChart = new QComboBox(this);
    cbChart->setObjectName("cbChart");
    cbChart->addItems({"Europe", "Royaume-Uni", "Etats-Unis"});
    Label3 = new QLabel(this);
    Label3->setObjectName("Label3");
    Edit1 = new QLineEdit(this);
    Edit1->setObjectName("Edit1");
    Edit1->setReadOnly(true);
    Edit2 = new QLineEdit(this);
    Edit2->setObjectName("Edit2");
    Edit2->setReadOnly(true);
    btnOk = new QPushButton("&Ok", this);
    btnOk->setObjectName("btnOk");
    form->addRow(cbGender);
    form->addRow(cbChart);
    form->addRow(Label3);
    form->addRow("Mesure (cm)", Edit1);
    form->addRow("Pointure", Edit2);
    form->addRow(btnOk);
    tmRead = new QTimer(this);
    tmRead->setInterval(600);
    connect(tmRead, &QTimer::timeout, this, &TfmShoeSize::tmReadTimer);
    connect(btnOk, &QPushButton::clicked, this, [this] {
        tmRead->stop();
        accept();
    });
    ApplyFormStyle(this);
}

void TfmShoeSize::showEvent(QShowEvent* event)
{
    Label3->clear();
    tmRead->start();
    QDialog::showEvent(event);
}

int TfmShoeSize::ShoeSizeFor(int gender, int chart, int lengthMm) const
{
    const QString prefix = chart == 1 ? "uk" : chart == 2 ? "us" : "euro";
    // The column name is put together from fixed words: chart 1 with gender 2 gives uk_women.
    const QString column = prefix + (gender == 0 ? "_men" : "_women");
    db::Query q(database_);
    // The search takes the first row that is long enough, so the rows must be stored by rising
    // length.
    q.setSql("select long_mm, " + column + " from shoechart order by rowid");
    if (!q.open() || q.isEmpty())
        return 0;
    int size = 0;
    for (bool more = q.first(); more; more = q.next()) {
        size = q.value(1).toInt();
        // With rows of 250, 255 and 260 mm, a foot of 252 gets the size of the 255 row.
        if (q.value(0).toInt() >= lengthMm)
            break; // else the last row stands for the longer feet
    }
    return size;
}

void TfmShoeSize::tmReadTimer()
{
    int l1 = 0, l2 = 0, r1 = 0, r2 = 0;
    // Without a reading the fields keep what they last showed.
    if (Library().GetFeetLengthFromPlate(l1, l2, r1, r2) < 1)
        return;
    Label3->setText(QString::asprintf("Left %d-%d, Right %d-%d", l1, l2, r1, r2));
    // Tenths in both fields: 263 mm shows as 26.3 cm, and a chart value of 425 as 42.5.
    Edit1->setText(QString::asprintf("%3.1f", l1 / 10.0));
    Edit2->setText(QString::asprintf("%3.1f", ShoeSizeFor(cbGender->currentIndex(), cbChart->currentIndex(), l1) / 10.0));
}

} // namespace norv::app
