/*
 * Sets up the table views that list records, with the columns of the measurement list. The key
 * stays in the model as column 0 but is hidden from the user.
 */
#include "app/models/mesurelist.h"

#include "app/models/tablemodel.h"

#include <QHeaderView>
#include <QTableView>

namespace norv::app {

QStringList MesureListFields() { return {"PK_Mes", "Heure", "Type", "NbImage", "Duree", "Frequence"}; }

// One caption per entry of MesureListFields, in the same order; change both together.
QStringList MesureListCaptions() { return {"N°", " Heure ", " Type ", "Nb Img", "Durée", "Fréq"}; }

void SetUpRecordList(QTableView* view, TTableModel* model, bool keyed)
{
    view->setModel(model);
    view->setEditTriggers(QAbstractItemView::NoEditTriggers);
    view->setSelectionBehavior(QAbstractItemView::SelectRows);
    view->setSelectionMode(QAbstractItemView::SingleSelection);
    view->verticalHeader()->hide();
    view->horizontalHeader()->setStretchLastSection(true);
    if (!keyed)
        return;
    view->setColumnHidden(0, true);
    // Hidden again after each model reset, when the header sets up its columns anew.
    QObject::connect(model, &QAbstractItemModel::modelReset, view, [view] { view->setColumnHidden(0, true); });
}

void SetUpMesureList(QTableView* view, TTableModel* model) { SetUpRecordList(view, model, true); }

} // namespace norv::app
