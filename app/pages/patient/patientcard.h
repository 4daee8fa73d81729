#pragma once
// The patient's card as plain text for the clipboard: name, address, telephones, birth, body
// measures, each line headed by the page's own label so the copy follows the interface language.
#include <QString>

namespace norv::db {
class Table;
}

namespace norv::app {

// The captions the card borrows from the page.
struct PatientCardCaptions {
    QString tel, privateTel, officeTel, birthDate, birthPlace, weight, weightUnit, height, heightUnit, shoeSize;
};

// The card of the table's current row; empty when the table is at its end.
QString PatientCardText(const db::Table& patients, const PatientCardCaptions& captions, const QString& dateFormat);

} // namespace norv::app
