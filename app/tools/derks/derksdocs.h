#pragma once
// The pictures a measurement keeps among the patient's documents: its footprints (type 99) and
// blueprints (type 98), one left and one right, in the attachments folder.
#include <QString>
#include <optional>

namespace norv::app {

constexpr int kDocBlueprint = 98;
constexpr int kDocFootprint = 99;

// The keys of the measurement the pictures belong to.
struct TMesureKeys {
    int Pat = 0, Exa = 0, Mes = 0;
};

struct TDocPictures {
    QString Left, Right; // full paths in the attachments folder
};

// The measurement's pictures of that type: of its first two rows, the one whose name starts with
// "l" is the left picture. None when fewer than two rows match.
std::optional<TDocPictures> FindDocPictures(const QString& database, const TMesureKeys& keys, int type);
// Registers a file of the attachments folder (its name only, so the folder can move) once; true
// when the row is there.
bool AddDocRow(const QString& database, const TMesureKeys& keys, const QString& name, int type);

} // namespace norv::app
