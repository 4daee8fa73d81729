/*
 * Keeps the accounts in the Users table and the service password in the settings file. Lookups and
 * password writes go through SQL with bound values, while the other changes go through the shared
 * table object, so that its current row follows them. Create, Modify and Delete test their rules
 * first and touch the table only when all of them hold. Names are compared and stored trimmed and
 * in capitals.
 */
#include "app/dialogs/loginusers.h"

#include "app/core/define.h"
#include "app/dialogs/loginpassword.h"
#include "platform/db/query.h"
#include "platform/db/table.h"
#include "platform/ini/inifile.h"

namespace norv::app {

namespace {
constexpr const char* kServiceSection = "Main";
constexpr const char* kServiceKey = "ServicePassword";

std::optional<UserRow> rowOf(db::Query& q)
{
    if (!q.open() || q.isEmpty())
        return std::nullopt;
    UserRow row;
    row.key = q.asInteger("PK_USE");
    row.name = q.asString("NOM");
    row.password = q.asString("PASS_WD");
    // Only the date part is parsed: "2025-03-14 00:00:00" gives 14 March 2025. An empty or
    // unreadable value gives an invalid date, which the login check does not treat as expired.
    row.expire = QDate::fromString(q.asString("EXPIRE_DATE").left(10), Qt::ISODate);
    q.close();
    return row;
}

int count(const QString& database, const QString& sql, const QVariantList& params)
{
    db::Query q(database, sql);
    q.setParams(params);
    if (!q.open() || q.isEmpty())
        return 0;
    return q.value(0).toInt();
}
} // namespace

// The name must already be in capitals to be recognised as ADMIN. For an expiring account, 1
// January 2025 gives 1 April 2025.
QDate UserExpiry(const QDate& today, const QString& name)
{
    if (BrandId == kBrandExpiringUsers && name != kAdminName)
        return today.addDays(90);
    return QDate(2050, 1, 1);
}

TUsers::TUsers(db::Table& table) : table_(table) {}

std::optional<UserRow> TUsers::Find(const QString& name) const
{
    db::Query q(table_.databaseName(), "select PK_USE, NOM, PASS_WD, EXPIRE_DATE from Users where NOM = ?");
    q.setParams({name.toUpper()});
    return rowOf(q);
}

std::optional<UserRow> TUsers::FindKey(int key) const
{
    db::Query q(table_.databaseName(), "select PK_USE, NOM, PASS_WD, EXPIRE_DATE from Users where PK_USE = ?");
    q.setParams({key});
    return rowOf(q);
}

bool TUsers::Empty() const { return count(table_.databaseName(), "select count(*) from Users", {}) == 0; }

bool TUsers::SetPassword(int key, const QString& plain)
{
    // Hashing comes before the update, so a failed hash leaves the stored password as it was.
    const QString hash = HashPassword(plain);
    if (hash.isEmpty())
        return false;
    // Straight to the column: a hash is longer than the field the older tables declare.
    db::Query q(table_.databaseName(), "update Users set PASS_WD = ? where PK_USE = ?");
    q.setParams({hash, key});
    if (!q.exec())
        return false;
    // The update went round the table object, which must read its rows again to show it.
    table_.refresh();
    return true;
}

TUsers::Change TUsers::Create(const QString& typedName, const QString& password, const QDate& today, int* key)
{
    const QString name = typedName.trimmed().toUpper();
    if (name.isEmpty() || password.isEmpty())
        return Change::Nothing;
    if (Find(name))
        return Change::Duplicate;
    // The tests stop at the first failure, and cancel then drops the half-filled new row.
    if (!table_.append() || !table_.setValue("NOM", name) || !table_.setValue("EXPIRE_DATE", UserExpiry(today, name)) ||
        !table_.post()) {
        table_.cancel();
        return Change::Failed;
    }
    // The key is not set here but read back by name, which the duplicate test above has shown to
    // be unused before.
    const auto row = Find(name);
    if (!row || !SetPassword(row->key, password))
        return Change::Failed;
    table_.locate("PK_USE", row->key);
    // The caller's key is written only when the whole creation succeeded.
    if (key)
        *key = row->key;
    return Change::Done;
}

TUsers::Change TUsers::Modify(int key, const QString& typedName, const QString& password, const QDate& today)
{
    const auto current = FindKey(key);
    if (!current)
        return Change::Failed;
    // ADMIN keeps its name whatever was typed, because the first login and the refusal to delete
    // both rely on it.
    const QString name = current->name == kAdminName ? kAdminName : typedName.trimmed().toUpper();
    // For DUPONT, typing " dupont " with a blank password changes nothing, so the expiry date is
    // not renewed either.
    if (name.isEmpty() || (name == current->name && password.isEmpty()))
        return Change::Nothing;
    // Finding the user's own row is no duplicate; this is the case when only the password changes.
    if (const auto other = Find(name); other && other->key != key)
        return Change::Duplicate;
    // A change of name or password also starts a new validity period from today.
    if (!table_.locate("PK_USE", key) || !table_.edit() || !table_.setValue("NOM", name) ||
        !table_.setValue("EXPIRE_DATE", UserExpiry(today, name)) || !table_.post()) {
        table_.cancel();
        return Change::Failed;
    }
    if (!password.isEmpty() && !SetPassword(key, password))
        return Change::Failed;
    // SetPassword refreshes the table, so the changed user is made current again.
    table_.locate("PK_USE", key);
    return Change::Done;
}

TUsers::Change TUsers::Delete(int key)
{
    const auto current = FindKey(key);
    if (!current)
        return Change::Failed;
    if (current->name == kAdminName)
        return Change::Admin;
    if (References(key) > 0)
        return Change::InUse;
    if (!table_.locate("PK_USE", key) || !table_.deleteRecord())
        return Change::Failed;
    return Change::Done;
}

// Rows are summed over three tables, so one patient with two examinations and three measurements
// counts as 6; Delete needs only to know whether the sum is above zero.
int TUsers::References(int key) const
{
    const QString db = table_.databaseName();
    return count(db, "select count(*) from Patient where FK_USE = ?", {key}) +
           count(db, "select count(*) from Examen where FK_USE = ?", {key}) +
           count(db, "select count(*) from Mesure where FK_USE = ?", {key});
}

// A setting holding anything but a hash counts as not set.
bool ServicePasswordSet()
{
    return IsPasswordHash(IniFile(SettingsPath()).readString(kServiceSection, kServiceKey));
}

bool SetServicePassword(const QString& plain)
{
    const QString hash = HashPassword(plain);
    // The setting is written only for a non-blank password with a usable hash, so a failure keeps
    // the previous one.
    return !plain.isEmpty() && !hash.isEmpty() &&
           IniFile(SettingsPath()).writeString(kServiceSection, kServiceKey, hash);
}

bool CheckServicePassword(const QString& typed)
{
    const QString stored = IniFile(SettingsPath()).readString(kServiceSection, kServiceKey);
    // Unlike a user's password, the scrambled form is not accepted here, and an unset password
    // matches nothing.
    return IsPasswordHash(stored) && CheckPassword(stored, typed) == PasswordMatch::Yes;
}

} // namespace norv::app
