#pragma once
// The library's own message box, used by the acquisition runs for their prompts.
#include <QDialog>

class QLabel;
class QPushButton;

namespace norv::lib {

class TfmMsgBox : public QDialog {
    Q_OBJECT
public:
    explicit TfmMsgBox(QWidget* parent = nullptr);
    ~TfmMsgBox() override;

    // Shows `message` under the caption `title`, with a Cancel button only when asked; 1 (OK) or
    // 2 (Cancel). Without a screen the platform's message box answers (a test's answerer, or OK).
    int ShowModal(const QString& title, const QString& message, bool showCancel);
    // Sets the caption, the text and the buttons without showing the box.
    void Prepare(const QString& title, const QString& message, bool showCancel);

    QLabel* Label1;
    QLabel* Image1;
    QPushButton* B_OK;
    QPushButton* B_Cancel;

    // Escape answers Cancel while the Cancel button is offered.
    void reject() override;
};

} // namespace norv::lib
