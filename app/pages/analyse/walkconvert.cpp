/*
 * Turns two steps of a walk into a dynamic measurement. The user ticks the steps in the chooser,
 * the library converts them into a new recording, and a row appended to the measurement table
 * points to it. Each stage needs the result of the one before, and a failed stage ends the
 * conversion with 0.
 */
#include "app/pages/analyse/walkconvert.h"

#include "app/core/library.h"
#include "app/core/messages.h"
#include "app/core/newmesure.h"
#include "app/core/straighten.h"
#include "app/dialogs/savemulti.h"
#include "platform/db/table.h"
#include "platform/ui/msgbox.h"

#include <QCoreApplication>

namespace norv::app {

namespace {
void tell(const QString& text, ui::Icon icon)
{
    ui::messageBox(text, QCoreApplication::applicationName(), ui::Buttons::Ok, icon);
}
} // namespace

// Boxes count from 0 and are read in order: with 0 and 2 ticked, `first` is 0 and `second` 2; with
// three ticked, the third is ignored. A single tick still writes `first`, so the outputs count
// only when the result is true.
bool TwoTickedSteps(const TfmSaveMulti& chooser, int& first, int& second)
{
    int found = 0;
    for (int box = 0; box < 3 && found < 2; ++box) {
        if (!chooser.IsChecked(box))
            continue;
        (found == 0 ? first : second) = box;
        ++found;
    }
    return found == 2;
}

int ConvertWalkToDynamic(int recording, db::Table& mes, const QVariant& user, bool straighten)
{
    int first = 0, second = 0;
    {
        // The block destroys the chooser before the library starts the conversion.
        TfmSaveMulti chooser;
        // A closed chooser converts nothing.
        if (chooser.ShowModal(true) != TfmSaveMulti::SaveSelection)
            return 0;
        if (!TwoTickedSteps(chooser, first, second)) {
            tell("Cochez deux pas pour convertir la marche en mesure dynamique.", ui::Icon::Warning);
            return 0;
        }
    }
    LibraryApi& lib = Library();
    const int id = lib.ConvertTenD(recording, first, second);
    if (id <= 0) {
        const QString why = id == -2 ? "\nLes deux pas choisis doivent exister et être de pieds différents." : QString();
        tell(Msg(65032) + why, ui::Icon::Error);
        return 0;
    }
    QString error;
    const int key = AppendMesureRow(mes, NewMesure{id, "D", QString(), user}, error);
    if (key == 0) {
        tell(Msg(65032) + "\n" + error, ui::Icon::Error);
        return 0;
    }
    if (straighten)
        StraightenDynamic(id, mes.asInteger("NbImage"));
    tell(Msg(65033), ui::Icon::Information);
    return key;
}

} // namespace norv::app
