#pragma once
// The one- or two-field text input, created once at start-up. The second field takes only plain
// letters, digits, spaces, hyphens and points, except a password: that takes any printable
// character and is hidden.
#include <QDialog>

class QLabel;
class QLineEdit;
class QPushButton;
class QValidator;

namespace norv::app {

class TfmInputBox : public QDialog {
    Q_OBJECT
public:
    explicit TfmInputBox(QWidget* parent = nullptr);

    // The first field's text on Ok, else empty. A first text "ADMIN" cannot be changed; the second
    // field keeps its text afterwards for the callers that read it.
    QString ShowModal(const QString& caption, const QString& secondLabel, const QString& firstText,
                      const QString& secondText, bool showSecond);

    QLabel* lNom = nullptr;
    QLineEdit* edName = nullptr;
    QLabel* lChamp = nullptr;
    QLineEdit* ed2emeChamp = nullptr;
    QPushButton* B_OK = nullptr;
    QPushButton* B_Cancel = nullptr;

private:
    QValidator* plainText_ = nullptr;
};

inline TfmInputBox* fmInputBox = nullptr;

} // namespace norv::app
