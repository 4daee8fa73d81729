#pragma once
// The measurement row that points to a recording the library has just stored. A recording whose
// row cannot be written is removed from the library's store and the failure told, so that no
// recording is left that no measurement reaches.
#include <QString>
#include <QVariant>

namespace norv::db {
class Table;
}

namespace norv::app {

struct NewMesure {
    int recording = 0;
    QString type;    // "S", "D", "T", "P", "C"
    QString note;
    QVariant user;   // the current user's key, or null
    bool diagonale = false;
    bool postSeq = false; // a copy made from another measurement (a rotation)
};

// The `Type` letter of an acquisition kind in a product variant; empty for a kind that stores none.
QString MesureTypeLetter(int kind, int variant);

// Appends and posts the row in `mes` (linked to the current examination); the new `PK_Mes`, or 0
// after the recording was deleted and `error` says why.
int AppendMesureRow(db::Table& mes, const NewMesure& m, QString& error);

} // namespace norv::app
