/*
 * Runs the start-up sequence once and records each result code with a French report line: library
 * version, database check, initialisation, then closing unless the caller keeps the library open.
 * A failed database check ends the sequence early, leaving the later codes at 0, so
 * HostCheck::ok() is false.
 */
#include "hostcheck.h"

#include "norvbox.h"

namespace norv::app {

QString initResultText(int code)
{
    switch (code) {
    case 1: return "Bibliothèque initialisée.";
    case 2: return "Plate-forme présente, mais son zéro dépasse la limite.";
    case -2: return "La bibliothèque est déjà initialisée.";
    case -3: return "L'initialisation de la bibliothèque a échoué.";
    case -5: return "Plateau non détecté : l'acquisition est désactivée, les mesures restent consultables.";
    case -6: return "Plate-forme de posturologie absente.";
    // Unlisted codes stay visible in the report by their number.
    default: return QString("Code de retour inattendu : %1").arg(code);
    }
}

namespace {
QString dbResultText(int code)
{
    switch (code) {
    case 1: return "Base de données à jour.";
    case -1: return "Alias de base de données introuvable.";
    case -2: return "Tables de la base de données absentes.";
    case -3: return "Version de la base de données illisible.";
    case -4: return "Version des tables incompatible.";
    case -5: return "Une table de la base de données est absente.";
    default: return QString("Code de retour inattendu : %1").arg(code);
    }
}
} // namespace

HostCheck runHostCheck(int window, const QString& alias, bool createAlias, bool keepOpen)
{
    HostCheck c;
    // Zero-filled, so the text is empty if nothing is written to it.
    char version[32] = {};
    NBGetVersion(version, sizeof version);
    c.version = QString::fromUtf8(version);
    c.lines << QString("NorvBox version %1").arg(c.version);
    const QByteArray a = alias.toUtf8();
    // 33 is the minimum database version asked for; only a result of 1 lets the initialisation
    // run.
    c.dbVersion = NBCheckDBVersion(a.constData(), createAlias ? 1 : 0, 33);
    c.lines << QString("Vérification de la base (%1) : %2").arg(c.dbVersion).arg(dbResultText(c.dbVersion));
    if (c.dbVersion != 1)
        return c;
    c.init = NBInit(0, window, a.constData(), 3);
    c.lines << QString("Initialisation (%1) : %2").arg(c.init).arg(initResultText(c.init));
    // Results without a plate, such as -5 and -6, still need closing; only after -3, a failed
    // initialisation, is there nothing to close. With keepOpen, the caller must do it.
    if (!keepOpen && c.init != -3) {
        c.exit = NBExit();
        c.lines << QString("Fermeture (%1)").arg(c.exit);
    }
    return c;
}

} // namespace norv::app
