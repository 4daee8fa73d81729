/*
 * Maps Windows language identifiers to dictionary sections and looks texts up in the section that
 * load has read into memory.
 */
#include "dictionary.h"

#include "platform/ini/inifile.h"

#include <QFile>

namespace norv::lib {

int Dictionary::LanguageNumber(int w)
{
    // 2052 is a full identifier (Simplified Chinese), unlike the primary ones above it; unlisted
    // identifiers share number 1 with English (9).
    switch (w) {
    case 6: return 10;
    case 7: return 6;
    case 8: return 9;
    case 9: return 1;
    case 10: return 4;
    case 12: return 3;
    case 14: return 13;
    case 16: return 2;
    case 17: return 7;
    case 19: return 5;
    case 21: return 8;
    case 22: return 12;
    case 25: return 11;
    case 31: return 14;
    case 2052: return 15;
    default: return 1;
    }
}

bool Dictionary::load(const QString& file, int language)
{
    language_ = language;
    // Cleared before the file test, so a missing file gives French texts, not those of the
    // language loaded earlier.
    texts_.clear();
    if (!QFile::exists(file))
        return false;
    const IniFile ini(file);
    const QString section = QString::number(language);
    for (const QString& key : ini.keys(section))
        texts_.insert(key, ini.readString(section, key));
    return true;
}

QString Dictionary::translate(const QString& french) const { return texts_.value(french, french); }

} // namespace norv::lib
