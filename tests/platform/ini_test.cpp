/*
 * Checks how IniFile reads values and what its writes leave on disk. The tests write a small text
 * to a temporary folder, open an IniFile on it, then read or change it; after changes they compare
 * the file's bytes or open a second IniFile, so that the answer comes from disk and not from the
 * first object's memory. Each write saves at once unless deferSaves() was called, in which case
 * the changes wait for flush().
 */
#include "platform/ini/inifile.h"
#include "support/testenv.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

using norv::IniFile;

TEST(IniFile, IntegersReadAsTheProfileApiReadsThem)
{
    // The default passed below is 9, which no text here spells, so an expected 9 means that the
    // text was refused as a whole: "12abc" does not give 12. Spaces and quotes around a number are
    // ignored, "$" marks hexadecimal as "0x" does, and 0xFFFFFFFF wraps to -1 in 32 bits.
    struct Case {
        const char* raw;
        int expected;
    } cases[] = {
        {"42", 42},   {" 42 ", 42},  {"-7", -7},  {"+3", 3},      {"0x1F", 31}, {"$10", 16},
        {"12abc", 9}, {"abc", 9},    {"", 9},     {"1.5", 9},     {"\"5\"", 5}, {"0xFFFFFFFF", -1},
    };
    QTemporaryDir dir;
    const QString path = dir.filePath("a.ini");
    QByteArray text = "[S]\n";
    // Case i is stored under key "k" plus i, k0 to k11, and is asked for below as "K" plus i in
    // section "s", so the case of letters is tested as well.
    for (size_t i = 0; i < std::size(cases); ++i)
        text += "k" + QByteArray::number(int(i)) + "=" + cases[i].raw + "\n";
    norv::test::writeFile(path, text);
    IniFile ini(path);
    for (size_t i = 0; i < std::size(cases); ++i)
        EXPECT_EQ(ini.readInteger("s", QString("K%1").arg(i), 9), cases[i].expected) << cases[i].raw;
}

TEST(IniFile, SectionsAndKeysIgnoreCaseAndValuesStayRaw)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("a.ini");
    // The two sections use different line endings, and neither the carriage return nor the outer
    // spaces may reach the value. Only the first equals sign splits a line.
    norv::test::writeFile(path, "[POSTURO]\r\nDuration= 25,6 \r\n[Config]\nName=Hello = World\n");
    IniFile ini(path);
    EXPECT_EQ(ini.readString("Posturo", "duration"), "25,6");
    EXPECT_EQ(ini.readString("CONFIG", "NAME"), "Hello = World");
    EXPECT_EQ(ini.readString("config", "missing", "def"), "def");
    EXPECT_TRUE(ini.readBool("config", "missing", true));
    // A file that does not exist opens as one without sections.
    EXPECT_FALSE(IniFile(dir.filePath("none.ini")).sectionExists("Config"));
}

TEST(IniFile, WritesKeepOtherLinesAndCommentsAndSaveAtOnce)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("a.ini");
    norv::test::writeFile(path, "; a comment\n[Main]\nLastUser=3\nOther=x\n\n[PLATE]\nName=K40\n");
    IniFile ini(path);
    // A key that exists is changed on its own line and keeps its spelling, LastUser. A new key
    // goes after the section's last key, before the blank line, and a new section goes to the end.
    ASSERT_TRUE(ini.writeInteger("main", "lastuser", 7));
    ASSERT_TRUE(ini.writeString("Main", "New", "v"));
    ASSERT_TRUE(ini.writeBool("Fresh", "On", true));
    const QString text = QString::fromUtf8(norv::test::readFile(path));
    EXPECT_TRUE(text.startsWith("; a comment\n[Main]\nLastUser=7\nOther=x\nNew=v\n\n[PLATE]\nName=K40\n")) << qPrintable(text);
    EXPECT_TRUE(text.endsWith("[Fresh]\nOn=1\n")) << qPrintable(text);
    IniFile again(path);
    EXPECT_EQ(again.readInteger("MAIN", "LASTUSER", 0), 7);
    EXPECT_TRUE(again.readBool("fresh", "on", false));
}

TEST(IniFile, DeferredWritesReachTheFileAtTheFlushOnly)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("a.ini");
    norv::test::writeFile(path, "[Main]\nA=1\n");
    IniFile ini(path);
    ini.deferSaves();
    ASSERT_TRUE(ini.writeInteger("Main", "A", 2));
    ASSERT_TRUE(ini.writeString("Image1", "nbCpt", "1;2"));
    // The old text must still be on disk, although both writes have reported success.
    EXPECT_EQ(norv::test::readFile(path), QByteArray("[Main]\nA=1\n"));
    ASSERT_TRUE(ini.flush());
    IniFile again(path);
    EXPECT_EQ(again.readInteger("Main", "A", 0), 2);
    EXPECT_EQ(again.readString("Image1", "nbCpt", ""), "1;2");
    ASSERT_TRUE(ini.writeInteger("Main", "A", 3)); // the deferral ended: written at once
    // This object read the file before the last write and sees the change only after a reload.
    again.reload();
    EXPECT_EQ(again.readInteger("Main", "A", 0), 3);
}

TEST(IniFile, WriteIntoMissingFolderFailsWithoutLosingTheValue)
{
    IniFile ini("/nonexistent-folder/x.ini");
    EXPECT_FALSE(ini.writeString("A", "b", "c"));
    EXPECT_EQ(ini.readString("A", "b"), "c");
}

TEST(IniFile, SectionsAreFoundAfterKeysAndSectionsAreAddedOrRemovedBeforeThem)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("a.ini");
    norv::test::writeFile(path, "[A]\nx=1\n[B]\ny=2\n[a]\nz=3\n");
    IniFile ini(path);
    EXPECT_EQ(ini.readString("a", "z", "none"), "none"); // the first section of a name is the one read
    ASSERT_TRUE(ini.writeString("A", "w", "4"));
    // The key added to [A] moved [B] down a line, so a section position remembered from before
    // would now be wrong.
    EXPECT_EQ(ini.readString("b", "y"), "2");
    ASSERT_TRUE(ini.deleteKey("A", "x"));
    ASSERT_TRUE(ini.deleteKey("A", "w"));
    EXPECT_EQ(ini.readString("B", "y"), "2");
    ASSERT_TRUE(ini.writeString("C", "v", "5"));
    // Only the first section of that name goes; [a] with z=3 stays.
    ASSERT_TRUE(ini.eraseSection("A"));
    EXPECT_EQ(ini.readString("A", "z"), "3"); // the later section of the same name is now the first
    EXPECT_EQ(ini.readString("B", "y"), "2");
    EXPECT_EQ(ini.readString("c", "V"), "5");
    ASSERT_TRUE(ini.writeString("B", "u", "6"));
    EXPECT_EQ(norv::test::readFile(path), QByteArray("[B]\ny=2\nu=6\n[a]\nz=3\n\n[C]\nv=5\n"));
}
