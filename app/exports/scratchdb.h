#pragma once
// A connection of its own to an archive's scratch tables, closed and forgotten on destruction.
#include <QSqlDatabase>
#include <QString>

namespace norv::app {

class ScratchDb {
public:
    // Opens (creating when `create`) the file; `create` also makes the scratch tables. ":memory:"
    // gives an empty private database.
    ScratchDb(const QString& file, bool create);
    ~ScratchDb();
    ScratchDb(const ScratchDb&) = delete;
    ScratchDb& operator=(const ScratchDb&) = delete;

    bool isOpen() const { return db_.isOpen(); }
    QSqlDatabase db() const { return db_; }
    bool hasTable(const QString& table) const;

private:
    QString name_;
    QSqlDatabase db_;
};

} // namespace norv::app
