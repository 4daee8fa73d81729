#pragma once
// The stimulation names of the posturology settings. A change never overwrites a row: "Modifier"
// copies the current names into a new row, which "Valider" keeps and "Annuler" deletes.
#include <QString>
#include <QStringList>

namespace norv::db {
class Table;
}

namespace norv::app {

class StimulationNames {
public:
    explicit StimulationNames(db::Table* table) : table_(table) {}

    bool editing() const { return editing_; }
    // Nom1 to Nom6 of the current row (empty texts without one).
    QStringList names() const;
    // Each returns false with the database's message and leaves the edit mode as it was.
    bool modify(QString* error);
    bool validate(const QStringList& names, QString* error);
    bool cancel(QString* error);

private:
    db::Table* table_;
    bool editing_ = false;
};

} // namespace norv::app
