/*
 * Lists, searches, adds, renames and deletes the rows of a reference table, with one base dialog
 * whose kind selects the table, the key field and the columns. New and Modifier ask for the names
 * in an input box, look for a duplicate, then write and post the row in one go, so the base dialog
 * has no lasting editing state. The correspondents' dialog adds a panel of details bound to the
 * same table; there an edit stays open until it is posted or cancelled, and closing is refused
 * meanwhile. Each Execute sets Notifier before running the dialog, because closing uses it to
 * announce the change.
 */
#include "app/editors/refeditor.h"

#include "app/core/messages.h"
#include "app/core/theme.h"
#include "app/data/datamodule.h"
#include "app/dialogs/confirm.h"
#include "app/dialogs/inputbox.h"
#include "app/editors/changeref.h"
#include "app/editors/datagrid.h"
#include "app/editors/editorrun.h"
#include "app/models/fieldbinder.h"
#include "app/core/notifier.h"
#include "app/widgets/waitcursor.h"
#include "platform/db/table.h"
#include "platform/ui/msgbox.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QFormLayout>
#include <QFrame>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

namespace norv::app {

namespace {
// What differs between the kinds on screen. Empty titles also leave the grid's header without the
// bold style.
struct Member {
    int caption; // message number of the plural
    const char* grid;
    QStringList fields;
    QStringList titles;
};

// The first field listed is also the column that the search box seeks in. The default case serves
// the correspondents.
Member member(RefKind kind)
{
    switch (kind) {
    case RefKind::Pathology: return {64949, "DG_Patho", {"NOM"}, {}};
    case RefKind::Profession: return {64950, "DG_Prof", {"Nom"}, {}};
    default: return {64951, "dg_Pres", {"NOM", "PRENOM"}, {"Nom", "Prénom"}};
    }
}

void warn(const QString& text)
{
    ui::messageBox(text, QCoreApplication::applicationName(), ui::Buttons::Ok, ui::Icon::Warning);
}

// The input box of the program, or one for the occasion.
struct Names {
    // The first name stays empty for the kinds that have a single name.
    QString name, first;
};
// Returns trimmed names, so input made of blanks comes back empty, and the callers then change
// nothing. A box made here has to live until the end of the function, because the second name is
// read from its edit after ShowModal has returned.
Names askNames(const QString& caption, bool twoNames, const Names& shown)
{
    std::unique_ptr<TfmInputBox> own;
    TfmInputBox* box = fmInputBox;
    if (!box) {
        own = std::make_unique<TfmInputBox>();
        box = own.get();
    }
    const QString name = box->ShowModal(caption, Msg(64994), shown.name, shown.first, twoNames);
    return {name.trimmed(), twoNames ? box->ed2emeChamp->text().trimmed() : QString()};
}
} // namespace

// The order of the members matters: before_ is initialised through table(), which reads kind_, so
// kind_ must stay declared ahead of it.
TRefEditor::TRefEditor(RefKind kind, QWidget* parent) : QDialog(parent), kind_(kind), before_{&table()}
{
    const Member m = member(kind);
    setWindowTitle(Msg(m.caption));
    auto* all = new QVBoxLayout(this);
    P_Titre = new QFrame(this);
    P_Titre->setObjectName("P_Titre");
    P_Titre->setProperty("Tag", 50);
    auto* bar = new QHBoxLayout(P_Titre);
    B_New = TitleButton("Nouveau", "B_New", P_Titre);
    B_Mod = TitleButton("Modifier", "B_Mod", P_Titre);
    B_Del = TitleButton("Supprimer", "B_Del", P_Titre);
    bar->addWidget(B_New);
    bar->addWidget(B_Mod);
    bar->addStretch();
    bar->addWidget(B_Del);
    all->addWidget(P_Titre);

    auto* search = new QHBoxLayout;
    search->addWidget(new QLabel("Rechercher", this));
    Search = new QLineEdit(this);
    Search->setObjectName("Search");
    search->addWidget(Search, 1);
    all->addLayout(search);

    Grid = new TDataGrid(this);
    Grid->setObjectName(m.grid);
    if (!m.titles.isEmpty())
        Grid->horizontalHeader()->setStyleSheet("font-weight: bold");
    Grid->Show(table(), m.fields, m.titles);
    all->addWidget(Grid, 1);

    connect(B_New, &QToolButton::clicked, this, &TRefEditor::B_NewClick);
    connect(B_Mod, &QToolButton::clicked, this, &TRefEditor::B_ModClick);
    connect(B_Del, &QToolButton::clicked, this, &TRefEditor::B_DelClick);
    // textEdited reports typing and not setText, so putting the capitals back does not call this
    // again.
    connect(Search, &QLineEdit::textEdited, this, [this](const QString& text) {
        Search->setText(text.toUpper());
        SearchChange(Search->text());
    });
    resize(420, 480);
}

TRefEditor::~TRefEditor() = default;

db::Table& TRefEditor::table() const { return ReferenceTable(kind_); }

void TRefEditor::SearchChange(const QString& text) { Grid->SeekNearest(member(kind_).fields.value(0), text); }

void TRefEditor::B_NewClick()
{
    const Names n = askNames(windowTitle(), twoNames(), {});
    if (n.name.isEmpty())
        return;
    // Looked up before append, so a duplicate leaves the table untouched.
    if (ReferenceKeyByName(F_Data->DB, kind_, n.name, n.first)) {
        warn(Msg(64998)); // said, so that the user knows nothing was added
        return;
    }
    db::Table& t = table();
    // The chain stops at the first step that fails, and the cancel below then drops the half-made
    // row. PRENOM is written for correspondents alone.
    const bool ok = t.append() && t.setValue("NOM", n.name) && (!twoNames() || t.setValue("PRENOM", n.first)) &&
                    t.post();
    if (!ok) {
        t.cancel();
        warn(t.lastError());
    }
    Grid->Reload();
}

void TRefEditor::B_ModClick()
{
    db::Table& t = table();
    if (t.isEmpty())
        return;
    const Names old{t.asString("NOM"), twoNames() ? t.asString("PRENOM") : QString()};
    const Names n = askNames(windowTitle(), twoNames(), old);
    // An empty name or unchanged names end here, before the row is put into edit state.
    if (n.name.isEmpty() || (n.name == old.name && n.first == old.first))
        return;
    const int key = t.asInteger(KindInfo(kind_).keyField);
    const std::optional<int> other = ReferenceKeyByName(F_Data->DB, kind_, n.name, n.first);
    // Finding the row itself is no conflict: with key 7 being renamed, a match on 7 goes through
    // and a match on 12 is refused.
    if (other && *other != key) {
        warn(Msg(64998));
        return;
    }
    const bool ok = t.edit() && t.setValue("NOM", n.name) && (!twoNames() || t.setValue("PRENOM", n.first)) &&
                    t.post();
    if (!ok) {
        t.cancel();
        warn(t.lastError());
    }
    Grid->Reload();
}

void TRefEditor::B_DelClick()
{
    db::Table& t = table();
    if (t.isEmpty())
        return;
    // Read before the deletion, for both the question and the wizard.
    const QString name = t.asString("NOM");
    if (!ConfirmedDestructive(Msg(65026) + name + " ?"))
        return;
    const int key = t.asInteger(KindInfo(kind_).keyField);
    WaitCursor wait;
    // Zero allows a direct deletion, a positive count opens the wizard, and a negative one gives a
    // warning and deletes nothing.
    const int count = ReferenceCount(F_Data->DB, kind_, key);
    wait.restore();
    if (count == 0) {
        if (!t.deleteRecord())
            warn(t.lastError());
    } else if (count > 0) {
        TfmChangeRef wizard(this);
        wizard.ShowModal(kind_, key, name);
    } else {
        warn(Msg(64996));
    }
    t.refresh();
    Grid->Reload();
    Grid->setFocus();
}

// Does nothing without a notifier or a data module. The signal carries the kind as an int, by
// which a receiver can tell which lists are concerned.
void TRefEditor::RefreshLists()
{
    if (Notifier && F_Data)
        emit Notifier->referencesChanged(int(kind_));
}

void TRefEditor::keyReleaseEvent(QKeyEvent* event)
{
    switch (event->key()) {
    case Qt::Key_F2: B_NewClick(); break;
    case Qt::Key_F3: B_ModClick(); break;
    case Qt::Key_F4: B_DelClick(); break;
    case Qt::Key_F5: RefreshLists(); break;
    case Qt::Key_F6: Search->setFocus(); break;
    // Returns at once, so that accept() below applies just to the keys handled here and the base
    // class decides on the rest.
    default: QDialog::keyReleaseEvent(event); return;
    }
    event->accept();
}

void TRefEditor::done(int result)
{
    // Any result but Accepted (1) puts the table back on its earlier row. This happens before the
    // refresh, so that listeners find the table already on that row.
    if (result != Accepted)
        before_.Restore();
    RefreshLists();
    QDialog::done(result);
}

TfmPath::TfmPath(QWidget* parent) : TRefEditor(RefKind::Pathology, parent)
{
    setObjectName("fmPath");
    ApplyFormStyle(this);
}

int TfmPath::Execute(QWidget* parent, TNotifier* notifier)
{
    TfmPath editor(parent);
    // Set before the dialog runs, since done reads it while closing.
    editor.Notifier = notifier;
    return RunModal(editor);
}

TfmProf::TfmProf(QWidget* parent) : TRefEditor(RefKind::Profession, parent)
{
    setObjectName("fmProf");
    ApplyFormStyle(this);
}

int TfmProf::Execute(QWidget* parent, TNotifier* notifier)
{
    TfmProf editor(parent);
    editor.Notifier = notifier;
    return RunModal(editor);
}

TfmPres::TfmPres(QWidget* parent) : TRefEditor(RefKind::Correspondent, parent)
{
    setObjectName("fmPres");
    B_Close = new QPushButton("Valider", P_Titre);
    B_Close->setObjectName("B_Close");
    B_Cancel = new QPushButton("Annuler", P_Titre);
    B_Cancel->setObjectName("B_Cancel");
    // Relies on the base constructor having given P_Titre a QHBoxLayout. The bar holds New, Mod, a
    // stretch and Del at 0 to 3, so inserting at 2 and 3 puts the two buttons after Mod and pushes
    // the stretch and Del to the right.
    auto* bar = static_cast<QHBoxLayout*>(P_Titre->layout());
    bar->insertWidget(2, B_Close);
    bar->insertWidget(3, B_Cancel);

    auto* detail = new QFrame(this);
    detail->setObjectName("P_Detail");
    detail->setProperty("Tag", 60);
    auto* form = new QFormLayout(detail);
    binder_ = std::make_unique<TFieldBinder>(table());
    auto edit = [&](const QString& caption, const char* field, QLineEdit*& target) {
        target = new QLineEdit(detail);
        target->setObjectName(QString("T_") + field);
        // A field without a positive size gets 32767, the usual limit of a QLineEdit; a size of 30
        // gives 30.
        target->setMaxLength(table().fieldSize(field) > 0 ? table().fieldSize(field) : 32767);
        binder_->Bind(target, field);
        form->addRow(caption, target);
    };
    edit("Nom", "NOM", T_Nom);
    edit("Prénom", "PRENOM", T_Prenom);
    edit("Identification", "IDENT", T_Ident);
    edit("Adresse", "ADRESSE", T_Adresse);
    edit("Code postal", "CP", T_CP);
    edit("Ville", "VILLE", T_Ville);
    edit("Téléphone", "TEL", T_Tel);
    edit("E-mail", "MAIL", T_Mail);
    layout()->addWidget(detail);
    binder_->Refresh();
    // The details are typed in place: the first key starts editing the row; the names change only
    // through Modifier.
    for (QLineEdit* e : {T_Ident, T_Adresse, T_CP, T_Ville, T_Tel, T_Mail})
        connect(e, &QLineEdit::textEdited, this, [this, e](const QString& text) {
            // Typing while browsing opens the edit. The text is then set again, so that the first
            // keystroke survives whatever opening the edit does to the bound field.
            if (!binder_->Editing() && !table().isEmpty() && binder_->Edit())
                e->setText(text);
        });
    // Brings the widgets in line with the binder's state. During an edit the grid, the search and
    // the row buttons are off, so that they cannot move or change the row; with an empty table the
    // details are read-only, as there is no row to receive them.
    auto lockNames = [this] {
        T_Nom->setEnabled(false);
        T_Prenom->setEnabled(false);
        const bool browsing = !binder_->Editing();
        for (QWidget* w : std::initializer_list<QWidget*>{Grid, B_New, B_Mod, B_Del, Search})
            w->setEnabled(browsing);
        for (QLineEdit* e : {T_Ident, T_Adresse, T_CP, T_Ville, T_Tel, T_Mail}) {
            e->setEnabled(true);
            e->setReadOnly(table().isEmpty());
        }
    };
    connect(binder_.get(), &TFieldBinder::editingChanged, this, lockNames);
    connect(Grid, &TDataGrid::rowChanged, this, [this, lockNames] {
        binder_->Refresh();
        lockNames();
    });
    // Called once by hand, as no signal has yet set the initial state.
    lockNames();
    connect(B_Close, &QPushButton::clicked, this, &TfmPres::B_CloseClick);
    connect(B_Cancel, &QPushButton::clicked, this, &TfmPres::B_CancelClick);
    resize(460, 620);
    ApplyFormStyle(this);
}

// Defined here because the header only declares TFieldBinder, and the unique_ptr needs the full
// type to destroy it.
TfmPres::~TfmPres() = default;

int TfmPres::Execute(QWidget* parent, TNotifier* notifier)
{
    TfmPres editor(parent);
    editor.Notifier = notifier;
    return RunModal(editor);
}

// A refused post keeps the dialog open with the edit pending. Closing with 1, which is Accepted,
// leaves the table on the current row.
void TfmPres::B_CloseClick()
{
    if (binder_->Editing() && !binder_->Post()) {
        warn(binder_->LastError());
        return;
    }
    Grid->Reload();
    done(1);
}

// The edit is cancelled first, or FormCloseQuery would refuse to close. The result 2 is not
// Accepted, so the base class restores the earlier row.
void TfmPres::B_CancelClick()
{
    if (binder_->Editing())
        binder_->Cancel();
    done(2);
}

bool TfmPres::FormCloseQuery()
{
    if (!binder_->Editing())
        return true;
    warn(Msg(64992));
    return false;
}

// Guards the base version, so a refused close neither moves the table nor notifies anyone.
void TfmPres::done(int result)
{
    if (FormCloseQuery())
        TRefEditor::done(result);
}

} // namespace norv::app
