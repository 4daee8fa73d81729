/*
 * Lists the users in a grid and runs the changes asked for by button or function key. A change
 * goes through TUsers on the shared F_Data->tUser, and its outcome comes back to changed(), which
 * either reloads the grid or tells why nothing was done. The grid selection and the table's cursor
 * are two separate positions, and reload() and the search move them together. Apply() hands the
 * selection to the options dialog and announces edits, both on F5 and when the dialog closes.
 */
#include "app/dialogs/users.h"

#include "app/core/messages.h"
#include "app/core/theme.h"
#include "app/data/datamodule.h"
#include "app/dialogs/confirm.h"
#include "app/dialogs/inputbox.h"
#include "app/dialogs/loginusers.h"
#include "app/dialogs/options.h"
#include "app/models/tablemodel.h"
#include "app/widgets/waitcursor.h"
#include "platform/ui/msgbox.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QInputDialog>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>
#include <memory>

namespace norv::app {

namespace {
const QString kBlankText = QStringLiteral("Le mot de passe ne peut pas être vide.");
const QString kServiceCaption = QStringLiteral("Mot de passe de service");

QPushButton* button(QWidget* parent, const char* name, const QString& caption, const QString& hint)
{
    auto* b = new QPushButton(caption, parent);
    b->setObjectName(name);
    b->setToolTip(hint);
    return b;
}
} // namespace

TfmUser::TfmUser(QWidget* parent) : QDialog(parent)
{
    setObjectName("fmUser");
    setWindowTitle("Utilisateurs");
    auto* layout = new QVBoxLayout(this);
    auto* searchRow = new QHBoxLayout;
    auto* lSearch = new QLabel("Rechercher", this);
    lSearch->setObjectName("lSearch");
    Search = new QLineEdit(this);
    Search->setObjectName("Search");
    searchRow->addWidget(lSearch);
    searchRow->addWidget(Search);
    layout->addLayout(searchRow);
    Grid = new QTableView(this);
    Grid->setObjectName("Grid");
    Grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    Grid->setSelectionMode(QAbstractItemView::SingleSelection);
    Grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    Grid->verticalHeader()->hide();
    Grid->horizontalHeader()->setStretchLastSection(true);
    model_ = new TTableModel(this);
    Grid->setModel(model_);
    layout->addWidget(Grid);
    auto* buttons = new QHBoxLayout;
    B_New = button(this, "B_New", "Nouveau", "Nouvel utilisateur (F2)");
    B_Mod = button(this, "B_Mod", "Modifier", "Modifier l'utilisateur (F3)");
    B_Del = button(this, "B_Del", "Supprimer", "Supprimer l'utilisateur (F4)");
    // Push buttons in a QDialog are auto-default, so Enter presses the one with the focus. Turning
    // it off here keeps Enter from starting a deletion.
    B_Del->setAutoDefault(false);
    B_Service = button(this, "B_Service", kServiceCaption, kServiceCaption);
    B_Close = button(this, "B_Close", "Fermer", "Fermer");
    for (QPushButton* b : {B_New, B_Mod, B_Del, B_Service, B_Close})
        buttons->addWidget(b);
    layout->addLayout(buttons);
    connect(B_New, &QPushButton::clicked, this, &TfmUser::B_NewClick);
    connect(B_Mod, &QPushButton::clicked, this, &TfmUser::B_ModClick);
    connect(B_Del, &QPushButton::clicked, this, &TfmUser::B_DelClick);
    connect(B_Service, &QPushButton::clicked, this, &TfmUser::B_ServiceClick);
    connect(B_Close, &QPushButton::clicked, this, &QDialog::accept);
    connect(Search, &QLineEdit::textEdited, this, &TfmUser::searchChanged);
    ApplyFormStyle(this);
    // The index is set before the first load. An empty table has no current record to read, so key
    // 0 stands for no user.
    if (F_Data) {
        F_Data->tUser.setIndexName("Utilisateur existant");
        reload(F_Data->tUser.isEmpty() ? 0 : F_Data->tUser.asInteger("PK_USE"));
    }
}

// Refills the grid and then selects the row of this key. A key without a row leaves both the
// selection and the cursor where the load left them.
void TfmUser::reload(int key)
{
    db::Table& users = F_Data->tUser;
    model_->Load(users, {"NOM", "EXPIRE_DATE"});
    model_->SetCaptions({"Nom", "Validité"});
    const int row = model_->RowOfKey(key);
    if (row >= 0) {
        Grid->selectRow(row);
        // Brings the table's cursor to the selected user, as code that reads PK_USE straight from
        // the table depends on it.
        users.locate("PK_USE", key);
    }
}

int TfmUser::CurrentUser() const
{
    const QModelIndexList rows = Grid->selectionModel() ? Grid->selectionModel()->selectedRows() : QModelIndexList{};
    return rows.isEmpty() ? 0 : model_->Key(rows.first().row()).toInt();
}

// Borrows the shared input box when there is one, otherwise a temporary one that lives for this
// call. An empty name counts as a cancel, whatever was typed as password.
bool TfmUser::ask(const QString& name, QString& typedName, QString& password)
{
    std::unique_ptr<TfmInputBox> own;
    TfmInputBox* box = fmInputBox;
    if (!box) {
        own = std::make_unique<TfmInputBox>(this);
        box = own.get();
    }
    // The password field starts empty: a password is never shown, and a blank one keeps the old.
    typedName = box->ShowModal(Msg(64993), Msg(64995), name, QString(), true);
    // The password stays in the box's second field after it closes. It is read first and then
    // cleared, so a shared box does not carry it into its next use.
    password = box->ed2emeChamp->text();
    box->ed2emeChamp->clear();
    return !typedName.isEmpty();
}

std::optional<UserRow> TfmUser::currentRow() const
{
    const int key = CurrentUser();
    return F_Data && key > 0 ? TUsers(F_Data->tUser).FindKey(key) : std::nullopt;
}

void TfmUser::warn(const QString& text) { ui::messageBox(text, windowTitle(), ui::Buttons::Ok, ui::Icon::Warning); }

// The key matters for Done alone: a refusal shows its message and leaves the grid as it is.
// Results without a case of their own pass silently.
void TfmUser::changed(int change, int key)
{
    switch (TUsers::Change(change)) {
    case TUsers::Change::Done:
        UsersChanged = true;
        reload(key);
        break;
    case TUsers::Change::Duplicate: warn(Msg(64998)); break;
    case TUsers::Change::Admin: warn(Msg(64997)); break;
    case TUsers::Change::InUse: warn(Msg(64996)); break;
    default: break;
    }
}

void TfmUser::B_NewClick()
{
    QString name, password;
    if (!F_Data || !ask(QString(), name, password))
        return;
    // A new user has no old password to keep, so a blank one is refused here, unlike in
    // B_ModClick.
    if (password.isEmpty())
        return warn(kBlankText);
    int key = 0;
    changed(int(TUsers(F_Data->tUser).Create(name, password, Today(), &key)), key);
}

// The record is found by key, so the name itself may change. Afterwards the related tables are
// refreshed only in Browse state, which leaves a record being edited alone.
void TfmUser::B_ModClick()
{
    const auto row = currentRow();
    QString name, password;
    if (!row || !ask(row->name, name, password))
        return;
    const TUsers::Change change = TUsers(F_Data->tUser).Modify(row->key, name, password, Today());
    // The current patient, examination and measurement show their author again.
    if (change == TUsers::Change::Done)
        for (db::Table* t : {&F_Data->tPat, &F_Data->tExa, &F_Data->tMes})
            if (t->isOpen() && !t->isEmpty() && t->state() == db::Table::State::Browse)
                t->refresh();
    changed(int(change), row->key);
}

void TfmUser::B_DelClick()
{
    const auto row = currentRow();
    if (!row)
        return;
    // The administrator is turned down before the confirmation, so no question is asked that could
    // not be followed.
    if (row->name == kAdminName)
        return warn(Msg(64997));
    if (!ConfirmedDestructive(Msg(65026) + row->name + " ?"))
        return;
    TUsers::Change change;
    {
        // The inner block ends the wait cursor before changed(), which may open a warning box.
        WaitCursor wait;
        change = TUsers(F_Data->tUser).Delete(row->key);
    }
    // After a deletion the table stands on another record or is empty; that record's key, or 0,
    // becomes the new selection.
    changed(int(change), F_Data->tUser.isEmpty() ? 0 : F_Data->tUser.asInteger("PK_USE"));
    Grid->setFocus();
}

void TfmUser::B_ServiceClick()
{
    QString typed;
    bool ok = false;
    if (ui::hasScreen())
        typed = QInputDialog::getText(this, kServiceCaption, Msg(64995), QLineEdit::Password, QString(), &ok);
    else
        ok = ui::inputQuery(kServiceCaption, Msg(64995), typed);
    // A cancel leaves quietly, while OK on an empty field gets the warning below.
    if (!ok)
        return;
    if (typed.isEmpty())
        warn(kBlankText);
    else
        SetServicePassword(typed);
}

// Replacing the text with its upper-case form does not call this again, because textEdited is not
// emitted by setText. The cursor position is put back since setText moves it to the end.
void TfmUser::searchChanged(const QString& text)
{
    const QString wanted = text.toUpper();
    if (wanted != text) {
        const int pos = Search->cursorPosition();
        Search->setText(wanted);
        Search->setCursorPosition(pos);
    }
    // The nearest name in the table's order.
    for (int row = 0; row < model_->rowCount(); ++row) {
        // With rows BB, DD and MM, typing "C" selects DD, and an emptied field selects BB. Typing
        // "Z" finds nothing and keeps the previous selection.
        if (model_->Value(row, "NOM").toString() >= wanted) {
            Grid->selectRow(row);
            F_Data->tUser.locate("PK_USE", model_->Key(row));
            return;
        }
    }
}

// Without an options dialog or a selected user, the user number held there stays unchanged.
void TfmUser::Apply()
{
    if (fmOptions && CurrentUser() > 0)
        fmOptions->edUser->setText(QString::number(CurrentUser()));
    if (UsersChanged)
        emit usersChanged();
}

void TfmUser::keyPressEvent(QKeyEvent* event)
{
    switch (event->key()) {
    case Qt::Key_F2: B_NewClick(); return;
    case Qt::Key_F3: B_ModClick(); return;
    case Qt::Key_F4: B_DelClick(); return;
    case Qt::Key_F5: Apply(); return;
    case Qt::Key_F6: Search->setFocus(); return;
    default: QDialog::keyPressEvent(event);
    }
}

// Accepting, rejecting and closing the window all end here, so leaving with Escape applies the
// selection too.
void TfmUser::done(int result)
{
    Apply();
    QDialog::done(result);
}

} // namespace norv::app
