// The main menu, the keys, the idle lock and the sleep timer on a started main window (the library
// played by a fake).
#include "appenv.h"

#include "app/editors/editorrun.h"

#include "app/core/define.h"
#include "app/core/formtexts.h"
#include "app/core/messages.h"
#include "app/core/mesures.h"
#include "app/core/settings.h"
#include "app/core/terminate.h"
#include "app/core/theme.h"
#include "app/data/datamodule.h"
#include "app/data/seed.h"
#include "app/dialogs/help.h"
#include "app/dialogs/login.h"
#include "app/dialogs/options.h"
#include "app/dialogs/loginusers.h"
#include "app/dialogs/realsize.h"
#include "app/dialogs/users.h"
#include "app/pages/accueil/accueil.h"
#include "app/pages/accueil/accueilpage.h"
#include "app/pages/agenda/param.h"
#include "app/pages/examen/examen.h"
#include "app/pages/examen/examenpage.h"
#include "app/pages/patient/patientpage.h"
#include "app/dialogs/selectprint.h"
#include "app/reports/print.h"
#include "app/shell/mainkeys.h"
#include "app/shell/mainmenu.h"
#include "app/shell/norvmain.h"
#include "app/shell/startforms.h"
#include "platform/db/database.h"
#include "platform/db/query.h"
#include "platform/ini/inifile.h"

#include <QAction>
#include <QApplication>
#include <QTextBrowser>
#include <QClipboard>
#include <QComboBox>
#include <QFocusEvent>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QCoreApplication>
#include <QDialog>
#include <QEventLoop>
#include <QDeadlineTimer>
#include <QFileInfo>
#include <QKeyEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QTimer>
#include <QToolButton>
#include <gtest/gtest.h>

using namespace norv::app;

namespace {

// Runs the real forms over a fresh database, with the fake library of env noting what it is sent.
// Tests reach the window through the global fmNorvMain and mostly call its handlers directly, so
// they depend neither on keyboard focus nor on timers coming due.
struct MainMenu : ::testing::Test {
    norv::test::AppEnv env;
    std::unique_ptr<TF_Data> data;
    std::unique_ptr<StartForms> forms;

    void SetUp() override
    {
        env.makeDatabase();
        env.write("qoral.ini", "[Main]\nOneShot=0\n");
        // PortComm is what LoadCellTestPort has to return in the language test.
        env.write("norvbox.ini", "[Main]\nLastUser=1\n[PlatePosturo]\nPortComm=3\n");
        // The same user as in norvbox.ini, key 1. ADMIN is created first below and gets that key,
        // so the idle lock asks for ADMIN.
        env.library.lastUser = 1;
        env.initDefine();
        InitTheme();
        data = std::make_unique<TF_Data>();
        F_Data = data.get();
        TUsers users(F_Data->tUser);
        ASSERT_EQ(users.Create("ADMIN", "root!", QDate::currentDate()), TUsers::Change::Done);
        ASSERT_EQ(users.Create("MARTIN", "paul", QDate::currentDate()), TUsers::Change::Done);
        // The forms come after F_Data and the users are in place, and TearDown goes the other way
        // round: forms first, then the data module.
        forms = std::make_unique<StartForms>();
        norv::test::showMainWindow();
        // Messages shown during the start are dropped, so a test can compare the whole list with
        // its own.
        env.boxes.clear();
    }
    void TearDown() override
    {
        forms.reset();
        F_Data = nullptr;
        data.reset();
        ClearTerminate();
    }
    // Gives null for an unknown name. The lists below check for that first; the direct uses count
    // on the entry being there.
    QAction* action(const char* name) const { return fmNorvMain->findChild<QAction*>(name); }
    // Sets the page number alone, without going through a page change, which is enough for the
    // handlers that look at CurView.
    void onPage(int page) const { fmNorvMain->Mesures->CurView = std::uint8_t(page); }
    // Calls the handler itself instead of sending the event, so the window needs no focus.
    void keyUp(int key) const
    {
        QKeyEvent e(QEvent::KeyRelease, key, Qt::NoModifier);
        fmNorvMain->FormKeyUp(&e);
    }
};

TEST_F(MainMenu, EntriesWithoutTheirDialogAreDisabledAndTheOthersAct)
{
    // Two of these, mnuCPEI and mnuAnrep, become available once their page is in the program
    // folder, as the legend test at the end shows.
    for (const char* name : {"mnuAnrep", "mnuCPEI", "mnuCondition", "mnuTest", "mnuSommaire", "mnuSearch"}) {
        ASSERT_NE(action(name), nullptr) << name;
        EXPECT_FALSE(action(name)->isEnabled()) << name;
    }
    // A missing entry fails here with its name instead of crashing on a null pointer.
    for (const char* name : {"mnuQuit", "mnuParam", "mnuCabinet", "mnuDroits", "mnuLangue", "mnuMM", "mnuNews",
                             "mnuPropos", "mnuTestPeson", "mnuPres", "mnuBilan", "mnuPath", "mnuProf", "mnuExport",
                             "mnuImport", "mnuAgenda", "mnuPubli", "mnuSynchro", "mnuStatPath", "mnuStatSize", "mnuStatPres",
                             "mnuStatProf", "mnuPatPres", "mnuPatPath", "mnuPatProf"})
        EXPECT_TRUE(action(name) && action(name)->isEnabled()) << name;
    // Norms and protocols belong to the coupled variant only.
    for (const char* name : {"mnuNormes", "mnuTypes"})
        EXPECT_FALSE(action(name)->isVisible()) << name;

    // The reference lists open their editors.
    QStringList opened;
    // The hook receives each editor, so the test can note its name without a user to close it. It
    // refers to a local list and must be taken out again before the test ends.
    EditorDriver = [&](QDialog& editor) { opened << editor.objectName(); };
    for (const char* name : {"mnuPath", "mnuProf"})
        action(name)->trigger();
    EditorDriver = nullptr;
    EXPECT_EQ(opened, (QStringList{"fmPath", "fmProf"}));
    // The agenda's entry shows its settings window.
    TfmParam::Driver = [&](TfmParam& param) { opened << param.objectName(); };
    action("mnuAgenda")->trigger();
    TfmParam::Driver = nullptr;
    EXPECT_EQ(opened.last(), "fmParam");

    action("mnuMM")->trigger();
    // The whole list is compared, so the entries triggered before this one must have shown no box.
    EXPECT_EQ(env.boxes, QStringList{Msg(64786)});

    // The user editor is behind an administrator's login; a cancelled login opens nothing.
    int asked = 0;
    // The prompt text is the name of the user asked for, which shows that the login is fixed to
    // ADMIN.
    norv::ui::ScopedAnswerer cancel([](const norv::ui::Box&) { return int(norv::ui::Ok); },
                                    [&](const QString&, const QString& prompt, QString&) {
                                        ++asked;
                                        EXPECT_EQ(prompt, "ADMIN");
                                        return false;
                                    });
    action("mnuDroits")->trigger();
    EXPECT_EQ(asked, 1);
    EXPECT_EQ(fmNorvMain->findChild<QDialog*>("fmUser"), nullptr);
}

TEST_F(MainMenu, FunctionKeysPressTheEnabledRecordButtonOfThePage)
{
    // An empty name means that the key does nothing on that page: F4 on page 4, or F2 on page 5.
    EXPECT_EQ(FunctionKeyButton(4, Qt::Key_F4), "");
    EXPECT_EQ(FunctionKeyButton(4, Qt::Key_F7), "B_Mes_Del");
    EXPECT_EQ(FunctionKeyButton(3, Qt::Key_F5), "B_Exa_OK");
    EXPECT_EQ(FunctionKeyButton(5, Qt::Key_F2), "");

    onPage(TfmNorvMain::PagePatient);
    QToolButton* newButton = fmNorvMain->TS_Patient->B_Pat_New;
    int clicks = 0;
    QObject::connect(newButton, &QToolButton::clicked, [&] { ++clicks; });
    // The key must behave like a mouse click: a disabled button ignores it, and the count stays 0
    // until the button is enabled.
    newButton->setEnabled(false);
    keyUp(Qt::Key_F2);
    EXPECT_EQ(clicks, 0);
    newButton->setEnabled(true);
    keyUp(Qt::Key_F2);
    EXPECT_EQ(clicks, 1);
}

TEST_F(MainMenu, CharactersFlipTheSwitchesOfTheirPage)
{
    // The same character depends on page, view mode and variant. "-" acts on pages 4 and 8 but not
    // on 2, "." on page 5 in view mode 4 but not 2, and "p" on page 5 when coupled.
    const struct {
        int page;
        QChar c;
        int viewMode;
        bool coupled;
        CharKey action;
    } cases[] = {
        {4, '-', 0, false, CharKey::Talon},   {8, '-', 0, false, CharKey::Talon}, {2, '-', 0, false, CharKey::None},
        {5, '*', 0, false, CharKey::None},    {11, '*', 0, false, CharKey::Switch24},
        {5, '.', 2, false, CharKey::None},    {5, '.', 4, false, CharKey::Sample}, {8, '.', 4, false, CharKey::None},
        {5, 'P', 0, false, CharKey::None},    {5, 'p', 0, true, CharKey::StatoPodo}, {4, '+', 0, false, CharKey::ShowCG},
    };
    for (const auto& c : cases)
        EXPECT_EQ(CharacterKey(c.page, c.c, c.viewMode, c.coupled), c.action) << c.page << " " << c.c.toLatin1();

    // The acquisition page and the others keep their own heel switch.
    env.library.switches.clear();
    // Both switches start at 1. On the acquisition page "-" turns its own one to 0 and leaves the
    // analysis one at 1.
    onPage(TfmNorvMain::PageMesure);
    fmNorvMain->FormKeyPress('-');
    EXPECT_EQ(fmNorvMain->Context().Display.AcqTalonSwitch, 0);
    EXPECT_EQ(fmNorvMain->Context().Display.AnaTalonSwitch, 1);
    onPage(TfmNorvMain::PageCompare);
    // Two presses take the analysis switch from 1 to 0 and back, while the acquisition switch
    // stays at 0.
    fmNorvMain->FormKeyPress('-');
    fmNorvMain->FormKeyPress('-');
    EXPECT_EQ(fmNorvMain->Context().Display.AcqTalonSwitch, 0);
    EXPECT_EQ(fmNorvMain->Context().Display.AnaTalonSwitch, 1);
    // Each press sends the new value of the switch it changed, with the same code 22 for both: 0
    // from the acquisition page, then 0 and 1 from the comparison.
    EXPECT_EQ(env.library.switches, (QList<QPair<int, int>>{{22, 0}, {22, 0}, {22, 1}}));

    // "." follows the colour legend setting only in the views that have one.
    const bool legend = AppSettings().flag("Sample");
    // The setting is compared with its value before the test, so either starting value will do.
    // View mode 2 leaves it alone, mode 1 flips it.
    onPage(TfmNorvMain::PageDetail);
    fmNorvMain->Mesures->Slots[fmNorvMain->Mesures->CurSlot].ViewMode = 2;
    fmNorvMain->FormKeyPress('.');
    EXPECT_EQ(AppSettings().flag("Sample"), legend);
    fmNorvMain->Mesures->Slots[fmNorvMain->Mesures->CurSlot].ViewMode = 1;
    fmNorvMain->FormKeyPress('.');
    EXPECT_EQ(AppSettings().flag("Sample"), !legend);
}

TEST_F(MainMenu, IdleLockAfterItsTicksRestartedByAnyInputAndLiftedOnlyByALogin)
{
    // The limit counts calls of TimerTempsTimer, which the test makes itself, so no real time
    // passes.
    IdleLockTicks = 600;
    int prompts = 0;
    int cancelled = 0;
    // The first login is cancelled, which brings it back; the lock lifts at the first success.
    norv::ui::ScopedAnswerer answerer([](const norv::ui::Box&) { return int(norv::ui::Ok); },
                                      [&](const QString&, const QString& user, QString& value) {
                                          ++prompts;
                                          EXPECT_TRUE(fmNorvMain->Locked);
                                          EXPECT_EQ(user, "ADMIN"); // the current user
                                          // True for the first prompt only; from the second on the
                                          // password is given.
                                          if (cancelled++ == 0)
                                              return false;
                                          value = "root!";
                                          return true;
                                      });
    // One tick short of the limit, so the lock must not come yet.
    for (int i = 0; i < 599; ++i)
        fmNorvMain->TimerTempsTimer();
    QMouseEvent move(QEvent::MouseMove, QPointF(5, 5), QPointF(5, 5), Qt::NoButton, Qt::NoButton, Qt::NoModifier);
    // The move goes to a page inside the window, not to the window itself: input to a child has to
    // restart the count too.
    QCoreApplication::sendEvent(fmNorvMain->TS_Patient, &move);
    EXPECT_EQ(fmNorvMain->IdleTicks, 0);
    // By now 1198 ticks have gone by in all, but just 599 since the mouse moved, so there is still
    // no prompt.
    for (int i = 0; i < 599; ++i)
        fmNorvMain->TimerTempsTimer();
    EXPECT_EQ(prompts, 0);

    // The 600th tick since the move locks. This one call covers both prompts, the cancelled one
    // and the accepted one, and returns unlocked.
    fmNorvMain->TimerTempsTimer();
    EXPECT_EQ(prompts, 2);
    EXPECT_FALSE(fmNorvMain->Locked);
    EXPECT_EQ(fmNorvMain->IdleTicks, 0);
    // The timer has to be running again, or the window would not lock a second time.
    EXPECT_TRUE(fmNorvMain->TimerTemps->isActive());
}

TEST_F(MainMenu, TheIdleLockWithTheSettingsOpenTakesTheUsersPasswordAndCoversTheWindows)
{
    // With the settings shown, the lock once checked only the service password: nobody got back in.
    ASSERT_NE(fmOptions, nullptr);
    fmOptions->show();
    const QString title = fmNorvMain->windowTitle();
    // The very first tick locks.
    IdleLockTicks = 1;
    int prompts = 0;
    norv::ui::ScopedAnswerer answerer([](const norv::ui::Box&) { return int(norv::ui::Ok); },
                                      [&](const QString&, const QString&, QString& value) {
                                          // The prompt is the one moment when the test has control
                                          // while the windows are locked, so the covers are
                                          // checked from inside it.
                                          ++prompts;
                                          // Nothing of the patient shows while locked.
                                          for (QWidget* w : {static_cast<QWidget*>(fmNorvMain), static_cast<QWidget*>(fmOptions)}) {
                                              // Only direct children are searched, so each window
                                              // must have a panel of its own, as large as its
                                              // whole inner area.
                                              auto* panel = w->findChild<QWidget*>("LockCoverPanel", Qt::FindDirectChildrenOnly);
                                              EXPECT_TRUE(panel && panel->isVisible() && panel->geometry() == w->rect())
                                                  << w->objectName().toStdString();
                                              // The panel cannot hide the title bar, so the title
                                              // has to change as well.
                                              EXPECT_TRUE(w->windowTitle().contains("verrouillée"));
                                          }
                                          value = "root!";
                                          // A lock that kept refusing would ask forever; after
                                          // five prompts the settings are hidden, and the count
                                          // below then fails instead of the test hanging.
                                          if (prompts >= 5)
                                              fmOptions->hide(); // ends a refusing loop
                                          return true;
                                      });
    fmNorvMain->TimerTempsTimer();
    EXPECT_EQ(prompts, 1);
    EXPECT_FALSE(fmNorvMain->Locked);
    EXPECT_TRUE(fmOptions->isVisible()); // the settings stay open underneath
    // The panels must be gone from the windows, not merely hidden, and the old title must be back.
    EXPECT_EQ(fmNorvMain->findChild<QWidget*>("LockCoverPanel"), nullptr);
    EXPECT_EQ(fmOptions->findChild<QWidget*>("LockCoverPanel"), nullptr);
    EXPECT_EQ(fmNorvMain->windowTitle(), title);

    // The settings' protected change still takes the service password only.
    {
        norv::ui::ScopedAnswerer refusals([](const norv::ui::Box&) { return int(norv::ui::Ok); },
                                          [](const QString&, const QString&, QString& value) {
                                              value = "root!";
                                              return true;
                                          });
        // The settings are still visible here, and ADMIN's password gives 2. With no settings
        // shown, the same mode accepts it in the login tests.
        EXPECT_EQ(TfmLogin().ShowModal(1), 2);
    }
    fmOptions->hide();
}

TEST_F(MainMenu, SleepTimerAsksTheElectronicsToSleepAndSaysWhenTheyDoNotAnswer)
{
    // Makes the fake library report a failure, which has to lead to the message checked below.
    env.library.configurationResult = -1;
    env.library.configurations.clear();
    // With an interval of 0 the timer fires as soon as events are processed.
    fmNorvMain->tmSleepMode->setInterval(0);
    fmNorvMain->tmSleepMode->start();
    // Ten seconds is an upper limit, not a wait: the loop ends with the first request, and if none
    // comes the comparison fails instead of the test hanging.
    QDeadlineTimer deadline(10000);
    while (env.library.configurations.isEmpty() && !deadline.hasExpired())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    // Exactly one request. A timer of interval 0 that did not stop itself could add more of them.
    EXPECT_EQ(env.library.configurations, (QList<QPair<int, int>>{{47, 1}}));
    EXPECT_EQ(env.boxes, QStringList{Msg(64756)});
    EXPECT_FALSE(fmNorvMain->tmSleepMode->isActive()); // once per arming
}

TEST_F(MainMenu, PatientPageCopiesTheCardPicksTheFootFromItsListAndFollowsTheBirthDate)
{
    TPatientPage* pat = fmNorvMain->TS_Patient;
    QClipboard* clipboard = QGuiApplication::clipboard();
    clipboard->setText("avant");
    ASSERT_TRUE(F_Data->tPat.isEmpty());
    // With an empty table the copy must leave the clipboard as it was, not clear it.
    pat->PopCopyClip->trigger();
    EXPECT_EQ(clipboard->text(), "avant") << "no patient, nothing copied";

    const QDate birth(1980, 5, 17);
    norv::db::Table& p = F_Data->tPat;
    // The chain stops at the first field that fails, so the record is not posted half filled.
    ASSERT_TRUE(p.append() && p.setValue("NOM", "DUPONT") && p.setValue("PRENOM", "Jean") &&
                p.setValue("ADRESSE", "3 rue Haute") && p.setValue("CP", "75001") && p.setValue("VILLE", "Paris") &&
                p.setValue("TELPRV", "0102") && p.setValue("TELOFF", "0304") && p.setValue("BIRTHDT", birth) &&
                p.setValue("BIRTHPLACE", "Lyon") && p.setValue("POIDS", "70") && p.setValue("TAILLE", "175") &&
                p.setValue("POINTURE", "42") && p.post());
    pat->PopCopyClip->trigger();
    // The units come from the labels on the page, so the expected text follows whatever they show,
    // and the date uses the application's short format.
    EXPECT_EQ(clipboard->text(), "DUPONT Jean\n3 rue Haute\n75001 Paris\nTéléphone Fixe : 0102\n"
                                 "Téléphone Professionnel : 0304\nNé(e) le : " +
                                     birth.toString(ShortDateFormat) + "\nLieu de nais. : Lyon\nPoids : 70 " +
                                     pat->lPatKG->text() + "\nTaille : 175 " + pat->lPatm->text() + "\nPointure : 42\n");

    // The foot is only picked: a typed letter is dropped, the arrows still choose.
    pat->T_Pied->setEnabled(true);
    pat->T_Pied->setCurrentIndex(0);
    // A plain QComboBox would jump to "Gauche" on this letter. The page drops it, so "Droit" stays
    // chosen.
    QKeyEvent letter(QEvent::KeyPress, Qt::Key_G, Qt::NoModifier, "G");
    QCoreApplication::sendEvent(pat->T_Pied, &letter);
    EXPECT_EQ(pat->T_Pied->currentText(), "Droit");
    // The arrow key does get through and moves from the first entry to the second.
    QKeyEvent down(QEvent::KeyPress, Qt::Key_Down, Qt::NoModifier);
    QCoreApplication::sendEvent(pat->T_Pied, &down);
    EXPECT_EQ(pat->T_Pied->currentText(), "Gauche");

    // Leaving the birth date gives both pages the age of the date typed, before it is saved.
    const QDate typed(2001, 1, 2);
    pat->T_BirthDT->setText(typed.toString(ShortDateFormat));
    // The event is sent straight to the field, so it need not really have had the focus.
    QFocusEvent out(QEvent::FocusOut);
    QCoreApplication::sendEvent(pat->T_BirthDT, &out);
    // The record still holds 1980, so the age can come only from the text typed.
    EXPECT_EQ(pat->lPatAge->text(), TF_Print::AgeText(typed));
    EXPECT_EQ(fmNorvMain->TS_Examen->fmExamen->lExaAge->text(), TF_Print::AgeText(typed));
}

TEST_F(MainMenu, TheRightButtonOnThePatientPrintOpensThePrintChoice)
{
    ASSERT_NE(fmSelectPrint, nullptr);
    int shown = 0;
    // Counts the closings of the dialog, each of which stands for one opening.
    QObject::connect(fmSelectPrint, &QDialog::finished, fmSelectPrint, [&shown] { ++shown; });
    QToolButton* print = fmNorvMain->TS_Patient->B_Pat_Print;
    print->setEnabled(true);
    const auto press = [print](Qt::MouseButton button) {
        // Queued before the click, because the click may not return until the dialog is closed;
        // the timer then runs from the dialog's own event loop and rejects it. After a left click
        // it finds nothing visible and does nothing.
        QTimer::singleShot(0, fmSelectPrint, [] {
            if (fmSelectPrint->isVisible())
                fmSelectPrint->reject();
        });
        QMouseEvent e(QEvent::MouseButtonPress, QPointF(2, 2), print->mapToGlobal(QPointF(2, 2)), button, button,
                      Qt::NoModifier);
        QCoreApplication::sendEvent(print, &e);
        QMouseEvent up(QEvent::MouseButtonRelease, QPointF(2, 2), print->mapToGlobal(QPointF(2, 2)), button,
                       Qt::NoButton, Qt::NoModifier);
        QCoreApplication::sendEvent(print, &up);
        // Lets the timer run before the next press if no dialog has done so, as after the left
        // click.
        QCoreApplication::processEvents();
    };
    press(Qt::RightButton);
    EXPECT_EQ(shown, 1);
    press(Qt::LeftButton);
    // The left button prints without asking, so the count does not move.
    EXPECT_EQ(shown, 1);
}

TEST_F(MainMenu, LanguageChoiceKeepsTheVocabularyOfTheLanguageInUse)
{
    {
        norv::db::Query add(F_Data->DB, "insert into BilanParam (TYPE, COTE, NOM) values (1, 1, 'Varus')");
        ASSERT_TRUE(add.exec());
    }
    // Language 12 is the one in use and 7 the one chosen. The copy is therefore named FR after the
    // old language, while the ini file receives 7.
    Language = 12;
    StoreLanguageChoice(7, F_Data->DataPath);
    const norv::IniFile ini(env.path("qoral.ini"));
    EXPECT_EQ(ini.readInteger("Main", "Language", 0), 7);
    EXPECT_TRUE(ini.readBool("Main", "ChangeLanguage", false));
    const QString saved = F_Data->DataPath + "BilanParamFR";
    // The copy is a database of its own in that folder, so it is opened and closed separately from
    // the practice's data.
    ASSERT_TRUE(QFileInfo::exists(saved + "/norv.sqlite"));
    norv::db::Table copy(saved, "BilanParam");
    ASSERT_TRUE(copy.open());
    EXPECT_TRUE(copy.locate("NOM", "Varus"));
    // The table is closed before its connection is dropped.
    copy.close();
    norv::db::closeConnection(saved);

    AcqEnabled = false;
    // Without acquisition there is no port to test; with it, the port is the 3 written to
    // norvbox.ini in SetUp.
    EXPECT_EQ(LoadCellTestPort(), "");
    AcqEnabled = true;
    EXPECT_EQ(LoadCellTestPort(), "3");
}

} // namespace

namespace {

TEST_F(MainMenu, EnglishTextsNameControlsThatExistAndReachTheWindow)
{
    const FormTextTable& english = FormTexts(9);
    TfmLogin login;
    TfmUser users;
    TfmRealSize realSize;
    const QList<QWidget*> forms{fmNorvMain, fmNorvMain->TS_Accueil->fmAccueil, &login, &users, &realSize};
    for (QWidget* form : forms) {
        ASSERT_TRUE(english.contains(form->objectName())) << qPrintable(form->objectName());
        // Taken by value because the key is cut: a ".hint" key names the same control as the key
        // without it. "." and keys starting with a quote name no control and are skipped.
        for (QString name : english.value(form->objectName()).keys()) {
            name.remove(".hint");
            if (name != "." && !name.startsWith('"')) {
                EXPECT_NE(form->findChild<QObject*>(name), nullptr) << qPrintable(form->objectName() + " " + name);
            }
        }
    }
    // Five forms and the shared entry make six. A form added to the table but not to the list
    // above fails here, so its names cannot go unchecked.
    EXPECT_EQ(english.size(), forms.size() + 1); // and the texts every form shares

    // One sample of each kind follows: a menu title, an entry's text and a button's tooltip.
    ApplyFormTexts(fmNorvMain, english);
    EXPECT_EQ(fmNorvMain->mnuFile->title(), "&Files");
    EXPECT_EQ(action("mnuDroits")->text(), "Access rights");
    EXPECT_EQ(fmNorvMain->TS_Patient->B_Pat_New->toolTip(), "New");
}

} // namespace

TEST_F(MainMenu, TheLegendsOpenTheirShippedPagesInTheLanguageInUse)
{
    // The practice's own page is kept; the missing one is written.
    env.write("CPEI_EN.html", "<p>Our own CPEI notes</p>");
    ASSERT_TRUE(InstallLegendPages(env.dir()));
    QMenu* aide = fmNorvMain->findChild<QMenu*>("mnuAide");
    ASSERT_NE(aide, nullptr);
    // The entries are enabled or disabled when the Help menu is about to open. The signal is sent
    // by hand, since no menu is really shown.
    emit aide->aboutToShow();
    EXPECT_TRUE(action("mnuCPEI")->isEnabled());
    EXPECT_FALSE(action("mnuAnrep")->isEnabled()) << "no page is shipped for it";

    // The first page is a shipped one, written by InstallLegendPages. The second existed before,
    // and its own text proves that it was not overwritten.
    const struct {
        int language;
        const char* page;
        const char* text;
    } cases[] = {{12, "CPEI.html", "CPEI = distance / largeur de l'avant-pied"}, {9, "CPEI_EN.html", "Our own CPEI notes"}};
    for (const auto& c : cases) {
        Language = c.language;
        QString title, page, text;
        // Queued before the entry is triggered, because the help window is modal and trigger()
        // returns only once it is closed. Without a help window the three strings stay empty and
        // the checks below fail.
        QTimer::singleShot(0, [&] {
            auto* help = qobject_cast<TfmHelp*>(QApplication::activeModalWidget());
            if (!help)
                return;
            // Everything is read before reject(), while the window is still open.
            title = help->windowTitle();
            page = QFileInfo(help->web->source().toLocalFile()).fileName();
            text = help->web->toPlainText();
            if (c.language == 12)
                help->grab().save(norv::test::walkFolder() + "/legend-cpei.png");
            help->reject();
        });
        action("mnuCPEI")->trigger();
        // The title is the same in both cases; only the page follows the language.
        EXPECT_EQ(title, "Légende CPEI") << c.page;
        EXPECT_EQ(page, c.page);
        EXPECT_TRUE(text.contains(c.text)) << text.toStdString();
    }
    // Language is a global, so the last case's value must not stay behind.
    Language = 12;

    // A page put in the program folder makes its legend available.
    env.write("Vuvaza.html", "<p>Vuvaza</p>");
    // The folder is looked at again each time the menu opens, so a page added while the program
    // runs is found without a restart.
    emit aide->aboutToShow();
    EXPECT_TRUE(action("mnuAnrep")->isEnabled());
}
