/*
 * Drives the table layer against a real SQLite database in a temporary folder, fresh for each
 * test. The fixture creates one table; the tests then reach it through Table objects, through raw
 * SQL on the folder's shared connection, and, for locking, through a second connection in its own
 * thread. Current row, order, filter and range belong to a Table object, so the steps inside a
 * test build on the ones before. Rows written by raw SQL need a refresh before a Table shows them.
 * The last test does without the fixture, because it needs a folder where no table was created.
 */
#include "platform/db/blob.h"
#include "platform/db/database.h"
#include "platform/db/schema.h"
#include "platform/db/table.h"

#include <QSqlQuery>
#include <QTemporaryDir>
#include <QThread>
#include <atomic>
#include <future>
#include <gtest/gtest.h>
#include <thread>

using namespace norv::db;

namespace {
// The tests lean on these sizes and keys: NOM holds 5 characters so that a longer name shows the
// cut, and "Par nom" sorts by NOM and then AGE so that equal names still have a defined order.
TableDef patientDef()
{
    return {"Patient",
            {{"PK_PAT", FieldType::AutoInc}, {"NOM", FieldType::Alpha, 5}, {"AGE", FieldType::Short},
             {"Actif", FieldType::Logical}, {"Naissance", FieldType::Date}, {"Photo", FieldType::Blob}},
            {},
            {{"Par nom", {"NOM", "AGE"}, false}}};
}

// The folder is a member, so it is removed only after TearDown has run.
struct Db : ::testing::Test {
    QTemporaryDir dir;
    // A failed assertion here keeps the test body from running on a missing table.
    void SetUp() override
    {
        ASSERT_TRUE(createTable(connectionForFolder(dir.path()), patientDef()));
    }
    // The connection is let go before the folder is deleted; an open database file can block its
    // removal on some platforms.
    void TearDown() override { closeConnection(dir.path()); }
    // Leaves the table on the row just posted, which callers rely on when they read or edit it
    // next. A failed ASSERT returns from this helper only, and the calling test goes on.
    void add(Table& t, const QString& nom, int age)
    {
        ASSERT_TRUE(t.append());
        t.setValue("NOM", nom);
        t.setValue("AGE", age);
        ASSERT_TRUE(t.post()) << qPrintable(t.lastError());
    }
};
} // namespace

TEST_F(Db, AliasesNameFoldersAndTablesIgnoreCaseAndExtension)
{
    Aliases aliases(dir.path());
    EXPECT_FALSE(aliases.exists("ZRDATA"));
    ASSERT_TRUE(aliases.add("ZRDATA", dir.path()));
    EXPECT_TRUE(aliases.exists("zrdata"));
    EXPECT_EQ(aliases.path("ZRDATA"), dir.path());
    QSqlDatabase d = connectionForFolder(dir.path());
    // The table was created as "Patient": neither the lower case nor the ".db" ending may matter.
    EXPECT_TRUE(tableExists(d, "patient.db"));
    EXPECT_FALSE(tableExists(d, "Examen"));
    // a table name is a value, never part of the statement
    EXPECT_FALSE(tableExists(d, "x' OR '1'='1"));
    EXPECT_TRUE(aliases.remove("ZRDATA"));
    EXPECT_TRUE(aliases.path("ZRDATA").isEmpty());
}

TEST_F(Db, AppendEditPostDeleteAndTypedFields)
{
    Table t(dir.path(), "Patient.DB");
    ASSERT_TRUE(t.open()) << qPrintable(t.lastError());
    EXPECT_TRUE(t.isEmpty());
    EXPECT_TRUE(t.eof());
    add(t, "Dupontel", 40); // cut to its declared size
    EXPECT_EQ(t.asString("NOM"), "Dupon");
    EXPECT_EQ(t.fieldSize("NOM"), 5);
    EXPECT_EQ(t.fieldTypeOf("PK_PAT"), FieldType::AutoInc);
    // The key is given by the database, so it can be read only after the post.
    const int id = t.asInteger("PK_PAT");
    EXPECT_GT(id, 0);
    ASSERT_TRUE(t.edit());
    t.setValue("Actif", true);
    t.setValue("Naissance", QDate(1980, 2, 29));
    // The length is passed because the first byte is zero; without it the literal would end there
    // and the blob would be empty.
    t.setValue("Photo", QByteArray("\0\1\2", 3));
    // An unknown field is refused on its own and does not spoil the edit: the post below still
    // succeeds.
    EXPECT_FALSE(t.setValue("NoSuchField", 1));
    ASSERT_TRUE(t.post());
    // A second Table reads what was stored, not what the first one still holds in memory.
    Table again(dir.path(), "Patient");
    ASSERT_TRUE(again.open());
    ASSERT_TRUE(again.findKey({id}));
    EXPECT_TRUE(again.asBoolean("Actif"));
    EXPECT_EQ(again.asString("Naissance"), "1980-02-29");
    EXPECT_EQ(again.asBlob("Photo"), QByteArray("\0\1\2", 3));
    ASSERT_TRUE(again.edit());
    again.setValue("AGE", 99);
    // Drops the 99 that was set but not posted, so the row shows its stored 40 again.
    again.cancel();
    EXPECT_EQ(again.asInteger("AGE"), 40);
    EXPECT_TRUE(again.deleteRecord());
    EXPECT_TRUE(again.isEmpty());
}

TEST_F(Db, OrderFilterRangeAndLocate)
{
    Table t(dir.path(), "Patient");
    ASSERT_TRUE(t.open());
    // Entered in neither name nor age order, with "A" twice, so that only the index's second field
    // can put A20 before A50.
    add(t, "B", 30);
    add(t, "A", 50);
    add(t, "A", 20);
    add(t, "C", 10);
    ASSERT_TRUE(t.setIndexName("Par nom"));
    QStringList order;
    // The last next() returns false and leaves the table at its end, which the eof check below
    // relies on.
    for (bool ok = t.first(); ok; ok = t.next())
        order << t.asString("NOM") + t.asString("AGE");
    EXPECT_EQ(order, QStringList({"A20", "A50", "B30", "C10"}));
    EXPECT_TRUE(t.eof());
    EXPECT_FALSE(t.setIndexName("Inconnu"));

    // Leaves A50 and A20: B is excluded by name and C by its age of 10.
    ASSERT_TRUE(t.setFilter("AGE >= 20 and NOM <> 'B'"));
    t.setFiltered(true);
    EXPECT_EQ(t.recordCount(), 2);
    // A filter is one condition over known fields; a second statement or an unknown name is
    // refused.
    EXPECT_FALSE(t.setFilter("AGE = 1; DROP TABLE Patient"));
    EXPECT_FALSE(t.setFilter("Missing = 1"));
    t.setFiltered(false);
    EXPECT_EQ(t.recordCount(), 4);

    // The range is on the index's leading field. The row appended below never sets NOM, yet it
    // reads "A" and counts in the range.
    ASSERT_TRUE(t.setRange({"NOM"}, {"A"}));
    EXPECT_EQ(t.recordCount(), 2);
    ASSERT_TRUE(t.append()); // a detail row gets the master's key from the range
    t.setValue("AGE", 1);
    ASSERT_TRUE(t.post());
    EXPECT_EQ(t.recordCount(), 3);
    EXPECT_EQ(t.asString("NOM"), "A");
    t.cancelRange();
    EXPECT_EQ(t.recordCount(), 5);

    // The last argument makes the search ignore case, so "c" finds "C".
    EXPECT_TRUE(t.locate(QStringList{"NOM"}, {"c"}, true));
    EXPECT_EQ(t.asInteger("AGE"), 10);
    EXPECT_FALSE(t.locate("NOM", "Q"));
    EXPECT_EQ(t.asInteger("AGE"), 10); // a failed locate keeps the row
}

TEST_F(Db, RowsArePeekedAndBlobsComparedWithoutMovingTheCurrentRow)
{
    Table t(dir.path(), "Patient");
    ASSERT_TRUE(t.open());
    add(t, "B", 30);
    add(t, "A", 50);
    // A blob over several of the blocks it is compared by, with an odd tail.
    QByteArray photo(3 * 65536 + 5, '\0');
    // i * 7 alone repeats every 256 bytes, which would make all the full blocks identical. Adding
    // the block number sets them apart: byte 0 is 0 and byte 65536 is 1, so comparing against the
    // wrong block shows.
    for (qsizetype i = 0; i < photo.size(); ++i)
        photo[i] = char(i * 7 + i / 65536);
    // The current row is still A, the last one added; B keeps a null blob for the check near the
    // end.
    ASSERT_TRUE(t.edit());
    t.setValue("Photo", photo);
    ASSERT_TRUE(t.post());
    ASSERT_TRUE(t.setIndexName("Par nom"));
    ASSERT_TRUE(t.locate("NOM", "B"));

    std::vector<std::pair<qint64, QVariantList>> rows;
    // Each entry pairs a row's identifier with the values asked for, in the order of the names.
    // The vector is refilled, not added to: the filtered call below ends with one entry.
    ASSERT_TRUE(t.peekRows({"NOM", "AGE"}, &rows));
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0].second, QVariantList({"A", 50})); // in the table's order
    EXPECT_EQ(rows[1].second, QVariantList({"B", 30}));
    const qint64 withoutPhoto = rows[1].first;
    EXPECT_EQ(t.asString("NOM"), "B");
    EXPECT_FALSE(t.peekRows({"Inconnu"}, &rows));
    // Only A, aged 50, passes, so the identifier taken below is that of the row with the photo.
    ASSERT_TRUE(t.setFilter("AGE > 40"));
    t.setFiltered(true);
    ASSERT_TRUE(t.peekRows({"NOM"}, &rows));
    ASSERT_EQ(rows.size(), 1u);
    const qint64 id = rows[0].first;
    t.setFiltered(false);
    // Back on B, so that the last line can tell whether the blob comparisons moved the current
    // row.
    ASSERT_TRUE(t.locate("NOM", "B"));

    // The pieces below are 1, 65536, 0 and 131076 bytes long. Their joins fall one byte past the
    // block limits, and the empty one must add nothing.
    const QByteArrayView all(photo);
    EXPECT_TRUE(t.blobEquals(id, "Photo", {all}));
    EXPECT_TRUE(t.blobEquals(id, "Photo", {all.first(1), all.sliced(1, 65536), QByteArrayView(), all.sliced(65537)}))
        << "in pieces across the blocks";
    // Flipping one bit always changes the byte, whatever its value, and leaves the length alone.
    const auto flipped = [&](qsizetype i) {
        QByteArray b = photo;
        b[i] = char(b[i] ^ 1);
        return b;
    };
    // One differing byte on each side of a block limit and at both ends, then the two lengths just
    // off the right one.
    const std::pair<const char*, QByteArray> others[] = {
        {"first byte", flipped(0)},
        {"last byte of a block", flipped(65535)},
        {"first byte of the next block", flipped(65536)},
        {"last byte", flipped(photo.size() - 1)},
        {"one byte short", photo.chopped(1)},
        {"one byte more", photo + 'x'},
    };
    for (const auto& [what, other] : others)
        EXPECT_FALSE(t.blobEquals(id, "Photo", {QByteArrayView(other)})) << what;
    EXPECT_FALSE(t.blobEquals(id + 1000, "Photo", {all})) << "no such row";
    EXPECT_FALSE(t.blobEquals(id, "Inconnu", {all})) << "no such field";
    // A null blob differs even from empty content.
    EXPECT_FALSE(t.blobEquals(withoutPhoto, "Photo", {QByteArrayView()})) << "a null blob";
    EXPECT_EQ(t.asString("NOM"), "B");
}

TEST_F(Db, BlobsAreWrittenFromTheirPiecesAndReadWhenAsked)
{
    Table t(dir.path(), "Patient");
    ASSERT_TRUE(t.open());
    const QByteArray head(70000, 'h'), tail("tail");
    QString error;
    // Returns the new row's identifier, or -1 with the reason in the optional error text. The
    // 70000-byte head is longer than one 65536-byte block, and the empty middle piece adds
    // nothing.
    const qint64 id = insertBlobRow(t.database(), "Patient", {{"NOM", "P"}, {"AGE", 7}}, "Photo",
                                    {QByteArrayView(head), QByteArrayView(), QByteArrayView(tail)}, &error);
    ASSERT_GT(id, 0) << qPrintable(error);
    EXPECT_EQ(insertBlobRow(t.database(), "Patient", {{"Inconnu", 1}}, "Photo", {QByteArrayView(tail)}, &error), -1);
    EXPECT_FALSE(error.isEmpty());
    EXPECT_EQ(insertBlobRow(t.database(), "Patient", {{"NOM", "Q"}}, "Inconnu", {QByteArrayView(tail)}), -1);
    // The rows were inserted without going through this Table, so it must read them again.
    ASSERT_TRUE(t.refresh());
    ASSERT_EQ(t.recordCount(), 1) << "a failed row leaves nothing";
    ASSERT_TRUE(t.first());
    EXPECT_EQ(t.asBlob("Photo"), head + tail);

    // Read where it is kept, a block at a time, only whole blocks within it.
    const BlobReader stored = t.blobReader("Photo");
    ASSERT_TRUE(stored.isOpen());
    ASSERT_EQ(stored.size(), head.size() + tail.size());
    QByteArray block(4, '\0');
    // Starts two bytes before the join of head and tail, so the four bytes come from both.
    EXPECT_TRUE(stored.read(head.size() - 2, 4, block.data()));
    EXPECT_EQ(block, QByteArray("hhta"));
    // The blob is 70004 bytes long: four bytes from 70001 would end one past it, and the read
    // fails instead of returning a short block.
    EXPECT_FALSE(stored.read(stored.size() - 3, 4, block.data())) << "past the end";
    EXPECT_FALSE(t.blobReader("NOM").isOpen()) << "not a blob";
    EXPECT_FALSE(BlobReader(t.database(), "Patient", "Photo", id + 1000).isOpen()) << "no such row";

    // The blob is read when asked, from the row shown then; an edit of another field keeps it.
    QSqlQuery q(t.database());
    // Changes the blob behind the Table. Posting only AGE afterwards must not write the earlier,
    // longer blob back.
    ASSERT_TRUE(q.exec("UPDATE Patient SET Photo = x'0102'"));
    ASSERT_TRUE(t.refresh());
    ASSERT_TRUE(t.edit());
    t.setValue("AGE", 8);
    ASSERT_TRUE(t.post());
    EXPECT_EQ(t.asBlob("Photo"), QByteArray("\x01\x02"));
    EXPECT_EQ(t.asInteger("AGE"), 8);
    ASSERT_TRUE(t.append());
    EXPECT_FALSE(t.blobReader("Photo").isOpen()) << "a row being added";
    t.setValue("NOM", "R");
    ASSERT_TRUE(t.post());
    EXPECT_TRUE(t.isNull("Photo"));
    EXPECT_FALSE(t.blobReader("Photo").isOpen()) << "no blob in the cell";
    ASSERT_TRUE(t.locate("NOM", "P"));
    EXPECT_EQ(t.asBlob("Photo"), QByteArray("\x01\x02"));
}

TEST_F(Db, HandlersCanRefuseADeleteAndSeeChanges)
{
    Table t(dir.path(), "Patient");
    ASSERT_TRUE(t.open());
    int changes = 0;
    t.onDataChange = [&](Table&) { ++changes; };
    // The handler sees the table on the row about to go; returning false keeps that row.
    t.beforeDelete = [](Table& row) { return row.asString("NOM") != "KEEP"; };
    add(t, "KEEP", 1);
    EXPECT_FALSE(t.deleteRecord());
    EXPECT_EQ(t.recordCount(), 1);
    add(t, "GO", 2);
    EXPECT_TRUE(t.deleteRecord());
    // Matches two rows added and one deleted, with nothing extra for the refused delete.
    EXPECT_EQ(changes, 3);
    // KEEP is still there and its handler would refuse, yet the table is emptied: this call is not
    // subject to beforeDelete.
    EXPECT_TRUE(t.emptyTable());
    EXPECT_TRUE(t.isEmpty());
}

// Rows deleted by their identifiers in one unit of work: more than one statement's worth, the
// current row kept when it stays and the first taken when it goes, and a before-delete handler
// that refuses one row undoing the whole unit.
TEST_F(Db, RowsAreDeletedByTheirIdentifiersInOneUnit)
{
    Table t(dir.path(), "Patient");
    ASSERT_TRUE(t.open());
    // The padding to three digits makes the order of names that of the numbers.
    for (int i = 0; i < 250; ++i)
        add(t, QString("P%1").arg(i, 3, 10, QChar('0')), i);
    std::vector<std::pair<qint64, QVariantList>> rows;
    ASSERT_TRUE(t.peekRows({"AGE"}, &rows));
    std::vector<qint64> odd;
    for (const auto& [id, values] : rows)
        if (values[0].toInt() % 2 == 1)
            odd.push_back(id);
    // 100 is even, so this row is not among the 125 to be deleted.
    ASSERT_TRUE(t.locate("NOM", "P100"));
    ASSERT_TRUE(t.deleteRows(odd));
    EXPECT_EQ(t.recordCount(), 125);
    EXPECT_EQ(t.asString("NOM"), "P100") << "the current row stays";
    ASSERT_TRUE(t.peekRows({"AGE"}, &rows));
    for (const auto& row : rows)
        EXPECT_EQ(row.second[0].toInt() % 2, 0);

    // The ages left are 0, 2, 4 and so on, so entry 50 holds age 100.
    ASSERT_TRUE(t.deleteRows({rows[50].first})); // P100
    EXPECT_EQ(t.asString("NOM"), "P000") << "the current row went: the first";
    EXPECT_TRUE(t.deleteRows({})) << "nothing to delete";
    EXPECT_EQ(t.recordCount(), 124);

    t.beforeDelete = [](Table& row) { return row.asString("NOM") != "P010"; };
    ASSERT_TRUE(t.peekRows({"NOM"}, &rows));
    // Entries 0, 5 and 6 are P000, P010 and P012. P000 comes before the refusal, so the unchanged
    // count shows that nothing of the unit remains.
    EXPECT_FALSE(t.deleteRows({rows[0].first, rows[5].first, rows[6].first})) << "P010 refuses";
    EXPECT_EQ(t.recordCount(), 124) << "the unit is undone";
    EXPECT_TRUE(t.deleteRows({rows[0].first, rows[6].first}));
    EXPECT_EQ(t.recordCount(), 122);
}

TEST_F(Db, TransactionRollsBackUnlessCommitted)
{
    QSqlDatabase d = connectionForFolder(dir.path());
    {
        // Never committed, so leaving the block rolls it back. The Table works on the same
        // connection, which puts its row inside this transaction; being declared later, it is
        // destroyed first.
        Transaction tx(d);
        ASSERT_TRUE(tx.ok());
        Table t(dir.path(), "Patient");
        ASSERT_TRUE(t.open());
        add(t, "X", 1);
    }
    Table t(dir.path(), "Patient");
    ASSERT_TRUE(t.open());
    EXPECT_TRUE(t.isEmpty());
    {
        Transaction tx(d);
        add(t, "Y", 1);
        EXPECT_TRUE(tx.commit());
    }
    t.refresh();
    EXPECT_EQ(t.recordCount(), 1);
}

namespace {
// Another program on the same data folder: its own connection, in its own thread.
struct OtherProgram {
    // Must be set before run(), whose thread reads it at once.
    QString file;
    // A promise can be fulfilled once, so an object serves for a single run.
    std::promise<void> start;
    // Fulfilled after the first statement, when a lock taken by it is held.
    std::promise<void> holding;
    // Tells whether the last statement succeeded; the tests read it after joining the thread.
    std::atomic<bool> wrote{false};
    std::thread thread;

    // Waits for start, then runs `sql` statements on its own connection; `hold` ms between them.
    void run(QStringList sql, int hold)
    {
        thread = std::thread([this, sql, hold] {
            {
                // Qt allows a connection to be used only in the thread that made it. The enclosing
                // block ends the query and the handle before removeDatabase, which needs both
                // gone.
                QSqlDatabase db = QSqlDatabase::addDatabase("QSQLITE", "other");
                db.setDatabaseName(file);
                db.open();
                QSqlQuery q(db);
                q.exec("PRAGMA busy_timeout=5000");
                start.get_future().wait();
                for (int i = 0; i < sql.size(); ++i) {
                    q.exec(sql[i]);
                    if (i == 0)
                        holding.set_value();
                    if (hold > 0 && i + 1 < sql.size())
                        QThread::msleep(hold);
                }
                wrote = !q.lastError().isValid();
            }
            QSqlDatabase::removeDatabase("other");
        });
    }
    ~OtherProgram()
    {
        // Destroying a std::thread that is still joinable ends the whole process.
        if (thread.joinable())
            thread.join();
    }
};

// Gives -1 when the query fails, so that an error is not taken for an empty table.
int count(const QSqlDatabase& d)
{
    QSqlQuery q(d);
    q.exec("SELECT count(*) FROM Patient");
    return q.next() ? q.value(0).toInt() : -1;
}
} // namespace

TEST_F(Db, WritersOfTwoProgramsOnOneDataFolderWaitForEachOther)
{
    QSqlDatabase d = connectionForFolder(dir.path());
    Table t(dir.path(), "Patient");
    ASSERT_TRUE(t.open());
    {
        // A transaction that reads before it writes once failed at its first write ("database is
        // locked") when the other program had written meanwhile.
        OtherProgram other;
        other.file = d.databaseName();
        other.run({"INSERT INTO Patient (NOM) VALUES ('B')"}, 0);
        Transaction tx(d);
        ASSERT_TRUE(tx.ok());
        // The read comes first, and only then is the other program let loose; this order is the
        // case under test.
        EXPECT_EQ(count(d), 0);
        other.start.set_value();
        // Gives the other insert time to start while the transaction is open; its own 5000 ms wait
        // is far longer.
        QThread::msleep(300);
        add(t, "A", 1);
        EXPECT_TRUE(tx.commit());
        other.thread.join();
        EXPECT_TRUE(other.wrote);
        EXPECT_EQ(count(d), 2);
    }
    {
        // A row posted while the other program holds the write lock past the busy wait is
        // written once the lock is free, not lost.
        QSqlQuery(d).exec("PRAGMA busy_timeout=100");
        OtherProgram other;
        other.file = d.databaseName();
        // BEGIN IMMEDIATE takes the write lock. With 400 ms after each of the first two statements
        // it is held for about 800 ms, well past this connection's 100 ms wait.
        other.run({"BEGIN IMMEDIATE", "INSERT INTO Patient (NOM) VALUES ('C')", "COMMIT"}, 400);
        other.start.set_value();
        // Without this the row could be posted before the lock is taken, and the test would prove
        // nothing.
        other.holding.get_future().wait();
        add(t, "D", 1);
        other.thread.join();
        EXPECT_TRUE(other.wrote);
        // A and B from the first part, C and D from this one.
        EXPECT_EQ(count(d), 4);
        QSqlQuery(d).exec("PRAGMA busy_timeout=5000");
    }
}

TEST(DbOpen, MissingTableOrDatabaseIsAnErrorNotACrash)
{
    QTemporaryDir dir;
    Table t(dir.path(), "Nothing.db");
    EXPECT_FALSE(t.open());
    EXPECT_FALSE(t.lastError().isEmpty());
    // Calls on a table that did not open report failure and do nothing else.
    EXPECT_FALSE(t.next());
    EXPECT_FALSE(t.edit());
    EXPECT_FALSE(t.deleteRecord());
    Table u("NO_SUCH_ALIAS", "Data");
    EXPECT_FALSE(u.open());
    closeConnection(dir.path());
}
