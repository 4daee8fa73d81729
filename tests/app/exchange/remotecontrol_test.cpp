// The remote control on a pseudo-terminal pair: frames split over reads or joined in one, garbage,
// the hand-over to the main window's messages and the port's state.
#include "appenv.h"

#include "app/exchange/remotecontrol.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <gtest/gtest.h>
#include <pty.h>
#include <unistd.h>

using namespace norv::app;
namespace winmsg = norv::winmsg;

namespace {

// The remote's end of a pseudo-terminal pair; the program opens the other end as its port.
struct Pty {
    int master = -1, slave = -1;
    QString path;
    Pty()
    {
        char name[256] = {};
        if (openpty(&master, &slave, name, nullptr, nullptr) == 0)
            path = name;
    }
    ~Pty()
    {
        if (slave >= 0)
            ::close(slave);
        if (master >= 0)
            ::close(master);
    }
    void send(const QByteArray& bytes) const { ASSERT_EQ(::write(master, bytes.constData(), bytes.size()), bytes.size()); }
};

struct Remote : ::testing::Test {
    norv::test::AppEnv env;
    Pty pty;
    QObject owner;
    QList<std::uint32_t> posted;
    std::unique_ptr<winmsg::Window> window;
    std::unique_ptr<TRemoteControl> remote;

    void SetUp() override
    {
        ASSERT_FALSE(pty.path.isEmpty());
        env.write("qoral.ini", "[Ports]\nCOM3=" + pty.path.toUtf8() + "\n");
        env.initDefine();
        window = std::make_unique<winmsg::Window>(&owner, [this](std::uint32_t msg, winmsg::Param w, winmsg::Param) {
            if (w == 0)
                posted << msg;
            return winmsg::Param(0);
        });
        remote = std::make_unique<TRemoteControl>(window->handle());
        remote->SetDelay(5);
    }
    // Runs events until `done` or a generous deadline.
    template <class F> bool waitFor(F done)
    {
        QDeadlineTimer deadline(10000);
        while (!done() && !deadline.hasExpired())
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        return done();
    }
};

TEST(RemotePort, Names)
{
    EXPECT_EQ(RemotePortName(9), "COM9");
    EXPECT_EQ(RemotePortName(12), "\\\\.\\COM12");
}

TEST(RemoteFrames, SplitJoinedAndGarbage)
{
    struct Case {
        QList<QByteArray> reads;
        QList<int> frames;
        QByteArray garbage;
        QByteArray left;
    };
    const QList<Case> cases{
        {{"32561ABCDEFG"}, {32561}, "", ""},
        {{"3256", "1ABCDEFG"}, {32561}, "", ""},
        {{"32561ABC", "DEFG"}, {32561}, "", ""},
        {{"32562ABCDEFG32564ABCDEFG"}, {32562, 32564}, "", ""},
        {{"xy\r\n32565ABCDEFG"}, {32565}, "xy\r\n", ""},
        {{"1234567"}, {}, "", "1234567"}, // seven characters: the start of a frame, kept
        {{"ABCDEFG"}, {}, "ABCDEFG", ""},
        {{"32560ABCDEFG325"}, {32560}, "", "325"},
    };
    for (const Case& c : cases) {
        QByteArray buffer, garbage;
        QList<int> frames;
        for (const QByteArray& r : c.reads) {
            buffer += r;
            frames += TRemoteControl::TakeFrames(buffer, &garbage);
        }
        EXPECT_EQ(frames, c.frames) << c.reads.join("|").constData();
        EXPECT_EQ(garbage, c.garbage) << c.reads.join("|").constData();
        EXPECT_EQ(buffer, c.left) << c.reads.join("|").constData();
    }
}

TEST_F(Remote, OpensTheConfiguredPortAndShowsItsState)
{
    QList<bool> state;
    QObject::connect(remote.get(), &TRemoteControl::portStateChanged, &owner, [&](bool open) { state << open; });
    // Port 0 never opens, whatever the button shows.
    EXPECT_TRUE(remote->Switch(true, "0"));
    EXPECT_FALSE(remote->IsOpen());
    ASSERT_TRUE(remote->Switch(true, "3"));
    EXPECT_TRUE(remote->IsOpen());
    EXPECT_EQ(remote->PortName(), "COM3");
    EXPECT_TRUE(remote->Switch(false, "3"));
    EXPECT_FALSE(remote->IsOpen());
    EXPECT_EQ(state, (QList<bool>{true, false}));
    EXPECT_TRUE(env.boxes.isEmpty());

    // A text that is not a whole number, and a port with no device, say so and leave it closed.
    EXPECT_FALSE(remote->Switch(true, "3a"));
    EXPECT_FALSE(remote->Switch(true, "4"));
    EXPECT_FALSE(remote->IsOpen());
    ASSERT_EQ(env.boxes.size(), 2);
    EXPECT_TRUE(env.boxes[1].startsWith("TCOMPORT : cannot open COM4\r"));
}

TEST_F(Remote, CommandsReachTheMainWindow)
{
    ASSERT_TRUE(remote->Switch(true, "3"));
    // Split in two reads: one command.
    pty.send("3256");
    QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    pty.send("1ABCDEFG");
    ASSERT_TRUE(waitFor([&] { return posted.size() == 1; }));
    EXPECT_EQ(posted, QList<std::uint32_t>{32561});

    // Two commands in one read, with garbage before them: the last one runs, once.
    posted.clear();
    pty.send("\x01\x02zz32562ABCDEFG32565ABCDEFG");
    ASSERT_TRUE(waitFor([&] { return !posted.isEmpty() && !remote->CommandPending(); }));
    QCoreApplication::processEvents();
    EXPECT_EQ(posted, QList<std::uint32_t>{32565});

    // A number that is no remote command runs nothing; the next frame still runs.
    posted.clear();
    pty.send("12345ABCDEFG");
    ASSERT_TRUE(waitFor([&] { return remote->CommandPending(); }));
    ASSERT_TRUE(waitFor([&] { return !remote->CommandPending(); }));
    pty.send("32560ABCDEFG");
    ASSERT_TRUE(waitFor([&] { return posted.size() == 1; }));
    EXPECT_EQ(posted, QList<std::uint32_t>{32560});
}

TEST_F(Remote, ClosingDropsAPendingCommand)
{
    remote->SetDelay(60000);
    ASSERT_TRUE(remote->Switch(true, "3"));
    pty.send("32564ABCDEFG");
    ASSERT_TRUE(waitFor([&] { return remote->CommandPending(); }));
    remote->Close();
    EXPECT_FALSE(remote->CommandPending());
    QCoreApplication::processEvents();
    EXPECT_TRUE(posted.isEmpty());
}

} // namespace
