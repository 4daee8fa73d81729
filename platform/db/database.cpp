#include "database.h"

#include "platform/ini/inifile.h"
#include "platform/os/paths.h"

#include <QDir>
#include <QFileInfo>
#include <QSqlError>
#include <QSqlQuery>

namespace norv::db {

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

bool tableExists(const QSqlDatabase& db, const QString& table)
{
    if (!db.isOpen())
        return false;
    QSqlQuery q(db);
    q.prepare("SELECT 1 FROM sqlite_master WHERE type='table' AND lower(name)=lower(?)");
    q.addBindValue(tableName(table));
    return q.exec() && q.next();
}

Transaction::Transaction(QSqlDatabase db) : db_(std::move(db)) { active_ = db_.isOpen() && db_.transaction(); }

Transaction::~Transaction()
{
    if (active_)
        db_.rollback();
}

bool Transaction::commit()
{
    if (!active_)
        return false;
    active_ = false;
    return db_.commit();
}

} // namespace norv::db
