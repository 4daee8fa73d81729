#pragma once
// The current rows of shared tables, taken when a dialog opens and put back when it is cancelled:
// a dialog that browses the patient file must not leave another patient current.
#include <QVariantList>
#include <initializer_list>
#include <utility>
#include <vector>

namespace norv::db {
class Table;
}

namespace norv::app {

class TRowKeeper {
public:
    // Masters before their details: putting a master back moves its details to their first row.
    explicit TRowKeeper(std::initializer_list<db::Table*> tables);
    // Each table back on the row it stood on, when that row still exists; an empty or closed table
    // at the start is left as it is.
    void Restore() const;

private:
    std::vector<std::pair<db::Table*, QVariantList>> rows_;
};

} // namespace norv::app
