#include "app/data/combofill.h"

#include "app/models/tablemodel.h"

#include <QComboBox>
#include <QEvent>
#include <QLineEdit>
#include <QStyle>
#include <QStyleOptionComboBox>

namespace norv::app {

namespace {

const char* const kHintProperty = "norvEmptyListEditor";

// The hint's texts, longest first: the first that the list's width shows whole is shown.
QStringList hints(const QString& editor)
{
    return {QStringLiteral("Liste vide : à remplir dans %1").arg(editor), QStringLiteral("Vide : %1").arg(editor),
            QStringLiteral("Liste vide"), QStringLiteral("Vide")};
}

int textRoom(const QComboBox* combo)
{
    const QLineEdit* edit = combo->lineEdit();
    if (edit && combo->isVisible())
        return edit->width() - 6 - edit->textMargins().left() - edit->textMargins().right();
    QStyleOptionComboBox opt;
    opt.initFrom(combo);
    opt.editable = combo->isEditable();
    // The edit's own margins and frame, which the style's field does not count.
    return combo->style()->subControlRect(QStyle::CC_ComboBox, &opt, QStyle::SC_ComboBoxEditField, combo).width() - 16;
}

void showHint(QComboBox* combo)
{
    const QString editor = combo->property(kHintProperty).toString();
    QString shown;
    if (combo->count() == 0 && !editor.isEmpty()) {
        const QStringList texts = hints(editor);
        shown = texts.last();
        const int room = textRoom(combo);
        for (const QString& text : texts)
            if (combo->fontMetrics().horizontalAdvance(text) <= room) {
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
        // After the list has laid out its edit for the new width.
        if (event->type() == QEvent::Resize || event->type() == QEvent::FontChange) {
            auto* combo = static_cast<QComboBox*>(watched);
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
    if (!combo->property(kHintProperty).isValid())
        combo->installEventFilter(new HintFit(combo));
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
