/*
 * Edits six names through a temporary copy of the current row. modify() appends and posts the
 * copy, then validate() edits that row or cancel() deletes it, so the table must stay on it in
 * between. The edit flag changes only after the database succeeds.
 */
#include "app/dialogs/optionsstimu.h"

#include "platform/db/table.h"

namespace norv::app {

namespace {
QString field(int n) { return QString("Nom%1").arg(n); }

// The error text is read before the pending change is cancelled, and a null pointer is accepted.
bool failed(db::Table& t, QString* error)
{
    if (error)
        *error = t.lastError();
    t.cancel();
    return false;
}
} // namespace

QStringList StimulationNames::names() const
{
    QStringList out;
    for (int n = 1; n <= 6; ++n)
        out << (table_ && !table_->isEmpty() ? table_->value(field(n)).toString() : QString());
    return out;
}

bool StimulationNames::modify(QString* error)
{
    if (!table_ || editing_)
        return false;
    // Read before append(), which moves the table to the new row.
    const QStringList copied = names();
    if (!table_->append())
        return failed(*table_, error);
    for (int n = 1; n <= 6; ++n)
        table_->setValue(field(n), copied[n - 1]);
    if (!table_->post())
        return failed(*table_, error);
    editing_ = true;
    return true;
}

bool StimulationNames::validate(const QStringList& names, QString* error)
{
    if (!table_ || !editing_)
        return false;
    if (!table_->edit())
        return failed(*table_, error);
    for (int n = 1; n <= 6 && n <= names.size(); ++n)
        table_->setValue(field(n), names[n - 1]);
    if (!table_->post())
        return failed(*table_, error);
    editing_ = false;
    return true;
}

bool StimulationNames::cancel(QString* error)
{
    if (!table_ || !editing_)
        return false;
    if (!table_->deleteRecord())
        return failed(*table_, error);
    editing_ = false;
    return true;
}

} // namespace norv::app
