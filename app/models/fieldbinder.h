#pragma once
// Edits bound to the fields of a dataset's current row. In browse state the edits show the row and
// cannot be changed; in edit state (a row being modified or appended) they can, and posting writes
// them back into the row. Dates show in the given short-date format. A masked edit stores only what
// was typed: an edit holding its mask alone stores an empty text.
#include <QObject>
#include <QString>
#include <vector>

class QCheckBox;
class QComboBox;
class QLineEdit;
class QPlainTextEdit;
class QWidget;

namespace norv::db {
class Table;
}

namespace norv::app {

class TFieldBinder : public QObject {
    Q_OBJECT
public:
    explicit TFieldBinder(db::Table& table, QString dateFormat = "dd/MM/yyyy", QObject* parent = nullptr);
    // Dates in a format read at each use (the process's short-date format may change after).
    TFieldBinder(db::Table& table, const QString* dateFormat, QObject* parent = nullptr);

    void Bind(QLineEdit* edit, const QString& field);
    void Bind(QComboBox* combo, const QString& field); // the combo's text
    void Bind(QPlainTextEdit* memo, const QString& field);
    void Bind(QCheckBox* box, const QString& field); // a logical field

    // Shows the current row (empty edits when there is none).
    void Refresh();
    // Starts modifying the current row, or a new row; false when the dataset refuses.
    bool Edit();
    bool Append();
    // Writes the edits into the row and posts it; false (still editing) when the dataset refuses
    // or a date does not read.
    bool Post();
    // Drops the changes and shows the row again.
    void Cancel();
    bool Editing() const { return editing_; }
    const QString& LastError() const { return error_; }

signals:
    void editingChanged(bool editing);

private:
    struct Binding {
        QWidget* widget;
        QString field;
    };
    QString text(const Binding& b) const;
    void show(const Binding& b, const QString& text);
    void setEditing(bool on);

    db::Table& table_;
    QString dateFormat_;
    const QString* liveFormat_ = nullptr;
    const QString& dateFormat() const { return liveFormat_ ? *liveFormat_ : dateFormat_; }
    std::vector<Binding> bindings_;
    bool editing_ = false;
    QString error_;
};

} // namespace norv::app
