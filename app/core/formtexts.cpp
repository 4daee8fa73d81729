/*
 * Replaces the French captions and tooltips of a built form with texts from a per-language table.
 * FormTexts loads the table from the resources once through ParseFormTexts and keeps it;
 * ApplyFormTexts then walks the form's widgets and actions. Each object is looked up by its name
 * first, then by the French text it currently shows, so captions must still be French when a table
 * is applied. The small helpers hide which Qt property holds the caption or hint of each kind of
 * object.
 */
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
// Maps a language number to the name of its resource file; a number not listed gives an empty
// code, which FormTexts turns into an empty table.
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
    // Expects the page inside a QStackedWidget whose parent also holds a QTabBar as a direct
    // child, with tabs in the same order as the pages. Any other widget fails one of these lookups
    // and is left alone.
    auto* stack = qobject_cast<QStackedWidget*>(page->parentWidget());
    QWidget* control = stack ? stack->parentWidget() : nullptr;
    auto* bar = control ? control->findChild<QTabBar*>(QString(), Qt::FindDirectChildrenOnly) : nullptr;
    const int index = stack ? stack->indexOf(page) : -1;
    if (bar && index >= 0 && index < bar->count())
        bar->setTabText(index, text);
}

// The order of the casts matters: menus, buttons, labels and group boxes are widgets too, so the
// general QWidget branch must come last or they would get a window title instead of their visible
// text.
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

// Must read the same property that setCaption writes for each kind of object, since the French
// text found here is the lookup key for its replacement.
QString caption(const QObject* object)
{
    if (auto* action = qobject_cast<const QAction*>(object))
        return action->text();
    if (auto* menu = qobject_cast<const QMenu*>(object))
        return menu->title();
    if (auto* button = qobject_cast<const QAbstractButton*>(object))
        return button->text();
    if (auto* label = qobject_cast<const QLabel*>(object))
        return label->text();
    if (auto* group = qobject_cast<const QGroupBox*>(object))
        return group->title();
    if (auto* widget = qobject_cast<const QWidget*>(object))
        return widget->windowTitle();
    return {};
}

// An action's tooltip defaults to its text: only one set apart is a hint of its own.
QString hint(const QObject* object)
{
    if (auto* action = qobject_cast<const QAction*>(object)) {
        QString plain = action->text();
        plain.remove('&');
        return action->toolTip() == plain ? QString() : action->toolTip();
    }
    if (auto* widget = qobject_cast<const QWidget*>(object))
        return widget->toolTip();
    return {};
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
        // Trimming also removes the '\r' of files with Windows line ends, and any blanks at the
        // end of a caption.
        const QString line = raw.trimmed();
        if (line.isEmpty() || line.startsWith(';') || line.startsWith('#'))
            continue;
        if (line.startsWith('[') && line.endsWith(']')) {
            section = line.mid(1, line.size() - 2).trimmed();
            continue;
        }
        // A quoted key may hold '=' itself: it ends at the quote that comes before the '='.
        const qsizetype eq = line.startsWith('"') ? line.indexOf(QStringLiteral("\"="), 1) + 1 : line.indexOf('=');
        // Lines before the first section, and lines without a key, are dropped. The quotes stay in
        // the key: '"A=B"=C' has its separator at index 5, so the key is '"A=B"' and the text 'C'.
        // A repeated key keeps the last text, and a section that appears twice is merged.
        if (eq > 0 && !section.isEmpty())
            table[section][line.left(eq).trimmed()] = line.mid(eq + 1);
    }
    return table;
}

const FormTextTable& FormTexts(int language)
{
    // A language without a readable table is stored as an empty one, so the resource is tried only
    // once per language.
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


// Reads the global Language at the time of the call; a later change of language does not touch
// forms already done.
void ApplyFormTexts(QWidget* form) { ApplyFormTexts(form, FormTexts(Language)); }

void ApplyFormTexts(QWidget* form, const FormTextTable& table)
{
    // An empty table, as for French, leaves the form exactly as built.
    if (!form || table.isEmpty())
        return;
    // Static, so that the references below can bind to an empty table when a section is absent,
    // without copying the ones that exist.
    static const QHash<QString, QString> none;
    const auto section = table.constFind(form->objectName());
    const QHash<QString, QString>& texts = section == table.cend() ? none : *section;
    const auto sharedSection = table.constFind(QStringLiteral("*"));
    const QHash<QString, QString>& shared = sharedSection == table.cend() ? none : *sharedSection;
    if (texts.isEmpty() && shared.isEmpty())
        return;
    // The text for a French caption or hint: the form's own, else the shared one.
    auto byText = [&](const QString& french, QString& english) {
        if (french.isEmpty())
            return false;
        // The key is rebuilt with its quotes, as ParseFormTexts stored it; a control whose name
        // equals a French word therefore can't be confused with a caption.
        const QString key = '"' + french + '"';
        for (const QHash<QString, QString>* h : {&texts, &shared})
            if (const auto it = h->constFind(key); it != h->cend()) {
                english = *it;
                return true;
            }
        return false;
    };
    // Caption and hint are settled separately, so an object may take one by name and the other by
    // its French text. Objects without a name skip the lookup by name, otherwise every one of them
    // would match a ".hint" line.
    auto apply = [&](QObject* object, const QString& name) {
        QString english;
        if (const auto it = name.isEmpty() ? texts.cend() : texts.constFind(name); it != texts.cend())
            setCaption(object, *it);
        else if (byText(caption(object), english))
            setCaption(object, english);
        if (const auto it = name.isEmpty() ? texts.cend() : texts.constFind(name + ".hint"); it != texts.cend())
            setHint(object, *it);
        else if (byText(hint(object), english))
            setHint(object, english);
    };
    // The form is not among its own children, so its title is handled apart, under the reserved
    // name ".".
    QString english;
    if (const auto it = texts.constFind("."); it != texts.cend())
        form->setWindowTitle(*it);
    else if (byText(form->windowTitle(), english))
        form->setWindowTitle(english);
    // The search is recursive and reaches nested controls; actions are tested separately because
    // they are not widgets.
    for (QObject* child : form->findChildren<QObject*>())
        if (child->isWidgetType() || qobject_cast<QAction*>(child))
            apply(child, child->objectName());
}

} // namespace norv::app
