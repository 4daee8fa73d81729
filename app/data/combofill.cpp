#include "app/data/combofill.h"

#include "app/models/tablemodel.h"

#include <QComboBox>
#include <QLineEdit>

namespace norv::app {

void FillComboFromTable(QComboBox* combo, db::Table& table, const QString& editor)
{
    if (!combo)
        return;
    auto* model = new TTableModel(combo);
    model->Load(table, {"NOM"});
    combo->setModel(model); // the combo's previous list goes with it
    combo->setModelColumn(0);
    const QString hint = model->rowCount() == 0 && !editor.isEmpty()
                             ? QStringLiteral("Liste vide : à remplir dans %1").arg(editor)
                             : QString();
    if (combo->lineEdit())
        combo->lineEdit()->setPlaceholderText(hint);
    else
        combo->setPlaceholderText(hint);
}

} // namespace norv::app
