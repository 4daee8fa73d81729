/*
 * Loads the patients into a table model and finds the row whose name is nearest a typed text.
 * Index stores row numbers, so run it again whenever the model's rows change.
 */
#include "app/models/patientlist.h"

#include "app/models/tablemodel.h"
#include "platform/db/query.h"

#include <algorithm>

namespace norv::app {

bool TPatientList::Load(TTableModel& model, const QString& databaseName)
{
    db::Query patients(databaseName, "select PK_PAT, NOM, PRENOM, BIRTHDT from Patient order by NOM, PRENOM, BIRTHDT");
    return patients.open() && model.Load(patients, {"NOM", "PRENOM"}, "PK_PAT");
}

void TPatientList::Index(const TTableModel& model)
{
    names_.clear();
    names_.reserve(size_t(model.rowCount()));
    for (int row = 0; row < model.rowCount(); ++row)
        names_.emplace_back(model.Value(row, "NOM").toString().toUpper(), row);
    // Nearest's binary search needs this same ordering; equal names keep their row order, so the
    // first is found.
    std::stable_sort(names_.begin(), names_.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
}

int TPatientList::Nearest(const QString& typed) const
{
    if (names_.empty())
        return -1;
    const QString key = typed.toUpper();
    auto it = std::lower_bound(names_.begin(), names_.end(), key,
                               [](const auto& entry, const QString& t) { return entry.first < t; });
    // "dup" finds "DUPONT"; a text after every name gives the last one.
    return it == names_.end() ? names_.back().second : it->second;
}

} // namespace norv::app
