/*
 * Prepares the library's tables and dictionary, and serves translations through Tr. The
 * constructor sets indexes, a filter and the language; OpenOn later points a table at its database
 * and opens it.
 */
#include "datamodule.h"

#include "config.h"
#include "globals.h"
#include "settings.h"
#include "platform/ini/inifile.h"
#include "platform/os/paths.h"
#include "platform/ui/msgbox.h"

#include <stdexcept>

namespace norv::lib {

std::unique_ptr<TfmMain> gMain;

TfmMain::TfmMain()
{
    TAcq.setIndexFieldNames("ID_Acq");
    TRef.setFilter("Type=0");
    TRef.setFiltered(true);
    TPosturo.setIndexFieldNames("ID_Acq");
    tTmpStep.setIndexFieldNames("Id_Acq");
    // An error here is shown and goes no further, so the module still gets built.
    try {
        // Without a Language entry, 12 (French) is used, which LanguageNumber turns into
        // dictionary number 3.
        const IniFile host(HostSettingsFilePath());
        const int language = Dictionary::LanguageNumber(host.readInteger("Main", "Language", 12));
        IvMainDico.load(resolvePath(gDataPath, "Norvbox.mld"), language);
    } catch (const std::exception& e) {
        ui::messageBox(QString("Translate : ") + e.what(), "NorvBox", ui::Buttons::Ok, ui::Icon::Error);
    }
}

TfmMain::~TfmMain() = default;

void TfmMain::OpenOn(db::Table& table, const QString& database)
{
    table.close();
    table.setDatabaseName(database);
    if (!table.open())
        throw std::runtime_error(table.lastError().toStdString());
}

void TfmMain::InitUnitLabels() { lib::InitUnitLabels(); }

// Before gMain exists the French text comes back as it is.
QString Tr(const QString& french) { return gMain ? gMain->IvMainDico.translate(french) : french; }

} // namespace norv::lib
