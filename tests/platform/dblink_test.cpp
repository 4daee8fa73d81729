// Master-detail links, scroll notifications, units of work around deletes, queries and the
// database copy.
#include "platform/db/database.h"
#include "platform/db/query.h"
#include "platform/db/schema.h"
#include "platform/db/table.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace norv::db;

namespace {
// Three tables in a chain: Exa points to Pat through FK_P, and Mes to Exa through FK_E. The data
// sits in a subfolder, which leaves room beside it for the backup copies.
struct DbLink : ::testing::Test {
    QTemporaryDir dir;
    QString folder;
    void SetUp() override
    {
        folder = dir.path() + "/DATA";
        QSqlDatabase db = connectionForFolder(folder);
        ASSERT_TRUE(createTable(db, {"Pat", {{"PK", FieldType::AutoInc}, {"NOM", FieldType::Alpha, 20}}, {}, {}}));
        // The index starts with the link field, so a master's key selects its rows and the date
        // orders them.
        ASSERT_TRUE(createTable(db, {"Exa",
                                     {{"PK_E", FieldType::AutoInc}, {"FK_P", FieldType::Integer}, {"D", FieldType::Date},
                                      {"K", FieldType::Alpha, 1}},
                                     {},
                                     {{"IDDate", {"FK_P", "D"}}}}));
        ASSERT_TRUE(createTable(db, {"Mes", {{"PK_M", FieldType::AutoInc}, {"FK_E", FieldType::Integer}}, {},
                                     {{"FK_E", {"FK_E"}}}}));
    }
    void TearDown() override { closeConnection(folder); }

    // Returns the new row's key and leaves the table on that row. It uses EXPECT because a fatal
    // assertion cannot be used in a function that returns a value.
    int addPat(Table& t, const QString& nom)
    {
        EXPECT_TRUE(t.append());
        t.setValue("NOM", nom);
        EXPECT_TRUE(t.post()) << qPrintable(t.lastError());
        return t.asInteger("PK");
    }
};
} // namespace

TEST_F(DbLink, DetailFollowsTheMastersRowAndTakesItsKey)
{
    Table pat(folder, "Pat"), exa(folder, "Exa"), mes(folder, "Mes");
    ASSERT_TRUE(exa.setIndexName("IDDate"));
    ASSERT_TRUE(mes.setIndexName("FK_E"));
    // The master's PK is matched with the first field of the index chosen above, FK_P.
    ASSERT_TRUE(exa.setMasterSource(&pat, {"PK"}));
    ASSERT_TRUE(mes.setMasterSource(&exa, {"PK_E"}));
    EXPECT_FALSE(pat.setMasterSource(&mes, {"FK_E"})); // no cycles
    ASSERT_TRUE(pat.open() && exa.open() && mes.open());
    EXPECT_TRUE(exa.isEmpty()); // empty master, empty detail

    const int a = addPat(pat, "A");
    // The later date is entered first, so that index order and entry order differ. FK_P is never
    // set here; the link fills it in.
    for (const QDate d : {QDate(2024, 5, 2), QDate(2024, 1, 9)}) {
        ASSERT_TRUE(exa.append());
        exa.setValue("D", d);
        ASSERT_TRUE(exa.post());
        EXPECT_EQ(exa.asInteger("FK_P"), a);
    }
    // Goes under the current Exa row, the one of 9 January that was posted last.
    ASSERT_TRUE(mes.append());
    ASSERT_TRUE(mes.post());
    // Posting B moves the master to a row without details, which empties both levels below.
    const int b = addPat(pat, "B");
    EXPECT_EQ(pat.asInteger("PK"), b);
    EXPECT_TRUE(exa.isEmpty());
    EXPECT_TRUE(mes.isEmpty());

    int exaChanges = 0;
    exa.onDataChange = [&](Table&) { ++exaChanges; };
    // One move of the master gives one notification in the detail, not one for each row read.
    ASSERT_TRUE(pat.locate("PK", a));
    EXPECT_EQ(exaChanges, 1);
    ASSERT_EQ(exa.recordCount(), 2);
    EXPECT_EQ(exa.value("D").toDate(), QDate(2024, 1, 9)); // first in index order, the one measured
    EXPECT_EQ(mes.recordCount(), 1);
    // Moves on to 2 May, which has no Mes row: the second link follows the detail just as the
    // first follows the master.
    ASSERT_TRUE(exa.next());
    EXPECT_TRUE(mes.isEmpty());

    // While the new row is unposted, the detail keeps showing A's two rows.
    ASSERT_TRUE(pat.append()); // a master being inserted has no key yet
    EXPECT_EQ(exa.recordCount(), 2);
    pat.cancel();
    // Closing the top of the chain empties every level below it.
    pat.close();
    EXPECT_TRUE(exa.isEmpty());
    EXPECT_TRUE(mes.isEmpty());
}

TEST_F(DbLink, DeleteAndItsHandlersAreOneUnitOfWork)
{
    Table pat(folder, "Pat"), exa(folder, "Exa");
    ASSERT_TRUE(exa.setIndexName("IDDate"));
    ASSERT_TRUE(exa.setMasterSource(&pat, {"PK"}));
    ASSERT_TRUE(pat.open() && exa.open());
    addPat(pat, "A");
    for (int i = 0; i < 3; ++i) {
        ASSERT_TRUE(exa.append());
        // Only the third row carries the mark that makes its delete refuse.
        exa.setValue("K", i == 2 ? "X" : "");
        ASSERT_TRUE(exa.post());
    }
    QStringList done;
    // Cascade: every examination goes first; one marked X refuses, which undoes the whole delete.
    exa.beforeDelete = [&](Table& t) {
        if (t.asString("K") == "X")
            return false;
        // The key is copied into the callback, because by the time it runs the row is gone.
        afterCommit(t.database(), [&done, key = t.asInteger("PK_E")] { done << QString::number(key); });
        return true;
    };
    pat.beforeDelete = [&](Table&) {
        // Each delete shortens the detail, so the loop ends when it is empty or at the first
        // refusal, which is passed on to the master's delete.
        while (!exa.isEmpty())
            if (!exa.deleteRecord())
                return false;
        return true;
    };
    EXPECT_FALSE(pat.deleteRecord());
    EXPECT_EQ(pat.recordCount(), 1);
    // Any row deleted before the refusal is back, because its delete belonged to the master's
    // unit.
    EXPECT_EQ(exa.recordCount(), 3);
    EXPECT_TRUE(done.isEmpty()); // nothing outside the database happened for rows that came back

    ASSERT_TRUE(exa.locate("K", "X"));
    ASSERT_TRUE(exa.edit());
    exa.setValue("K", "");
    ASSERT_TRUE(exa.post());
    EXPECT_TRUE(pat.deleteRecord());
    EXPECT_TRUE(pat.isEmpty());
    // Three keys from the second attempt alone; callbacks queued by the first were dropped with
    // it.
    EXPECT_EQ(done.size(), 3);
    // Opened without a master, so rows left behind without their patient would show.
    Table all(folder, "Exa");
    ASSERT_TRUE(all.open());
    EXPECT_TRUE(all.isEmpty());
}

TEST_F(DbLink, AfterCommitWaitsForTheOutermostWork)
{
    QSqlDatabase db = connectionForFolder(folder);
    // Each callback adds a different amount, so the sum tells which ones ran.
    int ran = 0;
    afterCommit(db, [&] { ++ran; });
    EXPECT_EQ(ran, 1); // nothing in progress: at once
    {
        Transaction tx(db);
        ASSERT_TRUE(tx.ok());
        {
            Savepoint inner(db);
            ASSERT_TRUE(inner.ok());
            afterCommit(db, [&] { ran += 10; });
            // Releasing the inner unit does not run its callback: ran is still 1 until the outer
            // commit.
            ASSERT_TRUE(inner.release());
        }
        {
            // Left without a release, so its work is undone and its callback dropped.
            Savepoint dropped(db);
            afterCommit(db, [&] { ran += 100; });
        }
        EXPECT_EQ(ran, 1);
        ASSERT_TRUE(tx.commit());
    }
    // 1 from the immediate call and 10 from the released unit; the 100 never arrives.
    EXPECT_EQ(ran, 11);
}

TEST_F(DbLink, DifferentFromIncludesBlankFields)
{
    Table exa(folder, "Exa");
    ASSERT_TRUE(exa.open());
    for (const QVariant& k : {QVariant("W"), QVariant("S"), QVariant()}) {
        ASSERT_TRUE(exa.append());
        exa.setValue("K", k);
        ASSERT_TRUE(exa.post());
    }
    // In plain SQL a comparison with NULL is not true, which would leave out the blank row. Here S
    // and the blank both count, giving two.
    ASSERT_TRUE(exa.setFilter("K<>'W'"));
    exa.setFiltered(true);
    EXPECT_EQ(exa.filter(), "K<>'W'");
    EXPECT_EQ(exa.recordCount(), 2);
    // The filter is still switched on, so the new text applies at once.
    ASSERT_TRUE(exa.setFilter("K='W'"));
    EXPECT_EQ(exa.recordCount(), 1);
}

TEST_F(DbLink, QueryBindsItsValuesAndReadsRows)
{
    Table pat(folder, "Pat");
    ASSERT_TRUE(pat.open());
    addPat(pat, "O'Neil");
    addPat(pat, "Durand");
    Query q(folder);
    // The lines are joined into one statement, and the table's name may differ in case.
    q.setSql(QStringList{"select NOM || '!' AS Cri", "from PAT where NOM = ?"});
    // Both values contain quotes. Pasted into the statement, the first would break it and the
    // second could change its meaning; bound, they are only compared, giving one row and none.
    for (const QString& name : {QString("O'Neil"), QString("x\" or \"1\"=\"1")}) {
        q.setParams({name});
        ASSERT_TRUE(q.open()) << qPrintable(q.lastError());
        EXPECT_EQ(q.recordCount(), name == "O'Neil" ? 1 : 0);
    }
    q.setParams({"O'Neil"});
    ASSERT_TRUE(q.open());
    // The column was named "Cri": field names ignore case in queries too.
    EXPECT_EQ(q.asString("cri"), "O'Neil!");
    EXPECT_FALSE(q.next());
    EXPECT_TRUE(q.eof());
    q.setSql("select nothing from nowhere");
    EXPECT_FALSE(q.open());
    EXPECT_FALSE(q.lastError().isEmpty());
}

TEST_F(DbLink, BackupIsAReadableCopyAndReplacesTheOldOne)
{
    Table pat(folder, "Pat");
    ASSERT_TRUE(pat.open());
    addPat(pat, "A");
    // Kept in a folder of its own, so that a Table can open the copy as an ordinary data folder.
    const QString copy = dir.path() + "/save/norv.sqlite";
    ASSERT_TRUE(QDir().mkpath(dir.path() + "/save"));
    QFile old(copy);
    ASSERT_TRUE(old.open(QIODevice::WriteOnly));
    // Not a database at all: the copy has to replace the file, not write into it.
    old.write("old");
    old.close();
    QString error;
    ASSERT_TRUE(backupTo(connectionForFolder(folder), copy, &error)) << qPrintable(error);
    addPat(pat, "B"); // later rows stay out of the copy
    Table saved(dir.path() + "/save", "Pat");
    ASSERT_TRUE(saved.open()) << qPrintable(saved.lastError());
    EXPECT_EQ(saved.recordCount(), 1);
    saved.close();
    // The copy has its own connection, which the fixture's TearDown does not close.
    closeConnection(dir.path() + "/save");
    EXPECT_FALSE(backupTo(connectionForFolder(folder), dir.path() + "/missing/x.sqlite", &error));
    EXPECT_FALSE(error.isEmpty());
}

TEST_F(DbLink, AnInterruptedOrFailedBackupKeepsTheOldCopy)
{
    Table pat(folder, "Pat");
    ASSERT_TRUE(pat.open());
    addPat(pat, "A");
    const QString copy = dir.path() + "/norv-copy.sqlite";
    auto writeOld = [&] {
        QFile old(copy);
        ASSERT_TRUE(old.open(QIODevice::WriteOnly | QIODevice::Truncate));
        old.write("old");
    };
    // A missing file gives a text of its own, so it cannot pass for the old content.
    auto oldContent = [&] {
        QFile f(copy);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("(missing)");
    };
    QString error;

    // Killed at the last moment before the replacement: the new copy is whole beside the old one.
    writeOld();
    bool reached = false;
    // The callback runs once the new copy is complete and before it takes the old one's place;
    // returning false stops there.
    EXPECT_FALSE(backupTo(connectionForFolder(folder), copy, &error, [&] {
        reached = true;
        EXPECT_EQ(oldContent(), "old");
        EXPECT_GT(QFileInfo(copy + ".partial").size(), 0);
        return false;
    }));
    // Without this the test would also pass if the backup failed before reaching the callback.
    EXPECT_TRUE(reached);
    EXPECT_EQ(oldContent(), "old");
    EXPECT_FALSE(QFileInfo::exists(copy + ".partial"));

    // A replacement that fails (the new copy turned into a folder) leaves the old copy too.
    writeOld();
    // Returns true if the swap worked, so the replacement is attempted; a folder with something in
    // it cannot take the file's place.
    EXPECT_FALSE(backupTo(connectionForFolder(folder), copy, &error, [&] {
        return QFile::remove(copy + ".partial") && QDir().mkpath(copy + ".partial/x");
    }));
    EXPECT_FALSE(error.isEmpty());
    EXPECT_EQ(oldContent(), "old");
}

TEST_F(DbLink, ScratchRowsStayInMemoryBehindTheStoredTablesName)
{
    QSqlDatabase db = connectionForFolder(folder);
    Table stored(folder, "Pat");
    ASSERT_TRUE(stored.open());
    // A row that must be gone later, to tell the scratch rows from the stored ones.
    addPat(stored, "stored");
    stored.close();

    QString error;
    // The name may carry the extension, as elsewhere.
    ASSERT_TRUE(keepScratch(db, "Pat.db", &error)) << qPrintable(error);
    ASSERT_TRUE(keepScratch(db, "pat")) << "once more changes nothing";
    EXPECT_FALSE(keepScratch(db, "Exa", &error)) << "an indexed table is refused";
    EXPECT_FALSE(keepScratch(db, "Nowhere", &error));
    EXPECT_FALSE(error.isEmpty());

    // The table opens on the scratch rows, empty, with the stored table's definition.
    Table scratch(folder, "Pat");
    ASSERT_TRUE(scratch.open()) << qPrintable(scratch.lastError());
    EXPECT_TRUE(scratch.isEmpty()) << "the stored rows are let go";
    addPat(scratch, "scratch");
    {
        // The scratch rows take part in the connection's transactions like stored ones.
        Transaction unit(db);
        ASSERT_TRUE(unit.ok());
        addPat(scratch, "kept");
        ASSERT_TRUE(unit.commit());
    }
    scratch.refresh();
    EXPECT_TRUE(scratch.locate("NOM", "kept"));

    // Nothing of them reaches the file: another connection sees the stored table, emptied.
    {
        // Needs a connection of its own, since the folder's shared one would show the scratch rows
        // under that name.
        QSqlDatabase other = QSqlDatabase::addDatabase("QSQLITE", "other");
        other.setDatabaseName(folder + "/" + kDatabaseFile);
        ASSERT_TRUE(other.open());
        QSqlQuery q(other);
        ASSERT_TRUE(q.exec("SELECT COUNT(*) FROM Pat") && q.next());
        EXPECT_EQ(q.value(0).toInt(), 0);
    }
    QSqlDatabase::removeDatabase("other");
    scratch.close();
    // Drops this handle before the connection is closed, as Qt wants no handle left on a
    // connection being removed.
    db = QSqlDatabase();
    closeConnection(folder);
    Table again(folder, "Pat");
    ASSERT_TRUE(again.open());
    EXPECT_TRUE(again.isEmpty()) << "a new connection starts from the stored table";
}
