#include "app/dialogs/patientsearch.h"

#include "app/core/theme.h"
#include "app/models/tablemodel.h"
#include "platform/db/table.h"
#include "platform/ui/msgbox.h"

#include <QGridLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <algorithm>

namespace norv::app {

namespace {
QTableView* grid(QWidget* parent, const char* name, QAbstractItemModel* model)
{
    auto* view = new QTableView(parent);
    view->setObjectName(name);
    view->setModel(model);
    view->setSelectionBehavior(QAbstractItemView::SelectRows);
    view->setSelectionMode(QAbstractItemView::SingleSelection);
    view->setEditTriggers(QAbstractItemView::NoEditTriggers);
    view->verticalHeader()->hide();
    view->horizontalHeader()->setStretchLastSection(true);
    return view;
}
} // namespace

TfmPatientSearch::TfmPatientSearch(QWidget* parent)
    : QDialog(parent), patients_(std::make_unique<TTableModel>()), exams_(std::make_unique<TTableModel>())
{
    setObjectName("fmPatientSearch");
    setWindowTitle("Recherche");
    auto* layout = new QGridLayout(this);
    layout->addWidget(new QLabel("Nom du patient à rechercher", this), 0, 0);
    edSearchPat = new QLineEdit(this);
    edSearchPat->setObjectName("edSearchPat");
    layout->addWidget(edSearchPat, 1, 0);
    dbgPatient = grid(this, "dbgPatient", patients_.get());
    layout->addWidget(dbgPatient, 2, 0);
    dbgExamen = grid(this, "dbgExamen", exams_.get());
    layout->addWidget(dbgExamen, 2, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    btnOk = new QPushButton("Valider", this);
    btnOk->setObjectName("btnOk");
    btnOk->setDefault(true);
    btnCancel = new QPushButton("Annuler", this);
    btnCancel->setObjectName("btnCancel");
    buttons->addWidget(btnOk);
    buttons->addWidget(btnCancel);
    layout->addLayout(buttons, 3, 0, 1, 2);
    layout->setColumnStretch(0, 3);
    layout->setColumnStretch(1, 2);
    resize(760, 480);

    connect(btnOk, &QPushButton::clicked, this, &QDialog::accept);
    connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(edSearchPat, &QLineEdit::textChanged, this, &TfmPatientSearch::edSearchPatChange);
    connect(dbgPatient, &QTableView::doubleClicked, this, [this] { dbgPatientDblClick(); });
    connect(dbgExamen, &QTableView::doubleClicked, this, [this] { dbgExamenDblClick(); });
    connect(dbgPatient->selectionModel(), &QItemSelectionModel::currentRowChanged, this, [this] { showExams(); });
    ApplyFormStyle(this);
}

TfmPatientSearch::~TfmPatientSearch() = default;

int TfmPatientSearch::ShowModal(const QString& databaseName, const QVariant& patientKey)
{
    database_ = databaseName;
    db::Table patients(databaseName, "Patient");
    patients.setIndexName("Patient_Existant");
    patients_->Load(patients, {"NOM", "PRENOM", "BIRTHDT"});
    patients_->SetCaptions({"Nom", "Prénom", "Date de nais."});
    names_.clear();
    names_.reserve(size_t(patients_->rowCount()));
    for (int row = 0; row < patients_->rowCount(); ++row)
        names_.emplace_back(patients_->Value(row, "NOM").toString().toUpper(), row);
    std::stable_sort(names_.begin(), names_.end(), [](const auto& a, const auto& b) { return a.first < b.first; });

    edSearchPat->blockSignals(true);
    edSearchPat->clear();
    edSearchPat->blockSignals(false);
    selectRow(patientKey.isNull() ? (patients_->rowCount() > 0 ? 0 : -1) : patients_->RowOfKey(patientKey));
    showExams();
    edSearchPat->setFocus();
    setResult(QDialog::Rejected);
    if (ui::hasScreen())
        return exec();
    if (Driver)
        Driver(*this);
    return result();
}

void TfmPatientSearch::edSearchPatChange(const QString& text)
{
    if (text.isEmpty() || names_.empty())
        return;
    // The nearest name: the first at or after the typed text, else the last.
    const QString typed = text.toUpper();
    auto it = std::lower_bound(names_.begin(), names_.end(), typed,
                               [](const auto& entry, const QString& t) { return entry.first < t; });
    selectRow(it == names_.end() ? names_.back().second : it->second);
}

void TfmPatientSearch::selectRow(int row)
{
    if (row < 0) {
        dbgPatient->setCurrentIndex({});
        return;
    }
    const QModelIndex index = patients_->index(row, 0);
    dbgPatient->setCurrentIndex(index);
    dbgPatient->scrollTo(index);
}

void TfmPatientSearch::showExams()
{
    const QVariant key = PatientKey();
    db::Table exams(database_, "Examen");
    exams.setIndexName("IDDate");
    // No patient, no examination.
    if (exams.open())
        exams.setRange({"FK_Pat"}, {key.isNull() ? QVariant(-1) : key});
    exams_->Load(exams, {"DATE_EXA", "Intitule"});
    exams_->SetCaptions({"Date", " Titre "});
    if (exams_->rowCount() > 0)
        dbgExamen->setCurrentIndex(exams_->index(0, 0));
}

void TfmPatientSearch::dbgExamenDblClick()
{
    if (!ExamKey().isNull())
        done(ExamChosen);
}

int TfmPatientSearch::CurrentRow() const { return dbgPatient->currentIndex().isValid() ? dbgPatient->currentIndex().row() : -1; }

QVariant TfmPatientSearch::PatientKey() const { return patients_->Key(CurrentRow()); }

QVariant TfmPatientSearch::ExamKey() const
{
    const QModelIndex index = dbgExamen->currentIndex();
    return index.isValid() ? exams_->Key(index.row()) : QVariant();
}

} // namespace norv::app
