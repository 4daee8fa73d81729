/*
 * Loads and stores the mail settings in the ini file and finds the password. The address goes
 * through ScrambleText both ways with the same key. The password takes its own path: leftovers in
 * files are looked for first, and the secret store is read only when there are none.
 */
#include "app/core/mailsettings.h"

#include "platform/ini/inifile.h"
#include "platform/keyring/secretstore.h"

namespace norv::app {

namespace {
const QString kSection = QStringLiteral("Mail");
}

QString ScrambleText(const QString& text, std::uint32_t key)
{
    // Key 0x1C00 gives mask 0x1C: 'A' (0x41) becomes 0x5D, and a second pass restores 0x41.
    const char16_t mask = char16_t((key >> 8) & 0xFF);
    QString out = text;
    for (QChar& c : out)
        c = QChar(char16_t(c.unicode() ^ mask));
    return out;
}

MailSettings ReadMailSettings(const IniFile& ini)
{
    MailSettings s;
    if (!ini.exists())
        return s;
    s.port = ini.readString(kSection, "Port");
    s.server = ini.readString(kSection, "Serveur");
    s.login = ScrambleText(ini.readString(kSection, "Login"), kMailLoginKey);
    s.name = ini.readString(kSection, "Name");
    return s;
}

bool WriteMailSettings(IniFile& ini, const MailSettings& s)
{
    if (!ini.exists())
        return false;
    // Saving is held back over the four writes, so the result of the one flush answers for them
    // all.
    ini.deferSaves();
    ini.writeString(kSection, "Port", s.port);
    ini.writeString(kSection, "Serveur", s.server);
    ini.writeString(kSection, "Login", ScrambleText(s.login, kMailLoginKey));
    ini.writeString(kSection, "Name", s.name);
    return ini.flush();
}

QString MailPasswordKey(const QString& appDir) { return QStringLiteral("smtp:") + appDir; }

QString ReadMailPassword(IniFile& ini, keyring::SecretStore& store, const QString& key, const QString& legacyFile)
{
    bool found = false;
    QString legacy;
    if (ini.exists() && ini.valueExists(kSection, "Pwd")) {
        legacy = ScrambleText(ini.readString(kSection, "Pwd"), kMailPwdKey);
        found = true;
        ini.deleteKey(kSection, "Pwd");
    }
    // Runs even when "Pwd" was found, so the old entry is taken out too; "Pwd" wins if both exist.
    if (!legacyFile.isEmpty()) {
        const keyring::Secret s = keyring::takeFromLegacyFile(legacyFile, key);
        if (!found && s.state == keyring::Secret::State::Found) {
            legacy = s.value;
            found = true;
        }
    }
    if (found) {
        if (!legacy.isEmpty())
            store.write(key, legacy);
        return legacy;
    }
    const keyring::Secret s = store.read(key);
    return s.state == keyring::Secret::State::Found ? s.value : QString();
}

} // namespace norv::app
