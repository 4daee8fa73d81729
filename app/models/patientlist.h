#pragma once
// The practice's patients in name order, read by one statement however many there are, with an
// index of the names so that a name typed key by key is found without reading again.
#include <QString>
#include <utility>
#include <vector>

namespace norv::app {

class TTableModel;

class TPatientList {
public:
    // Fills `model` with the patients of the database `databaseName`: their name and first name,
    // keyed on the file number. False when they cannot be read; the model is then empty.
    static bool Load(TTableModel& model, const QString& databaseName);

    // Indexes the names of the rows of `model`.
    void Index(const TTableModel& model);
    // The row of the first name at or after `typed`, whatever its case, else the last name; -1
    // for an empty list.
    int Nearest(const QString& typed) const;

private:
    std::vector<std::pair<QString, int>> names_; // upper-case names with their rows, sorted
};

} // namespace norv::app
