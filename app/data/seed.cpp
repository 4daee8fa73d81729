#include "app/data/seed.h"

#include "app/data/newdatabase.h"
#include "platform/db/database.h"
#include "platform/os/paths.h"

#include <QDir>
#include <QFile>

namespace norv::app {

namespace {
bool writeIfMissing(const QString& path, const QByteArray& text, QString* error)
{
    if (QFile::exists(path))
        return true;
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly) || f.write(text) != text.size()) {
        if (error)
            *error = QString("Impossible d'écrire %1").arg(path);
        return false;
    }
    return true;
}

struct SeedPlate {
    const char* name;
    int code;        // the radio board's command set: K40 has its own
    int variant = 0; // the product variant that goes with the plate: 2 for the walkway
};
// Every model whose electronics the library drives; all of them are seeded on USB (the radio
// board could also be on Wi-Fi, USB needs no network).
constexpr SeedPlate kPlates[] = {{"SNX4848S", 15}, {"VHM48SNX", 15}, {"VHM40PCB", 15}, {"LUMBRA", 15, 2},
                                 {"VHM64PCB", 15}, {"BXEN15", 15},   {"K40", 16}};

const SeedPlate* findPlate(const QString& name)
{
    for (const SeedPlate& p : kPlates)
        if (name.compare(p.name, Qt::CaseInsensitive) == 0)
            return &p;
    return nullptr;
}

// The simulated plate answers so that a newcomer can record without a plate.
const char* const kLibrarySettings = R"([PLATE]
Interface=USB
NAME=%1
CODE=%2
MULTIPLE=0
Simulator=1
Filter=30
UsbFilter=5
vhmFilter=7

[CONFIG]
UnitPressure=0
MesureSystem=0

[DYNAMIC]
Duration=1.0
Freq=60
NBImgMax=200

[POSTURO]
Duration=51.2
Freq=100
NBImgMax=512

[Main]
LastUser=1
BROADCAST=0

[PlatePosturo]
Simulator=1
TypePlate=2
)";

// The scanner is SANE's test device, which `./go run` configures beside the simulated plate.
const char* const kHostSettings = R"([Main]
Language=12
CreateAlias=1

[Graphes]
DixOK=1

[Edition]
Variant=%1

[Video]
Simulator=1

[Scan]
Source=test:0
)";
// The home page's news while no feed is configured or the computer is offline.
const char* const kLocalNews = R"(<html><body>
<h3>Bienvenue</h3>
<p>Les informations du cabinet s'affichent ici.</p>
<p>Pour recevoir les nouvelles de votre fournisseur, donnez l'adresse de son flux dans la clé
<b>NewsFeed</b> de la section [Main] du fichier de paramètres.</p>
</body></html>
)";
} // namespace

QStringList SeedPlateNames()
{
    QStringList names;
    for (const SeedPlate& p : kPlates)
        names << p.name;
    return names;
}

bool SeedDataFolder(const QString& folder, const QString& plateName, QString* error)
{
    const SeedPlate* plate = findPlate(plateName.trimmed());
    if (!plate) {
        if (error)
            *error = QString("Modèle de plateforme inconnu : %1 (modèles possibles : %2)")
                         .arg(plateName, SeedPlateNames().join(", "));
        return false;
    }
    if (!QDir().mkpath(folder)) {
        if (error)
            *error = QString("Impossible de créer le dossier %1").arg(folder);
        return false;
    }
    const QByteArray library = QString::fromUtf8(kLibrarySettings).arg(plate->name).arg(plate->code).toUtf8();
    if (!writeIfMissing(os::join(folder, "NORVBOX.INI"), library, error)
        || !writeIfMissing(os::join(folder, "qoral.INI"), QString::fromUtf8(kHostSettings).arg(plate->variant).toUtf8(),
                           error)
        || !writeIfMissing(os::join(folder, "Default.html"), kLocalNews, error) || !InstallLegendPages(folder, error))
        return false;
    // Touch the log so that the library keeps it (it appends only to an existing file).
    QFile log(os::join(folder, "_norvbox.log"));
    if (!log.exists() && log.open(QIODevice::WriteOnly))
        log.close();
    // The default backup folder, so that a new practice is not warned at every start.
    const QString backup = os::join(folder, "data.sav");
    if (!QDir().mkpath(backup)) {
        if (error)
            *error = QString("Impossible de créer le dossier %1").arg(backup);
        return false;
    }
    const QString data = os::join(folder, "DATA");
    if (!CreatePracticeDatabase(data, error))
        return false;
    db::closeConnection(data);
    return db::Aliases(folder).add(kDefaultAlias, data);
}

bool InstallLegendPages(const QString& folder, QString* error)
{
    const QDir shipped(QStringLiteral(":/legends"));
    for (const QString& name : shipped.entryList(QDir::Files)) {
        QFile page(shipped.filePath(name));
        if (!page.open(QIODevice::ReadOnly) || !writeIfMissing(os::join(folder, name), page.readAll(), error))
            return false;
    }
    return true;
}

SeedCommand ParseSeedCommand(const QStringList& arguments)
{
    SeedCommand c;
    if (arguments.isEmpty())
        return c;
    if (arguments[0] == "--help" || arguments[0] == "-h") {
        c.help = true;
        return c;
    }
    if (arguments[0] != "--seed")
        return c;
    c.seed = true;
    if (arguments.size() < 2 || arguments[1].startsWith("--")) {
        c.error = "Dossier manquant après --seed";
        return c;
    }
    c.folder = arguments[1];
    for (qsizetype i = 2; i < arguments.size(); ++i) {
        if (arguments[i] == "--plate" && i + 1 < arguments.size()) {
            c.plate = arguments[++i];
        } else {
            c.error = QString("Argument inconnu : %1").arg(arguments[i]);
            return c;
        }
    }
    return c;
}

QString SeedUsage()
{
    return QString("usage : norv99                                  lance le programme (dossier : NORV_HOME)\n"
                   "        norv99 --seed DOSSIER [--plate MODELE]  crée un dossier de données\n"
                   "MODELE (plateforme simulée, %1 par défaut) : %2\n")
        .arg(kDefaultPlate, SeedPlateNames().join(", "));
}

} // namespace norv::app
