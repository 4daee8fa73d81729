#pragma once
// The large text window: a text to read, or the current measurement's note put in one of two
// memos for the caller to read back and store. Created once at start-up.
#include <QDialog>

class QLabel;
class QPlainTextEdit;
class QPushButton;
class QWidget;

namespace norv::app {

class TfmInputPhrase : public QDialog {
    Q_OBJECT
public:
    explicit TfmInputPhrase(QWidget* parent = nullptr);

    void ShowText(const QString& caption, const QString& text);
    // `memoCount` 2 puts the note in the second memo, under the first one; any other count in the
    // first. The dialog's result says whether the user kept the texts.
    int EditMesureNote(const QString& caption, int memoCount);
    // The same with the note given, for callers that hold another measurement than the current row.
    int EditNote(const QString& caption, int memoCount, const QString& note);

    QLabel* Label1 = nullptr;
    QLabel* Label2 = nullptr;
    QPlainTextEdit* Memo1 = nullptr;
    QPlainTextEdit* Memo2 = nullptr;
    QWidget* Panel1 = nullptr;
    QPushButton* BitBtn1 = nullptr;
    QPushButton* b_cancel = nullptr;

private:
    int run();
};

inline TfmInputPhrase* fmInputPhrase = nullptr;

} // namespace norv::app
