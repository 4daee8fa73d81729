#pragma once
// The outgoing-mail settings, section "Mail" of the program's settings file: port, server, the
// sender's address (scrambled, as the file has always kept it) and the user name. The password is
// never in that file: it lives in a secret store (the desktop's keyring, or a file its user alone
// reads); a scrambled "Pwd" left by an older version is read once, moved there and removed.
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

// The password: the store's; when the settings file still holds a scrambled "Pwd", that one is
// moved to the store and removed from the file (kept in the file only while the store refuses it).
QString ReadMailPassword(IniFile& ini, keyring::SecretStore& store, const QString& key);

} // namespace norv::app
