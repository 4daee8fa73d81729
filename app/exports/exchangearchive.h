#pragma once
// The exchange archive (".NRV"): a password-protected zip file that carries one patient with
// examinations, measurements, recordings and their files between installations. Its tables travel
// as one SQLite file of scratch tables; entries are bare file names.
#include "platform/db/schema.h"

#include <QList>
#include <QString>
#include <QStringList>

namespace norv::app {

// The entry that holds the scratch tables.
inline const QString kScratchFile = QStringLiteral("TmpExchange.sqlite");

// The scratch tables: TmpPat, TmpExa, TmpBilan, TmpDocs, TmpMes, TmpData, TmpPosturo, TmpProf,
// TmpPath, TmpPres.
QList<db::TableDef> ScratchTables();

// The archives' password: the program settings' [Echange] MotDePasse.
QString ExchangePassword();

// Writes `files` (those that exist) into a new archive at `path`, each under its bare name,
// encrypted; returns the number of entries added, -1 when the archive could not be written (then
// no file is left at `path`).
int WriteExchangeArchive(const QString& path, const QStringList& files, QString* error = nullptr);

// Extracts every entry of the archive into `folder`. An entry whose name is not a bare file name
// is skipped, so nothing lands outside the folder. The names extracted; false when the archive
// cannot be read or an entry not decrypted.
bool ExtractExchangeArchive(const QString& path, const QString& folder, QStringList& extracted,
                            QString* error = nullptr);

// Whether an entry name is a bare file name that stays inside the extraction folder.
bool IsBareEntryName(const QString& name);

} // namespace norv::app
