#pragma once
// The outgoing-mail settings, section "Mail" of the program's settings file: port, server, the
// sender's address (scrambled, as the file has always kept it) and the user name. The password is
// never in a file: it lives in the desktop's keyring, or, without one, in memory for the session;
// a scrambled "Pwd" left by an older version is read once, moved to the keyring and removed.
#include <QString>
#include <cstdint>

namespace norv {
class IniFile;
namespace keyring {
class SecretStore;
}
} // namespace norv

namespace norv::app {

// The keys of the two scrambled fields; bits 8 to 15 are the mask.
constexpr std::uint32_t kMailLoginKey = 0x00001C00;
constexpr std::uint32_t kMailPwdKey = 0x00002A00;

// Every character XOR bits 8 to 15 of the key; applying it twice gives the text back.
QString ScrambleText(const QString& text, std::uint32_t key);

struct MailSettings {
    QString port, server, login, name; // login: the sender's address
};

MailSettings ReadMailSettings(const IniFile& ini);
bool WriteMailSettings(IniFile& ini, const MailSettings& settings);

// The name of the password in the secret store, one per program folder.
QString MailPasswordKey(const QString& appDir);

// The password: the store's. One left by an older version, the scrambled "Pwd" of the settings
// file or the entry of `legacyFile`, is moved to the store and removed from where it was; where the
// store does not take it, it is returned for this session and kept nowhere.
QString ReadMailPassword(IniFile& ini, keyring::SecretStore& store, const QString& key,
                         const QString& legacyFile = {});

} // namespace norv::app
