// The main window's mailbox for other programs: records split or joined across writes, copy-data
// records with their bytes, a copy-data length that cannot be framed, and a second window of the
// same name.
#include "app/exchange/windowserver.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QLocalSocket>
#include <QtEndian>
#include <gtest/gtest.h>

using namespace norv::app;

namespace {

// Builds one record of 12 bytes: three 32-bit fields in the order message, w, l. They are stored
// little-endian by hand, so the bytes do not depend on the machine that runs the test.
QByteArray record(std::uint32_t msg, std::int32_t w, std::int32_t l)
{
    QByteArray r(12, '\0');
    qToLittleEndian<std::uint32_t>(msg, r.data());
    qToLittleEndian<std::int32_t>(w, r.data() + 4);
    qToLittleEndian<std::int32_t>(l, r.data() + 8);
    return r;
}

// Returns without a word when the deadline passes, so the caller has to check the outcome itself
// afterwards.
void pumpUntil(const std::function<bool()>& done)
{
    const QDeadlineTimer deadline(60000);
    while (!done() && !deadline.hasExpired())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
}

struct Mailbox : ::testing::Test {
    WindowMessageServer server;
    // The process id keeps two test processes running at once from claiming the same name.
    QString window = QString("test-mailbox-%1").arg(QCoreApplication::applicationPid());
    QList<std::array<std::int32_t, 3>> messages;
    QList<QPair<std::int32_t, QByteArray>> copies;
    QLocalSocket peer;

    void SetUp() override
    {
        ASSERT_TRUE(server.Listen(window));
        QObject::connect(&server, &WindowMessageServer::message, [this](std::uint32_t m, std::int32_t w, std::int32_t l) {
            messages << std::array<std::int32_t, 3>{std::int32_t(m), w, l};
        });
        QObject::connect(&server, &WindowMessageServer::copyData,
                         [this](std::int32_t id, const QByteArray& data) { copies << qMakePair(id, data); });
        peer.connectToServer(server.ServerName());
        ASSERT_TRUE(peer.waitForConnected(1000));
    }
    // Gives the server a turn after each write, so that a record cut over two calls normally
    // reaches it in two pieces.
    void send(const QByteArray& bytes)
    {
        peer.write(bytes);
        peer.waitForBytesWritten(1000);
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    }
};

} // namespace

TEST_F(Mailbox, RecordsSplitOrJoinedAcrossWritesArriveWholeAndInOrder)
{
    const QByteArray locate = record(32535, 7, (3 << 16) | 9);
    // The explicit length keeps the closing zero byte: 15 characters and the zero make 16.
    const QByteArray path("/tmp/scan 1.png\0", 16);
    send(locate.left(5));
    // Carries the last 7 bytes of the first record, a whole record, a copy-data header and 4 of
    // its 16 bytes. The 12 bytes still due are as long as a record, so a server that lost count
    // would take them for one.
    send(locate.mid(5) + record(32531, 0, 0) + record(74, 1, path.size()) + path.left(4));
    send(path.mid(4) + record(32561, 0, 0));
    pumpUntil([&] { return messages.size() == 3; });
    ASSERT_EQ(messages.size(), 3);
    EXPECT_EQ(messages[0], (std::array<std::int32_t, 3>{32535, 7, (3 << 16) | 9}));
    EXPECT_EQ(messages[1], (std::array<std::int32_t, 3>{32531, 0, 0}));
    EXPECT_EQ(messages[2], (std::array<std::int32_t, 3>{32561, 0, 0}));
    ASSERT_EQ(copies.size(), 1);
    EXPECT_EQ(copies[0].first, 1);
    EXPECT_EQ(copies[0].second, path);
}

TEST_F(Mailbox, ACopyDataLengthThatCannotBeFramedEndsTheConnection)
{
    for (std::int32_t length : {-1, kMaxCopyDataBytes + 1}) {
        SCOPED_TRACE(length);
        // The valid record behind the bad length must not be delivered: once the length is wrong,
        // nothing tells where the next record starts.
        send(record(74, 1, length) + record(32531, 0, 0));
        pumpUntil([&] { return peer.state() == QLocalSocket::UnconnectedState; });
        EXPECT_EQ(peer.state(), QLocalSocket::UnconnectedState);
        EXPECT_TRUE(messages.isEmpty());
        EXPECT_TRUE(copies.isEmpty());
        // The server has to keep listening after dropping a peer, and the next length needs a
        // fresh connection.
        peer.connectToServer(server.ServerName());
        ASSERT_TRUE(peer.waitForConnected(1000));
    }
}

TEST_F(Mailbox, AWindowOfTheSameNameThatStillAnswersIsNotTakenOver)
{
    WindowMessageServer second;
    EXPECT_FALSE(second.Listen(window));
    // The peer connected before the refused attempt, so this record shows that the first server
    // still owns its connection.
    send(record(32530, 0, 0));
    pumpUntil([&] { return !messages.isEmpty(); });
    EXPECT_EQ(messages.size(), 1);
}
