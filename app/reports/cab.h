#pragma once
// "Identification du cabinet médical": the practice's name, address, phone, e-mail, web address and
// logo that head every report, kept in the one row of Clefs.DB. Created once at start-up; its logo
// is the one the reports print.
#include <QDialog>
#include <QImage>

class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;

namespace norv::app {

class TfmCab : public QDialog {
    Q_OBJECT
public:
    explicit TfmCab(QWidget* parent = nullptr);

    // Shows the row and lets it be edited; the row is stored when the window closes.
    int ShowModal();
    // Stores the chosen picture file as the logo; false (with a box) when the row cannot be stored.
    bool SetLogo(const QString& fileName);
    bool ClearLogo();
    // The texts of the edits into the row; false (with a box) when it cannot be stored.
    bool Save();
    // However it closes, what the edits changed is stored.
    void done(int result) override;

    QImage Logo() const { return logo_; }

    QPlainTextEdit* T_NOM = nullptr;
    QPlainTextEdit* T_Adresse = nullptr;
    QLineEdit* T_Tel = nullptr;
    QLineEdit* T_Mail = nullptr;
    QLineEdit* T_Web = nullptr;
    QLabel* imLogo = nullptr;
    QPushButton* btLoadLogo = nullptr;
    QPushButton* btClear = nullptr;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void loadRow();
    bool store(const QString& field, const QVariant& value);
    void showLogo();
    void btLoadLogoClick();

    QImage logo_;
};

inline TfmCab* fmCab = nullptr;

} // namespace norv::app
