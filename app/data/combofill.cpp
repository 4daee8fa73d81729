#include "app/data/combofill.h"

#include "app/models/tablemodel.h"

#include <QComboBox>
#include <QEvent>
#include <QLineEdit>
#include <QStyle>
#include <QStyleOptionComboBox>
#include <algorithm>

namespace norv::app {

namespace {

const char* const kHintProperty = "norvEmptyListEditor";

// The hint's texts, longest first: the first that the list's width shows whole is shown.
QStringList hints(const QString& editor)
{
    return {QStringLiteral("Liste vide : à remplir dans %1").arg(editor), QStringLiteral("Vide : %1").arg(editor),
            QStringLiteral("Liste vide"), QStringLiteral("Vide")};
}

// The narrower of the edit as laid out and the field the style gives the list's present width, less
// the edit's own margins: either may lag behind a layout that is still settling.
int textRoom(const QComboBox* combo)
{
    QStyleOptionComboBox opt;
    opt.initFrom(combo);
    opt.editable = combo->isEditable();
    int room = combo->style()->subControlRect(QStyle::CC_ComboBox, &opt, QStyle::SC_ComboBoxEditField, combo).width();
    if (const QLineEdit* edit = combo->lineEdit(); edit && combo->isVisible())
        room = std::min(room, edit->width() - edit->textMargins().left() - edit->textMargins().right());
    return room - 12;
}

void showHint(QComboBox* combo)
{
    const QString editor = combo->property(kHintProperty).toString();
    QString shown;
    if (combo->count() == 0 && !editor.isEmpty()) {
        const QStringList texts = hints(editor);
        shown = texts.last();
        const int room = textRoom(combo);
        // Measured in the edit's font, which the form's style may set apart from the list's.
        const QFontMetrics fm = combo->lineEdit() ? combo->lineEdit()->fontMetrics() : combo->fontMetrics();
        for (const QString& text : texts)
            if (fm.horizontalAdvance(text) <= room) {
                shown = text;
                break;
            }
    }
    if (combo->lineEdit())
        combo->lineEdit()->setPlaceholderText(shown);
    else
        combo->setPlaceholderText(shown);
}

// Chooses the hint again whenever the list's width changes.
class HintFit : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        // After the list has laid out its edit for the new width; a list filled while hidden chooses
        // again once it shows at its real width.
        const QEvent::Type type = event->type();
        if (type == QEvent::Resize || type == QEvent::FontChange || type == QEvent::Show) {
            auto* combo = qobject_cast<QComboBox*>(watched);
            if (!combo)
                combo = qobject_cast<QComboBox*>(watched->parent()); // its edit
            if (!combo)
                return false;
            QMetaObject::invokeMethod(combo, [combo] { showHint(combo); }, Qt::QueuedConnection);
        }
        return false;
    }
};

} // namespace

void FillComboFromTable(QComboBox* combo, db::Table& table, const QString& editor)
{
    if (!combo)
        return;
    auto* model = new TTableModel(combo);
    model->Load(table, {"NOM"});
    combo->setModel(model); // the combo's previous list goes with it
    combo->setModelColumn(0);
    ShowEmptyListHint(combo, editor);
}

void ShowEmptyListHint(QComboBox* combo, const QString& editor)
{
    if (!combo)
        return;
    if (!combo->property(kHintProperty).isValid()) {
        auto* fit = new HintFit(combo);
        combo->installEventFilter(fit);
        // The list may lay out its edit anew without changing its own size.
        if (combo->lineEdit())
            combo->lineEdit()->installEventFilter(fit);
    }
    combo->setProperty(kHintProperty, editor);
    showHint(combo);
    // The whole sentence when pointed at; a tooltip of the list's own stays.
    const QString full = combo->count() == 0 && !editor.isEmpty() ? hints(editor).first() : QString();
    const QString tip = combo->toolTip();
    if (tip.isEmpty() || tip.startsWith(hints(QString()).first().left(10)))
        combo->setToolTip(full);
}

bool ListHintShown(const QComboBox* combo)
{
    return combo && combo->count() == 0 && !combo->property(kHintProperty).toString().isEmpty();
}

} // namespace norv::app
