#include "app/data/combofill.h"

#include "app/models/tablemodel.h"

#include <QComboBox>

namespace norv::app {

void FillComboFromTable(QComboBox* combo, db::Table& table)
{
    if (!combo)
        return;
    auto* model = new TTableModel(combo);
    model->Load(table, {"NOM"});
    combo->setModel(model); // the combo's previous list goes with it
    combo->setModelColumn(0);
}

} // namespace norv::app
