// The settings dialog as the user meets it: pages by variant, controls that write at once, the
// colours, and the communication rules.
#include "appenv.h"

#include "app/core/context.h"
#include "app/core/define.h"
#include "app/core/notifier.h"
#include "app/data/datamodule.h"
#include "app/core/messages.h"
#include "app/core/settings.h"
#include "app/dialogs/cnil.h"
#include "app/dialogs/options.h"
#include "app/dialogs/optionscolours.h"
#include "app/dialogs/optionscomm.h"
#include "app/dialogs/optionsstimu.h"
#include "platform/db/database.h"
#include "platform/db/table.h"
#include "app/dialogs/selectprint.h"
#include "app/dialogs/selectzoom.h"
#include "platform/ini/inifile.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QFileInfo>
#include <QRadioButton>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <gtest/gtest.h>

using namespace norv;
using namespace norv::app;

namespace {

// Fixture for the settings dialog. open() prepares the files and the variant before it builds the
// dialog, and the helpers then act on controls by name and read the files back.
struct Dialog : ::testing::Test {
    test::AppEnv env;
    std::unique_ptr<TfmOptions> dialog;

    // The default texts hold a section without keys, so a test states just the settings it depends
    // on. When called again, it builds the new dialog before the assignment deletes the previous
    // one.
    void open(const QByteArray& program = "[Options]\n", const QByteArray& library = "[Plate]\n", int variant = 0)
    {
        env.write("qoral.ini", program);
        env.write("Norvbox.ini", library);
        env.initDefine();
        EditionState = std::int16_t(variant);
        dialog = std::make_unique<TfmOptions>();
    }
    void TearDown() override
    {
        // The dialog goes while its variant is still set; the global is then put back so that
        // later tests do not inherit it.
        dialog.reset();
        EditionState = 0;
    }
    // Reads the file through a separate IniFile and not through AppSettings, so it shows what was
    // really written. The fallback text tells a missing key from an empty value.
    QString raw(const QString& file, const QString& section, const QString& key) const
    {
        return IniFile(env.path(file)).readString(section, key, "<none>");
    }
    // A wrong name or widget class records a failure and still returns null, so callers must pass
    // the control's exact name and type.
    template <class T>
    T* get(const char* name) const
    {
        auto* w = qobject_cast<T*>(dialog->control(name));
        EXPECT_NE(w, nullptr) << name;
        return w;
    }
    // QLineEdit::setText does not emit editingFinished, so the signal is sent by hand to run the
    // code that takes over the value.
    void type(const char* name, const QString& text)
    {
        auto* e = get<QLineEdit>(name);
        e->setText(text);
        emit e->editingFinished();
    }
};

} // namespace

TEST_F(Dialog, PagesByVariant)
{
    struct Case {
        int variant;
        bool graphs, posturo;
    };
    // Variant 0 shows the graphs page only, 1 shows graphs and posturology, 3 shows neither.
    for (const Case c : {Case{0, true, false}, Case{1, true, true}, Case{3, false, false}}) {
        open("[Options]\n", "[Plate]\n", c.variant);
        // All six captions are checked in each variant: pages are hidden, not removed, so an index
        // means the same page everywhere.
        const QStringList captions = {"Générales", "Base de données", "Communication", "Couleurs", "Graphes", "Posturo"};
        for (int i = 0; i < 6; ++i)
            EXPECT_EQ(dialog->PC_Page->tabText(i), captions[i]);
        EXPECT_TRUE(dialog->PC_Page->isTabVisible(2));
        EXPECT_EQ(dialog->PC_Page->isTabVisible(4), c.graphs) << c.variant;
        EXPECT_EQ(dialog->PC_Page->isTabVisible(5), c.posturo) << c.variant;
        // isHidden tells whether the control itself was hidden; isVisible would be false for
        // everything while the dialog is not shown.
        EXPECT_EQ(dialog->control("P_Ellipse")->isHidden(), c.variant == 3);
        // The argument is the page to open on. Page 5 is used only in variant 1, where it is
        // visible.
        dialog->ShowModal(c.variant == 1 ? 5 : 2);
        EXPECT_EQ(dialog->PC_Page->currentIndex(), c.variant == 1 ? 5 : 2);
        dialog->close();
    }
}

TEST_F(Dialog, ChangesAreInTheFileAtOnceAndClosingGivesThePhases)
{
    open("[Options]\nPreview=1\n[Graphes]\nligneMoy=1\nNoligne=0\n");
    // The click turns the stored 1 into 0, which must reach both the file and the settings in
    // memory.
    get<QCheckBox>("Preview")->click();
    EXPECT_EQ(raw("qoral.ini", "Options", "Preview"), "0");
    EXPECT_FALSE(AppSettings().flag("Preview"));

    // 15 is not kept as typed: it becomes 10, and the edit and the file must agree on that.
    type("StatTemps", "15");
    EXPECT_EQ(get<QLineEdit>("StatTemps")->text(), "10");
    EXPECT_EQ(raw("qoral.ini", "Options", "StatTemps"), "10");

    // Switching this on unchecks LigneMoy on screen, yet the stored ligneMoy keeps its 1.
    get<QCheckBox>("NoLigne")->click();
    EXPECT_FALSE(get<QCheckBox>("LigneMoy")->isChecked());
    EXPECT_EQ(raw("qoral.ini", "Graphes", "ligneMoy"), "1");

    get<QCheckBox>("Histo_XAuto")->click();
    EXPECT_FALSE(get<QLineEdit>("Histo_XMin")->isEnabled());
    EXPECT_TRUE(get<QLineEdit>("Histo_Pas")->isEnabled());

    auto* compress = get<QComboBox>("cbCompress");
    // Setting the index from code would not emit activated, so the user's choice is imitated by
    // the signal. The entry at index 2 is stored as 3.
    emit compress->activated(2);
    EXPECT_EQ(raw("qoral.ini", "Video", "Compress"), "3");

    // Drops earlier messages so that the count covers these two clicks alone.
    env.boxes.clear();
    get<QCheckBox>("Link")->click();
    get<QCheckBox>("Link")->click();
    EXPECT_EQ(env.boxes.size(), 1); // the restart notice once per opening

    // 30 + 80 = 110 leaves nothing of 100 for the third phase, so its edit is empty. On closing,
    // the library gets 33 + 33 + 34 = 100 instead of the typed figures.
    type("Phase1", "30");
    type("Phase2", "80");
    EXPECT_EQ(get<QLineEdit>("Phase3")->text(), "");
    dialog->ShowModal(0);
    dialog->close();
    EXPECT_EQ(env.library.phases, (QList<int>{33, 33, 34}));
}

TEST_F(Dialog, Colours)
{
    // Comes before the dialog is built, so the colours the dialog sends at creation land on top of
    // the library's own.
    env.library.InitColors();
    open("[Options]\n"); // no colours stored: the form's
    // The special colours the views do not give go to the library at creation.
    EXPECT_EQ(env.library.colours[116], 0x00FFFF);
    EXPECT_EQ(env.library.colours[102], 0xC0DCC0);

    EXPECT_TRUE(colours::Choose("si21", 0x123456));
    EXPECT_EQ(env.library.colours[101], 0x123456); // the print colour sets the library's axes too
    // The file holds the colour in decimal: 0x123456 is written as 1193046.
    EXPECT_EQ(raw("qoral.ini", "Couleurs", "si21"), QString::number(0x123456));
    EXPECT_TRUE(colours::Choose("shLigne2", 0x42));
    // A series colour is accepted and stored, but the library gets nothing under code 200; value()
    // returns -1 for the absent entry without adding one.
    EXPECT_EQ(env.library.colours.value(200, -1), -1);
    EXPECT_FALSE(colours::Choose("Shape7", 0x42)); // a scale sample
    // The code here is the name's number plus 80: 24 gives 104 and 36 gives 116, just as si21 went
    // to 101 above.
    EXPECT_EQ(colours::Code("Si24"), 104);
    EXPECT_EQ(colours::Code("Shape36"), 116);
    EXPECT_EQ(colours::Code("zone7"), colours::kOther);

    // Black and white change places for print, while grey stays as it is. This is not an
    // inversion, which would turn 0x808080 into 0x7F7F7F.
    struct Case {
        int background;
        unsigned screen, print;
    };
    // Reset asks for confirmation first, so the answer must be set before the call.
    env.confirmAnswer = ui::Yes;
    for (const Case c : {Case{0x000000, 0x000000, 0xFFFFFF}, Case{0xFFFFFF, 0xFFFFFF, 0x000000},
                         Case{0x808080, 0x808080, 0x808080}}) {
        env.library.defaultBackground = c.background;
        ASSERT_TRUE(colours::Reset());
        EXPECT_EQ(AppSettings().colour("Shape0"), c.screen);
        EXPECT_EQ(AppSettings().colour("si0"), c.print);
        EXPECT_EQ(raw("qoral.ini", "Couleurs", "Si0"), QString::number(c.print));
    }
    // Read after the grey pass: white on screen and black in print do not follow the background.
    EXPECT_EQ(AppSettings().colour("Shape21"), 0xFFFFFFu);
    EXPECT_EQ(AppSettings().colour("si21"), 0x000000u);
    EXPECT_EQ(AppSettings().colour("si36"), 0x00FFFFu); // the position keeps its colour in print
    EXPECT_EQ(AppSettings().colour("shLigne2"), 0x42u); // series are not reset
    env.confirmAnswer = ui::No;
    // 5 is a value no reset above produces, so finding it again shows that a refused reset changes
    // nothing.
    AppSettings().set("Shape0", 5u);
    EXPECT_FALSE(colours::Reset());
    EXPECT_EQ(AppSettings().colour("Shape0"), 5u);
}

TEST_F(Dialog, PlatformStatusAtCreation)
{
    // Port 3 in the file is what the status text must show as COM3.
    open("[Options]\n", "[PlatePosturo]\nPortComm=3\n", 1);
    dialog->ShowPlatformStatus(2);
    const QString status = get<QLabel>("LStatus")->text();
    EXPECT_EQ(status, Msg(65036) + "COM3\r" + Msg(64918));
    EXPECT_FALSE(dialog->control("btScan")->isEnabled());
    dialog->ShowPlatformStatus(0);
    EXPECT_EQ(get<QLabel>("LStatus")->text(), "");
    // This file has no drift flag, so the warning must not have appeared even in the posturology
    // variant.
    EXPECT_FALSE(env.boxes.contains(Msg(64818)));

    // A platform the library found drifting is said at creation, in the posturology variant only.
    for (const int variant : {1, 0}) {
        // Clearing matters for the second pass: the warning from variant 1 would otherwise be
        // found again in variant 0, where none is expected.
        env.boxes.clear();
        open("[Options]\n", "[PlatePosturo]\nPortComm=3\n[Old]\nflag2=1\n", variant);
        EXPECT_EQ(env.boxes.contains(Msg(64818)), variant == 1) << variant;
    }
}

TEST_F(Dialog, PlatformTestAndCoefficients)
{
    open("[Options]\n", "[PlatePosturo]\nPortComm=3\n", 1);
    // Both buttons stay disabled until a platform status of 1 is shown.
    EXPECT_FALSE(dialog->control("B_Test")->isEnabled());
    EXPECT_FALSE(dialog->control("B_LectCoeff")->isEnabled());
    dialog->ShowPlatformStatus(1);
    ASSERT_TRUE(dialog->control("B_Test")->isEnabled());
    ASSERT_TRUE(dialog->control("B_LectCoeff")->isEnabled());

    // A negative result from the empty-platform test must end in an error message.
    env.library.emptyTest = -5;
    get<QPushButton>("B_Test")->click();
    EXPECT_EQ(env.boxes.last(), Msg(64917));

    // Figures are rounded to the nearest whole number: 1012.4 gives 1012 and 987.6 gives 988,
    // where truncation would give 987.
    env.library.coefficients[0] = 1012.4f; // left
    env.library.coefficients[1] = 987.6f;  // right
    env.library.coefficients[2] = 1000.0f; // front
    get<QPushButton>("B_LectCoeff")->click();
    EXPECT_EQ(get<QLineEdit>("eCoefG")->text(), "1012");
    EXPECT_EQ(get<QLineEdit>("eCoefD")->text(), "988");
    EXPECT_EQ(get<QLineEdit>("eCoefC")->text(), "1000");
    EXPECT_EQ(env.boxes.last(), Msg(65038));

    env.library.coefRead = -2; // a failed read leaves the edits empty, not the old figures
    get<QPushButton>("B_LectCoeff")->click();
    EXPECT_EQ(get<QLineEdit>("eCoefG")->text(), "");
    EXPECT_EQ(env.boxes.last(), Msg(64916));
}

TEST(SmallDialogs, PrintChoicesZoomAndNotice)
{
    {
        // The inner scope ends this environment before the second one, with its own settings file,
        // is set up.
        test::AppEnv env; // no settings file: nothing checked, zone 0, nothing written
        env.initDefine();
        AppSettings().load();
        TfmSelectPrint print;
        TfmSelectZoom zoom;
        for (int n = 1; n <= 13; ++n)
            EXPECT_FALSE(print.box(n)->isChecked());
        EXPECT_TRUE(zoom.button(0)->isChecked());
        TtfCnil notice;
        notice.done(1);
        EXPECT_FALSE(QFileInfo::exists(env.path("qoral.ini")));
    }
    test::AppEnv env;
    env.write("qoral.ini", "[Print]\n3=1\n13=1\n[Options]\nZoomZone=2\n[Main]\nInfoCnil=1\n");
    env.initDefine();
    // Must come before the dialogs are built, as they take their initial state from the loaded
    // settings.
    AppSettings().load();
    TfmSelectPrint print;
    EXPECT_TRUE(print.box(3)->isChecked());
    EXPECT_TRUE(print.box(13)->isChecked());
    EXPECT_FALSE(print.box(4)->isChecked());

    TfmSelectZoom zoom;
    EXPECT_TRUE(zoom.button(2)->isChecked());
    int zooms = 0;
    zoom.Zoom = [&] { ++zooms; };
    zoom.show();
    // One click does everything: it takes the zone, calls Zoom once, hides the dialog and writes
    // the choice, which a newly built dialog then starts from.
    zoom.button(1)->click();
    EXPECT_EQ(zoom.ZoomZone, 1);
    EXPECT_EQ(zooms, 1);
    EXPECT_FALSE(zoom.isVisible());
    EXPECT_EQ(IniFile(env.path("qoral.ini")).readString("Options", "ZoomZone"), "1");
    TfmSelectZoom again;
    EXPECT_TRUE(again.button(1)->isChecked());

    // Unticked goes first, while the file still holds the 1 written above; the ticked pass then
    // has to turn it into 0.
    for (bool ticked : {false, true}) {
        TtfCnil notice;
        notice.cbAffichage->setChecked(ticked);
        notice.done(1);
        EXPECT_EQ(IniFile(env.path("qoral.ini")).readString("Main", "InfoCnil"), ticked ? "0" : "1");
    }
}

TEST(StimulationNamesEdit, EveryChangeMakesANewRow)
{
    test::AppEnv env;
    env.write("qoral.ini", "[Options]\n");
    env.makeDatabase();
    env.initDefine();
    db::Table table(env.path("DATA"), "Stimulation");
    ASSERT_TRUE(table.open()) << qPrintable(table.lastError());
    ASSERT_TRUE(table.append());
    table.setValue("Nom1", "Mousse");
    ASSERT_TRUE(table.post());
    // Counted after the first row is added, so the checks do not depend on what creation put in
    // the table.
    const int rows = table.recordCount();

    StimulationNames names(&table);
    EXPECT_EQ(names.names().value(0), "Mousse");
    EXPECT_FALSE(names.validate({"x"}, nullptr)); // not editing
    ASSERT_TRUE(names.modify(nullptr));
    EXPECT_TRUE(names.editing());
    // modify() adds the row at once, before anything is validated; the old names are copied into
    // it for editing.
    EXPECT_EQ(table.recordCount(), rows + 1);
    EXPECT_EQ(names.names().value(0), "Mousse"); // the copy
    ASSERT_TRUE(names.validate({"Vibration", "", "", "", "", ""}, nullptr));
    EXPECT_FALSE(names.editing());
    EXPECT_EQ(names.names().value(0), "Vibration");
    EXPECT_EQ(table.recordCount(), rows + 1); // the earlier row stays

    ASSERT_TRUE(names.modify(nullptr));
    ASSERT_TRUE(names.cancel(nullptr));
    // The second modify() added a row too, so cancel() must have removed it for the count to be
    // unchanged.
    EXPECT_EQ(table.recordCount(), rows + 1);
    EXPECT_FALSE(names.editing());
}

// Filtering by user moves the patient table off another user's patient: the examination that
// becomes current has its measurement shown; a filter that leaves the examination reloads nothing.
TEST(UserFilter, SwitchingItReloadsTheMeasurementWhenTheExaminationChanged)
{
    test::AppEnv env;
    env.write("qoral.ini", "[Options]\n");
    env.makeDatabase();
    env.initDefine();
    const QString folder = env.path("DATA");
    {
        db::Table pat(folder, "Patient"), exa(folder, "Examen");
        ASSERT_TRUE(pat.open() && exa.open());
        // One patient with one examination for each user, so changing patient always changes the
        // examination.
        for (int user : {1, 2}) {
            ASSERT_TRUE(pat.append() && pat.setValue("NOM", QString("USER%1").arg(user)) &&
                        pat.setValue("FK_USE", user) && pat.post());
            // PK_PAT is read after the patient's post, when the new row has its key.
            ASSERT_TRUE(exa.append() && exa.setValue("FK_Pat", pat.asInteger("PK_PAT")) && exa.post());
        }
    }
    // The datasets used for filling are gone by now; their connection is closed before TF_Data
    // works on the same folder.
    db::closeConnection(folder);
    TF_Data data;
    // The global points at a local object, so it must be cleared before the test returns.
    F_Data = &data;
    TNotifier notifier;
    TContext ctx;
    ctx.Notifier = &notifier;
    QList<int> reloads;
    QObject::connect(&notifier, &TNotifier::loadCurrentMesureAsked, [&](int count) { reloads << count; });
    {
        // The inner scope destroys the dialog while the context and data module it works with
        // still exist.
        TfmOptions options(&ctx);
        auto* box = qobject_cast<QCheckBox*>(options.control("cbUserFilter"));
        ASSERT_NE(box, nullptr);
        auto* user = qobject_cast<QLineEdit*>(options.control("edUser"));
        user->setText("1");
        // Starts on the patient that the filter will exclude, so switching it on has to move the
        // table.
        ASSERT_TRUE(data.tPat.locate("FK_USE", 2));
        box->click(); // on for user 1: the patient of user 2 goes
        EXPECT_EQ(data.tPat.asInteger("FK_USE"), 1);
        EXPECT_EQ(reloads, QList<int>{1});
        box->click(); // off
        ASSERT_TRUE(data.tPat.locate("FK_USE", 1));
        // Forgets anything reported while the filter was switched off, so the next click alone is
        // judged.
        reloads.clear();
        box->click(); // on again: the patient of user 1 stays
        EXPECT_EQ(data.tPat.asInteger("FK_USE"), 1);
        EXPECT_TRUE(reloads.isEmpty());
        box->click();
    }
    F_Data = nullptr;
}
