/*
 * Checks that LineLog appends only to a file that exists, and that lines written by several
 * threads at once do not mix.
 */
#include "platform/log/linelog.h"
#include "support/testenv.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <thread>
#include <vector>

TEST(LineLog, AppendsOnlyWhileTheFileExists)
{
    QTemporaryDir dir;
    norv::LineLog log(dir.filePath("x.log"));
    // Appending never creates the file here; recreate() does, and once the file is deleted the
    // appends are dropped again.
    log.append("lost");
    EXPECT_FALSE(QFile::exists(dir.filePath("x.log")));
    ASSERT_TRUE(log.recreate("first"));
    log.append("second");
    EXPECT_EQ(norv::test::readFile(dir.filePath("x.log")), "first\nsecond\n");
    QFile::remove(dir.filePath("x.log"));
    log.append("gone");
    EXPECT_FALSE(QFile::exists(dir.filePath("x.log")));
}

TEST(LineLog, LinesFromSeveralThreadsStayWhole)
{
    QTemporaryDir dir;
    norv::LineLog log(dir.filePath("x.log"));
    log.recreate("start");
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t)
        threads.emplace_back([&log, t] {
            for (int i = 0; i < 200; ++i)
                log.append(QString("thread %1 line %2 ....................").arg(t).arg(i));
        });
    for (auto& th : threads)
        th.join();
    const QList<QByteArray> lines = norv::test::readFile(dir.filePath("x.log")).split('\n');
    // The pieces are "start", 4 * 200 lines, and the empty piece that split() leaves after the
    // final newline.
    ASSERT_EQ(lines.size(), 1 + 800 + 1);
    // The order between threads is left open; only the two ends of each line are checked.
    for (int i = 1; i <= 800; ++i)
        EXPECT_TRUE(lines[i].startsWith("thread ") && lines[i].endsWith("...")) << lines[i].constData();
}
