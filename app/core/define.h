#pragma once
// The program's process-wide state: its folders and names, the settings read once at start-up, the
// product variant, the theme and the registered window messages. Everything here belongs to the
// GUI thread. Folders end with '/'.
#include "app/core/normes.h"

#include <QColor>
#include <QString>
#include <cstdint>
#include <memory>

namespace norv::app {

// Product variant (0 to 4, 15) and brand of this build, fixed before the main window exists.
inline std::int16_t EditionState = 0;
inline std::uint8_t BrandId = 0;

// The product variants.
constexpr std::int16_t kVariantStandard = 0;
constexpr std::int16_t kVariantPosturo = 1;       // coupled posturology, its norms and protocols
constexpr std::int16_t kVariantWalkway = 2;       // the walkway, drawn three times as wide as high
constexpr std::int16_t kVariantCompact = 3;       // four steps a foot; shoe size, height, weight optional
constexpr std::int16_t kVariantShortWalkway = 4;  // the walkway, drawn twice as wide as high
constexpr std::int16_t kVariantPlatformOff = 15;  // the platform must be switched on again after a sleep
// Either walkway variant.
inline bool WalkwayVariant() { return EditionState == kVariantWalkway || EditionState == kVariantShortWalkway; }

// The brands whose installations behave apart from the default one.
constexpr std::uint8_t kBrandDefault = 0;
constexpr std::uint8_t kBrandExpiringUsers = 1;   // users expire; a new one after 90 days
constexpr std::uint8_t kBrandAutoReport = 2;      // the automatic report; averaged statics by default
constexpr std::uint8_t kBrandBirthDateOptional = 4; // a blank birth date stands for the unknown one
constexpr std::uint8_t kBrandZipArchive = 7;      // the coupled program's patient archive and videos
constexpr std::uint8_t kBrandTwoZones = 12;       // the zone button opens the fore/rear-foot view
constexpr std::uint8_t kBrandAveragedStatic = 17; // averaged statics by default
constexpr std::uint8_t kBrandNoLinkExport = 20;   // no exports for the interpretation programs
constexpr std::uint8_t kBrandPharmacy = 44;       // the pharmacy's identification, e-mail and import file
inline bool ShowExportButton = false;

// Folders and names.
inline QString AppDir;
inline QString MyDocsDir;
inline QString LinkPath;
inline QString IniName;
inline QString AliasName;
inline QString CompanionExe;
inline QString DocsDir;    // set by the data module
inline QString ScansDir;   // set by the data module
inline QString MoviesDir;  // set by the data module
inline QString AttachedDir; // set by the data module
inline QString MailsDir;   // set by the data module
inline QString PostSeqDir;
inline QString ExtDir;
inline QString ImgExt;
inline QString WifiServerName;

// Settings read once.
inline std::int32_t Language = 12;
inline std::int32_t Charset = 0;
inline bool CreateAlias = false;
inline std::int16_t AgeAdulte = 14;
inline bool InfoCnil = false;
inline int HintHidePause = 0; // ms
inline bool OneShot = false;
inline bool LoginRequired = false;
inline bool BackupDue = false;
inline bool ResultLight = false;
inline bool TimeV = false;
inline bool Visu3D = false;
inline bool Expert = false;
inline std::int32_t Phase1 = 0;
inline std::int32_t Phase2 = 0;
inline std::int32_t Phase3 = 0;
inline std::int16_t LinkFlags = 0;
inline std::int32_t Easycad = 0;
inline std::uint8_t ExtFormat = 0;
inline bool ExportWit = false;
inline bool DixOK = false;
inline bool CompanionFound = false;
inline bool CompanionLink = false;
inline bool WifiInterface = false;
inline std::int32_t WifiSleepTime = 0;
inline bool InternetConnected = false;
inline bool ExcelAvailable = true;
inline bool ExcelCheckPending = true;

// State set by the start-up and the main window.
inline bool AcqEnabled = false;
inline bool StartupOk = false;
inline bool DbVersionOk = false;
inline QString SavedShortDate;
// The process's short-date format (Qt notation), as the main window sets it up.
inline QString ShortDateFormat = QStringLiteral("dd/MM/yyyy");
inline std::uint8_t IsoPc1 = 0;
inline std::uint8_t IsoPc2 = 0;
inline std::uint8_t IsoPc3 = 0;
inline std::int32_t IdleLockTicks = 0;
// A scanner device is named in the settings ([Scan] "Source").
inline bool TwainSourceOk = false;

inline std::unique_ptr<TNormes> Normes;

inline std::uint32_t MsgStartAcquisition = 0;
inline std::uint32_t MsgStopAcquisition = 0;
inline std::uint32_t MsgImpact = 0;

// Theme, set once by InitTheme.
inline QString ThemeFontName;
inline int ThemeFontSize = 0;
inline QColor ThemeColor;

// The settings file of the program (`IniName` in `AppDir`) and the library's ("norvbox.ini"),
// found without regard to the case of their names.
QString SettingsPath();
QString LibrarySettingsPath();
// The file or folder `name` in `dir` whatever the case of its name; `dir`/`name` when there is none.
QString FileInFolder(const QString& dir, const QString& name);
// Leaves one settings file `name` in `dir`: copies of it under other cases, the exact name last
// (an older version wrote that one beside the practice's file, and every later write went to it),
// are folded into the first in name order that is not the exact name, then removed. False when
// the merged file could not be written; the copies then stay.
bool MergeSettingsCopies(const QString& dir, const QString& name);

} // namespace norv::app
