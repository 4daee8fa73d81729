#pragma once
// The practice's users (the Users table): found by name as a bound value, created, changed and
// deleted by the user editor's rules, and their passwords stored as hashes. The service password is
// a hash in the program settings that only the user editor (an administrator) sets.
#include <QDate>
#include <QString>
#include <optional>

namespace norv::db {
class Table;
}

namespace norv::app {

inline const QString kAdminName = QStringLiteral("ADMIN");

struct UserRow {
    int key = 0;
    QString name;
    QString password; // as stored: a hash, the older scrambled form, or empty (none yet)
    QDate expire;
};

// End of validity of an account created or changed today: 1 January 2050, or 90 days for brand 1
// (ADMIN always keeps 2050).
QDate UserExpiry(const QDate& today, const QString& name);

class TUsers {
public:
    // Works on the data module's users table (opened), with SQL on its database.
    explicit TUsers(db::Table& table);

    std::optional<UserRow> Find(const QString& name) const; // the name in capitals
    std::optional<UserRow> FindKey(int key) const;
    bool Empty() const;
    // Stores the hash of a password for a user.
    bool SetPassword(int key, const QString& plain);

    enum class Change { Done, Nothing, Duplicate, Admin, InUse, Failed };
    // A blank name does nothing; a name in use is a duplicate. The password must not be blank.
    Change Create(const QString& name, const QString& password, const QDate& today, int* key = nullptr);
    // A blank password keeps the old one; nothing changes when neither name nor password does.
    Change Modify(int key, const QString& name, const QString& password, const QDate& today);
    // Refused for ADMIN and for a user that patients, examinations or measurements refer to.
    Change Delete(int key);
    // The patients, examinations and measurements that refer to a user.
    int References(int key) const;

private:
    db::Table& table_;
};

// The service password: set by an administrator, checked like a user's password.
bool ServicePasswordSet();
bool SetServicePassword(const QString& plain);
bool CheckServicePassword(const QString& typed);

} // namespace norv::app
