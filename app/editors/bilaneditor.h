#pragma once
// The clinical vocabulary editor: the names of the eleven rows of the clinical examination and the
// words of their left and right pick lists. The examination form learns of the changes when it
// closes, through the notifier.
#include <QDialog>
#include <array>

class QFrame;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QTableView;
class QToolButton;

namespace norv::app {

class TNotifier;
class TTableModel;

class TfmBilan : public QDialog {
    Q_OBJECT
public:
    explicit TfmBilan(QWidget* parent = nullptr);
    // Opens the editor modally; the rows changed are told through `notifier` on closing.
    static int Execute(QWidget* parent, TNotifier* notifier);
    TNotifier* Notifier = nullptr;

    // Shows a type (1 to 11): its name and its lists.
    void RadioButton1Click(int type);
    // Side 0 is the type's own name (modify only), 1 the left list, 2 the right one.
    void B_NewClick(int side);
    void B_ModifClick(int side);
    void B_DelClick(int side);
    int SelectedType() const { return type_; }
    bool Changed(int type) const { return changed_[type]; }

    QFrame* P_Param = nullptr;
    std::array<QRadioButton*, 12> RadioButton{}; // by type
    QLineEdit* eNom = nullptr;
    QLabel* lGauche = nullptr;
    QTableView* DG_G = nullptr;
    QFrame* Panel_D = nullptr;
    QTableView* DG_D = nullptr;

protected:
    void done(int result) override;

private:
    QTableView* list(int side) const { return side == 1 ? DG_G : DG_D; }
    void reload(int side);
    // The key of the entry a button acts on, 0 when there is none.
    int entryKey(int side) const;
    // Writes a name into a row (a new one when `key` is 0); false after saying why.
    bool store(int key, int side, const QString& name);

    int type_ = 8;
    std::array<bool, 12> changed_{};
    TTableModel* left_ = nullptr;
    TTableModel* right_ = nullptr;
};

} // namespace norv::app
