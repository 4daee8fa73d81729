// The live settings store: where each setting lives, its defaults, and the rules a change goes through.
#include "appenv.h"

#include "app/core/define.h"
#include "app/core/settings.h"
#include "platform/ini/inifile.h"

#include <QFileInfo>
#include <gtest/gtest.h>

using namespace norv;
using namespace norv::app;
using norv::test::AppEnv;

namespace {

// Both ini files are written before initDefine runs, so the definitions and each Settings made
// afterwards start from them. Passing a null QByteArray as `library` leaves Norvbox.ini unwritten,
// while an empty but non-null one still creates the file.
struct Env : AppEnv {
    explicit Env(const QByteArray& program = "[Main]\n", const QByteArray& library = "[Plate]\n")
    {
        write("QORAL.INI", program);
        if (!library.isNull())
            write("Norvbox.ini", library);
        initDefine();
    }
    QString raw(const QString& file, const QString& section, const QString& key) const
    {
        return IniFile(path(file)).readString(section, key, "<none>");
    }
};

} // namespace

TEST(LiveSettings, CatalogueKeysAndDefaults)
{
    // `name` is what Settings is asked for; `file`, `section` and `key` say where raw() must find
    // the result. `fileDefault` is the value when the file exists without the key, and `written`
    // is the exact text on disk after `changed` is set.
    struct Case {
        const char* name;
        const char* file;
        const char* section;
        const char* key;
        QVariant fileDefault;
        QVariant changed;
        const char* written;
    };
    // Flags are stored as 1 or 0 and colours as decimal numbers, so colour 255 becomes "255". The
    // stored text can differ from the value given: eSleepTime set to 0 is written as "1".
    const Case cases[] = {
        {"Preview", "QORAL.INI", "Options", "Preview", true, false, "0"},
        {"PrintDate", "QORAL.INI", "Options", "PrintDate", false, true, "1"},
        {"Link", "QORAL.INI", "Options", "Link", true, false, "0"},
        {"StatTemps", "QORAL.INI", "Options", "StatTemps", "5", "7", "7"},
        {"Verrou", "QORAL.INI", "Options", "Verrou", "10", "3", "3"},
        {"Phase2", "QORAL.INI", "Options", "Phase2", "60", "50", "50"},
        {"cbUserFilter", "QORAL.INI", "Options", "UserFilter", false, true, "1"},
        {"SaveFreq", "QORAL.INI", "Options", "SaveFreq", 1, 4, "4"},
        {"cbCompress", "QORAL.INI", "Video", "Compress", 4, 3, "3"},
        {"ListSourcesScan", "QORAL.INI", "Scan", "SourceIndex", 0, 2, "2"},
        {"NoLigne", "QORAL.INI", "Graphes", "Noligne", true, false, "0"},
        {"FFT_Xmin", "QORAL.INI", "Graphes", "FFT_XMin", "0", "1", "1"},
        {"Histo_YMin", "QORAL.INI", "Graphes", "Histo_YMin", "-75", "-60", "-60"},
        {"borne3", "QORAL.INI", "Graphes", "borne3", "0", "", ""},
        {"sens", "QORAL.INI", "Graphes", "sens", 0, 1, "1"},
        {"BordIso", "QORAL.INI", "Options", "BordIso", true, false, "0"},
        {"Shape21", "QORAL.INI", "Couleurs", "Shape21", 0xFFFFFFu, 255u, "255"},
        {"Si24", "QORAL.INI", "Couleurs", "Si24", 0x0000FFu, 1u, "1"}, // the first iso zone: red
        {"ZoomZone", "QORAL.INI", "Options", "ZoomZone", 0, 2, "2"},
        {"cb13", "QORAL.INI", "Print", "13", false, true, "1"},
        {"PercentRisk", "Norvbox.ini", "Dynamic", "PercentRisk", 80, 30, "30"},
        {"CG_Taille", "Norvbox.ini", "Posturo", "CG_Taille", "55", "52", "52"},
        {"MultiplePlate", "Norvbox.ini", "Plate", "Multiple", false, true, "1"},
        {"eSleepTime", "Norvbox.ini", "wifi", "sleep_time", 1, 0, "1"}, // at least a minute
        {"USBFilter", "Norvbox.ini", "PLATE", "UsbFilter", 5, 12, "<none>"}, // the library keeps it
        {"cbFiltreGhost", "Norvbox.ini", "SNX4848S", "fGhost", false, true, "1"},
    };
    Env env;
    Settings s;
    // One store serves all the rows, so a change made by one row must not disturb the default that
    // a later row expects. The default is read before the set for the same reason.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_NE(Settings::find(c.name), nullptr);
        EXPECT_EQ(s.value(c.name), c.fileDefault);
        EXPECT_EQ(s.set(c.name, c.changed), SettingChange::Done);
        EXPECT_EQ(env.raw(c.file, c.section, c.key), c.written);
    }
    // Read back from the files, names compared without regard to case.
    Settings again;
    EXPECT_EQ(again.text("stattemps"), "7");
    EXPECT_EQ(again.integer("PercentRisk"), 30);
    EXPECT_EQ(again.colour("SHAPE21"), 255u);
    // An empty text that was stored comes back empty; it does not fall back to the default "0".
    EXPECT_EQ(again.text("borne3"), "");
}

TEST(LiveSettings, WithoutTheFilesTheFormsValuesStayAndNothingIsWritten)
{
    // The plain AppEnv is used here because Env would write the ini files first.
    AppEnv env;
    env.initDefine();
    Settings s;
    EXPECT_TRUE(s.flag("Normal")); // the form's resolution, not the file's default
    EXPECT_FALSE(s.flag("QuadSq"));
    EXPECT_EQ(s.text("borne2"), "2");
    EXPECT_EQ(s.colour("Shape0"), 0u);
    EXPECT_EQ(s.colour("si0"), 0xFFFFFFu);
    // The change is still reported as Done: it holds in memory for this store, and the checks
    // below confirm that no file was created for it.
    EXPECT_EQ(s.set("Preview", false), SettingChange::Done);
    EXPECT_FALSE(s.flag("Preview"));
    EXPECT_FALSE(QFileInfo::exists(env.path("qoral.ini")));
    EXPECT_FALSE(QFileInfo::exists(env.path("Norvbox.ini")));
}

TEST(LiveSettings, StoredValuesGoThroughTheRules)
{
    // Verrou=0 lies below its minimum and is read as 1; StatTemps=40 lies above its maximum and is
    // read as 10.
    Env env("[Options]\nVerrou=0\nStatTemps=40\n[Video]\nCompress=7\n[Couleurs]\nShape0=255\n");
    Settings s;
    EXPECT_EQ(s.text("Verrou"), "1");
    // The ticks follow the corrected value, 1, and not the stored 0.
    EXPECT_EQ(s.idleLockTicks(), 60);
    EXPECT_EQ(s.text("StatTemps"), "10");
    EXPECT_EQ(s.integer("cbCompress"), 7); // passed on unchanged, shown as the automatic choice
    EXPECT_EQ(Settings::compressItem(7), 1);
    // compressItem turns a code into a list position and compressCode goes back: code 3 gives
    // position 2, and position 2 gives code 3. Code 7 has no such return trip, which is why the
    // stored value itself is left alone.
    EXPECT_EQ(Settings::compressItem(3), 2);
    EXPECT_EQ(Settings::compressCode(2), 3);
    // Colours missing from the section keep the form's colours rather than black.
    EXPECT_EQ(s.colour("Shape0"), 255u);
    EXPECT_EQ(s.colour("Shape21"), 0xFFFFFFu);
    EXPECT_EQ(s.colour("shLigne2"), 0x0000FFu);
    EXPECT_EQ(s.colour("Zone3"), 0xFF0000u);
    // No section at all: the same.
    Env bare("[Options]\n");
    Settings t;
    EXPECT_EQ(t.colour("Shape22"), 0xC0DCC0u);
    EXPECT_TRUE(t.flag("BordIso")); // the second reading's default wins
}

TEST(LiveSettings, ChangeRules)
{
    // A change ends in one of three ways. Done may still correct the value, Refused leaves the
    // previous one, and Unknown leaves an invalid QVariant to read.
    struct Case {
        const char* name;
        QVariant typed;
        SettingChange result;
        QVariant kept; // the value afterwards
    };
    // Numbers out of range are treated differently by setting: StatTemps "15" is brought down to
    // "10" and accepted, while Phase1 "101" is refused and stays at "20". Text that is not a whole
    // number is refused, as with "2.5" or "x".
    const Case cases[] = {
        {"Verrou", "0", SettingChange::Done, "1"},
        {"Verrou", "-5", SettingChange::Refused, "10"},
        {"Verrou", "", SettingChange::Refused, "10"},
        {"StatTemps", "15", SettingChange::Done, "10"},
        {"StatTemps", "0", SettingChange::Done, "1"},
        {"StatTemps", "2.5", SettingChange::Refused, "5"},
        {"Phase1", "101", SettingChange::Refused, "20"},
        {"Phase1", "-1", SettingChange::Refused, "20"},
        {"Phase1", "x", SettingChange::Refused, "20"},
        {"SaveFreq", 11, SettingChange::Refused, 1},
        {"eSleepTime", "0", SettingChange::Done, 1},
        {"eSleepTime", "deux", SettingChange::Refused, 1},
        {"Histo_XMin", "", SettingChange::Refused, "-35"},
        {"borne1", "", SettingChange::Done, ""},
        {"PercentRisk", 35, SettingChange::Refused, 80},
        {"PercentRisk", 100, SettingChange::Refused, 80},
        {"cbCompress", 7, SettingChange::Refused, 4},
        {"ZoomZone", 3, SettingChange::Refused, 0},
        {"Shape0", 0x1000000u, SettingChange::Refused, 0u},
        {"QuadSq", false, SettingChange::Refused, true}, // a radio button is left only by another
        {"NoSuchControl", 1, SettingChange::Unknown, QVariant()},
    };
    // Each row gets its own files and store, since several rows change the same setting and each
    // expects to start from the default.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Env env("[Options]\n");
        Settings s;
        EXPECT_EQ(s.set(c.name, c.typed), c.result);
        EXPECT_EQ(s.value(c.name), c.kept);
        // The result is tested first so that the pointer from find is not followed for the unknown
        // name. Settings kept in the library's file are left out because the check reads
        // QORAL.INI.
        if (c.result == SettingChange::Refused && Settings::find(c.name)->file == SettingFile::Program)
            EXPECT_EQ(env.raw("QORAL.INI", Settings::find(c.name)->section, Settings::find(c.name)->key), "<none>");
    }
}

TEST(LiveSettings, PhasesGivenToTheLibrary)
{
    struct Case {
        const char *p1, *p2, *p3;
        std::array<int, 3> given;
    };
    // The sums decide: 20+60+20 is 100 and passes as typed, while 30+80+20 is 130 and 30+30+30 is
    // 90, so both give 33, 33, 34, which again add up to 100.
    const Case cases[] = {
        {"20", "60", "20", {20, 60, 20}},
        {"0", "100", "0", {0, 100, 0}},
        {"30", "80", "20", {33, 33, 34}}, // more than 100
        {"30", "30", "30", {33, 33, 34}}, // less than 100
    };
    for (const Case& c : cases) {
        Env env("[Options]\n");
        Settings s;
        // Each phase is judged alone when it is set; the total is looked at only when phases() is
        // called, so the three can be changed in any order.
        s.set("Phase1", c.p1), s.set("Phase2", c.p2), s.set("Phase3", c.p3);
        EXPECT_EQ(s.phases(), c.given) << c.p1 << " " << c.p2 << " " << c.p3;
    }
    // The third phase is what remains of 100: 30 and 50 leave "20". When nothing remains, as with
    // 50 and 50, or when a text is not a number, the answer is empty.
    EXPECT_EQ(Settings::thirdPhase("30", "50"), "20");
    EXPECT_EQ(Settings::thirdPhase("30", "80"), "");
    EXPECT_EQ(Settings::thirdPhase("50", "50"), "");
    EXPECT_EQ(Settings::thirdPhase("a", "50"), "");
}

TEST(LiveSettings, LinkedChoices)
{
    Env env("[Graphes]\nligneMoy=1\nligneEType=1\nNoligne=0\n");
    Settings s;
    QStringList changed;
    QObject::connect(&s, &Settings::changed, [&](const QString& name) { changed << name; });
    // "No line" clears the lines on screen; their keys stay as they were.
    ASSERT_EQ(s.set("NoLigne", true), SettingChange::Done);
    EXPECT_FALSE(s.flag("LigneMoy"));
    EXPECT_FALSE(s.flag("LigneEType"));
    EXPECT_EQ(env.raw("QORAL.INI", "Graphes", "ligneMoy"), "1");
    EXPECT_EQ(env.raw("QORAL.INI", "Graphes", "Noligne"), "1");
    // The signal names the cleared lines first and the setting that was asked for last, so a
    // listener sees the lines already off when NoLigne arrives.
    EXPECT_EQ(changed, (QStringList{"LigneMoy", "LigneMinMax", "LigneEType", "NoLigne"}));
    // The link works the other way too: choosing a line turns NoLigne off in memory, but its key
    // keeps the "1" written before.
    ASSERT_EQ(s.set("LigneMinMax", true), SettingChange::Done);
    EXPECT_FALSE(s.flag("NoLigne"));
    EXPECT_EQ(env.raw("QORAL.INI", "Graphes", "Noligne"), "1");

    // The resolution buttons: one choice, all three written, the library's drawing quality set.
    env.library.switches.clear();
    ASSERT_EQ(s.set("OctCircle", true), SettingChange::Done);
    EXPECT_FALSE(s.flag("QuadSq"));
    EXPECT_EQ(env.raw("QORAL.INI", "Options", "Normal"), "0");
    EXPECT_EQ(env.raw("QORAL.INI", "Options", "QuadSq"), "0");
    EXPECT_EQ(env.raw("QORAL.INI", "Options", "OctCircle"), "1");
    // The calls are compared in order, and the list was emptied just before, so this one change
    // must cause exactly these three.
    EXPECT_EQ(env.library.switches, (QList<QPair<int, int>>{{25, 1}, {4, 1}, {3, 0}}));

    env.library.configurations.clear();
    s.set("PercentRisk", 70);
    s.set("USBFilter", 12);
    // The percentage is handed over in tens, 70 becoming 7, while the filter value 12 goes through
    // as it is.
    EXPECT_EQ(env.library.configurations, (QList<QPair<int, int>>{{58, 7}, {40, 12}}));
}

TEST(LiveSettings, TheRadioInterfaceAndSeveralPlates)
{
    {
        // With no plate name in the file, choosing wifi fills in both a name and a code.
        Env env("[Options]\n", "[Plate]\nInterface=usb\n");
        Settings s;
        s.set("rbInterface", "wifi");
        EXPECT_EQ(env.raw("Norvbox.ini", "Plate", "Interface"), "wifi");
        EXPECT_EQ(env.raw("Norvbox.ini", "Plate", "Name"), "BXEN15");
        EXPECT_EQ(env.raw("Norvbox.ini", "Plate", "Code"), "19");
    }
    {
        // A name already there is respected: it stays K40, and no code is written beside it.
        Env env("[Options]\n", "[Plate]\nInterface=usb\nName=K40\n");
        Settings s;
        s.set("rbInterface", "wifi");
        EXPECT_EQ(env.raw("Norvbox.ini", "Plate", "Name"), "K40");
        EXPECT_EQ(env.raw("Norvbox.ini", "Plate", "Code"), "<none>");
        s.set("MultiplePlate", true);
        EXPECT_EQ(env.raw("Norvbox.ini", "Plate", "Multiple"), "1");
        EXPECT_EQ(env.raw("Norvbox.ini", "Plate", "Name"), "");
    }
}
