// The e-mail of a previewed report: recipients from the two boxes, the mail program's arguments,
// and the report written as PDF before the message leaves.
#include "appenv.h"

#include "app/reports/infomail.h"
#include "app/reports/reportset.h"

#include <QCheckBox>
#include <QFileInfo>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <gtest/gtest.h>

using namespace norv::app;

TEST(InfoMail, RecipientsAndArguments)
{
    const MailAddresses both{"margot@example.org", "dr.martin@example.org"};
    EXPECT_EQ(MailRecipients(true, true, both), "margot@example.org;dr.martin@example.org");
    EXPECT_EQ(MailRecipients(true, false, both), "margot@example.org");
    EXPECT_EQ(MailRecipients(false, true, both), "dr.martin@example.org");
    EXPECT_EQ(MailRecipients(false, false, both), "");

    const auto args = MailArguments(" a@b.fr ; c@d.fr;", "Bilan", "", "/tmp/r.pdf");
    ASSERT_TRUE(args);
    EXPECT_EQ(*args, (QStringList{"--utf8", "--to", "a@b.fr", "--to", "c@d.fr", "--subject", "Bilan", "--attach",
                                  "/tmp/r.pdf"}))
        << "an empty text is left out: the mail program refuses an option without value";
    for (const char* refused : {"", " ; ", "margot", "a@b.fr;margot"})
        EXPECT_FALSE(MailArguments(refused, "s", "t", "/tmp/r.pdf")) << refused;
    // Addresses from the patient file stay values of their option, never options or parameters.
    const auto odd = MailArguments("--attach=/etc/passwd@x;mailto:a@b?attach=/etc/shadow", "", "t", "");
    ASSERT_TRUE(odd);
    EXPECT_EQ(*odd, (QStringList{"--utf8", "--to", "--attach=/etc/passwd@x", "--to", "mailto:a@b?attach=/etc/shadow",
                                 "--body", "t"}));
}

TEST(InfoMail, SendsThePreviewedReportAsPdfOrSaysWhatIsMissing)
{
    norv::test::AppEnv env;
    Report report = *MakeReport("ppStatic");
    report.setText("ppDBNom", "Cabinet du Parc");
    const QString pdf = env.path("out/Report.pdf");
    QDir().mkpath(env.path("out"));

    TfmInfoMail mail;
    QStringList launched;
    mail.Launch = [&](const QString& program, const QStringList& args) {
        launched = QStringList{program} + args;
        return true;
    };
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
    EXPECT_GT(QFileInfo(pdf).size(), 1000);
    EXPECT_EQ(launched.value(0), "xdg-email");
    EXPECT_TRUE(launched.contains(pdf));
    EXPECT_TRUE(launched.contains("margot@example.org"));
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
