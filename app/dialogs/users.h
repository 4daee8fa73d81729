#pragma once
// The user editor "Utilisateurs", opened after an administrator's login: creates, renames,
// re-passwords and deletes users, and sets the service password. It never shows a password.
// Closing it makes the selected user the current one.
#include "app/dialogs/loginusers.h"

#include <QDate>
#include <QDialog>
#include <functional>
#include <optional>

class QLineEdit;
class QPushButton;
class QTableView;

namespace norv::app {

class TTableModel;

class TfmUser : public QDialog {
    Q_OBJECT
public:
    explicit TfmUser(QWidget* parent = nullptr);

    void B_NewClick();
    void B_ModClick();
    void B_DelClick();
    void B_ServiceClick();
    // The closing steps, without closing (F5).
    void Apply();
    // The key of the selected user (0 when none).
    int CurrentUser() const;

    QTableView* Grid = nullptr;
    QLineEdit* Search = nullptr;
    QPushButton* B_New = nullptr;
    QPushButton* B_Mod = nullptr;
    QPushButton* B_Del = nullptr;
    QPushButton* B_Service = nullptr;
    QPushButton* B_Close = nullptr;
    bool UsersChanged = false;
    std::function<QDate()> Today = [] { return QDate::currentDate(); };

signals:
    // The users changed: lists of practitioners elsewhere are read again.
    void usersChanged();

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void done(int result) override;

private:
    void reload(int key);
    std::optional<UserRow> currentRow() const;
    void warn(const QString& text);
    // After a change of the users: the list again, or why the change was refused.
    void changed(int change, int key);
    void searchChanged(const QString& text);
    // The name and password typed in the shared input box; false when cancelled.
    bool ask(const QString& name, QString& typedName, QString& password);

    TTableModel* model_ = nullptr;
};

} // namespace norv::app
