/*
 * Offers up to four loaded measurements and gives back the numbers of the two ticked ones. Choose
 * fills the rows from the caller's entries, runs the dialog modally and reports how it was closed,
 * while the numbers stay in First and Second for the caller to read. Entries, check boxes and
 * labels share the index 1 to 4; index 0 of their arrays stays unused.
 */
#include "app/reports/choixmes.h"

#include "app/reports/reportformat.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace norv::app {

QString ChoixMesCaption(const QString& patName, const QString& examDate, const QString& mesTime, int durationMs,
                        int frequency, const QString& condText)
{
    QString cond = condText;
    // The pair is replaced first, so that a Windows line end gives one " - " and not two.
    cond.replace(QLatin1String("\r\n"), " - ").replace('\r', " - ").replace('\n', " - ");
    return patName + " - " + examDate + " - " + mesTime + " - " + FloatText(float(durationMs / 1000.0)) + "s - " +
           QString::number(frequency) + "Hz - " + cond;
}

TfmChoixMes::TfmChoixMes(QWidget* parent) : QDialog(parent)
{
    setObjectName("fmChoixMes");
    setWindowTitle("Mesures");
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel("Cochez les 2 mesures à imprimer :", this));
    auto* grid = new QGridLayout;
    for (int n = 1; n <= 4; ++n) {
        cbMes[std::size_t(n)] = new QCheckBox(this);
        cbMes[std::size_t(n)]->setObjectName(QStringLiteral("cbMes%1").arg(n));
        Panel[std::size_t(n)] = new QLabel(this);
        Panel[std::size_t(n)]->setObjectName(QStringLiteral("Panel%1").arg(n));
        Panel[std::size_t(n)]->setAutoFillBackground(true);
        Panel[std::size_t(n)]->setMinimumWidth(420);
        grid->addWidget(cbMes[std::size_t(n)], n, 0);
        grid->addWidget(Panel[std::size_t(n)], n, 1);
        // setChecked does not emit clicked, so neither FormShow nor the untick inside cbMesClick
        // comes back into the handler.
        connect(cbMes[std::size_t(n)], &QCheckBox::clicked, this, [this, n] { cbMesClick(n); });
    }
    layout->addLayout(grid);
    auto* buttons = new QDialogButtonBox(this);
    QPushButton* ok = buttons->addButton("&OK", QDialogButtonBox::AcceptRole);
    ok->setObjectName("B_Ok");
    buttons->addButton("&Annuler", QDialogButtonBox::RejectRole)->setObjectName("B_Annuler");
    connect(buttons, &QDialogButtonBox::accepted, this, [this] {
        // Runs before accept() ends exec(), so First and Second are set by the time Choose
        // returns.
        B_OkClick();
        accept();
    });
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout->addWidget(buttons);
    ApplyFormStyle(this);
}

void TfmChoixMes::FormShow(const std::array<ChoixMesEntry, 5>& entries)
{
    for (int n = 1; n <= 4; ++n) {
        const ChoixMesEntry& e = entries[std::size_t(n)];
        cbMes[std::size_t(n)]->setChecked(false);
        cbMes[std::size_t(n)]->setVisible(e.visible);
        Panel[std::size_t(n)]->setVisible(e.visible);
        Panel[std::size_t(n)]->setText(e.caption);
        QPalette p = Panel[std::size_t(n)]->palette();
        if (e.colour.isValid())
            p.setColor(QPalette::Window, e.colour);
        Panel[std::size_t(n)]->setPalette(p);
    }
}

// The clicked box has already changed when the count is made: with 1 and 3 ticked, a click on 4
// counts three and 4 is unticked again.
void TfmChoixMes::cbMesClick(int n)
{
    int ticked = 0;
    for (int i = 1; i <= 4; ++i)
        ticked += cbMes[std::size_t(i)]->isChecked() ? 1 : 0;
    if (ticked > 2)
        cbMes[std::size_t(n)]->setChecked(false);
}

// Goes by row and not by the order of the clicks: ticking 4 and then 2 gives First 2 and Second 4.
// Zero stands for no tick.
void TfmChoixMes::B_OkClick()
{
    First = Second = 0;
    for (int n = 1; n <= 4; ++n)
        if (cbMes[std::size_t(n)]->isChecked()) {
            if (!First)
                First = std::uint8_t(n);
            else if (!Second)
                Second = std::uint8_t(n);
        }
}

bool TfmChoixMes::Choose(const std::array<ChoixMesEntry, 5>& entries)
{
    FormShow(entries);
    return exec() == QDialog::Accepted;
}

} // namespace norv::app
