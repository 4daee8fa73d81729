#pragma once
// The reassignment wizard: what still refers to a pathology, correspondent, profession or norm,
// the choice of a replacement or of none, then every reference rewritten and the row deleted.
#include "app/data/references.h"

#include <QDialog>
#include <functional>

class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QStackedWidget;
class QTableView;

namespace norv::db {
class Table;
}

namespace norv::app {

class TDataGrid;
class TTableModel;

// The data module's table of a kind of reference.
db::Table& ReferenceTable(RefKind kind);

class TfmChangeRef : public QDialog {
    Q_OBJECT
public:
    explicit TfmChangeRef(QWidget* parent = nullptr);

    // 1 once the change is made and the wizard closed, 2 when cancelled. The kind's table must be on
    // the row to delete. Without a screen, `Driver` plays the user.
    int ShowModal(RefKind kind, int key, const QString& name);
    inline static std::function<void(TfmChangeRef&)> Driver;

    void btDisplayNextClick();
    void btOptPriorClick();
    void btOptNextClick();
    void btNewPriorClick();
    void btNewNextClick();
    void edSearchChange(const QString& text);
    void Page3Enter();
    void btLastPriorClick();
    void btLastEndClick();
    void btcancelClick();

    QStackedWidget* Wizzard = nullptr;
    QWidget* Page0 = nullptr;
    QWidget* Page1 = nullptr;
    QWidget* Page2 = nullptr;
    QWidget* Page3 = nullptr;
    QLabel* labRef = nullptr;
    QLabel* RefName = nullptr;
    QLabel* labIntro = nullptr;
    QTableView* dbgOld = nullptr;
    QPushButton* btDisplayNext = nullptr;
    QRadioButton* rbAssociate = nullptr;
    QRadioButton* rbDelete = nullptr;
    QPushButton* btOptPrior = nullptr;
    QPushButton* btOptNext = nullptr;
    QLabel* labSelectNew = nullptr;
    QLineEdit* edSearch = nullptr;
    TDataGrid* dbgNew = nullptr;
    QPushButton* btNewPrior = nullptr;
    QPushButton* btNewNext = nullptr;
    QLabel* labFin1 = nullptr;
    QLabel* labFin2 = nullptr;
    QLabel* labFin3 = nullptr;
    QLabel* labFin = nullptr;
    QPushButton* btLastPrior = nullptr;
    QPushButton* btLastEnd = nullptr;
    QPushButton* btClose = nullptr;
    QPushButton* btcancel = nullptr;

protected:
    void reject() override;

private:
    db::Table& table() const;
    int currentKey() const;
    void goTo(QWidget* page);

    RefKind kind_ = RefKind::Pathology;
    int key_ = 0;
    QString name_;
    QString fin1_, fin2_;
    TTableModel* list_ = nullptr;
};

} // namespace norv::app
