/*
 * Leads the user through three stacked pages, patient, examinations and destination file, and then
 * runs ExamExport on the choices. The two grids are the only store of those choices: each row
 * keeps its database key in the first column's Qt::UserRole, and currentPatient and chosenExams
 * read the selection back whenever a step needs it. The examination list must be refilled before
 * its page is shown, because it belongs to the patient selected at that moment. During the export
 * the progress callbacks pump the event loop, which is how a click on the cancel button gets
 * through.
 */
#include "app/exports/exportwizard.h"

#include "app/core/define.h"
#include "app/core/messages.h"
#include "app/core/settings.h"
#include "app/core/theme.h"
#include "app/data/datamodule.h"
#include "app/widgets/filedial.h"
#include "app/dialogs/options.h"
#include "app/exports/examexport.h"
#include "app/exports/rowcopy.h"
#include "app/widgets/waitcursor.h"
#include "platform/db/database.h"
#include "platform/ui/msgbox.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <algorithm>
#include <QDate>
#include <QDir>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QStackedWidget>
#include <QStandardItemModel>
#include <QTableView>
#include <QVBoxLayout>

namespace norv::app {

namespace {

// The button goes to the end of the row, so the order of calls and of addStretch in the
// constructor is the order on screen.
QPushButton* button(QWidget* parent, QBoxLayout* row, const char* name, const QString& caption)
{
    auto* b = new QPushButton(caption, parent);
    b->setObjectName(name);
    row->addWidget(b);
    return b;
}

// Selection works on whole rows, which selectedRows depends on: it reports a row only when all its
// columns are selected, and returns the index in column 0, where the key is kept.
QTableView* grid(QWidget* parent, const char* name, QStandardItemModel* model, bool multi)
{
    auto* view = new QTableView(parent);
    view->setObjectName(name);
    view->setModel(model);
    view->setEditTriggers(QAbstractItemView::NoEditTriggers);
    view->setSelectionBehavior(QAbstractItemView::SelectRows);
    view->setSelectionMode(multi ? QAbstractItemView::ExtendedSelection : QAbstractItemView::SingleSelection);
    view->horizontalHeader()->setStretchLastSection(true);
    view->verticalHeader()->hide();
    return view;
}

// Text that is not an ISO date is shown as it stands instead of being dropped, and a null value
// gives an empty cell.
QString dateText(const QVariant& v)
{
    const QDate d = QDate::fromString(v.toString(), Qt::ISODate);
    return d.isValid() ? d.toString(ShortDateFormat) : v.toString();
}

} // namespace

// Builds the pages, fills the patient list and only then connects the signals. The dialog keeps a
// reference to `data`, which must outlive it.
TfmExport::TfmExport(TF_Data& data, QWidget* parent) : QDialog(parent), data_(data)
{
    setObjectName("fmExport");
    setWindowTitle("Assistant pour l'exportation");
    resize(560, 420);
    auto* layout = new QVBoxLayout(this);
    Pages = new QStackedWidget(this);
    layout->addWidget(Pages);

    // Created without a parent; Pages takes ownership when the page is added below.
    auto* patient = new QWidget;
    patient->setObjectName("Patient");
    auto* pl = new QVBoxLayout(patient);
    pl->addWidget(new QLabel("Choisissez le patient :"));
    edSearchPat = new QLineEdit(patient);
    edSearchPat->setObjectName("edSearchPat");
    pl->addWidget(edSearchPat);
    patients_ = new QStandardItemModel(0, 3, this);
    patients_->setHorizontalHeaderLabels({"Nom", "Prénom", "Né(e) le"});
    dbgPat = grid(patient, "dbgPat", patients_, false);
    pl->addWidget(dbgPat);
    auto* prow = new QHBoxLayout;
    prow->addStretch();
    btPatNext = button(patient, prow, "btPatNext", "Suivant >");
    pl->addLayout(prow);

    auto* exam = new QWidget;
    exam->setObjectName("Examen");
    auto* el = new QVBoxLayout(exam);
    el->addWidget(new QLabel("Choisissez les examens :"));
    exams_ = new QStandardItemModel(0, 2, this);
    exams_->setHorizontalHeaderLabels({"Date", "Intitulé"});
    dbgExa = grid(exam, "dbgExa", exams_, true);
    el->addWidget(dbgExa);
    auto* erow = new QHBoxLayout;
    btExaPrior = button(exam, erow, "btExaPrior", "< Précédent");
    erow->addStretch();
    btExaNext = button(exam, erow, "btExaNext", "Suivant >");
    el->addLayout(erow);

    auto* dest = new QWidget;
    dest->setObjectName("Destination");
    auto* dl = new QVBoxLayout(dest);
    dl->addWidget(new QLabel("Fichier d'échange :"));
    auto* drow = new QHBoxLayout;
    DestFile = new QLineEdit(dest);
    DestFile->setObjectName("DestFile");
    drow->addWidget(DestFile);
    B_Load = button(dest, drow, "B_Load", "...");
    dl->addLayout(drow);
    pb = new QProgressBar(dest);
    pb->setObjectName("pb");
    dl->addWidget(pb);
    dl->addStretch();
    auto* srow = new QHBoxLayout;
    btPrevDest = button(dest, srow, "btPrevDest", "< Précédent");
    srow->addStretch();
    btStart = button(dest, srow, "btStart", "&Exporter");
    btCancelExport = button(dest, srow, "btCancelExport", "&Annuler");
    // Enabled only while btStartClick runs, since its click is connected only for that time.
    btCancelExport->setEnabled(false);
    dl->addLayout(srow);

    // This order gives the page indexes 0, 1 and 2 that the setCurrentIndex calls use.
    for (QWidget* page : {patient, exam, dest})
        Pages->addWidget(page);

    // The WHERE clause and the bound value depend on the same flag; one without the other would
    // leave the placeholder and the value list out of step.
    const bool filtered = AppSettings().flag("cbUserFilter");
    // Sorting by NOM first is what lets edSearchPatChange stop at the first name that is not
    // before the typed text.
    const QString sql = QString("SELECT PK_PAT, NOM, PRENOM, BIRTHDT FROM Patient %1 ORDER BY NOM, PRENOM, BIRTHDT")
                            .arg(filtered ? "WHERE FK_USE = ?" : "");
    const QVariantList values = filtered ? QVariantList{CurrentUserKey()} : QVariantList{};
    int current = -1;
    for (const QSqlRecord& r : SelectRows(db::open(data.DB), sql, values)) {
        auto* nom = new QStandardItem(r.value("NOM").toString());
        // currentPatient reads the key from this item, so it must stay on the first column.
        nom->setData(r.value("PK_PAT"), Qt::UserRole);
        patients_->appendRow({nom, new QStandardItem(r.value("PRENOM").toString()),
                              new QStandardItem(dateText(r.value("BIRTHDT")))});
        // Remembers the row of the patient already current in the data module, to propose it
        // first.
        if (r.value("PK_PAT").toInt() == data.tPat.asInteger("PK_PAT"))
            current = patients_->rowCount() - 1;
    }
    // With no match `current` is still -1 and row 0 is selected; a match in row 4 selects row 4.
    if (patients_->rowCount() > 0)
        dbgPat->selectRow(std::max(0, current));

    connect(edSearchPat, &QLineEdit::textChanged, this, &TfmExport::edSearchPatChange);
    connect(btPatNext, &QPushButton::clicked, this, &TfmExport::btPatNextClick);
    connect(dbgPat, &QTableView::doubleClicked, this, &TfmExport::btPatNextClick);
    connect(btExaPrior, &QPushButton::clicked, this, [this] { Pages->setCurrentIndex(0); });
    connect(btExaNext, &QPushButton::clicked, this, &TfmExport::btExaNextClick);
    connect(btPrevDest, &QPushButton::clicked, this, [this] { Pages->setCurrentIndex(1); });
    connect(B_Load, &QPushButton::clicked, this, &TfmExport::B_LoadClick);
    connect(btStart, &QPushButton::clicked, this, &TfmExport::btStartClick);
    ApplyFormStyle(this);
}

// Returns 0 when no row is selected, and btPatNextClick takes 0 as "no patient".
int TfmExport::currentPatient() const
{
    const QModelIndexList rows = dbgPat->selectionModel()->selectedRows();
    return rows.isEmpty() ? 0 : patients_->item(rows.first().row())->data(Qt::UserRole).toInt();
}

// Returns the keys in list order, and is empty only when the list itself has no rows.
QList<int> TfmExport::chosenExams() const
{
    QList<int> keys;
    QModelIndexList rows = dbgExa->selectionModel()->selectedRows();
    // The selection comes in no useful order. Model indexes compare by row first, so sorting
    // restores the order of the list, by date and then key.
    std::sort(rows.begin(), rows.end());
    // Nothing chosen: the first examination.
    if (rows.isEmpty() && exams_->rowCount() > 0)
        rows << exams_->index(0, 0);
    for (const QModelIndex& r : rows)
        keys << exams_->item(r.row())->data(Qt::UserRole).toInt();
    return keys;
}

// Selects the first name that is equal to or after the typed text, ignoring case. With Bernard,
// Dubois and Martin, typing "du" passes Bernard and stops at Dubois. Empty text selects the first
// row, and text after the last name leaves the selection as it was.
void TfmExport::edSearchPatChange()
{
    const QString text = edSearchPat->text();
    for (int r = 0; r < patients_->rowCount(); ++r)
        if (patients_->item(r)->text().compare(text, Qt::CaseInsensitive) >= 0) {
            dbgPat->selectRow(r);
            dbgPat->scrollTo(patients_->index(r, 0));
            return;
        }
}

void TfmExport::fillExams()
{
    // Removing the rows keeps the column headers, which clear() would drop as well.
    exams_->removeRows(0, exams_->rowCount());
    for (const QSqlRecord& r : SelectRows(db::open(data_.DB),
                                          "SELECT PK_Exa, DATE_EXA, Intitule FROM Examen WHERE FK_Pat = ? ORDER BY DATE_EXA, PK_Exa",
                                          {currentPatient()})) {
        auto* date = new QStandardItem(dateText(r.value("DATE_EXA")));
        date->setData(r.value("PK_Exa"), Qt::UserRole);
        exams_->appendRow({date, new QStandardItem(r.value("Intitule").toString())});
    }
}

// Stays on the page when no patient is selected or when the patient has no examinations.
void TfmExport::btPatNextClick()
{
    if (currentPatient() == 0)
        return;
    fillExams();
    if (exams_->rowCount() == 0)
        return;
    // With nothing selected, chosenExams falls back to the first examination.
    dbgExa->clearSelection();
    Pages->setCurrentIndex(1);
}

// Proposes a file name built from the patient's name. It does so on each pass, so going back and
// forward again replaces a name typed on the last page.
void TfmExport::btExaNextClick()
{
    if (chosenExams().isEmpty())
        return;
    const auto p = SelectRow(db::open(data_.DB), "SELECT NOM, PRENOM FROM Patient WHERE PK_PAT = ?", {currentPatient()});
    DestFile->setText(QDir(DocsDir).filePath(ExamExport::DefaultName(p ? p->value(0).toString() : QString(),
                                                                        p ? p->value(1).toString() : QString())));
    Pages->setCurrentIndex(2);
}

void TfmExport::B_LoadClick()
{
    TFileDial dialog(TFileDial::Mode::Save, "Enregistrer sous");
    dialog.DefaultExt = "NRV";
    dialog.Filter = Msg(64730);
    dialog.InitialDir = DocsDir;
    const QString file = dialog.Execute();
    if (!file.isEmpty())
        DestFile->setText(file);
}

// Runs the whole export inside the click handler. Without a destination ending in .nrv, in upper
// or lower case, nothing starts and the page stays open.
void TfmExport::btStartClick()
{
    const QString dest = DestFile->text().trimmed();
    if (dest.isEmpty() || QFileInfo(dest).suffix().toUpper() != "NRV")
        return;
    // The callbacks below process events, so without this a second click could start another
    // export or change the page in the middle of this one.
    btStart->setEnabled(false);
    btPrevDest->setEnabled(false);
    ExamExport e(data_.DB);
    // The examinations fill the first half of the bar, the archive the second.
    bool stop = false;
    // The lambda refers to the local `stop`, so the connection has to be cut before this method
    // returns.
    const auto stopper = connect(btCancelExport, &QPushButton::clicked, this, [&stop] { stop = true; });
    btCancelExport->setEnabled(true);
    pb->setRange(0, 2000);
    pb->setValue(0);
    e.Progress = [&](qint64 done, qint64 total) {
        // With 3 of 4 done the bar stands at 750. The qMax avoids a division by zero when the
        // total is 0.
        pb->setValue(int(1000 * done / qMax<qint64>(total, 1)));
        // Delivers a waiting click on the cancel button, so that the return value below already
        // takes it into account.
        QCoreApplication::processEvents();
        return !stop;
    };
    e.ArchiveStep = [&](qint64 done, qint64 total) {
        // Offset by the first half: 3 of 4 done gives 1750 of 2000.
        pb->setValue(1000 + int(1000 * done / qMax<qint64>(total, 1)));
        QCoreApplication::processEvents();
        return !stop;
    };
    bool ok = false;
    {
        // The inner block destroys the wait cursor object before any message box opens.
        WaitCursor wait;
        ok = e.Export(dest, currentPatient(), chosenExams(), true);
    }
    disconnect(stopper);
    btCancelExport->setEnabled(false);
    pb->setValue(pb->maximum());
    const auto p = SelectRow(db::open(data_.DB), "SELECT NOM, PRENOM FROM Patient WHERE PK_PAT = ?", {currentPatient()});
    const QString name = p ? p->value(0).toString() + " " + p->value(1).toString() : QString();
    if (!ok)
        ui::messageBox(e.Error.isEmpty() ? Msg(64939) : Msg(64939) + "\r\r" + e.Error, QCoreApplication::applicationName(),
                       ui::Buttons::Ok, ui::Icon::Warning);
    else
        ui::messageBox(Msg(64937) + " " + dest + "\r\r" + name + "\r" + QString::number(e.Counts.exams) + " " + Msg(64940) +
                           "\r" + QString::number(e.Counts.mesures) + " " + Msg(64941),
                       QCoreApplication::applicationName());
    // The dialog closes after either message, so the start button is never enabled again.
    accept();
}

} // namespace norv::app
