#pragma once
// A walk's two steps turned into a dynamic measurement: the steps are picked in the step chooser, the
// library stores them as a two-feet recording and a measurement row of the current examination
// points to it.
#include <QVariant>

namespace norv::db {
class Table;
}

namespace norv::app {

class TfmSaveMulti;

// The first two boxes ticked among the chooser's three; false when fewer than two are.
bool TwoTickedSteps(const TfmSaveMulti& chooser, int& first, int& second);

// Asks for two steps of the walk `recording` and converts them; the feet are straightened when
// `straighten`. The new measurement's key, or 0 when nothing was converted; the user is told the
// outcome either way, except when he closed the chooser.
int ConvertWalkToDynamic(int recording, db::Table& mes, const QVariant& user, bool straighten);

} // namespace norv::app
