#pragma once
// The library's data module: every table it opens on the host's database alias, and its dictionary.
#include "dictionary.h"
#include "platform/db/table.h"
#include "platform/ui/hinttiming.h"

#include <memory>

namespace norv::lib {

class TfmMain {
public:
    TfmMain(); // selects the language from the host's settings file
    ~TfmMain();

    db::Table TAcq{{}, "Data.DB"};
    db::Table TPla{{}, "Plates.db"};
    db::Table TRef{{}, "RefValue.DB"};
    db::Table TPosturo{{}, "Posturo.db"};
    db::Table tTmpStep{{}, "TmpStep.db"};
    db::Table tNorm{{}, "Norme.db"};
    Dictionary IvMainDico;
    // The hints of the library's windows: 10 s on screen.
    ui::HintTiming Hints{QStringLiteral("NorvBox"), 10000};

    // Sets the database of the table and opens it; throws std::runtime_error with the reason.
    static void OpenOn(db::Table& table, const QString& database);
    // Re-applies the unit texts.
    void InitUnitLabels();
};

extern std::unique_ptr<TfmMain> gMain;

// Translates a French text of the library into the selected language.
QString Tr(const QString& french);

} // namespace norv::lib
