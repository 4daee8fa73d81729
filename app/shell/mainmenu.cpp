/*
 * Works out the language list, stores the language chosen and reads the port for the load-cell
 * test, all from files and global state, without touching the window. The choice is only written
 * down for the next start; the language in use does not change here.
 */
#include "app/shell/mainmenu.h"

#include "app/core/define.h"
#include "app/data/datamodule.h"
#include "platform/ini/inifile.h"

#include <QDir>
#include <QFileInfo>
#include <QLocale>

namespace norv::app {

QList<LanguageChoice> AvailableLanguages(const QString& appDir)
{
    static const QList<std::pair<int, QLocale>> known = {
        {6, QLocale(QLocale::Danish)},   {7, QLocale(QLocale::German)},      {8, QLocale(QLocale::Greek)},
        {9, QLocale(QLocale::English)},  {10, QLocale(QLocale::Spanish)},    {16, QLocale(QLocale::Italian)},
        {17, QLocale(QLocale::Japanese)}, {19, QLocale(QLocale::Dutch)},     {21, QLocale(QLocale::Polish)},
        {22, QLocale(QLocale::Portuguese)},
    };
    // French heads the list without any file being looked for; the others must have a translation
    // file.
    QList<LanguageChoice> out{{12, "Français"}};
    const QDir lang(QDir(appDir).filePath("lang"));
    for (const auto& [id, locale] : known) {
        const QString base = "norv99_" + locale.name();
        // Either the full locale name or its two-letter language will do: for German,
        // norv99_de_DE.qm or norv99_de.qm.
        if (QFileInfo::exists(lang.filePath(base + ".qm")) ||
            QFileInfo::exists(lang.filePath("norv99_" + locale.name().left(2) + ".qm")))
            out.append({id, locale.nativeLanguageName()});
    }
    return out;
}

void StoreLanguageChoice(int chosen, const QString& dataPath)
{
    IniFile ini(SettingsPath());
    if (ini.exists()) {
        ini.writeInteger("Main", "Language", chosen);
        ini.writeBool("Main", "ChangeLanguage", true);
    }
    // The vocabulary of the language in use since the start, not of the one chosen.
    if (!dataPath.isEmpty())
        SaveLanguageVocabulary(dataPath, Language);
}

QString LoadCellTestPort()
{
    if (!AcqEnabled)
        return {};
    const IniFile ini(LibrarySettingsPath());
    // A missing settings file and a missing key both give port "0"; the empty text is kept for
    // disabled acquisitions.
    return ini.exists() ? ini.readString("PlatePosturo", "PortComm", "0") : QString("0");
}

} // namespace norv::app
