#pragma once
// The list editors of the reference tables that patients and examinations point to: pathologies,
// professions and correspondents. Each shows its table in a searchable grid; names stay unique, and
// a reference still in use is deleted through the reassignment wizard.
#include "app/data/references.h"
#include "app/data/rowkeeper.h"

#include <QDialog>
#include <memory>

class QFrame;
class QLineEdit;
class QPushButton;
class QToolButton;

namespace norv::db {
class Table;
}

namespace norv::app {

class TDataGrid;
class TFieldBinder;
class TNotifier;

class TRefEditor : public QDialog {
    Q_OBJECT
public:
    ~TRefEditor() override;

    void SearchChange(const QString& text);
    void B_NewClick();
    void B_ModClick();
    void B_DelClick();
    // The lists the editor feeds (the patient page's or the examination form's) are told to fill
    // themselves again and show the current record's reference.
    void RefreshLists();
    // Who is told; none, nobody (an editor made on its own).
    TNotifier* Notifier = nullptr;

    QFrame* P_Titre = nullptr;
    QToolButton* B_New = nullptr;
    QToolButton* B_Mod = nullptr;
    QToolButton* B_Del = nullptr;
    QLineEdit* Search = nullptr;
    TDataGrid* Grid = nullptr;

protected:
    TRefEditor(RefKind kind, QWidget* parent);
    void keyReleaseEvent(QKeyEvent* event) override;
    // Closing refreshes the lists the editor feeds.
    void done(int result) override;
    db::Table& table() const;
    // Correspondents also have a first name.
    bool twoNames() const { return kind_ == RefKind::Correspondent; }

    RefKind kind_;
    // Closing without Valider leaves the table on the row it stood on.
    TRowKeeper before_;
};

class TfmPath : public TRefEditor {
    Q_OBJECT
public:
    explicit TfmPath(QWidget* parent = nullptr);
    // Opens the editor modally; the lists it feeds are refreshed on closing, through `notifier`.
    static int Execute(QWidget* parent, TNotifier* notifier);
};

class TfmProf : public TRefEditor {
    Q_OBJECT
public:
    explicit TfmProf(QWidget* parent = nullptr);
    static int Execute(QWidget* parent, TNotifier* notifier);
};

class TfmPres : public TRefEditor {
    Q_OBJECT
public:
    explicit TfmPres(QWidget* parent = nullptr);
    ~TfmPres() override;
    // Opens the editor modally on the table's current row.
    static int Execute(QWidget* parent, TNotifier* notifier);

    // Valider: posts the details being typed and closes (1); Annuler drops them and closes (2).
    void B_CloseClick();
    void B_CancelClick();
    // Whether the editor may close: not while the details are being typed.
    bool FormCloseQuery();

    QPushButton* B_Close = nullptr;
    QPushButton* B_Cancel = nullptr;
    QLineEdit* T_Nom = nullptr;
    QLineEdit* T_Prenom = nullptr;
    QLineEdit* T_Ident = nullptr;
    QLineEdit* T_Adresse = nullptr;
    QLineEdit* T_CP = nullptr;
    QLineEdit* T_Ville = nullptr;
    QLineEdit* T_Tel = nullptr;
    QLineEdit* T_Mail = nullptr;
    TFieldBinder* Binder() const { return binder_.get(); }

protected:
    void done(int result) override;

private:
    std::unique_ptr<TFieldBinder> binder_;
};

} // namespace norv::app
