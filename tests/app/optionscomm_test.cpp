// The communication settings: the Wi-Fi server, platform results as messages, and the search for
// the posturology platform over serial ports.
#include "appenv.h"

#include "app/core/define.h"
#include "app/dialogs/optionscomm.h"
#include "app/dialogs/portscan.h"

#include <QComboBox>
#include <QFile>
#include "support/testenv.h"
#include <gtest/gtest.h>

#include <atomic>
#include <poll.h>
#include <pty.h>
#include <thread>
#include <unistd.h>

using namespace norv;
using namespace norv::app;

// Checks the communication settings without real hardware. Server names, version texts and result
// codes go through tables of cases, while the server change runs against the environment's library
// and a shell script that records its arguments. For the port search, ScriptedPort opens a
// pseudo-terminal pair and runs a thread on the master side that counts status requests and
// answers them or stays silent. PortScan is given the slave's name as if it were a serial port.
// Its results come by signal, so the test waits for them with a time limit.
TEST(Communication, ServerNames)
{
    struct Case {
        const char *name, *root, *number;
        bool split;
    };
    // A name without a number still counts as split, with an empty number, but one that ends in
    // its underscore does not and leaves both parts empty.
    const Case cases[] = {{"plate_svr_1", "plate_svr_", "1", true},
                          {"RACINE_SVR_12", "RACINE_SVR_", "12", true},
                          {"PLATEAU", "PLATEAU", "", true},
                          {"ab_", "", "", false}};
    for (const Case& c : cases) {
        const comm::ServerName s = comm::SplitServerName(c.name);
        EXPECT_EQ(s.split, c.split) << c.name;
        EXPECT_EQ(s.root, c.root) << c.name;
        EXPECT_EQ(s.number, c.number) << c.name;
    }
    // Refused here are the empty name, a space, a semicolon, a double quote and a name of sixteen
    // letters; underscore and hyphen pass below.
    for (const char* bad : {"", "a b", "x;rm -rf", "abcdefghijklmnop", "nom\"1"})
        EXPECT_FALSE(comm::ValidServerName(bad)) << bad;
    EXPECT_TRUE(comm::ValidServerName("plate_svr-1"));
    // The version is a count of hundredths, so 132 reads 1.32, and 0 gives an empty text instead
    // of V0.00.
    EXPECT_EQ(comm::VersionText("Firmware", 132), "Firmware V1.32");
    EXPECT_EQ(comm::VersionText("FPGA", 0), "");
}

TEST(Communication, ServerChange)
{
    test::AppEnv env;
    const QString tool = env.path("wifitool.sh");
    const QString marker = env.path("tool-ran");
    // The script writes its arguments into the marker file, which shows both that the tool ran and
    // what it was given.
    env.write("wifitool.sh", QByteArray("#!/bin/sh\necho \"$@\" > '") + marker.toUtf8() + "'\n");
    QFile::setPermissions(tool, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    env.write("qoral.ini", ("[wifi]\nToolPath=" + tool + "\n").toUtf8());
    env.initDefine();
    bool admin = true;
    auto administrator = [&] { return admin; };
    struct Case {
        const char* what;
        int result;
        QString name;
        int message;
    };
    // A valid name alone is not enough: with the same name, -1 and 0 give 65032 and 1 gives 64770.
    const Case cases[] = {{"refused", -1, "plate_svr_2", 65032},
                          {"zero is no success", 0, "plate_svr_2", 65032},
                          {"bad name", 1, "x;reboot", 65032},
                          {"taken", 1, "plate_svr_2", 64770}};
    for (const Case& c : cases) {
        env.library.wifiChange = c.result;
        EXPECT_EQ(comm::ChangeServer(c.name, 6, administrator), c.message) << c.what;
    }
    EXPECT_EQ(env.library.wifiChanges.size(), 3); // the bad name never reached the electronics
    // The tool is started detached: wait for its trace.
    ASSERT_TRUE(test::waitFor([&] { return QFile(marker).size() > 0; }));
    QFile ran(marker);
    ASSERT_TRUE(ran.open(QIODevice::ReadOnly));
    EXPECT_EQ(ran.readAll().trimmed(), ("profile=plate_svr_2 path=" + AppDir).toUtf8());

    // The lambda holds admin by reference, so this changes its next answer. Without the rights the
    // call returns 0 and the library is not asked.
    admin = false;
    env.library.wifiChanges.clear();
    EXPECT_EQ(comm::ChangeServer("plate_svr_3", 6, administrator), 0);
    EXPECT_TRUE(env.library.wifiChanges.isEmpty());
}

TEST(Communication, PlatformResultsToMessages)
{
    struct Case {
        int result;
        bool acqPossible;
        int test, coef;
    };
    // For result 2 the test message depends on whether an acquisition is possible, 64915 or 64918,
    // while the coefficient message stays 64918.
    const Case cases[] = {{1, false, 64915, 65038}, {2, true, 64915, 64918}, {2, false, 64918, 64918},
                          {-2, false, 64916, 64916}, {-3, false, 64916, 64916}, {-4, false, 64917, 64917},
                          {-6, false, 64917, 64917}, {-7, false, 64920, 64920}, {0, false, 64920, 64920}};
    for (const Case& c : cases) {
        EXPECT_EQ(comm::TestMessage(c.result, c.acqPossible), c.test) << c.result;
        EXPECT_EQ(comm::CoefMessage(c.result), c.coef) << c.result;
    }
}

namespace {

// A pseudo-terminal pair whose master side answers the platform's status request, or stays silent.
class ScriptedPort {
public:
    explicit ScriptedPort(bool answers) : answers_(answers)
    {
        char name[256] = {};
        if (openpty(&master_, &slave_, name, nullptr, nullptr) != 0)
            return;
        name_ = name;
        worker_ = std::thread([this] { run(); });
    }
    // The thread must have ended before the descriptors close, or it could poll and read a closed
    // or reused one. If openpty failed there is neither thread nor descriptor, hence both checks.
    ~ScriptedPort()
    {
        stop_ = true;
        if (worker_.joinable())
            worker_.join();
        if (master_ >= 0)
            ::close(master_), ::close(slave_);
    }
    QString name() const { return name_; }
    int requests() const { return requests_; }

private:
    void run()
    {
        QByteArray seen;
        while (!stop_) {
            pollfd p{master_, POLLIN, 0};
            // The 20 ms limit brings the loop back to stop_ even when nothing is sent, so the
            // destructor's join does not hang on an idle port.
            if (poll(&p, 1, 20) <= 0 || !(p.revents & POLLIN))
                continue;
            char buffer[64];
            const ssize_t n = ::read(master_, buffer, sizeof buffer);
            if (n <= 0)
                continue;
            // A request may arrive in several reads, so the bytes are gathered until the ending
            // shows, then cleared so that it is not counted twice.
            seen.append(buffer, n);
            if (!seen.contains("ST\r"))
                continue;
            seen.clear();
            // Counted before the choice to answer, so that a silent port records its request too.
            ++requests_;
            if (!answers_)
                continue;
            // Version, information and a level of three hexadecimal digits at 29 to 31; in two pieces.
            const QByteArray reply = "V2.1 ........ PLATEFORME. ..7FF....";
            (void)!::write(master_, reply.constData(), 20);
            (void)!::write(master_, reply.constData() + 20, reply.size() - 20);
        }
    }

    bool answers_;
    int master_ = -1, slave_ = -1;
    QString name_;
    // Set by the test's thread and read by the worker, hence atomic; requests_ crosses the other
    // way.
    std::atomic_bool stop_{false};
    std::atomic_int requests_{0};
    std::thread worker_;
};

} // namespace

TEST(Communication, PortScanStopsAtTheFirstPlatform)
{
    ScriptedPort silent(false), platform(true), second(true);
    ASSERT_FALSE(platform.name().isEmpty());
    PortScan scan({"/dev/norv-no-such-port", silent.name(), platform.name(), second.name()});
    QStringList tried, found;
    QObject::connect(&scan, &PortScan::trying, [&](const QString& port) { tried << port; });
    QObject::connect(&scan, &PortScan::finished, [&](const QString& port) { found << port; });
    scan.start();
    ASSERT_TRUE(test::waitFor([&] { return !found.isEmpty(); }, 10000));
    EXPECT_EQ(found, QStringList{platform.name()});
    EXPECT_EQ(tried.size(), 3); // the missing port is tried and skipped; the second platform never
    EXPECT_EQ(silent.requests(), 1);
    EXPECT_EQ(second.requests(), 0);

    // With no platform to find, the scan still has to finish and reports an empty name. The wait
    // is therefore on the number of signals, not on a name.
    PortScan none({silent.name()});
    QStringList nothing;
    QObject::connect(&none, &PortScan::finished, [&](const QString& port) { nothing << port; });
    none.start();
    ASSERT_TRUE(test::waitFor([&] { return !nothing.isEmpty(); }, 10000));
    EXPECT_EQ(nothing, QStringList{""});
}
