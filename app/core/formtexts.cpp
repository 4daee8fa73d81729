#include "app/core/formtexts.h"

#include "app/core/define.h"

#include <QAbstractButton>
#include <QAction>
#include <QFile>
#include <QGroupBox>
#include <QLabel>
#include <QMap>
#include <QMenu>
#include <QStackedWidget>
#include <QTabBar>
#include <QTextStream>
#include <QWidget>

namespace norv::app {

namespace {
QString languageCode(int language)
{
    switch (language) {
    case 6: return "da";
    case 7: return "de";
    case 9: return "en";
    case 10: return "es";
    case 16: return "it";
    case 19: return "nl";
    case 21: return "pl";
    case 22: return "pt";
    default: return {};
    }
}

// A page of a page control also names its tab.
void setTabText(QWidget* page, const QString& text)
{
    auto* stack = qobject_cast<QStackedWidget*>(page->parentWidget());
    QWidget* control = stack ? stack->parentWidget() : nullptr;
    auto* bar = control ? control->findChild<QTabBar*>(QString(), Qt::FindDirectChildrenOnly) : nullptr;
    const int index = stack ? stack->indexOf(page) : -1;
    if (bar && index >= 0 && index < bar->count())
        bar->setTabText(index, text);
}

void setCaption(QObject* object, const QString& text)
{
    if (auto* action = qobject_cast<QAction*>(object))
        action->setText(text);
    else if (auto* menu = qobject_cast<QMenu*>(object))
        menu->setTitle(text);
    else if (auto* button = qobject_cast<QAbstractButton*>(object))
        button->setText(text);
    else if (auto* label = qobject_cast<QLabel*>(object))
        label->setText(text);
    else if (auto* group = qobject_cast<QGroupBox*>(object))
        group->setTitle(text);
    else if (auto* widget = qobject_cast<QWidget*>(object)) {
        widget->setWindowTitle(text);
        setTabText(widget, text);
    }
}

void setHint(QObject* object, const QString& text)
{
    if (auto* action = qobject_cast<QAction*>(object))
        action->setToolTip(text);
    else if (auto* widget = qobject_cast<QWidget*>(object))
        widget->setToolTip(text);
}
} // namespace

FormTextTable ParseFormTexts(const QString& text)
{
    FormTextTable table;
    QString section;
    for (const QString& raw : text.split('\n')) {
        const QString line = raw.trimmed();
        if (line.isEmpty() || line.startsWith(';') || line.startsWith('#'))
            continue;
        if (line.startsWith('[') && line.endsWith(']')) {
            section = line.mid(1, line.size() - 2).trimmed();
            continue;
        }
        const qsizetype eq = line.indexOf('=');
        if (eq > 0 && !section.isEmpty())
            table[section][line.left(eq).trimmed()] = line.mid(eq + 1);
    }
    return table;
}

const FormTextTable& FormTexts(int language)
{
    static QMap<int, FormTextTable> loaded;
    if (!loaded.contains(language)) {
        FormTextTable table;
        const QString code = languageCode(language);
        QFile file(":/formtexts/" + code + ".ini");
        if (!code.isEmpty() && file.open(QIODevice::ReadOnly))
            table = ParseFormTexts(QString::fromUtf8(file.readAll()));
        loaded.insert(language, table);
    }
    return loaded[language];
}

void ApplyFormTexts(QWidget* form) { ApplyFormTexts(form, FormTexts(Language)); }

void ApplyFormTexts(QWidget* form, const FormTextTable& table)
{
    if (!form || table.isEmpty())
        return;
    const auto section = table.constFind(form->objectName());
    if (section == table.cend())
        return;
    const QHash<QString, QString>& texts = *section;
    auto apply = [&](QObject* object, const QString& name) {
        if (name.isEmpty())
            return;
        if (const auto it = texts.constFind(name); it != texts.cend())
            setCaption(object, *it);
        if (const auto it = texts.constFind(name + ".hint"); it != texts.cend())
            setHint(object, *it);
    };
    if (const auto it = texts.constFind("."); it != texts.cend())
        form->setWindowTitle(*it);
    for (QObject* child : form->findChildren<QObject*>())
        if (child->isWidgetType() || qobject_cast<QAction*>(child))
            apply(child, child->objectName());
}

} // namespace norv::app
