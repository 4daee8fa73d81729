/*
 * Shows a patient's past examinations and prints them. ShowModal reads the rows once and uses them
 * twice: to build one panel per examination and to fill facts_, from which the report is made.
 * Printing therefore needs no second query and follows what was read at the showing; Facts adds
 * only the logo, the date settings and today's date.
 */
#include "app/dialogs/notes.h"

#include "app/core/define.h"
#include "app/core/settings.h"
#include "app/core/theme.h"
#include "app/reports/cab.h"
#include "app/reports/print.h"
#include "app/reports/reportset.h"
#include "app/widgets/waitcursor.h"
#include "platform/db/table.h"
#include "platform/ui/msgbox.h"

#include <QDate>
#include <QFormLayout>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollArea>

namespace norv::app {

namespace {
// The object name lets the field be found by name from outside; the parent owns it.
QLineEdit* shown(QWidget* parent, const char* name)
{
    auto* edit = new QLineEdit(parent);
    edit->setObjectName(name);
    edit->setReadOnly(true);
    return edit;
}
} // namespace

TfmNotes::TfmNotes(QWidget* parent) : QDialog(parent)
{
    setObjectName("fmNotes");
    setWindowTitle("Examens antérieurs");
    auto* column = new QVBoxLayout(this);
    auto* title = new QFrame(this);
    title->setObjectName("P_Titre");
    title->setProperty("Tag", 50);
    auto* titleRow = new QHBoxLayout(title);
    B_Print = new QPushButton("Imprimer", title);
    B_Print->setObjectName("B_Print");
    connect(B_Print, &QPushButton::clicked, this, &TfmNotes::B_PrintClick);
    titleRow->addWidget(B_Print);
    titleRow->addStretch();
    column->addWidget(title);

    auto* identity = new QFormLayout;
    eNom = shown(this, "eNom");
    ePrenom = shown(this, "ePrenom");
    eBirth = shown(this, "eBirth");
    identity->addRow("Nom", eNom);
    identity->addRow("Prénom", ePrenom);
    identity->addRow("Date de nais.", eBirth);
    column->addLayout(identity);

    auto* scroll = new QScrollArea(this);
    // The grid must follow the width of the view and grow as panels are added; otherwise it would
    // keep its own size.
    scroll->setWidgetResizable(true);
    // Created without a parent because setWidget below hands it to the scroll area, which then
    // owns it.
    DBCtrlGrid = new QWidget;
    DBCtrlGrid->setObjectName("DBCtrlGrid");
    panels_ = new QVBoxLayout(DBCtrlGrid);
    // This stretch stays the last item and pushes the panels to the top, so a few examinations are
    // not spread over the whole height.
    panels_->addStretch();
    scroll->setWidget(DBCtrlGrid);
    column->addWidget(scroll, 1);
    resize(640, 560);
    ApplyFormStyle(this);
}

void TfmNotes::ShowModal(const db::Table& patients)
{
    eNom->setText(patients.asString("NOM"));
    ePrenom->setText(patients.asString("PRENOM"));
    const QDate birth = patients.value("BIRTHDT").toDate();
    eBirth->setText(birth.isValid() ? birth.toString(ShortDateFormat) : QString());
    // Starts from empty facts, so that examinations of an earlier showing cannot reach this
    // patient's report.
    facts_ = NotesFacts{};
    facts_.nom = eNom->text();
    facts_.prenom = ePrenom->text();
    facts_.birth = birth;

    db::Table exams(patients.databaseName(), "Examen");
    exams.setIndexName("IDDate");
    // The range limits the rows to this patient, in the order of the index chosen above. If the
    // table cannot be opened or the range set, the window still appears, with the identity alone.
    if (exams.open() && exams.setRange({"FK_Pat"}, {patients.value("PK_PAT")}))
        for (bool more = exams.first(); more; more = exams.next()) {
            auto* panel = new QFrame(DBCtrlGrid);
            panel->setFrameShape(QFrame::StyledPanel);
            auto* form = new QFormLayout(panel);
            const QDate date = exams.value("DATE_EXA").toDate();
            // The undated case is kept as an invalid date here, while the label below shows it
            // blank.
            facts_.exams << ExamNote{date, exams.asString("Intitule"), exams.asString("Note")};
            form->addRow("Date", new QLabel(date.isValid() ? date.toString(ShortDateFormat) : QString(), panel));
            form->addRow("Titre", new QLabel(exams.asString("Intitule"), panel));
            auto* note = new QPlainTextEdit(exams.asString("Note"), panel);
            note->setReadOnly(true);
            note->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
            note->setMaximumHeight(90);
            form->addRow(note);
            // Inserting at count - 1 puts the panel just before the stretch: with two panels
            // present the count is 3, so the third goes in at index 2.
            panels_->insertWidget(panels_->count() - 1, panel);
        }
    if (ui::hasScreen())
        exec();
    else if (Driver)
        Driver(*this);
}

// Works on a copy, leaving facts_ as read. Logo and settings are taken at the time of the call, so
// a change made since the showing is printed.
NotesFacts TfmNotes::Facts() const
{
    NotesFacts f = facts_;
    if (fmCab)
        f.logo = fmCab->Logo();
    f.printDate = AppSettings().flag("PrintDate");
    f.today = QDate::currentDate();
    f.dateFormat = ShortDateFormat;
    return f;
}

void TfmNotes::B_PrintClick()
{
    WaitCursor wait;
    // A click arriving during the work cannot start a second report. There is no early return
    // below; adding one would have to enable the button again.
    B_Print->setEnabled(false);
    const ReportEntry* entry = FindReport("ppNotes");
    // A report missing from the list is still made, with default paper.
    Report report("ppNotes", entry ? entry->paper : ReportPaper{});
    FillNotesReport(report, Facts());
    // The report is moved away here and must not be used afterwards.
    if (F_Print)
        F_Print->Deliver(std::move(report));
    B_Print->setEnabled(true);
}

} // namespace norv::app
