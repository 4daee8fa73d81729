#pragma once
// Where the lower floors' hooks get their upper-floor entries.

namespace norv::lib {

// Points every hook of the lower floors at the entry of the floor above that answers it. Run once
// by LibraryLoad, before anything else of the library; nothing else installs a hook.
void InstallHooks();

} // namespace norv::lib
