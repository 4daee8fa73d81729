#pragma once
// Applies incoming patient commands to the patient table: create or update ("A", "M"), select
// ("R"), delete ("S").
#include "app/exchange/couplingcommand.h"

#include <functional>

namespace norv::db {
class Table;
}

namespace norv::app {

struct TCouplingTarget {
    db::Table& patients;
    int language = 12; // the settings' `Language`
    // True when a patient key is held by a loaded measurement: such a patient is not deleted.
    std::function<bool(int)> inUse;
    // Where each deletion is recorded (one line appended); none when empty.
    QString auditPath;
    QString source; // the file the commands came from, for the audit
};

// The language tables' entry for `language`.
struct TCouplingTexts {
    QString notFound, otherBirthDate, male, female;
};
TCouplingTexts CouplingTexts(int language);

// Applies every command in order, marking each done; the number of commands.
int ApplyCommands(TCommandList& list, TCouplingTarget& target);

} // namespace norv::app
