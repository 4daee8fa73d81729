#pragma once
// Controls of the settings dialog bound to the live settings: a user's change goes to the store
// (which may keep another value, or refuse it), and every change of the store shows on the control.
#include <QString>
#include <QStringList>
#include <functional>

class QCheckBox;
class QComboBox;
class QFormLayout;
class QLineEdit;
class QRadioButton;
class QWidget;

namespace norv::app::options {

QCheckBox* Check(QFormLayout* form, const QString& name, const QString& caption);
QRadioButton* Radio(QFormLayout* form, const QString& name, const QString& caption);
// An edit; a numeric one lets through only digits, signs and separators.
QLineEdit* Edit(QFormLayout* form, const QString& name, const QString& label, bool numeric);
// A combo box whose item index stands for a value of the setting.
QComboBox* Combo(QFormLayout* form, const QString& name, const QString& label, const QStringList& items,
                 std::function<int(const QVariant&)> toItem, std::function<QVariant(int)> toValue);

// Runs `action` after every change of the setting `name`, whoever made it.
void Follow(QWidget* owner, const QString& name, std::function<void()> action);

} // namespace norv::app::options
