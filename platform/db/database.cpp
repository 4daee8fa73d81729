#include "database.h"

#include "platform/ini/inifile.h"
#include "platform/os/paths.h"

#include <QDir>
#include <QFile>
#include <QHash>
#include <QFileInfo>
#include <QSqlDriver>
#include <QSqlError>
#include <QSqlQuery>
#include <QRegularExpression>
#include <sqlite3.h>

#include <algorithm>
#include <filesystem>
#include <mutex>
#include <vector>

namespace norv::db {

bool isAliasName(const QString& alias) { return !alias.contains('/') && !alias.contains(QStringLiteral("..")); }

Aliases::Aliases(QString dir) : file_(os::join(dir.isEmpty() ? os::appDir() : dir, "aliases.ini")) {}

bool Aliases::exists(const QString& alias) const { return IniFile(file_).valueExists("Aliases", alias); }

QString Aliases::path(const QString& alias) const { return IniFile(file_).readString("Aliases", alias); }

bool Aliases::add(const QString& alias, const QString& folder)
{
    return IniFile(file_).writeString("Aliases", alias, QDir::cleanPath(folder));
}

bool Aliases::remove(const QString& alias) { return IniFile(file_).deleteKey("Aliases", alias); }

QStringList Aliases::names() const { return IniFile(file_).keys("Aliases"); }

namespace {
QString connectionName(const QString& folder) { return "norv:" + QDir::cleanPath(folder); }
} // namespace

QSqlDatabase connectionForFolder(const QString& folderIn)
{
    const QString folder = QDir::cleanPath(QDir(folderIn).absolutePath());
    const QString name = connectionName(folder);
    if (QSqlDatabase::contains(name)) {
        QSqlDatabase db = QSqlDatabase::database(name, false);
        if (db.isOpen() || db.open())
            return db;
        return QSqlDatabase();
    }
    if (!QDir().mkpath(folder))
        return QSqlDatabase();
    QSqlDatabase db = QSqlDatabase::addDatabase("QSQLITE", name);
    db.setDatabaseName(os::join(folder, kDatabaseFile));
    if (!db.open()) {
        QSqlDatabase::removeDatabase(name);
        return QSqlDatabase();
    }
    QSqlQuery q(db);
    // A crash or power cut in the middle of a save leaves the old state or the new one.
    q.exec("PRAGMA journal_mode=WAL");
    q.exec("PRAGMA synchronous=FULL");
    q.exec("PRAGMA busy_timeout=5000");
    // Recordings are megabyte blobs: read through the mapped file, not one system call per page.
    q.exec("PRAGMA mmap_size=268435456");
    // Pages still in the write-ahead log are read one system call each, on every reload of a
    // recording that compares its scratch rows: up to 32 MiB of them stay in memory instead.
    q.exec("PRAGMA cache_size=-32768");
    return db;
}

QSqlDatabase connection(const QString& alias)
{
    const QString folder = Aliases().path(alias);
    if (folder.isEmpty())
        return QSqlDatabase();
    return connectionForFolder(folder);
}

QSqlDatabase open(const QString& databaseName)
{
    return databaseName.contains('/') ? connectionForFolder(databaseName) : connection(databaseName);
}

void closeConnection(const QString& aliasOrFolder)
{
    QString folder = aliasOrFolder.contains('/') ? aliasOrFolder : Aliases().path(aliasOrFolder);
    if (folder.isEmpty())
        return;
    const QString name = connectionName(QDir(folder).absolutePath());
    if (!QSqlDatabase::contains(name))
        return;
    {
        QSqlDatabase db = QSqlDatabase::database(name, false);
        db.close();
    }
    QSqlDatabase::removeDatabase(name);
}

QString tableName(const QString& fileName)
{
    QString n = fileName;
    if (n.endsWith(".db", Qt::CaseInsensitive))
        n.chop(3);
    return n;
}

QString quoted(const QString& name) { return '"' + QString(name).replace('"', "\"\"") + '"'; }

bool tableExists(const QSqlDatabase& db, const QString& table)
{
    if (!db.isOpen())
        return false;
    QSqlQuery q(db);
    q.prepare("SELECT 1 FROM sqlite_temp_master WHERE type='table' AND lower(name)=lower(?) UNION ALL "
              "SELECT 1 FROM sqlite_master WHERE type='table' AND lower(name)=lower(?)");
    q.addBindValue(tableName(table));
    q.addBindValue(tableName(table));
    return q.exec() && q.next();
}

namespace {
// Work in progress per connection: how deep the nesting is, and the actions waiting for the
// outermost commit, each with the level that queued it.
struct Work {
    int depth = 0;
    std::vector<std::pair<int, std::function<void()>>> pending;
};

std::mutex gWorkMutex;
QHash<QString, Work>& works()
{
    static QHash<QString, Work> w;
    return w;
}

int enterWork(const QString& connection)
{
    std::lock_guard lock(gWorkMutex);
    return ++works()[connection].depth;
}

void leaveWork(const QString& connection, bool committed)
{
    std::vector<std::function<void()>> run;
    {
        std::lock_guard lock(gWorkMutex);
        Work& w = works()[connection];
        const int level = w.depth--;
        auto& p = w.pending;
        if (!committed) {
            p.erase(std::remove_if(p.begin(), p.end(), [&](const auto& e) { return e.first >= level; }), p.end());
        } else {
            for (auto& e : p)
                if (e.first == level)
                    e.first = level - 1;
            if (w.depth == 0) {
                for (auto& e : p)
                    run.push_back(std::move(e.second));
                p.clear();
            }
        }
        if (w.depth == 0)
            works().remove(connection);
    }
    for (auto& action : run)
        action();
}
} // namespace

bool inTransaction(const QSqlDatabase& db)
{
    const QVariant handle = db.isOpen() ? db.driver()->handle() : QVariant();
    if (!handle.isValid() || qstrcmp(handle.typeName(), "sqlite3*") != 0)
        return false;
    sqlite3* h = *static_cast<sqlite3* const*>(handle.constData());
    return h && sqlite3_get_autocommit(h) == 0;
}

bool keepScratch(const QSqlDatabase& db, const QString& tableIn, QString* error)
{
    auto fail = [&](const QString& why) {
        if (error)
            *error = why;
        return false;
    };
    if (!db.isOpen())
        return fail("Base de données fermée");
    const QString table = tableName(tableIn);
    QSqlQuery q(db);
    q.prepare("SELECT 1 FROM sqlite_temp_master WHERE type='table' AND lower(name)=lower(?)");
    q.addBindValue(table);
    if (q.exec() && q.next())
        return true;
    q.prepare("SELECT name, sql FROM sqlite_master WHERE type='table' AND lower(name)=lower(?)");
    q.addBindValue(table);
    if (!q.exec() || !q.next())
        return fail(QString("Table introuvable : %1").arg(table));
    const QString stored = q.value(0).toString();
    QString definition = q.value(1).toString();
    q.prepare("SELECT 1 FROM sqlite_master WHERE type='index' AND sql IS NOT NULL AND tbl_name=?");
    q.addBindValue(stored);
    if (!q.exec() || q.next())
        return fail(QString("Table indexée : %1").arg(table));
    // The private table is the stored one's own definition, read from the database's schema.
    static const QRegularExpression create("^\\s*CREATE\\s+TABLE\\s", QRegularExpression::CaseInsensitiveOption);
    if (!create.match(definition).hasMatch())
        return fail(QString("Définition inattendue : %1").arg(table));
    definition.replace(create, "CREATE TEMP TABLE ");
    // Temporary tables in memory, in large pages, with no rollback journal: the settings only take
    // while the connection has no temporary table yet, which the check above made sure of.
    if (!q.exec("PRAGMA temp_store=MEMORY") || !q.exec("PRAGMA temp.page_size=65536") ||
        !q.exec("PRAGMA temp.journal_mode=OFF") || !q.exec(definition))
        return fail(q.lastError().text());
    q.exec("SELECT EXISTS (SELECT 1 FROM main." + quoted(stored) + ")");
    if (q.next() && q.value(0).toBool() && !q.exec("DELETE FROM main." + quoted(stored)))
        return fail(q.lastError().text());
    return true;
}

bool isBusy(const QSqlError& error)
{
    bool ok = false;
    // SQLITE_BUSY with its extended codes (busy snapshot, recovery, timeout).
    const int code = error.nativeErrorCode().toInt(&ok);
    return ok && (code & 0xff) == SQLITE_BUSY;
}

namespace {
// Another program on the same data folder may be writing: the write lock is taken at the start,
// waiting for it, rather than at the first write, where a changed snapshot fails at once.
bool beginImmediate(const QSqlDatabase& db)
{
    QSqlQuery q(db);
    return q.exec("BEGIN IMMEDIATE");
}
} // namespace

Transaction::Transaction(QSqlDatabase db) : db_(std::move(db))
{
    active_ = db_.isOpen() && beginImmediate(db_);
    if (active_)
        enterWork(db_.connectionName());
}

Transaction::~Transaction()
{
    if (active_) {
        db_.rollback();
        leaveWork(db_.connectionName(), false);
    }
}

bool Transaction::commit()
{
    if (!active_)
        return false;
    active_ = false;
    const bool ok = db_.commit();
    if (!ok)
        db_.rollback();
    leaveWork(db_.connectionName(), ok);
    return ok;
}

Savepoint::Savepoint(QSqlDatabase db) : db_(std::move(db))
{
    if (!db_.isOpen())
        return;
    int level = 0;
    {
        std::lock_guard lock(gWorkMutex);
        level = works().value(db_.connectionName()).depth + 1;
    }
    name_ = QString("norv_sp%1").arg(level);
    ownsTransaction_ = !inTransaction(db_);
    if (ownsTransaction_ && !beginImmediate(db_))
        return;
    QSqlQuery q(db_);
    active_ = q.exec("SAVEPOINT " + name_);
    if (active_)
        enterWork(db_.connectionName());
    else if (ownsTransaction_)
        q.exec("ROLLBACK");
}

Savepoint::~Savepoint()
{
    if (!active_)
        return;
    QSqlQuery q(db_);
    q.exec("ROLLBACK TO SAVEPOINT " + name_);
    q.exec("RELEASE SAVEPOINT " + name_);
    if (ownsTransaction_)
        q.exec("ROLLBACK");
    leaveWork(db_.connectionName(), false);
}

bool Savepoint::release()
{
    if (!active_)
        return false;
    QSqlQuery q(db_);
    if (!q.exec("RELEASE SAVEPOINT " + name_))
        return false; // still active: the destructor rolls it back
    if (ownsTransaction_ && !q.exec("COMMIT")) {
        q.exec("ROLLBACK");
        active_ = false;
        leaveWork(db_.connectionName(), false);
        return false;
    }
    active_ = false;
    leaveWork(db_.connectionName(), true);
    return true;
}

void afterCommit(const QSqlDatabase& db, std::function<void()> action)
{
    if (!action)
        return;
    {
        std::lock_guard lock(gWorkMutex);
        auto it = works().find(db.connectionName());
        if (it != works().end() && it->depth > 0) {
            it->pending.emplace_back(it->depth, std::move(action));
            return;
        }
    }
    action();
}

bool backupTo(const QSqlDatabase& db, const QString& file, QString* error, const std::function<bool()>& beforeReplace)
{
    auto fail = [&](const QString& e) {
        if (error)
            *error = e;
        return false;
    };
    if (!db.isOpen())
        return fail(QString("Base de données fermée"));
    const QString partial = file + ".partial";
    QFile::remove(partial);
    QSqlQuery q(db);
    q.prepare("VACUUM INTO ?");
    q.addBindValue(partial);
    if (!q.exec()) {
        QFile::remove(partial);
        return fail(q.lastError().text());
    }
    if (beforeReplace && !beforeReplace()) {
        QFile::remove(partial);
        return fail(QString("Copie interrompue avant de remplacer %1").arg(file));
    }
    // Renamed over the old copy in one step: a kill at any moment leaves one whole copy in place.
    std::error_code renamed;
    std::filesystem::rename(std::filesystem::path(partial.toStdU16String()),
                            std::filesystem::path(file.toStdU16String()), renamed);
    if (renamed) {
        QFile::remove(partial);
        return fail(QString("Impossible d'écrire %1 : %2").arg(file, QString::fromStdString(renamed.message())));
    }
    return true;
}

} // namespace norv::db
