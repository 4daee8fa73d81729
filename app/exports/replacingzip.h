#pragma once
// A zip archive written whole before it takes its place: libzip writes into a file of the
// destination's folder that has no name yet (or, where the file system cannot make one, a hidden
// temporary name), and only the finished archive replaces the file at the destination, in one
// rename. A crash, a kill or a cancel leaves the earlier archive as it was and nothing beside it.
#include <QString>
#include <zip.h>

namespace norv::app {

// A new, empty archive that will replace `path` when zip_close succeeds; null with the reason in
// `error`. Leftovers of an earlier attempt at the same destination that was killed between its
// naming and its rename are removed first.
zip_t* OpenReplacingZip(const QString& path, zip_error_t* error);

} // namespace norv::app
