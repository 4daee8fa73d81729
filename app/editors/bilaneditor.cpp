/*
 * Edits the words of the clinical examination, eleven types with a title and one or two lists. The
 * chosen radio button sets type_, which the lists, lookups and changes then work on. Titles and
 * words share one table and differ by side: 0 for the title, 1 for the left list and 2 for the
 * right. The lists are read by query but changed through F_Data->tBilanParam, so a list is
 * reloaded after a change. Edits are stored at once, and done() announces the types they touched.
 * F_Data must exist before the dialog is built.
 */
#include "app/editors/bilaneditor.h"

#include "app/core/messages.h"
#include "app/core/theme.h"
#include "app/data/datamodule.h"
#include "app/data/references.h"
#include "app/dialogs/confirm.h"
#include "app/dialogs/inputbox.h"
#include "app/editors/editorrun.h"
#include "app/models/tablemodel.h"
#include "app/core/notifier.h"
#include "platform/db/query.h"
#include "platform/db/table.h"
#include "platform/ui/msgbox.h"

#include <QCoreApplication>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QTableView>
#include <QToolButton>
#include <QVBoxLayout>

namespace norv::app {

namespace {
// Callers take an empty result as nothing to do, and the trimming makes a name of spaces count as
// empty.
QString ask(const QString& caption, const QString& text)
{
    std::unique_ptr<TfmInputBox> own;
    TfmInputBox* box = fmInputBox;
    if (!box) {
        own = std::make_unique<TfmInputBox>();
        box = own.get();
    }
    return box->ShowModal(caption, QString(), text, QString(), false).trimmed();
}

QTableView* wordList(const char* name, TTableModel* model, QWidget* parent)
{
    auto* view = new QTableView(parent);
    view->setObjectName(name);
    // A view does not own its model; both models belong to the dialog.
    view->setModel(model);
    view->setSelectionBehavior(QAbstractItemView::SelectRows);
    view->setSelectionMode(QAbstractItemView::SingleSelection);
    view->setEditTriggers(QAbstractItemView::NoEditTriggers);
    view->horizontalHeader()->hide();
    view->verticalHeader()->hide();
    view->horizontalHeader()->setStretchLastSection(true);
    return view;
}
} // namespace

TfmBilan::TfmBilan(QWidget* parent) : QDialog(parent)
{
    setObjectName("fmBilan");
    setWindowTitle("Examen clinique");
    left_ = new TTableModel(this);
    right_ = new TTableModel(this);
    auto* all = new QHBoxLayout(this);

    P_Param = new QFrame(this);
    P_Param->setObjectName("P_Param");
    P_Param->setProperty("Tag", 60);
    auto* radios = new QVBoxLayout(P_Param);
    radios->addWidget(new QLabel("Paramètres", P_Param));
    const QMap<int, QString> names = VocabularyTypeNames(F_Data->DB);
    for (int type = 1; type <= 11; ++type) {
        auto* b = new QRadioButton(names.value(type), P_Param);
        b->setObjectName(QString("RadioButton%1").arg(type));
        b->setProperty("Tag", type);
        connect(b, &QRadioButton::clicked, this, [this, type] { RadioButton1Click(type); });
        RadioButton[type] = b;
        radios->addWidget(b);
    }
    radios->addStretch();
    all->addWidget(P_Param);

    auto* right = new QVBoxLayout;
    auto* Panel1 = new QFrame(this);
    Panel1->setObjectName("Panel1");
    Panel1->setProperty("Tag", 60);
    auto* title = new QHBoxLayout(Panel1);
    eNom = new QLineEdit(Panel1);
    eNom->setObjectName("eNom");
    // The title is display only and is renamed through the button beside it. entryKey() looks the
    // title up by this text, so it must match the stored name.
    eNom->setEnabled(false);
    title->addWidget(eNom, 1);
    // Builds a button that calls the given method with its side, so the same three handlers serve
    // the title and both lists.
    auto tool = [this](QWidget* parent, const QString& caption, const QString& name, int side,
                        void (TfmBilan::*action)(int)) {
        auto* b = new QToolButton(parent);
        b->setText(caption);
        b->setObjectName(name);
        b->setProperty("Tag", side);
        connect(b, &QToolButton::clicked, this, [this, action, side] { (this->*action)(side); });
        return b;
    };
    title->addWidget(tool(Panel1, "Modifier", "B_Modif_Titre", 0, &TfmBilan::B_ModifClick));
    right->addWidget(Panel1);

    auto* lists = new QHBoxLayout;
    auto* leftColumn = new QVBoxLayout;
    lGauche = new QLabel("Gauche", this);
    lGauche->setObjectName("lGauche");
    DG_G = wordList("DG_G", left_, this);
    auto* leftButtons = new QHBoxLayout;
    leftButtons->addWidget(tool(this, "Nouveau", "B_New", 1, &TfmBilan::B_NewClick));
    leftButtons->addWidget(tool(this, "Modifier", "B_Modif", 1, &TfmBilan::B_ModifClick));
    leftButtons->addWidget(tool(this, "Supprimer", "B_Del", 1, &TfmBilan::B_DelClick));
    leftColumn->addWidget(lGauche);
    leftColumn->addWidget(DG_G, 1);
    leftColumn->addLayout(leftButtons);
    lists->addLayout(leftColumn);

    Panel_D = new QFrame(this);
    Panel_D->setObjectName("Panel_D");
    auto* rightColumn = new QVBoxLayout(Panel_D);
    rightColumn->setContentsMargins(0, 0, 0, 0);
    auto* lDroit = new QLabel("Droite", Panel_D);
    lDroit->setObjectName("lDroit");
    DG_D = wordList("DG_D", right_, Panel_D);
    auto* rightButtons = new QHBoxLayout;
    rightButtons->addWidget(tool(Panel_D, "Nouveau", "SpeedButton2", 2, &TfmBilan::B_NewClick));
    rightButtons->addWidget(tool(Panel_D, "Modifier", "SpeedButton1", 2, &TfmBilan::B_ModifClick));
    rightButtons->addWidget(tool(Panel_D, "Supprimer", "SpeedButton3", 2, &TfmBilan::B_DelClick));
    rightColumn->addWidget(lDroit);
    rightColumn->addWidget(DG_D, 1);
    rightColumn->addLayout(rightButtons);
    lists->addWidget(Panel_D);
    right->addLayout(lists, 1);
    all->addLayout(right, 1);

    RadioButton[8]->setChecked(true);
    // Checking a button from code does not emit clicked, so the first load is started by hand.
    RadioButton1Click(8);
    resize(640, 460);
    ApplyFormStyle(this);
}

int TfmBilan::Execute(QWidget* parent, TNotifier* notifier)
{
    TfmBilan editor(parent);
    // Set before the dialog runs because done() reads it; with a null notifier the edits are kept
    // but not announced.
    editor.Notifier = notifier;
    return RunModal(editor);
}

// Selects the first word after loading, so that Modifier and Supprimer have a row to act on. An
// empty list has none, and entryKey() then gives 0.
void TfmBilan::reload(int side)
{
    db::Query words(F_Data->DB);
    OpenVocabulary(words, type_, side);
    (side == 1 ? left_ : right_)->Load(words, {"NOM"}, "PK_PARAM");
    if ((side == 1 ? left_ : right_)->rowCount() > 0)
        list(side)->selectRow(0);
}

void TfmBilan::RadioButton1Click(int type)
{
    if (type < 1 || type > 11)
        return;
    // Must come before the reloads, which query by type_.
    type_ = type;
    RadioButton[type]->setChecked(true);
    // Types 10 and 11 have a single list without sides: the left one stays, without its caption,
    // and the right panel is hidden.
    lGauche->setVisible(type < 10);
    Panel_D->setVisible(type < 10);
    reload(1);
    reload(2);
    eNom->setText(RadioButton[type]->text());
}

// Gives the key of the title or of the current row, with 0 for nothing found. A list without a
// current row reports row -1, which the range check catches.
int TfmBilan::entryKey(int side) const
{
    if (side == 0)
        return VocabularyKey(F_Data->DB, type_, 0, eNom->text()).value_or(0);
    const TTableModel* words = side == 1 ? left_ : right_;
    const int row = list(side)->currentIndex().row();
    return row >= 0 && row < words->rowCount() ? words->Key(row).toInt() : 0;
}

// Key 0 adds a row with its type and side; another key changes the name of that row and leaves
// both as they are. Returns false after telling the user why nothing was stored.
bool TfmBilan::store(int key, int side, const QString& name)
{
    const std::optional<int> same = VocabularyKey(F_Data->DB, type_, side, name);
    // A name held by the row itself is no duplicate: with key 12, a match on 12 passes and a match
    // on 15 is refused.
    if (same && *same != key) {
        ui::messageBox(Msg(64998), QCoreApplication::applicationName(), ui::Buttons::Ok, ui::Icon::Warning);
        return false;
    }
    db::Table& t = F_Data->tBilanParam;
    // The chain stops at the first step that fails, so post() is reached only when the row was
    // opened and its fields were set.
    bool ok = key == 0 ? t.append() && t.setValue("TYPE", type_) && t.setValue("COTE", side)
                       : t.locate("PK_PARAM", key) && t.edit();
    ok = ok && t.setValue("NOM", name) && t.post();
    if (!ok) {
        // A refused row is never posted later.
        t.cancel();
        ui::messageBox(t.lastError(), QCoreApplication::applicationName(), ui::Buttons::Ok, ui::Icon::Error);
    }
    return ok;
}

void TfmBilan::B_NewClick(int side)
{
    // Side 0 is turned away, since a type has one title, which can be renamed but not added.
    if (side != 1 && side != 2)
        return;
    const QString name = ask(eNom->text(), QString());
    if (name.isEmpty() || !store(0, side, name))
        return;
    reload(side);
    changed_[type_] = true;
}

void TfmBilan::B_ModifClick(int side)
{
    const int key = entryKey(side);
    if (key == 0)
        return;
    db::Table& t = F_Data->tBilanParam;
    if (!t.locate("PK_PARAM", key))
        return;
    // The present name comes from the located record and is offered as the starting text.
    const QString name = ask(eNom->text(), t.asString("NOM"));
    if (name.isEmpty() || !store(key, side, name))
        return;
    if (side == 0) {
        // The button's caption and eNom change together: RadioButton1Click() copies the caption
        // into eNom, and a stale one would make the next title lookup miss.
        RadioButton[type_]->setText(name);
        eNom->setText(name);
    } else {
        reload(side);
    }
    changed_[type_] = true;
}

void TfmBilan::B_DelClick(int side)
{
    // A title is given key 0 and so cannot be deleted here. For a word, locate() also puts the
    // table on the record that deleteRecord() removes.
    const int key = side == 0 ? 0 : entryKey(side);
    db::Table& t = F_Data->tBilanParam;
    if (key == 0 || !t.locate("PK_PARAM", key))
        return;
    if (!ConfirmedDestructive(Msg(65026) + t.asString("NOM") + " ?"))
        return;
    if (!t.deleteRecord()) {
        ui::messageBox(t.lastError(), QCoreApplication::applicationName(), ui::Buttons::Ok, ui::Icon::Error);
        return;
    }
    reload(side);
    changed_[type_] = true;
}

// Runs for a cancel too, which is right because the edits are already stored. A type is announced
// once, however many of its words changed.
void TfmBilan::done(int result)
{
    if (Notifier)
        for (int type = 1; type <= 11; ++type)
            if (changed_[type])
                emit Notifier->clinicalSheetEdited(type);
    QDialog::done(result);
}

} // namespace norv::app
