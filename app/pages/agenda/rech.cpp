/*
 * Lists patients by name and lets the user pick one. SetPatients fills the table, Edit2Change
 * moves the selection as the user types, and the caller reads Chosen after ShowModal answers 1.
 * The table rows and patients_ share one index, so the table must stay in the order it was filled.
 */
#include "app/pages/agenda/rech.h"

#include "app/core/theme.h"
#include "platform/ui/msgbox.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

namespace norv::app {

TfmRech::TfmRech(QWidget* parent) : QDialog(parent)
{
    setObjectName("fmRech");
    setWindowTitle("Patients existants");
    auto* layout = new QVBoxLayout(this);
    Edit2 = new QLineEdit(this);
    Edit2->setObjectName("Edit2");
    layout->addWidget(Edit2);
    lstPatient = new QTableWidget(0, 2, this);
    lstPatient->setObjectName("lstPatient");
    lstPatient->setHorizontalHeaderLabels({"NOM", "PRENOM"});
    lstPatient->setSelectionBehavior(QAbstractItemView::SelectRows);
    lstPatient->setSelectionMode(QAbstractItemView::SingleSelection);
    lstPatient->setEditTriggers(QAbstractItemView::NoEditTriggers);
    lstPatient->horizontalHeader()->setStretchLastSection(true);
    lstPatient->verticalHeader()->hide();
    layout->addWidget(lstPatient);
    auto* buttons = new QHBoxLayout;
    btnOk = new QPushButton("&Ok", this);
    btnCancel = new QPushButton("&Annuler", this);
    buttons->addStretch();
    buttons->addWidget(btnOk);
    buttons->addWidget(btnCancel);
    layout->addLayout(buttons);
    // 1 means a patient was taken and 2 that none was; TfmRdv::btFindClick tests for 1.
    connect(btnOk, &QPushButton::clicked, this, [this] { done(1); });
    connect(btnCancel, &QPushButton::clicked, this, [this] { done(2); });
    connect(lstPatient, &QTableWidget::cellDoubleClicked, this, [this] { done(1); });
    connect(Edit2, &QLineEdit::textEdited, this, &TfmRech::Edit2Change);
    resize(420, 420);
    ApplyFormStyle(this);
}

void TfmRech::SetPatients(std::vector<TRdvPatient> patients, int current)
{
    patients_ = std::move(patients);
    lstPatient->setRowCount(int(patients_.size()));
    // Starts on the first patient when current is not in the list, and selects nothing when the
    // list is empty.
    int row = patients_.empty() ? -1 : 0;
    for (int i = 0; i < int(patients_.size()); ++i) {
        lstPatient->setItem(i, 0, new QTableWidgetItem(patients_[size_t(i)].Nom));
        lstPatient->setItem(i, 1, new QTableWidgetItem(patients_[size_t(i)].Prenom));
        if (patients_[size_t(i)].Key == current)
            row = i;
    }
    if (row >= 0)
        lstPatient->selectRow(row);
}

void TfmRech::Edit2Change(const QString& text)
{
    if (text.isEmpty())
        return;
    // Relies on patients_ being sorted by Nom: with Alpha, Beta and Gamma, typing b stops at Beta.
    // Text past the last name leaves the selection where it is.
    for (int i = 0; i < int(patients_.size()); ++i)
        if (patients_[size_t(i)].Nom.compare(text, Qt::CaseInsensitive) >= 0) {
            lstPatient->selectRow(i);
            lstPatient->scrollToItem(lstPatient->item(i, 0));
            return;
        }
}

int TfmRech::Chosen() const
{
    const int row = lstPatient->currentRow();
    // 0 when no row is current, which btFindClick takes as no choice.
    return row >= 0 && row < int(patients_.size()) ? patients_[size_t(row)].Key : 0;
}

int TfmRech::ShowModal()
{
    if (ui::hasScreen())
        return exec();
    // Preset to Annuler for a Driver that closes nothing.
    setResult(2);
    if (Driver)
        Driver(*this);
    return result();
}

} // namespace norv::app
