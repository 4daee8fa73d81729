/*
 * Fills one of two tables from a query on the chosen kind and the typed filter, and builds the
 * printed report from the rows of that query. SetKind picks the table and runs the query through
 * edFilterChange; a change of the filter text runs it again. The rows read stay in rows_, which
 * feeds both the table and BuildReport, so printing does not query again. Pathology and profession
 * share the second table, whose first heading follows the kind.
 */
#include "app/dialogs/patlists.h"

#include "app/core/define.h"
#include "app/core/theme.h"
#include "app/dialogs/toolprint.h"
#include "app/reports/print.h"
#include "app/reports/reportset.h"
#include "app/reports/statreport.h"
#include "app/widgets/waitcursor.h"
#include "platform/ui/msgbox.h"

#include <QCoreApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStandardItemModel>
#include <QTableView>
#include <QVBoxLayout>

namespace norv::app {

namespace {

// The table starts hidden, so neither list shows until SetKind makes one visible. setModel takes
// no ownership: the models belong to the dialog.
QTableView* grid(QWidget* parent, const char* name, QStandardItemModel* model)
{
    auto* g = new QTableView(parent);
    g->setObjectName(name);
    g->setModel(model);
    g->setEditTriggers(QAbstractItemView::NoEditTriggers);
    g->setSelectionBehavior(QAbstractItemView::SelectRows);
    g->verticalHeader()->hide();
    g->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
    g->hide();
    return g;
}

// A kind that is neither Correspondant nor Pathologie gets the profession report.
const char* reportName(TListKind kind)
{
    return kind == TListKind::Correspondant ? "ppListPres" : kind == TListKind::Pathologie ? "ppListPath" : "ppListProf";
}

} // namespace

TfmList::TfmList(QString databaseName, QWidget* parent) : QDialog(parent), db_(std::move(databaseName))
{
    setObjectName("fmList");
    setWindowFlag(Qt::WindowMaximizeButtonHint);
    auto* outer = new QVBoxLayout(this);
    auto* top = new QHBoxLayout;
    auto* filter = new QVBoxLayout;
    filter->addWidget(new QLabel("Sélection :", this));
    edFilter = new QLineEdit(this);
    edFilter->setObjectName("edFilter");
    filter->addWidget(edFilter);
    top->addLayout(filter);
    top->addStretch();
    btPrint = new QPushButton("Imprimer", this);
    top->addWidget(btPrint, 0, Qt::AlignBottom);
    outer->addLayout(top);
    presModel = new QStandardItemModel(0, 3, this);
    presModel->setHorizontalHeaderLabels({"Correspondant", "Patient", "Date nais."});
    pathModel = new QStandardItemModel(0, 3, this);
    pathModel->setHorizontalHeaderLabels({"Pathologie", "Patient", "Date nais."});
    dbgPres = grid(this, "dbgPres", presModel);
    dbgPath = grid(this, "dbgPath", pathModel);
    outer->addWidget(dbgPres, 1);
    outer->addWidget(dbgPath, 1);

    // What is typed is upper-cased as it is typed.
    connect(edFilter, &QLineEdit::textEdited, this, [this](const QString& text) {
        const QString upper = text.toUpper();
        // setText emits textChanged but not textEdited, so this handler does not call itself. It
        // also sends the cursor to the end, hence the saved position: without it, a letter typed
        // in the middle of a word would throw the user out of place.
        if (upper != text) {
            const int at = edFilter->cursorPosition();
            edFilter->setText(upper);
            edFilter->setCursorPosition(at);
        }
    });
    // textChanged also fires when code sets the text, so a filter set by the program refreshes the
    // list as typing does.
    connect(edFilter, &QLineEdit::textChanged, this, [this] {
        WaitCursor wait;
        edFilterChange();
    });
    connect(btPrint, &QPushButton::clicked, this, [this] { btPrintClick(); });
    ApplyFormStyle(this);
    edFilter->setFocus();
}

void TfmList::SetKind(TListKind kind)
{
    // Set before anything else, as edFilterChange below reads kind_ to choose the table and the
    // query.
    kind_ = kind;
    // Indexed by the value of the kind, so the order here must stay that of TListKind.
    const char* captions[] = {"Liste des patients par correspondant", "Liste des patients par pathologie",
                              "Liste des patients par profession"};
    setWindowTitle(captions[int(kind)]);
    pathModel->setHeaderData(0, Qt::Horizontal, kind == TListKind::Profession ? "Profession" : "Pathologie");
    dbgPres->setVisible(kind == TListKind::Correspondant);
    dbgPath->setVisible(kind != TListKind::Correspondant);
    // The filter text is not cleared, so the list of the new kind is narrowed by what was typed
    // for the former one.
    edFilterChange();
}

int TfmList::ShowModal(TListKind kind)
{
    {
        // The inner block ends the wait cursor before exec; otherwise it would last as long as the
        // window is open.
        WaitCursor wait;
        SetKind(kind);
    }
    showMaximized();
    edFilter->setFocus();
    return exec();
}

bool TfmList::edFilterChange()
{
    QStandardItemModel* model = kind_ == TListKind::Correspondant ? presModel : pathModel;
    // Table and rows_ are emptied before the query, so a refused statement does not leave the
    // former rows under a new filter. removeRows keeps the headings, which clear() would drop.
    model->removeRows(0, model->rowCount());
    rows_.clear();
    QString error;
    const auto rows = PatientList(db_, kind_, edFilter->text().trimmed(), &error);
    if (!rows) {
        ui::messageBox(error, QCoreApplication::applicationName(), ui::Buttons::Ok, ui::Icon::Error);
        return false;
    }
    rows_ = *rows;
    for (const TListRow& r : rows_) {
        // An invalid birth date gives an empty cell, but the row is still listed and printed.
        auto* birth = new QStandardItem(r.BirthDt.isValid() ? r.BirthDt.toString(ShortDateFormat) : QString());
        birth->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
        model->appendRow({new QStandardItem(r.Group), new QStandardItem(r.Patient), birth});
    }
    return true;
}

// Gives nothing when MakeReport has no report for the kind. Otherwise the lines are copied from
// rows_ in the order of the table, so the paper matches the screen.
std::optional<Report> TfmList::BuildReport() const
{
    std::optional<Report> report = MakeReport(reportName(kind_));
    if (!report)
        return report;
    PatientListFacts f;
    f.header = CurrentStatHeader();
    for (const TListRow& r : rows_)
        f.lines.push_back({r.Group, r.Patient, r.BirthDt});
    FillPatientList(*report, f);
    return report;
}

void TfmList::btPrintClick()
{
    // The report is built from the rows present when the builder is called, and ShowReport is
    // passed as it stands at the click, so it may be set at any time before.
    PrintBuiltReport(btPrint, [this] { return BuildReport(); }, ShowReport, this);
}

} // namespace norv::app
