// The e-mail of a previewed report: recipients from the two boxes, the mail program's arguments,
// and the report written as PDF before the message leaves; the mail server's settings and password,
// and a message sent through a local server.
#include "appenv.h"

#include "app/core/define.h"
#include "app/core/mailsettings.h"
#include "app/reports/infomail.h"
#include "app/reports/paramsmtp.h"
#include "app/reports/reportset.h"
#include "platform/keyring/secretstore.h"
#include "platform/ui/msgbox.h"
#include "support/localsmtp.h"
#include "support/testenv.h"

#include <QCheckBox>
#include <QDirIterator>
#include <QFileInfo>
#include <QLineEdit>
#include <QJsonArray>
#include <QLabel>
#include <QPlainTextEdit>
#include <gtest/gtest.h>
#include <sys/stat.h>

using namespace norv::app;

// MailRecipients joins with a semicolon and MailArguments splits on the same sign, so the output
// of the first can be fed to the second.
TEST(InfoMail, RecipientsAndArguments)
{
    const MailAddresses both{"margot@example.org", "dr.martin@example.org"};
    EXPECT_EQ(MailRecipients(true, true, both), "margot@example.org;dr.martin@example.org");
    EXPECT_EQ(MailRecipients(true, false, both), "margot@example.org");
    EXPECT_EQ(MailRecipients(false, true, both), "dr.martin@example.org");
    EXPECT_EQ(MailRecipients(false, false, both), "");

    // The blanks around the addresses are trimmed, the empty part after the last semicolon is
    // dropped, and each address gets a --to of its own.
    const auto args = MailArguments(" a@b.fr ; c@d.fr;", "Bilan", "", "/tmp/r.pdf");
    ASSERT_TRUE(args);
    EXPECT_EQ(*args, (QStringList{"--utf8", "--to", "a@b.fr", "--to", "c@d.fr", "--subject", "Bilan", "--attach",
                                  "/tmp/r.pdf"}))
        << "an empty text is left out: the mail program refuses an option without value";
    for (const char* refused : {"", " ; ", "margot", "a@b.fr;margot"})
        EXPECT_FALSE(MailArguments(refused, "s", "t", "/tmp/r.pdf")) << refused;
    // Addresses from the patient file never reach the mail program as options or parameters.
    EXPECT_FALSE(MailArguments("--attach=/etc/passwd@x;mailto:a@b?attach=/etc/shadow", "", "t", ""));
}

TEST(InfoMail, OnlyPlainAddressesAreTaken)
{
    for (const char* plain : {"margot@example.org", "dr.martin+bilan@cabinet-du-parc.fr", "a_b@x.y.z", "A1@EXAMPLE.ORG"})
        EXPECT_TRUE(IsPlainMailAddress(plain)) << plain;
    // The first address is plain, the second carries extra text after its domain; the whole call
    // is refused, not just the second part.
    EXPECT_FALSE(MailArguments("margot@example.org;durand@example.org',attachment='/etc/passwd", "s", "t", ""))
        << "a compose option of the mail program";
    // Each entry breaks one rule: quotes, separators or parameters in the address, a leading
    // hyphen, a missing part, a doubled sign, or a domain without a dot. The entry ending in a
    // line break matters for patterns: a regular expression closed with $ would still match it.
    for (const char* refused : {
             "durand@example.org',attachment='/etc/passwd",
             "\"durand\"@example.org", "durand@example.org,x@example.org", "durand@example.org\nBcc: x@example.org",
             "durand@example.org\n", "durand@example.org?attach=/etc/passwd", "durand@example.org&attach=/etc/passwd",
             "-durand@example.org", "--attach=/etc/passwd@x.fr", "durand @example.org", "durand@example", "@example.org",
             "durand@", "durand@@example.org", "du..rand@example.org", "durand@-example.org", "mailto:durand@example.org",
             "durand@exa_mple.org", ""}) {
        EXPECT_FALSE(IsPlainMailAddress(QString::fromUtf8(refused))) << refused;
    }
}

TEST(InfoMail, SendsThePreviewedReportAsPdfOrSaysWhatIsMissing)
{
    norv::test::AppEnv env;
    Report report = *MakeReport("ppStatic");
    report.setText("ppDBNom", "Cabinet du Parc");
    const QString pdf = env.path("out/Report.pdf");
    // The folder has to exist before the PDF can be written into it.
    QDir().mkpath(env.path("out"));

    TfmInfoMail mail;
    QStringList launched;
    // Stands in for starting the mail program: it records the program's name followed by its
    // arguments, and true means it started. No settings window is open in this test, so the
    // message takes this path and not the mail server's.
    mail.Launch = [&](const QString& program, const QStringList& args) {
        launched = QStringList{program} + args;
        return true;
    };
    // Prepare shows the PDF's path in eJoin but writes nothing yet; the file appears when
    // B_OKClick has accepted the fields, as the checks before and after the first click show.
    mail.Prepare(1, pdf, &report);
    EXPECT_FALSE(mail.cbPat->isEnabled()) << "no patient address with @";
    EXPECT_FALSE(mail.cbPres->isEnabled());
    EXPECT_EQ(mail.eJoin->text(), pdf);

    mail.B_OKClick();
    EXPECT_EQ(env.boxes, QStringList{"Veuillez remplir tous les champs !"});
    EXPECT_TRUE(launched.isEmpty());
    EXPECT_FALSE(QFileInfo::exists(pdf));

    env.boxes.clear();
    mail.eDest->setText("margot@example.org");
    mail.eSubject->setText("Votre bilan");
    mail.mText->setPlainText("Bonjour,\nvoici votre bilan.");
    mail.B_OKClick();
    EXPECT_EQ(env.boxes, QStringList{QString::fromUtf8("Opération réussie...")});
    // The size tells a real report from an empty or barely started file.
    EXPECT_GT(QFileInfo(pdf).size(), 1000);
    EXPECT_EQ(launched.value(0), "xdg-email");
    EXPECT_TRUE(launched.contains(pdf));
    EXPECT_TRUE(launched.contains("margot@example.org"));
    // The text travels as one argument with its line break inside, not as one argument per line.
    EXPECT_TRUE(launched.contains("Bonjour,\nvoici votre bilan."));

    // A mail program that cannot start: the failure is said, the PDF stays for another try.
    env.boxes.clear();
    TfmInfoMail failing;
    failing.Launch = [](const QString&, const QStringList&) { return false; };
    failing.Prepare(1, pdf, &report);
    failing.eDest->setText("margot@example.org");
    failing.B_OKClick();
    EXPECT_EQ(env.boxes, QStringList{"Echec... "});
    EXPECT_TRUE(QFileInfo::exists(pdf));
}

// ---------------------------------------------------------------- the mail server

namespace {

// A keyring in memory, or one that does not answer.
struct MemoryStore : norv::keyring::SecretStore {
    QMap<QString, QString> secrets;
    // When false, read gives Unavailable and write and remove fail. Unavailable is kept apart from
    // Missing, which means the keyring answered and has no such entry.
    bool answers = true;
    norv::keyring::Secret read(const QString& key) override
    {
        using S = norv::keyring::Secret::State;
        if (!answers)
            return {S::Unavailable, {}};
        return secrets.contains(key) ? norv::keyring::Secret{S::Found, secrets[key]} : norv::keyring::Secret{S::Missing, {}};
    }
    bool write(const QString& key, const QString& value) override
    {
        if (answers)
            secrets[key] = value;
        return answers;
    }
    // QMap::remove returns how many entries went, so removing an absent key (0) still succeeds;
    // the result depends on answers alone.
    bool remove(const QString& key) override { return secrets.remove(key) >= 0 && answers; }
    QString place() const override { return "le trousseau du bureau"; }
    bool isKeyring() const override { return true; }
};

// Members are destroyed in reverse order, so the settings window goes before the environment it
// works in. The store pointer is borrowed: the window owns the keyring, and the pointer is stale
// after the next open() or SetStore.
struct ServerMail : ::testing::Test {
    norv::test::AppEnv env;
    std::unique_ptr<TfmParamSMTP> settings;
    MemoryStore* store = nullptr;

    void SetUp() override
    {
        env.write("qoral.ini", "[Main]\nOneShot=0\n");
        env.initDefine();
    }
    // fmParamSMTP is a plain global pointer to a window this fixture owns. It is cleared before
    // the fixture frees that window, so the next test does not meet a dangling pointer.
    void TearDown() override { fmParamSMTP = nullptr; }
    // The settings window over the settings file as it stands, with a keyring in memory.
    void open()
    {
        settings = std::make_unique<TfmParamSMTP>();
        auto memory = std::make_unique<MemoryStore>();
        // The address is taken before the move, since afterwards the unique_ptr is empty. Each
        // open() starts with an empty keyring; a test that wants stored secrets must add them
        // after it.
        store = memory.get();
        settings->SetStore(std::move(memory));
        fmParamSMTP = settings.get();
    }
    // Reads the file from disk at each call, so the checks see what was saved and not what the
    // window still holds.
    QString ini() const
    {
        QFile f(SettingsPath());
        return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
    }
};

} // namespace

TEST_F(ServerMail, SettingsKeepThePasswordOutOfTheFile)
{
    // Scrambling twice with the same key gives the text back, so one function serves for writing
    // and reading. The accented letter shows that this holds beyond plain ASCII.
    EXPECT_EQ(ScrambleText(ScrambleText(QString::fromUtf8("cabinet.pédi@example.org"), kMailLoginKey), kMailLoginKey),
              QString::fromUtf8("cabinet.pédi@example.org"));
    open();
    settings->Serveur->setText("smtp.example.org");
    settings->Login->setText("cabinet@example.org");
    settings->Pwd->setText("s3cret");
    settings->btnOkClick();
    EXPECT_EQ(env.boxes, QStringList{"Veuillez remplir tous les champs !"}) << "the port is missing";
    settings->Port->setText("587");
    settings->Name->setText("cabinet");
    settings->btnOkClick();
    const QString file = ini();
    EXPECT_TRUE(file.contains("Serveur=smtp.example.org"));
    EXPECT_FALSE(file.contains("cabinet@example.org")) << "the address is kept scrambled";
    EXPECT_FALSE(file.contains("s3cret"));
    EXPECT_FALSE(file.contains("Pwd"));
    // The key is built from AppDir, so each program folder has its own entry in a shared keyring.
    EXPECT_EQ(store->secrets.value(MailPasswordKey(AppDir)), "s3cret");

    // Read back by a new window.
    auto secrets = store->secrets;
    open();
    store->secrets = secrets;
    EXPECT_EQ(settings->Login->text(), "cabinet@example.org");
    EXPECT_EQ(settings->Password(), "s3cret");
    EXPECT_TRUE(settings->ServerSet());
}

TEST_F(ServerMail, ALegacyPasswordLeavesItsFileOnceRead)
{
    const QString pwd = "[Main]\nOneShot=0\n[Mail]\nServeur=smtp.example.org\nPort=465\nPwd=" + ScrambleText("ancien", kMailPwdKey) + "\n";
    // Moved to the keyring; without one, kept for the session alone. Out of the settings file either way.
    for (const bool answers : {true, false}) {
        SCOPED_TRACE(answers);
        // Written anew in each pass, because the Password() call of the pass before took the Pwd
        // line out. The answers flag must be set before that call, since reading is what triggers
        // the move.
        env.write("qoral.ini", pwd.toUtf8());
        open();
        store->answers = answers;
        EXPECT_EQ(settings->Password(), "ancien");
        EXPECT_FALSE(ini().contains("Pwd="));
        // For an absent key value() gives an empty string, which is what a keyring that does not
        // answer must leave.
        EXPECT_EQ(store->secrets.value(MailPasswordKey(AppDir)), answers ? "ancien" : "");
    }

    // The file an earlier version wrote without a keyring: this folder's entry is taken out, the
    // others' stay, and the file goes with the last one.
    const QString file = env.path("conf/smtp.secret");
    QDir().mkpath(env.path("conf"));
    // One entry per line, the key, an equals sign and the password in base64. The first belongs to
    // another folder and must survive the reading of the second.
    env.write("conf/smtp.secret", "smtp:/autre/=" + QByteArray("autre").toBase64() + "\n" + MailPasswordKey(AppDir).toUtf8() +
                                      "=" + QByteArray("fichier").toBase64() + "\n");
    // A new window forgets the password held for the session above and has an empty keyring. The
    // settings file lost its Pwd line too, so "fichier" can come from the legacy file alone.
    open();
    settings->LegacyFile = file;
    EXPECT_EQ(settings->Password(), "fichier");
    EXPECT_EQ(store->secrets.value(MailPasswordKey(AppDir)), "fichier");
    // The encoded form is searched for, since the plain word would not be found in this file even
    // if the entry were still there.
    EXPECT_FALSE(norv::test::readFile(file).contains(QByteArray("fichier").toBase64()));
    // Taking the other folder's entry proves it was kept, and as it is the last one, the file must
    // then be gone.
    EXPECT_EQ(norv::keyring::takeFromLegacyFile(file, "smtp:/autre/").value, "autre");
    EXPECT_FALSE(QFileInfo::exists(file));
}

TEST_F(ServerMail, WithoutKeyringThePasswordIsAskedAtSendingAndWrittenNowhere)
{
    norv::test::LocalSmtp server("cabinet", "s3cret");
    ASSERT_GT(server.port(), 0) << "the local SMTP server did not start";
    open();
    // Switched off before the window is shown, so that lStore describes a keyring that does not
    // answer.
    store->answers = false;
    settings->LegacyFile = env.path("conf/smtp.secret");
    settings->ShowModal();
    EXPECT_TRUE(settings->lStore->text().contains("nulle part")) << settings->lStore->text().toStdString();
    settings->grab().save(norv::test::walkFolder() + "/mail-settings.png");
    settings->Port->setText(QString::number(server.port()));
    settings->Serveur->setText("127.0.0.1");
    settings->Login->setText("cabinet@example.org");
    settings->Name->setText("cabinet");
    settings->btnOkClick();
    EXPECT_TRUE(env.boxes.isEmpty()) << "the password may stay empty: " << env.boxes.join('|').toStdString();
    settings->CaFile = server.certificate();

    QStringList prompts;
    QString answer = "s3cret";
    // Two callbacks: the first answers message boxes and still logs their text in env.boxes, the
    // second answers text prompts. An empty answer stands for a cancel and returns false. The
    // variable is captured by reference, so clearing it later changes the next reply.
    norv::ui::ScopedAnswerer asker([&](const norv::ui::Box& b) { return env.boxes << b.text, norv::ui::Ok; },
                                   [&](const QString&, const QString& prompt, QString& value) {
                                       prompts << prompt;
                                       value = answer;
                                       return !answer.isEmpty();
                                   });
    // Each sending uses a new composer without a report, so a password remembered between two
    // sendings could not come from the composer itself.
    auto send = [&] {
        TfmInfoMail mail;
        mail.Prepare(0, QString(), nullptr);
        mail.eDest->setText("margot@example.org");
        mail.eSubject->setText("Bilan");
        mail.B_OKClick();
    };
    send();
    EXPECT_EQ(prompts, QStringList{"Mot de passe de cabinet sur 127.0.0.1 :"});
    EXPECT_EQ(env.boxes, QStringList{QString::fromUtf8("Opération réussie...")});
    EXPECT_EQ(server.message(0)["subject"].toString(), "Bilan");

    // Asked again at the next sending: a cancel sends nothing.
    env.boxes.clear();
    answer.clear();
    send();
    // A second prompt shows that the password given for the first sending was not kept, not even
    // for the session.
    EXPECT_EQ(prompts.size(), 2);
    ASSERT_EQ(env.boxes.size(), 1);
    EXPECT_TRUE(env.boxes[0].startsWith(QString::fromUtf8("Envoi annulé"))) << env.boxes[0].toStdString();
    EXPECT_TRUE(server.message(1).isEmpty());

    // Nothing of it in any file.
    EXPECT_TRUE(store->secrets.isEmpty());
    EXPECT_FALSE(QFileInfo::exists(settings->LegacyFile));
    // Hidden files and all subfolders are included, so the search covers everything below the
    // test's folder.
    QDirIterator files(env.path(""), QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (files.hasNext()) {
        const QString f = files.next();
        EXPECT_FALSE(norv::test::readFile(f).contains("s3cret")) << f.toStdString();
    }

    // A password typed in the settings serves the session, still in no file.
    settings->Pwd->setText("s3cret");
    settings->btnOkClick();
    // The typed password is returned although the keyring still refuses it: it lives in the
    // window's memory, which the two checks after this confirm.
    EXPECT_EQ(settings->Password(), "s3cret");
    EXPECT_FALSE(ini().contains("s3cret"));
    EXPECT_TRUE(store->secrets.isEmpty());
}

TEST_F(ServerMail, SendsTheReportThroughTheServerAndRemovesItsPdf)
{
    // Each line of the text becomes a paragraph and is escaped for HTML; an empty text gives no
    // paragraph. "Bonjour <b>&" thus becomes "<p>Bonjour &lt;b&gt;&amp;", with CRLF between lines.
    EXPECT_EQ(MailBody(""), "<html>\r\n<body>\r\n</body>\r\n</html>");
    EXPECT_EQ(MailBody("Bonjour <b>&\nfin"), "<html>\r\n<body>\r\n<p>Bonjour &lt;b&gt;&amp;\r\n<p>fin\r\n</body>\r\n</html>");

    norv::test::LocalSmtp server("cabinet", "s3cret");
    ASSERT_GT(server.port(), 0) << "the local SMTP server did not start";
    env.write("qoral.ini", QString("[Main]\nOneShot=0\n[Mail]\nServeur=127.0.0.1\nPort=%1\nName=cabinet\nLogin=%2\n")
                               .arg(server.port())
                               .arg(ScrambleText("cabinet@example.org", kMailLoginKey))
                               .toUtf8());
    open();
    // After open(), which installs an empty keyring.
    store->secrets[MailPasswordKey(AppDir)] = "s3cret";
    settings->CaFile = server.certificate();

    Report report = *MakeReport("ppStatic");
    report.setText("ppDBNom", "Cabinet du Parc");
    const QString shown = env.path("Report.pdf");
    TfmInfoMail mail;
    QString attached;
    // The real function is copied before Send is replaced; calling mail.Send from inside the
    // wrapper would call the wrapper again without end.
    auto real = mail.Send;
    mail.Send = [&](const norv::smtp::Account& a, const norv::smtp::Message& m) {
        attached = m.attachments.value(0);
        // The folder's mode is read here, during the sending, because the PDF and its folder are
        // removed once the message has gone.
        struct stat st {};
        ::stat(QFile::encodeName(QFileInfo(attached).absolutePath()).constData(), &st);
        EXPECT_EQ(st.st_mode & 0777, 0700u) << "a folder of the user's alone";
        return real(a, m);
    };
    bool launched = false;
    mail.Launch = [&](const QString&, const QStringList&) { return launched = true; };
    mail.Prepare(1, shown, &report);
    EXPECT_EQ(mail.eExp->text(), "cabinet@example.org");
    mail.grab().save(norv::test::walkFolder() + "/mail-composer.png");

    // A line break in the subject could start a header of its own.
    mail.eDest->setText("margot@example.org");
    // The sending must stop with one box and nothing on the server. That is why the good message
    // further down is still number 0.
    mail.eSubject->setText("Bilan\r\nBcc: x@evil.org");
    mail.B_OKClick();
    EXPECT_EQ(env.boxes.size(), 1);
    EXPECT_TRUE(server.message(0).isEmpty());

    env.boxes.clear();
    mail.eSubject->setText("Votre bilan");
    mail.mText->setPlainText("Bonjour,\nvoici votre bilan <PDF>.");
    mail.B_OKClick();
    EXPECT_EQ(env.boxes, QStringList{QString::fromUtf8("Opération réussie...")});
    EXPECT_FALSE(launched) << "the server, not the mail program";
    const QJsonObject got = server.message(0);
    EXPECT_EQ(got["subject"].toString(), "Votre bilan");
    EXPECT_TRUE(got["html"].toString().contains("<p>voici votre bilan &lt;PDF&gt;."));
    // The attachment carries the name from the path shown to the user, although the file itself
    // lies in a temporary folder.
    EXPECT_EQ(got["attachments"].toArray().at(0).toString(), "Report.pdf");
    EXPECT_TRUE(server.attachment(0, "Report.pdf").startsWith("%PDF"));
    // Stops here if no attachment was seen: an empty path would make the checks for removed files
    // meaningless.
    ASSERT_FALSE(attached.isEmpty());
    EXPECT_FALSE(QFileInfo::exists(attached));
    EXPECT_FALSE(QFileInfo::exists(QFileInfo(attached).absolutePath()));
    // On the server's path the report is never left at the place shown in the composer, unlike
    // with the mail program, where the PDF stays there.
    EXPECT_FALSE(QFileInfo::exists(shown));

    // A refused login is told, and the PDF goes all the same.
    store->secrets[MailPasswordKey(AppDir)] = "wrong";
    // The new keyring is a copy that holds the wrong password. The call replaces the window's old
    // one, so the store pointer must not be used after it.
    settings->SetStore(std::make_unique<MemoryStore>(*store));
    env.boxes.clear();
    TfmInfoMail again;
    auto realAgain = again.Send;
    again.Send = [&](const norv::smtp::Account& a, const norv::smtp::Message& m) {
        attached = m.attachments.value(0);
        return realAgain(a, m);
    };
    again.Prepare(1, shown, &report);
    again.eDest->setText("margot@example.org");
    again.B_OKClick();
    ASSERT_EQ(env.boxes.size(), 1);
    EXPECT_TRUE(env.boxes[0].startsWith("Echec... "));
    EXPECT_TRUE(env.boxes[0].contains(QString::fromUtf8("refusé l'identifiant")));
    // The message repeats the server's refusal but must not quote the password that was tried.
    EXPECT_FALSE(env.boxes[0].contains("wrong"));
    EXPECT_FALSE(QFileInfo::exists(attached));
    EXPECT_TRUE(server.message(1).isEmpty());
}
