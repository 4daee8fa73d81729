/*
 * Moves values between a table's current row and the widgets bound to its fields. Refresh goes
 * from row to widgets and Post from widgets to row, both walking the same list of bindings. Edit
 * and Append ask the table first and switch the widgets only once it agrees; Post and Cancel end
 * the editing and show the row again. A refusal leaves its reason in `error_` and the editing
 * state as it was.
 */
#include "fieldbinder.h"

#include "platform/db/table.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDate>
#include <QLineEdit>
#include <QPlainTextEdit>

namespace norv::app {

namespace {
// A masked edit's text as stored: nothing when no digit was typed, else without the separators
// left dangling after the last digit ("38," is the size 38).
QString unmasked(const QString& text)
{
    // Only the end is cut: "1,5" keeps its comma, and a text of separators alone shrinks to
    // nothing.
    int end = int(text.size());
    while (end > 0 && !text[end - 1].isLetterOrNumber())
        --end;
    return text.left(end).trimmed();
}
} // namespace

TFieldBinder::TFieldBinder(db::Table& table, QString dateFormat, QObject* parent)
    : QObject(parent), table_(table), dateFormat_(std::move(dateFormat))
{
}

// Only the pointer is kept, so the string must outlive the binder.
TFieldBinder::TFieldBinder(db::Table& table, const QString* dateFormat, QObject* parent)
    : QObject(parent), table_(table), liveFormat_(dateFormat)
{
}

// Binding neither fills nor enables a widget: that waits for the next Refresh or change of editing
// state. The binder keeps a bare pointer, so the widget must still exist at those calls.
void TFieldBinder::Bind(QLineEdit* edit, const QString& field) { bindings_.push_back({edit, field}); }
void TFieldBinder::Bind(QComboBox* combo, const QString& field) { bindings_.push_back({combo, field}); }
void TFieldBinder::Bind(QPlainTextEdit* memo, const QString& field) { bindings_.push_back({memo, field}); }
void TFieldBinder::Bind(QCheckBox* box, const QString& field) { bindings_.push_back({box, field}); }

QString TFieldBinder::text(const Binding& b) const
{
    if (auto* e = qobject_cast<QLineEdit*>(b.widget))
        return e->inputMask().isEmpty() ? e->text() : unmasked(e->text());
    if (auto* c = qobject_cast<QComboBox*>(b.widget))
        return c->currentText();
    if (auto* m = qobject_cast<QPlainTextEdit*>(b.widget))
        return m->toPlainText();
    return {};
}

void TFieldBinder::show(const Binding& b, const QString& text)
{
    if (auto* e = qobject_cast<QLineEdit*>(b.widget)) {
        e->setText(text);
    } else if (auto* c = qobject_cast<QComboBox*>(b.widget)) {
        const int i = c->findText(text);
        // A text missing from the list gives -1, which clears the selection of a fixed combo; an
        // editable one shows the text itself.
        if (i >= 0 || !c->isEditable())
            c->setCurrentIndex(i);
        else
            c->setEditText(text);
    } else if (auto* m = qobject_cast<QPlainTextEdit*>(b.widget)) {
        m->setPlainText(text);
    }
}

void TFieldBinder::Refresh()
{
    const bool row = table_.isOpen() && !table_.isEmpty();
    for (const Binding& b : bindings_) {
        if (auto* box = qobject_cast<QCheckBox*>(b.widget)) {
            box->setChecked((row || editing_) && table_.asBoolean(b.field));
            continue;
        }
        QString value;
        // `editing_` counts as having a row, so that one being appended shows its values even if
        // the table still reports itself empty.
        if (row || editing_) {
            if (table_.fieldTypeOf(b.field) == db::FieldType::Date) {
                const QDate d = table_.value(b.field).toDate();
                value = d.isValid() ? d.toString(dateFormat()) : QString();
            } else {
                value = table_.asString(b.field);
            }
        }
        show(b, value);
    }
}

void TFieldBinder::setEditing(bool on)
{
    editing_ = on;
    for (const Binding& b : bindings_) {
        // A memo stays readable (and scrollable) while browsing.
        if (auto* m = qobject_cast<QPlainTextEdit*>(b.widget))
            m->setReadOnly(!on);
        else
            b.widget->setEnabled(on);
    }
    // Emitted last, so a slot finds the widgets switched and Editing() already giving the new
    // state.
    emit editingChanged(on);
}

bool TFieldBinder::Edit()
{
    if (!table_.edit()) {
        error_ = table_.lastError();
        return false;
    }
    setEditing(true);
    return true;
}

bool TFieldBinder::Append()
{
    if (!table_.append()) {
        error_ = table_.lastError();
        return false;
    }
    setEditing(true);
    Refresh();
    return true;
}

bool TFieldBinder::Post()
{
    // Fields are written one by one, in binding order. When one is refused, those before it are
    // already set in the row but not posted; the next Post writes them all again.
    for (const Binding& b : bindings_) {
        const QString value = text(b);
        QVariant v = value;
        if (auto* box = qobject_cast<QCheckBox*>(b.widget))
            v = box->isChecked();
        if (table_.fieldTypeOf(b.field) == db::FieldType::Date) {
            // With "dd/MM/yyyy", "31/02/2024" is refused as no real date, while an empty edit goes
            // on and stores a null value.
            const QDate d = QDate::fromString(value.trimmed(), dateFormat());
            if (!value.trimmed().isEmpty() && !d.isValid()) {
                error_ = QString("Date invalide : %1").arg(value);
                return false;
            }
            v = d.isValid() ? QVariant(d) : QVariant();
        }
        if (!table_.setValue(b.field, v)) {
            error_ = table_.lastError();
            return false;
        }
    }
    if (!table_.post()) {
        error_ = table_.lastError();
        return false;
    }
    setEditing(false);
    Refresh();
    return true;
}

void TFieldBinder::Cancel()
{
    table_.cancel();
    setEditing(false);
    Refresh();
}

} // namespace norv::app
