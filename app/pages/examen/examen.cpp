/*
 * Builds the examination form and ties it to two optional tables, the examinations and the
 * clinical sheets, through one field binder each. The constructor creates the widgets, binds them
 * and ends in read-only mode; SetEditMode() then switches between viewing and editing. Refresh()
 * carries the records to the screen unless the binder concerned is editing, and Edits() collects
 * what the screen shows. The event filter opens the prescriber and pathology editors and signals
 * when either field is left.
 */
#include "app/pages/examen/examen.h"

#include "app/dialogs/shoesize.h"

#include "app/core/define.h"
#include "app/core/theme.h"
#include "app/editors/refeditor.h"
#include "app/models/fieldbinder.h"
#include "app/pages/masks.h"
#include "app/reports/recordprint.h"
#include "platform/db/table.h"

#include <QComboBox>
#include <QEvent>
#include <QFormLayout>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QLineEdit>
#include <QPlainTextEdit>

namespace norv::app {

namespace {

// The layout must stay a QFormLayout: field(), measure() and the constructor cast it back without
// a check to append their rows.
QFrame* panel(QWidget* parent, const char* name, const QString& heading, QHBoxLayout* row)
{
    auto* p = new QFrame(parent);
    p->setObjectName(name);
    p->setFrameShape(QFrame::StyledPanel);
    p->setProperty("Tag", 60);
    auto* form = new QFormLayout(p);
    auto* title = new QLabel(heading, p);
    title->setStyleSheet("font-weight: bold");
    form->addRow(title);
    row->addWidget(p, 1, Qt::AlignTop);
    return p;
}

// Fields start disabled, and SetEditMode() enables those that may be edited. T needs a constructor
// taking only the parent, and p must come from panel().
template <class T>
T* field(QFrame* p, const char* name, const QString& caption)
{
    auto* f = new T(p);
    f->setObjectName(name);
    f->setEnabled(false);
    static_cast<QFormLayout*>(p->layout())->addRow(caption, f);
    return f;
}

// A measure with its unit caption beside it.
QLineEdit* measure(QFrame* p, const char* name, const QString& caption, QLabel** unit, const char* unitName)
{
    auto* box = new QWidget(p);
    auto* row = new QHBoxLayout(box);
    row->setContentsMargins(0, 0, 0, 0);
    auto* edit = new QLineEdit(box);
    edit->setObjectName(name);
    edit->setEnabled(false);
    row->addWidget(edit);
    // A null unit, as for the shoe size, means no caption is created and unitName is not used.
    if (unit) {
        *unit = new QLabel(box);
        (*unit)->setObjectName(unitName);
        row->addWidget(*unit);
    }
    row->addStretch();
    static_cast<QFormLayout*>(p->layout())->addRow(caption, box);
    return edit;
}
} // namespace

TfmExamen::TfmExamen(db::Table* exams, db::Table* sheets, QWidget* parent)
    : QWidget(parent), exams_(exams), sheets_(sheets)
{
    setObjectName("fmExamen");
    auto* row = new QHBoxLayout(this);
    P_Exa1 = panel(this, "P_Exa1", "Examen", row);
    P_Exa2 = panel(this, "P_Exa2", "Correspondant", row);

    T_Date2 = field<QLineEdit>(P_Exa1, "T_Date2", "Date");
    T_Date2->setMaxLength(10);
    T_Exa_Use = field<QComboBox>(P_Exa1, "T_Exa_Use", "Créé par");
    T_Exa_Use->setEditable(true);
    T_Intitule2 = field<QLineEdit>(P_Exa1, "T_Intitule2", "Titre");
    lExaAge = new QLabel(P_Exa1);
    lExaAge->setObjectName("lExaAge");
    static_cast<QFormLayout*>(P_Exa1->layout())->addRow(lExaAge);
    // The order of the captions matters, since Refresh() passes the stored Classe directly as the
    // item index.
    TRG_Adulte = new TRadioGroup(QString(), {"Enfant", "Adulte"}, P_Exa1);
    TRG_Adulte->setObjectName("TRG_Adulte");
    TRG_Adulte->setEnabled(false);
    static_cast<QFormLayout*>(P_Exa1->layout())->addRow(TRG_Adulte);
    T_Pointure2 = measure(P_Exa1, "T_Pointure2", "Pointure", nullptr, nullptr);
    T_Pointure2->setInputMask(kShoeMask);
    T_Taille2 = measure(P_Exa1, "T_Taille2", "Taille", &lblExamTailleUnit, "lblExamTailleUnit");
    T_Taille2->setInputMask(kHeightMask);
    T_Poids2 = measure(P_Exa1, "T_Poids2", "Poids", &lblExamPoidsUnit, "lblExamPoidsUnit");
    // The plate cannot read a foot's length yet: the shoe-size dialog stays out of reach.
    bShoeSize = new QPushButton("Pointure", P_Exa1);
    bShoeSize->setObjectName("bShoeSize");
    bShoeSize->hide();
    // Without an examinations table the dialog receives an empty database name.
    connect(bShoeSize, &QPushButton::clicked, this, [this] {
        TfmShoeSize dialog(exams_ ? exams_->databaseName() : QString(), this);
        dialog.exec();
    });
    lWeight = new QLabel(P_Exa1);
    lWeight->setObjectName("lWeight");
    lWeight->setStyleSheet("color: red; font-weight: bold");
    static_cast<QFormLayout*>(P_Exa1->layout())->addRow(lWeight);
    T_Path = field<QComboBox>(P_Exa1, "T_Path", "Motif de la consultation / Pathologie");
    T_Path->setEditable(true);
    TM_Interro = field<QPlainTextEdit>(P_Exa1, "TM_Interro", "Interrogatoire");
    TM_Note2 = field<QPlainTextEdit>(P_Exa1, "TM_Note2", "Notes de l'examen");
    // Undoes the disabling done by field(): a read-only memo can still be scrolled and its text
    // selected, which a disabled one does not allow.
    for (QPlainTextEdit* memo : {TM_Interro, TM_Note2}) {
        memo->setEnabled(true);
        memo->setReadOnly(true);
    }

    T_Pres = field<QComboBox>(P_Exa2, "T_Pres", "Adressé par");
    // Has to precede the filters below, because lineEdit() returns null on a combo box that is not
    // editable; the same goes for T_Path.
    T_Pres->setEditable(true);
    T_PrescDT2 = field<QLineEdit>(P_Exa2, "T_PrescDT2", "Date");
    T_PrescDT2->setInputMask(DateMask(ShortDateFormat));
    for (QLineEdit* masked : {T_Pointure2, T_Taille2, T_PrescDT2})
        StartTypingAtFirstBlank(masked);
    T_Presc2 = field<QLineEdit>(P_Exa2, "T_Presc2", "Notes");

    // An editable combo box is the focus proxy of its line edit, so leaving the field shows up as
    // FocusOut on the combo box, while mouse events reach the line edit. Hence both are watched.
    T_Pres->installEventFilter(this);
    T_Path->installEventFilter(this);
    // A double click on a list's text opens its editor.
    T_Pres->lineEdit()->installEventFilter(this);
    T_Path->lineEdit()->installEventFilter(this);
    // P_Exa3 must exist when this returns, as it joins the row next. It is built even when Expert
    // is off and merely hidden, so the code that reads or fills its widgets needs no separate
    // case.
    buildClinical(this);
    row->addWidget(P_Exa3, 1, Qt::AlignTop);
    P_Exa3->setVisible(Expert);
    ApplyFormStyle(this);

    // Each table may be null; its binder then stays null too, and Refresh() skips that half of the
    // form.
    if (exams) {
        binder_ = std::make_unique<TFieldBinder>(*exams, &ShortDateFormat);
        const struct {
            QLineEdit* edit;
            const char* field;
        } edits[] = {{T_Date2, "DATE_EXA"}, {T_Intitule2, "Intitule"}, {T_Pointure2, "Pointure"}, {T_Taille2, "Taille"},
                     {T_Poids2, "Poids"},   {T_PrescDT2, "PRESCDT"},  {T_Presc2, "PRESC"}};
        for (const auto& e : edits)
            binder_->Bind(e.edit, e.field);
        binder_->Bind(TM_Note2, "Note");
    }
    if (sheets) {
        sheet_ = std::make_unique<TFieldBinder>(*sheets, &ShortDateFormat);
        sheet_->Bind(TM_Interro, "INTERRO");
        bindClinical();
    }
    // Comes last because it touches widgets of all three panels.
    SetEditMode(false);
}

TfmExamen::~TfmExamen() = default;

void TfmExamen::SetEditMode(bool on)
{
    for (QWidget* w : std::initializer_list<QWidget*>{T_Pres, T_Path, T_Intitule2, T_Taille2, T_Pointure2, TRG_Adulte,
                                                      T_Presc2, T_PrescDT2, T_Poids2})
        w->setEnabled(on);
    // Date and author stay locked in both modes.
    T_Date2->setEnabled(false);
    T_Exa_Use->setEnabled(false);
    P_Exa3->setEnabled(on);
    // The memos are never disabled, so they would not turn grey by themselves; the palette gives
    // them the look of the other locked fields.
    for (QPlainTextEdit* memo : {TM_Interro, TM_Note2}) {
        memo->setReadOnly(!on);
        QPalette p = memo->palette();
        p.setColor(QPalette::Text, on ? Qt::black : Qt::gray);
        memo->setPalette(p);
    }
}

// A handled double click stops here and does not reach the line edit. FocusOut is only observed
// and still goes on to the widget, which needs it for its own focus handling.
bool TfmExamen::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::MouseButtonDblClick) {
        if (watched == T_Pres->lineEdit()) {
            TfmPres::Execute(this, Notifier);
            return true;
        }
        if (watched == T_Path->lineEdit()) {
            TfmPath::Execute(this, Notifier);
            return true;
        }
    }
    // T_Pres stands for the edit mode of both fields, since SetEditMode() switches them together;
    // leaving a locked field sends no signal.
    if (event->type() == QEvent::FocusOut && T_Pres->isEnabled()) {
        if (watched == T_Pres)
            emit prescriberLeft();
        else if (watched == T_Path)
            emit pathologyLeft();
    }
    return QWidget::eventFilter(watched, event);
}

void TfmExamen::Refresh()
{
    // Skipped during editing, as reloading would overwrite what has been typed. The binder exists
    // only if exams_ was given, so the pointer needs no test of its own.
    if (binder_ && !binder_->Editing()) {
        T_PrescDT2->setInputMask(DateMask(ShortDateFormat)); // the format may have changed since
        binder_->Refresh();
        TRG_Adulte->SetItemIndex(exams_->isOpen() && !exams_->isEmpty() ? exams_->asInteger("Classe") : -1);
    }
    if (sheet_ && !sheet_->Editing()) {
        // A null FORMULES_META selects nothing, just as a closed or empty table does, so that an
        // unanswered question is not shown as a choice.
        sheet_->Refresh();
        T_RGFormule->SetItemIndex(sheets_->isOpen() && !sheets_->isEmpty() && !sheets_->isNull("FORMULES_META")
                                      ? sheets_->asInteger("FORMULES_META")
                                      : -1);
    }
}

namespace {
QStringList itemsOf(const TRadioGroup* group)
{
    QStringList items;
    for (const QRadioButton* item : group->findChildren<QRadioButton*>())
        items << item->text();
    return items;
}
} // namespace

// Reads the widgets and not the tables, so typed values are included before they are saved.
ExamenEdits TfmExamen::Edits() const
{
    ExamenEdits e;
    e.age = lExaAge->text();
    e.date = T_Date2->text();
    e.intitule = T_Intitule2->text();
    e.poids = T_Poids2->text();
    // Qt's text() keeps a mask's separators even when nothing was typed, so a blank masked field
    // need not give an empty string.
    e.taille = T_Taille2->text();
    e.pointure = T_Pointure2->text();
    e.prescriber = T_Pres->currentText();
    e.pathology = T_Path->currentText();
    e.interrogatoire = TM_Interro->toPlainText();
    e.note = TM_Note2->toPlainText();
    // Slots count from 1, and the second index is 1 for left and 2 for right. A missing widget
    // yields an empty value, so the positions in the result still match the parameter numbers.
    for (int n = 1; n <= 11; ++n) {
        if (labParam[n])
            e.paramCaption[n] = labParam[n]->text();
        e.paramLeft[n] = dbCB[n][1] ? dbCB[n][1]->currentText() : QString();
        e.paramRight[n] = dbCB[n][2] ? dbCB[n][2]->currentText() : QString();
    }
    e.otherOrthosis = DBEdit12->text();
    e.classItems = itemsOf(TRG_Adulte);
    e.formuleItems = itemsOf(T_RGFormule);
    // Index -1 means no button is selected; 0 is already a valid choice.
    e.formuleChosen = T_RGFormule->ItemIndex() >= 0;
    e.autre = DB_Autre->text();
    e.detail = DB_Detail->toPlainText();
    return e;
}

} // namespace norv::app
