// The shared small dialogs: the question's highlighted texts, the hidden password and the text
// window's two layouts.
#include "app/core/messages.h"
#include "app/dialogs/confirm.h"
#include "app/dialogs/inputbox.h"
#include "app/dialogs/inputphrase.h"
#include "app/dialogs/load.h"
#include "platform/ui/msgbox.h"

#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <gtest/gtest.h>

using namespace norv::app;

// The answerer replies in place of an operator and keeps the text it was shown. It reads the
// answer by reference, so changing the variable between two questions changes the next reply.
TEST(SharedDialogs, ConfirmHighlightsTheWeightWarningAndThePatientDeletionFromTheLoadDialog)
{
    int answer = norv::ui::Ok;
    QString asked;
    norv::ui::ScopedAnswerer answerer([&](const norv::ui::Box& box) {
        asked = box.text;
        return answer;
    });
    TF_Confirm confirm;
    // Read before the first question, so the comparison holds whatever colours the theme gives.
    const QColor plain = confirm.palette().color(QPalette::Window);
    auto shown = [&] { return confirm.labMsg->palette().color(QPalette::Window); };

    EXPECT_EQ(confirm.ShowModal(Msg(64799)), norv::ui::Ok);
    EXPECT_EQ(asked, Msg(64799));
    EXPECT_EQ(confirm.labMsg->text(), Msg(64799));
    EXPECT_EQ(shown(), QColor(Qt::yellow));

    answer = norv::ui::Cancel;
    EXPECT_EQ(confirm.ShowModal(Msg(65029)), norv::ui::Cancel);
    EXPECT_EQ(shown(), plain); // the load dialog is not open

    TfmLoad load;
    // The highlight depends on the load dialog being open, so the test both sets the global
    // pointer and shows the window.
    fmLoad = &load;
    load.show();
    confirm.ShowModal(Msg(65029));
    EXPECT_EQ(shown(), QColor(Qt::yellow));
    // The load dialog is still open, so it is the text that decides: an ordinary question has to
    // take the earlier yellow away.
    confirm.ShowModal("Voulez-vous supprimer cette mesure ?");
    EXPECT_EQ(shown(), plain);
    // The dialog is local to this test, so the global pointer must not outlive it.
    fmLoad = nullptr;
}

// The text answerer accepts without touching the value, so the field keeps the text it was given.
TEST(SharedDialogs, InputBoxHidesAPasswordOnly)
{
    norv::ui::ScopedAnswerer answerer([](const norv::ui::Box&) { return int(norv::ui::Ok); },
                                      [](const QString&, const QString&, QString&) { return true; });
    TfmInputBox box;
    box.ShowModal(Msg(64993), Msg(64995), "DUPONT", "secret1", true);
    EXPECT_EQ(box.ed2emeChamp->echoMode(), QLineEdit::Password);
    EXPECT_EQ(box.ed2emeChamp->text(), "secret1");
    // The last argument is true in both calls, so it does not hide the field by itself. The same
    // box is used again, so the password mode of the first call also has to be undone.
    box.ShowModal("Correspondants", "Prénom", "DUPONT", "Jean", true);
    EXPECT_EQ(box.ed2emeChamp->echoMode(), QLineEdit::Normal);
}

// One window serves all three calls, so each must undo what the one before left: the cancel button
// hidden by the plain text is back for the note.
TEST(SharedDialogs, PhraseWindowShowsATextOrTheNoteInOneOrTwoMemos)
{
    TfmInputPhrase phrase;
    phrase.ShowText("Aide", "Une phrase");
    EXPECT_EQ(phrase.windowTitle(), "Aide");
    EXPECT_EQ(phrase.Memo1->toPlainText(), "Une phrase");
    EXPECT_TRUE(phrase.b_cancel->isHidden());

    phrase.EditMesureNote("Note", 1);
    EXPECT_EQ(phrase.height(), 360);
    EXPECT_TRUE(phrase.Memo1->toPlainText().isEmpty()); // no measurement
    EXPECT_TRUE(phrase.Label1->isHidden());
    EXPECT_FALSE(phrase.b_cancel->isHidden());

    phrase.EditMesureNote("Compte rendu", 2);
    EXPECT_EQ(phrase.height(), 590);
    EXPECT_FALSE(phrase.Label1->isHidden());
    EXPECT_FALSE(phrase.Label2->isHidden());
    EXPECT_TRUE(phrase.Memo2->isHidden()); // hidden again once closed
    // The second memo must start below the bottom edge of the first, so the two cannot overlap.
    EXPECT_GT(phrase.Memo2->y(), phrase.Memo1->y() + phrase.Memo1->height());
}

// The answerer replies as the Enter key would, through the default button. The destructive
// question makes Cancel the default and so returns false; the ordinary one, asked with the same
// dialog, must give the default back to OK.
TEST(SharedDialogs, ADestructiveQuestionKeepsTheDataOnEnter)
{
    norv::ui::ScopedAnswerer enter([](const norv::ui::Box& box) { return norv::ui::enterAnswer(box); });
    TF_Confirm confirm;
    F_Confirm = &confirm;
    EXPECT_FALSE(ConfirmedDestructive(Msg(65029)));
    EXPECT_TRUE(confirm.btnCancel->isDefault());
    EXPECT_FALSE(confirm.btnOk->isDefault());
    EXPECT_TRUE(Confirmed(Msg(64799)));
    EXPECT_TRUE(confirm.btnOk->isDefault());
    F_Confirm = nullptr;
}
