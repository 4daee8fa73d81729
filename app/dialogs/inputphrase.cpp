/*
 * Shows a text, or lets one be edited, in a window whose memos are placed by hand and not by a
 * layout. Each entry method sizes the window, places and fills the memos, then calls run, which
 * puts the button panel at the bottom and opens the dialog. The order matters because both the
 * memo heights and the panel position come from the current window height. Nothing is stored here:
 * callers read the memos afterwards.
 */
#include "app/dialogs/inputphrase.h"

#include "app/core/theme.h"
#include "app/data/datamodule.h"
#include "platform/ui/msgbox.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>

namespace norv::app {

namespace {
constexpr int kWidth = 560;
// Taken off the window height to find where the memos must stop, and used again by run to place
// the panel there.
constexpr int kPanelHeight = 44;
}

TfmInputPhrase::TfmInputPhrase(QWidget* parent) : QDialog(parent)
{
    setObjectName("fmInputPhrase");
    setWindowTitle("Ajout d'une phrase type");
    Label1 = new QLabel("Note", this);
    Label1->setObjectName("Label1");
    Label2 = new QLabel("Compte rendu", this);
    Label2->setObjectName("Label2");
    Memo1 = new QPlainTextEdit(this);
    Memo1->setObjectName("Memo1");
    Memo2 = new QPlainTextEdit(this);
    Memo2->setObjectName("Memo2");
    // A single memo without labels is the starting state; EditNote shows these three only for two
    // memos.
    for (QWidget* w : std::initializer_list<QWidget*>{Label1, Label2, Memo2})
        w->hide();
    Panel1 = new QWidget(this);
    Panel1->setObjectName("Panel1");
    auto* row = new QHBoxLayout(Panel1);
    row->addStretch();
    BitBtn1 = new QPushButton("OK", Panel1);
    BitBtn1->setObjectName("BitBtn1");
    BitBtn1->setDefault(true);
    b_cancel = new QPushButton("Annuler", Panel1);
    b_cancel->setObjectName("b_cancel");
    row->addWidget(BitBtn1);
    row->addWidget(b_cancel);
    connect(BitBtn1, &QPushButton::clicked, this, &QDialog::accept);
    connect(b_cancel, &QPushButton::clicked, this, &QDialog::reject);
    resize(kWidth, 590);
    ApplyFormStyle(this);
}

int TfmInputPhrase::run()
{
    // The panel has no layout to hold it, so it is moved here, after the caller has set the final
    // window size.
    Panel1->setGeometry(0, height() - kPanelHeight, width(), kPanelHeight);
    // Without a screen nobody can change the texts: they are kept as shown.
    return ui::hasScreen() ? exec() : int(QDialog::Accepted);
}

void TfmInputPhrase::ShowText(const QString& caption, const QString& text)
{
    b_cancel->hide();
    resize(width(), 590);
    const int panelTop = height() - kPanelHeight;
    // At height 590 the panel starts at 546, so the memo is 516 high and ends at 524, above the
    // buttons.
    Memo1->setGeometry(8, 8, width() - 16, panelTop - 30);
    Memo1->setPlainText(text);
    setWindowTitle(caption);
    run();
}

int TfmInputPhrase::EditMesureNote(const QString& caption, int memoCount)
{
    // A missing data module, a closed table or an empty one gives an empty note, so the window
    // still opens.
    const QString note = F_Data && F_Data->tMes.isOpen() && !F_Data->tMes.isEmpty() ? F_Data->tMes.asString("Note")
                                                                                      : QString();
    return EditNote(caption, memoCount, note);
}

int TfmInputPhrase::EditNote(const QString& caption, int memoCount, const QString& note)
{
    // With this button hidden, Escape or closing the window is how the user gets a Rejected
    // result.
    b_cancel->hide();
    // The window is reused, so both memos are emptied before the note goes into one of them.
    Memo1->clear();
    Memo2->clear();
    if (memoCount == 2) {
        resize(width(), 590);
        Memo2->setPlainText(note);
    } else {
        resize(width(), 360);
        Memo1->setPlainText(note);
    }
    const int panelTop = height() - kPanelHeight;
    // Keeps the division below away from zero and negative counts.
    const int count = memoCount > 0 ? memoCount : 1;
    // For two memos, 590 - 44 = 546 and (546 - 60) / 2 = 243: the first memo covers 24 to 267, the
    // second label sits at 273, and the second memo runs from 293 to 536. For one memo at height
    // 360 the result is 256.
    const int memo1 = (panelTop - 60) / count;
    const bool two = memoCount == 2;
    Label1->setGeometry(8, 4, 200, 20);
    Memo1->setGeometry(8, two ? 24 : 8, width() - 16, memo1);
    Label2->setGeometry(8, memo1 + 30, 200, 20);
    Memo2->setGeometry(8, memo1 + 50, width() - 16, (panelTop - 60) / 2);
    for (QWidget* w : std::initializer_list<QWidget*>{Memo2, Label1, Label2})
        w->setVisible(two);
    setWindowTitle(caption);
    const int result = run();
    // Hiding a memo does not clear it, so the caller can still read the second text after the
    // return.
    Memo2->hide();
    b_cancel->show();
    return result;
}

} // namespace norv::app
