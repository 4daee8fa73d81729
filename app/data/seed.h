#pragma once
// A fresh data folder: default settings files, the database alias and a new practice database,
// for a plate model of the catalogue (its simulator stands in for the plate).
#include <QString>
#include <QStringList>

namespace norv::app {

constexpr const char* kDefaultAlias = "ZRDATA";
constexpr const char* kDefaultPlate = "BXEN15";

// The plate models a data folder can be seeded for: those whose electronics the library drives.
QStringList SeedPlateNames();

// Creates what is missing in `folder` for the plate model `plate` (any case); existing files are
// kept. False with the reason (French) for an unknown model or a folder that cannot be written.
bool SeedDataFolder(const QString& folder, const QString& plate = kDefaultPlate, QString* error = nullptr);

// The legend pages the program ships ("CPEI.html", "CPEI_EN.html") written into `folder` where
// missing; a page the practice changed is kept. False with the reason (French) when one cannot be
// written.
bool InstallLegendPages(const QString& folder, QString* error = nullptr);

// The program's command line when it is asked to seed a folder or for its usage.
struct SeedCommand {
    bool seed = false;  // --seed DIR
    bool help = false;  // --help
    QString folder;
    QString plate = kDefaultPlate;
    QString error;      // why the command does not parse
};
SeedCommand ParseSeedCommand(const QStringList& arguments); // without the program name
QString SeedUsage();

} // namespace norv::app
