// The shared text input: its answer, the fixed ADMIN name and the second field's letters.
#include "app/dialogs/inputbox.h"
#include "platform/ui/msgbox.h"

#include <QLabel>
#include <QLineEdit>
#include <QValidator>
#include <gtest/gtest.h>

using namespace norv::app;

TEST(InputBox, AnswersTheFirstFieldAndKeepsAdminFixed)
{
    bool accept = true;
    // The second callback plays the user: it fills in DUPONT and presses OK or Cancel according to
    // accept. It holds accept by reference, so changing the variable later turns the next answer
    // into a cancel.
    norv::ui::ScopedAnswerer answerer([](const norv::ui::Box&) { return int(norv::ui::Ok); },
                                      [&](const QString&, const QString&, QString& value) {
                                          value = "DUPONT";
                                          return accept;
                                      });
    TfmInputBox box;
    EXPECT_EQ(box.ShowModal("Correspondants", "Prénom", "DUP", "", true), "DUPONT");
    EXPECT_EQ(box.windowTitle(), "Correspondants");
    EXPECT_EQ(box.lChamp->text(), "Prénom");
    EXPECT_FALSE(box.ed2emeChamp->isHidden());

    // The answerer still offers DUPONT, but a proposed ADMIN comes back unchanged.
    EXPECT_EQ(box.ShowModal("Utilisateur", "Mot", "ADMIN", "x", false), "ADMIN");
    EXPECT_FALSE(box.edName->isEnabled());
    EXPECT_TRUE(box.ed2emeChamp->isHidden());
    EXPECT_EQ(box.ed2emeChamp->text(), "x"); // kept for the caller

    accept = false;
    // After a cancel the answer is empty, even though the callback had already written a value.
    EXPECT_EQ(box.ShowModal("Correspondants", "Prénom", "DUP", "", true), QString());
}

TEST(InputBox, SecondFieldTakesOnlyPlainLetters)
{
    TfmInputBox box;
    const QValidator* v = box.ed2emeChamp->validator();
    ASSERT_NE(v, nullptr);
    for (QString ok : {"Jean-Paul 2.", "abcXYZ"}) {
        int pos = 0;
        EXPECT_EQ(v->validate(ok, pos), QValidator::Acceptable) << ok.toStdString();
    }
    // Invalid, unlike Intermediate, makes a QLineEdit refuse the character as it is typed.
    for (QString refused : {"é", "Zoé", "a_b"}) {
        int pos = 0;
        EXPECT_EQ(v->validate(refused, pos), QValidator::Invalid) << refused.toStdString();
    }
    // A password takes any character; the next plain text is held to plain letters again.
    box.ShowModal("Utilisateurs", "Mot de passe", "DUPONT", QString(), true);
    EXPECT_EQ(box.ed2emeChamp->validator(), nullptr);
    box.ShowModal("Correspondants", "Prénom", "DUPONT", QString(), true);
    // The pointer is compared, so the box must keep its validator alive while a password is asked
    // and put the same object back, not build a new one.
    EXPECT_EQ(box.ed2emeChamp->validator(), v);
}
