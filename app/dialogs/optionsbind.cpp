/*
 * Ties each control to one named setting in both directions. A control's handler writes the user's
 * change to AppSettings(), and Follow refreshes the control when that setting changes, so the
 * store decides what is shown. The setting name doubles as the object name, by which other code
 * can find the control. Each connection has its control as context and ends with it.
 */
#include "app/dialogs/optionsbind.h"

#include "app/core/settings.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QLineEdit>
#include <QRadioButton>
#include <QRegularExpressionValidator>
#include <QSignalBlocker>

namespace norv::app::options {

// Names are compared without case, so a change reported as "shape0" also reaches a follower of
// "Shape0". The connection lasts as long as `owner`, so whatever `action` captures must live at
// least as long.
void Follow(QWidget* owner, const QString& name, std::function<void()> action)
{
    QObject::connect(&AppSettings(), &Settings::changed, owner, [name, action](const QString& changed) {
        if (changed.compare(name, Qt::CaseInsensitive) == 0)
            action();
    });
}

namespace {

template <class Button>
Button* button(QFormLayout* form, const QString& name, const QString& caption)
{
    auto* b = new Button(caption);
    b->setObjectName(name);
    b->setChecked(AppSettings().flag(name));
    form->addRow(b);
    // Only the user's clicks go to the store; a refused change puts the shown state back.
    QObject::connect(b, &Button::clicked, b, [b, name](bool on) {
        if (AppSettings().set(name, on) != SettingChange::Done) {
            const QSignalBlocker block(b);
            b->setChecked(AppSettings().flag(name));
        }
    });
    Follow(b, name, [b, name] {
        const QSignalBlocker block(b);
        b->setChecked(AppSettings().flag(name));
    });
    return b;
}

} // namespace

QCheckBox* Check(QFormLayout* form, const QString& name, const QString& caption)
{
    return button<QCheckBox>(form, name, caption);
}

QRadioButton* Radio(QFormLayout* form, const QString& name, const QString& caption)
{
    auto* b = button<QRadioButton>(form, name, caption);
    b->setAutoExclusive(false); // the store keeps the three buttons as one choice
    return b;
}

QLineEdit* Edit(QFormLayout* form, const QString& name, const QString& label, bool numeric)
{
    auto* e = new QLineEdit(AppSettings().text(name));
    e->setObjectName(name);
    // The pattern filters characters, not number form: an empty text passes too, so
    // editingFinished still comes for a cleared field.
    if (numeric)
        e->setValidator(new QRegularExpressionValidator(QRegularExpression("[-0-9.,]*"), e));
    form->addRow(label, e);
    QObject::connect(e, &QLineEdit::editingFinished, e, [e, name] {
        AppSettings().set(name, e->text());
        // Reading the text back covers a value kept, altered or refused alike; only when both
        // texts are empty is there nothing to restore.
        if (!e->text().isEmpty() || !AppSettings().text(name).isEmpty())
            e->setText(AppSettings().text(name));
    });
    Follow(e, name, [e, name] { e->setText(AppSettings().text(name)); });
    return e;
}

// `toItem` and `toValue` must be inverses, or a stored choice comes back as another item.
QComboBox* Combo(QFormLayout* form, const QString& name, const QString& label, const QStringList& items,
                 std::function<int(const QVariant&)> toItem, std::function<QVariant(int)> toValue)
{
    auto* c = new QComboBox;
    c->setObjectName(name);
    c->addItems(items);
    c->setCurrentIndex(toItem(AppSettings().value(name)));
    form->addRow(label, c);
    // activated comes from the user only, so putting the index back here cannot start the handler
    // again.
    QObject::connect(c, &QComboBox::activated, c, [c, name, toItem, toValue](int item) {
        if (AppSettings().set(name, toValue(item)) != SettingChange::Done)
            c->setCurrentIndex(toItem(AppSettings().value(name)));
    });
    Follow(c, name, [c, name, toItem] {
        const QSignalBlocker block(c);
        c->setCurrentIndex(toItem(AppSettings().value(name)));
    });
    return c;
}

} // namespace norv::app::options
