#pragma once
// A practice's files hold patient data: what the program creates is readable by its user alone.
namespace norv::os {

// From now on in this process, new files are created 0600 and new folders 0700 (whatever the
// caller asks for). Returns the mask in force before, for restoreNewFileModes.
unsigned restrictNewFilesToUser();
void restoreNewFileModes(unsigned previous);

} // namespace norv::os
