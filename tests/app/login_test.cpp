// The login and the users: hashed passwords (and the older scrambled ones, replaced once they
// matched), the back-off after failures, expiry, the ADMIN protections, the last user, and the
// service password that no build carries.
#include "appenv.h"

#include "app/core/define.h"
#include "app/core/messages.h"
#include "app/data/datamodule.h"
#include "app/dialogs/login.h"
#include "app/dialogs/loginpassword.h"
#include "app/dialogs/loginusers.h"
#include "app/dialogs/users.h"
#include "platform/db/database.h"
#include "platform/db/query.h"
#include "platform/db/table.h"
#include "platform/ini/inifile.h"

#include <QLineEdit>
#include <QTableView>
#include <gtest/gtest.h>

using namespace norv::app;
using norv::db::Table;

namespace {

// The tests run on a database built in SetUp and on a clock and a calendar they move by hand. Each
// attempt goes through a fresh TLoginCheck from check(), so what carries over from one attempt to
// the next is the user table and the shared backoff.
struct Login : ::testing::Test {
    norv::test::AppEnv env;
    std::unique_ptr<TF_Data> data;
    qint64 now = 0;
    // The lambda reads now at the moment of the call, so a test gets past a wait by adding
    // milliseconds and nothing sleeps.
    TLoginBackoff backoff{[this] { return now; }};
    QDate today{2026, 12, 14};

    // ADMIN (password "Adm1n!") and MARTIN, stored the older way with "paul", who owns a measurement.
    void SetUp() override
    {
        env.makeDatabase();
        const QString folder = env.path("DATA");
        {
            Table users(folder, "Users");
            ASSERT_TRUE(users.open());
            // ADMIN is appended first and gets key 1, MARTIN gets key 2. FK_USE, LastUser and the
            // tests count on these numbers.
            for (auto [nom, pass] : {std::pair{"ADMIN", ""}, {"MARTIN", "paul"}}) {
                ASSERT_TRUE(users.append() && users.setValue("NOM", nom) &&
                            users.setValue("PASS_WD", ScramblePassword(pass)) &&
                            users.setValue("EXPIRE_DATE", QDate(2050, 1, 1)) && users.post());
            }
            Table mes(folder, "Mesure");
            ASSERT_TRUE(mes.open() && mes.append() && mes.setValue("FK_USE", 2) && mes.post());
        }
        // The tables above went out of scope with their block, so the folder's connection can be
        // closed before TF_Data is built.
        norv::db::closeConnection(folder);
        env.write("qoral.ini", "[Main]\nOneShot=0\n");
        env.write("norvbox.ini", "[Main]\nLastUser=2\n");
        env.initDefine();
        data = std::make_unique<TF_Data>();
        F_Data = data.get();
        TUsers users(F_Data->tUser);
        // The row was stored with a scrambled empty password. Hashing it here leaves both forms in
        // one table, ADMIN hashed and MARTIN scrambled.
        ASSERT_TRUE(users.SetPassword(1, "Adm1n!"));
    }
    void TearDown() override
    {
        // Cleared before the object goes, so that the global does not point at a destroyed data
        // module.
        F_Data = nullptr;
        data.reset();
        // The expiry test sets this global to 1; without the reset the next test in the same
        // process would run under that brand.
        BrandId = 0;
    }

    TLoginCheck check()
    {
        TLoginCheck c;
        c.Backoff = &backoff;
        c.Today = [this] { return today; };
        return c;
    }
    LoginVerdict login(const QString& name, const QString& password)
    {
        TUsers users(F_Data->tUser);
        return check().User(users, name, password).verdict;
    }
    // The result of FindKey is used unchecked, so the key must exist.
    QString stored(int key) { return TUsers(F_Data->tUser).FindKey(key)->password; }
    // The file is read anew at each call, so this shows what a dialog has really written; -1 means
    // there is no entry.
    int lastUser() { return norv::IniFile(env.path("norvbox.ini")).readInteger("Main", "LastUser", -1); }
};

TEST_F(Login, NameInAnyCasePasswordExactlyAndTheScrambledFormReplacedOnce)
{
    EXPECT_TRUE(IsPasswordHash(stored(1)));
    EXPECT_EQ(login("admin", "Adm1n!"), LoginVerdict::Accepted);
    now += 60000;
    EXPECT_EQ(login("ADMIN", "adm1n!"), LoginVerdict::Refused);
    now += 60000;
    // An unknown name gets the same verdict as a wrong password, so the answer does not tell which
    // names exist.
    EXPECT_EQ(login("NOBODY", "Adm1n!"), LoginVerdict::Refused);

    // The older form matches once and is then a hash of the same password.
    EXPECT_EQ(stored(2), ScramblePassword("paul"));
    EXPECT_EQ(login("martin", "paul"), LoginVerdict::Accepted);
    EXPECT_TRUE(IsPasswordHash(stored(2)));
    EXPECT_EQ(login("MARTIN", "paul"), LoginVerdict::Accepted);
    // Scrambling can be undone, and the round trip must keep case, spaces, punctuation and
    // accents.
    EXPECT_EQ(UnscramblePassword(ScramblePassword("a Z;9é")), "a Z;9é");
}

TEST_F(Login, FailuresBackOffEvenForTheRightPassword)
{
    EXPECT_EQ(login("ADMIN", "wrong"), LoginVerdict::Refused);
    EXPECT_EQ(login("ADMIN", "Adm1n!"), LoginVerdict::Wait); // not even checked
    now += 1000;
    EXPECT_EQ(login("ADMIN", "wrong"), LoginVerdict::Refused);
    // The second failure fell at 1000 and holds until 3000, so at 2000 there is still a second to
    // go.
    now += 1000;
    EXPECT_EQ(login("ADMIN", "Adm1n!"), LoginVerdict::Wait); // the second failure waits 2 s
    EXPECT_EQ(login("MARTIN", "paul"), LoginVerdict::Accepted); // another name is not held back
    // A minute is longer than the longest wait, so each of these attempts is really checked and
    // counts as a failure. The clock moves before the attempt, which leaves the last wait whole:
    // 30 s, where the growth stops.
    for (int i = 0; i < 10; ++i) {
        now += 60000;
        login("ADMIN", "wrong");
    }
    EXPECT_EQ(backoff.Remaining("ADMIN"), 30000);
    // Exactly 30 s later nothing remains, so the password is checked again.
    now += 30000;
    EXPECT_EQ(login("ADMIN", "Adm1n!"), LoginVerdict::Accepted);
    EXPECT_EQ(backoff.Remaining("ADMIN"), 0);
}

TEST_F(Login, Brand1AccountsExpireAfterTheirDate)
{
    BrandId = 1;
    TUsers users(F_Data->tUser);
    int key = 0;
    ASSERT_EQ(users.Create("durand", "pw", today, &key), TUsers::Change::Done);
    EXPECT_EQ(users.FindKey(key)->expire, today.addDays(90));
    // From 2026-12-14, 90 days lead to 2027-03-14. The expiry date itself still lets the user in;
    // the day after does not.
    today = today.addDays(90);
    EXPECT_EQ(login("DURAND", "pw"), LoginVerdict::Accepted);
    today = today.addDays(1);
    EXPECT_EQ(login("DURAND", "pw"), LoginVerdict::Expired);
    // ADMIN's stored date is 2050, so this account has simply not reached its end.
    EXPECT_EQ(login("ADMIN", "Adm1n!"), LoginVerdict::Accepted);
    // A changed password renews the account; ADMIN keeps its date.
    EXPECT_EQ(users.Modify(key, "DURAND", "pw2", today), TUsers::Change::Done);
    // The clock has not moved since the Expired verdict, so that verdict started no wait for the
    // name.
    EXPECT_EQ(login("DURAND", "pw2"), LoginVerdict::Accepted);
    EXPECT_EQ(users.Modify(1, "ADMIN", "new", today), TUsers::Change::Done);
    EXPECT_EQ(users.FindKey(1)->expire, QDate(2050, 1, 1));
}

TEST_F(Login, DialogWritesTheLastUserOnlyForATypedNameThatLoggedIn)
{
    QStringList prompts;
    QList<QString> answers;
    // Boxes are noted and answered with Ok. Each password prompt takes the next entry of answers,
    // and an empty list cancels it, so a prompt too many cannot hang the test.
    norv::ui::ScopedAnswerer answerer([&](const norv::ui::Box& box) { prompts << box.text; return int(norv::ui::Ok); },
                                      [&](const QString&, const QString&, QString& value) {
                                          if (answers.isEmpty())
                                              return false;
                                          value = answers.takeFirst();
                                          return true;
                                      });
    TfmLogin login;
    // The dialog shares the fixture's clock and failures instead of its own.
    login.Check.Backoff = &backoff;
    answers = {"wrong"};
    // ShowModal gives 2 here and 1 for an accepted login.
    EXPECT_EQ(login.ShowModal(0), 2);
    EXPECT_EQ(login.eLogin->text(), "MARTIN"); // the last user
    EXPECT_EQ(prompts, QStringList{Msg(64955)});

    // A typed name that is cancelled is not the next run's user.
    now += 60000;
    login.eLogin->setText("ADMIN");
    // Set by hand, because setText does not emit Qt's textEdited signal as real typing does.
    login.LoginEdited = true;
    login.B_CancelClick();
    EXPECT_EQ(login.LoginState, 0);
    EXPECT_EQ(lastUser(), 2);

    // A typed name that logs in is.
    login.eLogin->setText("admin");
    login.LoginEdited = true;
    login.ePassWd->setText("Adm1n!");
    login.B_OKClick();
    EXPECT_EQ(login.result(), QDialog::Accepted);
    EXPECT_EQ(login.AcceptedUser, 1);
    EXPECT_EQ(lastUser(), 1);
    EXPECT_EQ(env.library.userGiven, 1); // the records from now on carry it

    // Administrator mode fixes the name.
    answers = {"Adm1n!"};
    EXPECT_EQ(login.ShowModal(1), 1);
    EXPECT_TRUE(login.eLogin->isReadOnly());
    EXPECT_EQ(login.eLogin->text(), "ADMIN");
}

TEST_F(Login, EditorRulesProtectAdminRefuseDuplicatesAndCountEveryReference)
{
    TUsers users(F_Data->tUser);
    const QString adminHash = stored(1);
    EXPECT_EQ(users.Create("martin", "x", today), TUsers::Change::Duplicate);
    EXPECT_EQ(users.Create("dupont", "", today), TUsers::Change::Nothing);
    // The new name is ignored and the blank password changes nothing, so no change is left to
    // make.
    EXPECT_EQ(users.Modify(1, "BOSS", "", today), TUsers::Change::Nothing); // ADMIN keeps its name
    EXPECT_EQ(users.FindKey(1)->name, "ADMIN");
    EXPECT_EQ(stored(1), adminHash);
    // Names are compared without regard to case, against the other users too when renaming.
    EXPECT_EQ(users.Modify(2, "admin", "", today), TUsers::Change::Duplicate);
    EXPECT_EQ(users.Delete(1), TUsers::Change::Admin);
    // MARTIN owns a measurement only, and that is enough to keep it.
    EXPECT_EQ(users.References(2), 1);
    EXPECT_EQ(users.Delete(2), TUsers::Change::InUse);

    // A blank password keeps the old one through a rename.
    EXPECT_EQ(users.Modify(2, "martine", "", today), TUsers::Change::Done);
    // The password is still in its scrambled form here, and the rename must carry that over as
    // well.
    EXPECT_EQ(login("MARTINE", "paul"), LoginVerdict::Accepted);
    int key = 0;
    ASSERT_EQ(users.Create("Leroy", "pw", today, &key), TUsers::Change::Done);
    EXPECT_EQ(users.Delete(key), TUsers::Change::Done);
    EXPECT_FALSE(users.Find("LEROY"));
}

TEST_F(Login, ANewPracticesAdministratorChoosesItsPasswordAtTheFirstLogin)
{
    {
        // The rows are deleted behind the table's back, so tUser has to be refreshed before it
        // shows none.
        norv::db::Query wipe(F_Data->DB, "delete from Users");
        ASSERT_TRUE(wipe.exec());
        F_Data->tUser.refresh();
    }
    // With no users at all, ADMIN gets a verdict of its own, which lets the dialog ask for a first
    // password; another name is just refused.
    EXPECT_EQ(login("ADMIN", "anything"), LoginVerdict::NoPassword);
    EXPECT_EQ(login("MARTIN", "anything"), LoginVerdict::Refused);

    norv::ui::ScopedAnswerer answerer([&](const norv::ui::Box&) { return int(norv::ui::Ok); },
                                      [&](const QString&, const QString&, QString& value) {
                                          // Every prompt gets the same text, so a request to
                                          // repeat the password would match.
                                          value = "Premier!";
                                          return true;
                                      });
    TfmLogin dialog;
    dialog.Check.Backoff = &backoff;
    EXPECT_EQ(dialog.ShowModal(0), 1);
    EXPECT_EQ(dialog.eLogin->text(), "ADMIN");
    // The key of the new row is not assumed to be 1; it only has to be the one given to the
    // library.
    EXPECT_EQ(env.library.userGiven, dialog.AcceptedUser);
    EXPECT_GT(dialog.AcceptedUser, 0);
    EXPECT_EQ(login("ADMIN", "Premier!"), LoginVerdict::Accepted);
}

TEST_F(Login, TheServicePasswordIsASettingHashedAndAbsentUntilSet)
{
    EXPECT_FALSE(ServicePasswordSet());
    // With no service password set, an empty entry must not count as a match.
    EXPECT_EQ(check().Service("").verdict, LoginVerdict::Refused);
    now += 60000;
    ASSERT_TRUE(SetServicePassword("Tech#42"));
    const QString raw = norv::IniFile(env.path("qoral.ini")).readString("Main", "ServicePassword");
    EXPECT_TRUE(IsPasswordHash(raw));
    EXPECT_FALSE(raw.contains("Tech#42"));
    EXPECT_EQ(check().Service("tech#42").verdict, LoginVerdict::Refused);
    // Service attempts are held back like a user's, even with the right password.
    EXPECT_EQ(check().Service("Tech#42").verdict, LoginVerdict::Wait);
    now += 2000;
    EXPECT_EQ(check().Service("Tech#42").verdict, LoginVerdict::Accepted);
}

} // namespace

namespace {

TEST_F(Login, EditorRenamesKeepingThePasswordAndSaysWhyItRefuses)
{
    QStringList typed;
    norv::ui::ScopedAnswerer answerer([&](const norv::ui::Box& box) { env.boxes << box.text; return int(norv::ui::Ok); },
                                      [&](const QString&, const QString&, QString& value) {
                                          if (typed.isEmpty())
                                              return false;
                                          value = typed.takeFirst();
                                          return true;
                                      });
    TfmUser editor;
    int changes = 0;
    QObject::connect(&editor, &TfmUser::usersChanged, [&] { ++changes; });
    // Row 0 is ADMIN. The check of CurrentUser below guards against a change of sort order.
    editor.Grid->selectRow(1); // MARTIN, in name order
    ASSERT_EQ(editor.CurrentUser(), 2);
    // One answer only: the new name. The password is left alone, and the login below proves that
    // it survived.
    typed = {"durand"};
    editor.B_ModClick();
    EXPECT_EQ(TUsers(F_Data->tUser).FindKey(2)->name, "DURAND");
    EXPECT_EQ(login("DURAND", "paul"), LoginVerdict::Accepted);

    env.boxes.clear();
    // ADMIN again, whose deletion is refused with the first of the two messages expected below.
    editor.Grid->selectRow(0);
    editor.B_DelClick();
    typed = {"LEROY"}; // a new user needs a password, which only the screen's second field gives
    editor.B_NewClick();
    EXPECT_EQ(env.boxes, (QStringList{Msg(64997), "Le mot de passe ne peut pas être vide."}));
    editor.Apply();
    // One rename went through and two requests were refused, so one signal in all, counted after
    // Apply.
    EXPECT_EQ(changes, 1);
}

} // namespace
