#pragma once
// Aliases and connections. An alias names a folder, as the original's database engine did; the
// folder holds one SQLite file with one table per original table file. Aliases are kept in
// "aliases.ini" in the program folder. Each alias has one named Qt connection shared by the whole
// process.
#include <QSqlDatabase>
#include <QSqlError>
#include <QString>
#include <QStringList>
#include <functional>

namespace norv::db {

constexpr const char* kDatabaseFile = "norv.sqlite";

// Whether a text can be an alias: a name, not a path (no "/" and no "..").
bool isAliasName(const QString& alias);

class Aliases {
public:
    // The aliases file: `dir`/aliases.ini, by default the program folder.
    explicit Aliases(QString dir = {});
    bool exists(const QString& alias) const;
    // The folder of an alias; empty when the alias does not exist.
    QString path(const QString& alias) const;
    bool add(const QString& alias, const QString& folder);
    bool remove(const QString& alias);
    QStringList names() const;

private:
    QString file_;
};

// The shared connection of an alias, opened on first use (folder created when missing). An invalid
// QSqlDatabase when the alias is unknown or the file cannot be opened.
QSqlDatabase connection(const QString& alias);
// The shared connection of a folder (the original could also name a folder instead of an alias).
QSqlDatabase connectionForFolder(const QString& folder);
// Closes and forgets the connection of an alias or folder.
void closeConnection(const QString& aliasOrFolder);
// A database name is a folder when it holds a '/', else an alias.
QSqlDatabase open(const QString& databaseName);

// Table presence (stored or scratch), names compared without regard to case and without a ".db"
// extension.
bool tableExists(const QSqlDatabase& db, const QString& table);
// "Data.DB" -> "Data"
QString tableName(const QString& fileName);
// A name as an SQL identifier, whatever it holds.
QString quoted(const QString& name);

// One transaction; rolled back unless committed.
class Transaction {
public:
    explicit Transaction(QSqlDatabase db);
    ~Transaction();
    Transaction(const Transaction&) = delete;
    Transaction& operator=(const Transaction&) = delete;
    bool ok() const { return active_; }
    bool commit();

private:
    QSqlDatabase db_;
    bool active_ = false;
};

// A unit of work that nests: the outermost one is a transaction of its own (or lives inside an
// open Transaction), inner ones roll back alone. Rolled back unless released.
class Savepoint {
public:
    explicit Savepoint(QSqlDatabase db);
    ~Savepoint();
    Savepoint(const Savepoint&) = delete;
    Savepoint& operator=(const Savepoint&) = delete;
    bool ok() const { return active_; }
    bool release();

private:
    QSqlDatabase db_;
    QString name_;
    bool active_ = false;
    bool ownsTransaction_ = false;
};

// True while the connection is inside a transaction (its own or an outer one).
bool inTransaction(const QSqlDatabase& db);
// Makes a stored table's rows scratch on this connection (rows rebuilt from records, never
// records themselves): a private in-memory table of the same definition, which the connection's
// statements find before the stored one, takes its place; its writes never wait for the disk nor
// pass through the log, and a crash of any kind loses only them. The stored table's rows are let go.
// Tables with indexes are refused. Doing it again changes nothing.
bool keepScratch(const QSqlDatabase& db, const QString& table, QString* error = nullptr);

// The database was locked by another connection, past the busy wait.
bool isBusy(const QSqlError& error);

// Runs `action` once the work in progress on the connection is committed (at once when none is in
// progress); drops it when that work is rolled back. For effects outside the database, such as
// deleting files that rows named, which must not happen for rows that come back.
void afterCommit(const QSqlDatabase& db, std::function<void()> action);

// Writes a consistent copy of the open database into `file` (replaced when it exists), while
// other users of the connection may go on. The copy is written beside `file` and renamed over
// it, so a failed or interrupted backup leaves the old copy whole. False with the reason.
// `beforeReplace` runs once the new copy is whole, just before the replacement; false stops there.
bool backupTo(const QSqlDatabase& db, const QString& file, QString* error = nullptr,
              const std::function<bool()>& beforeReplace = {});

} // namespace norv::db
