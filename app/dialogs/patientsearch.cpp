/*
 * Shows patients beside the examinations of the selected one and reports the choice through the
 * modal result and two keys. ShowModal loads the patient list and builds an upper-case name index;
 * typing searches that index and moves the selection without filtering the list. A change of
 * patient row makes showExams query the examinations again. The keys are read from the current
 * rows of the grids, so they remain available to the caller after the dialog closes.
 */
#include "app/dialogs/patientsearch.h"

#include "app/core/define.h"
#include "app/core/theme.h"
#include "app/models/tablemodel.h"
#include "platform/db/query.h"
#include "platform/ui/msgbox.h"

#include <QDate>
#include <QGridLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStyledItemDelegate>
#include <QTableView>
#include <algorithm>

namespace norv::app {

namespace {
// Dates in the program's short-date format, as the record pages show them.
class DateDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    // The delegate serves all columns of a grid, so a value that is not a date falls through to
    // the standard display.
    QString displayText(const QVariant& value, const QLocale& locale) const override
    {
        // Stored dates may come back as their ISO text.
        const QDate date = value.typeId() == QMetaType::QDate ? value.toDate()
                                                               : QDate::fromString(value.toString(), Qt::ISODate);
        if (date.isValid())
            return date.toString(ShortDateFormat);
        return QStyledItemDelegate::displayText(value, locale);
    }
};

// Creates a read-only grid with single row selection. A view owns neither its model nor its
// delegate: the dialog keeps the models in its unique_ptr members, and the delegate gets the view
// as its parent.
QTableView* grid(QWidget* parent, const char* name, QAbstractItemModel* model)
{
    auto* view = new QTableView(parent);
    view->setObjectName(name);
    view->setModel(model);
    view->setItemDelegate(new DateDelegate(view));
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
    // The selection model exists only once setModel has run, so this connection must come after
    // grid().
    connect(dbgPatient->selectionModel(), &QItemSelectionModel::currentRowChanged, this, [this] { showExams(); });
    ApplyFormStyle(this);
}

// Defined here, where TTableModel is a complete type; the header only declares it, and unique_ptr
// needs the full type to delete it.
TfmPatientSearch::~TfmPatientSearch() = default;

int TfmPatientSearch::ShowModal(const QString& databaseName, const QVariant& patientKey)
{
    database_ = databaseName;
    // One statement for the whole list, in the order of the patients' name index.
    db::Query patients(databaseName, "select PK_PAT, NOM, PRENOM, BIRTHDT from Patient order by NOM, PRENOM, BIRTHDT");
    patients.open();
    patients_->Load(patients, {"NOM", "PRENOM", "BIRTHDT"}, "PK_PAT");
    patients_->SetCaptions({"Nom", "Prénom", "Date de nais."});
    names_.clear();
    names_.reserve(size_t(patients_->rowCount()));
    for (int row = 0; row < patients_->rowCount(); ++row)
        names_.emplace_back(patients_->Value(row, "NOM").toString().toUpper(), row);
    // The binary search compares with QString's operator <, whose order may differ from the
    // database's, so the names are sorted again by that same rule. The stable sort keeps namesakes
    // in list order, and the search therefore lands on the first of them.
    std::stable_sort(names_.begin(), names_.end(), [](const auto& a, const auto& b) { return a.first < b.first; });

    edSearchPat->blockSignals(true);
    edSearchPat->clear();
    edSearchPat->blockSignals(false);
    // Without a key the first patient is selected, or none if the list is empty.
    selectRow(patientKey.isNull() ? (patients_->rowCount() > 0 ? 0 : -1) : patients_->RowOfKey(patientKey));
    // Called directly because an empty patient list causes no row change, and the examinations of
    // an earlier showing would otherwise remain.
    showExams();
    edSearchPat->setFocus();
    // Preset so that a run without a screen and without a Driver counts as cancelled.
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
    // With DUBOIS, DUPONT and MARTIN, typing "dup" stops at DUPONT, "e" at MARTIN, and "z" runs
    // past the end and takes the last name, MARTIN. The check for an empty index above keeps
    // back() valid.
    auto it = std::lower_bound(names_.begin(), names_.end(), typed,
                               [](const auto& entry, const QString& t) { return entry.first < t; });
    selectRow(it == names_.end() ? names_.back().second : it->second);
}

// A negative row clears the selection. Otherwise the change of current row also refreshes the
// examinations through the connected signal.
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
    db::Query exams(database_, "select PK_Exa, DATE_EXA, Intitule from Examen where FK_Pat = ? order by DATE_EXA, PK_Exa");
    exams.setParams({key.isNull() ? QVariant(-1) : key}); // no patient, no examination
    exams.open();
    exams_->Load(exams, {"DATE_EXA", "Intitule"}, "PK_Exa");
    exams_->SetCaptions({"Date", " Titre "});
    // The earliest examination is selected at once, so ExamKey() can return a key even if the user
    // never touched the second grid.
    if (exams_->rowCount() > 0)
        dbgExamen->setCurrentIndex(exams_->index(0, 0));
}

void TfmPatientSearch::dbgExamenDblClick()
{
    // Without a current examination the double click is ignored and the dialog stays open.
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
