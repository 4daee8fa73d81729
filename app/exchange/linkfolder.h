#pragma once
// The coupling files that practice programs leave in a folder for this program. Anything that can
// write that folder can create and delete patients, so the folder must be the user's own and
// writable by nobody else, and each file is moved aside before it is applied: a crash leaves it
// aside, neither applied twice nor lost.
#include "app/core/folders.h"
#include "app/exchange/applycommands.h"

#include <QString>

namespace norv::app {

class TMesures;

// True when `folder` is a real folder (not a link) owned by this user that no one else may write.
bool PrivateFolder(const QString& folder);

// Reads and applies the folder's "EXCHANGE.TXT" and then "COUPLAGE.INI", deleting each after use;
// true when a command was read. A folder that is not private is not read.
bool ReadLinkFolder(const QString& folder, TCouplingTarget& target);
// The same on the program's patient table; a patient of a measurement loaded in `held` is kept.
bool ReadLinkFolder(const QString& folder, const TMesures* held);

// One file in the "EXCHANGE.TXT" format, left empty after use; true when a command was read.
bool ReadExchangeFile(const QString& path, TCouplingTarget& target);
// The same on the program's patient table; a patient of a measurement loaded in `held` is kept.
bool ReadExchangeFile(const QString& path, const TMesures* held);
// The exchange file the pharmacy's program leaves in the temporary folder; read at each search.
QString PharmacyExchangePath();

// The file where the records of a file that were not read are kept (beside the file).
QString RejectedPath(const QString& path);

} // namespace norv::app
