#pragma once
// Process-wide state of the library's life cycle and settings folder.
#include "platform/winmsg/winmsg.h"

#include <QString>
#include <cstdint>

namespace norv::lib {

extern std::uint8_t gInitAllowed;   // 1 while NBInit may run
extern winmsg::Handle gHostWnd;     // window that receives the library's messages
extern winmsg::Handle gDrawWnd;     // registered drawing window
extern std::uint8_t gUseParamDyn;   // option bit 0 of the last NBInit
extern std::uint8_t gUseParamPos;   // option bit 1
extern std::uint8_t gPosturoMode;   // option bit 2: platform alone
extern std::uint8_t gInitPlatform;  // option bit 10
extern volatile std::uint8_t gCancel; // 1 while no acquisition runs
extern volatile std::uint8_t gPause;    // the live preview is frozen
extern volatile std::uint8_t gValidate; // the live preview ends and the recording starts
extern QString gAliasPath;          // folder of the database alias
extern QString gDataPath;           // program folder, with a trailing '/'
extern int gReadingsEnabled;        // 100 once NBInit allows plate readings
extern int gCutStart;               // posturology cut marks
extern int gCutEnd;
extern int gStepPhases[3];          // step-phase percentages

// Shoe sizes 27..47: foot length in cm and the two values the foot placement uses.
constexpr int kFootSizeFirst = 27;
constexpr int kFootSizeLast = 47;
extern float gFootSizes[kFootSizeLast - kFootSizeFirst + 1][3];
void LoadFootSizeTable();

// Resolves `name` inside `dir` without regard to case, as the original's file system did; the
// name as given when nothing matches.
QString resolvePath(const QString& dir, const QString& name);

} // namespace norv::lib
