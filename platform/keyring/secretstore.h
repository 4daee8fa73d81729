#pragma once
// Where a secret (the mail server's password) is kept: the desktop's keyring, or, where no keyring
// answers, a file that only its user may read. Callers hold the interface, so tests put a store of
// their own in and never meet the desktop's.
#include <QString>
#include <memory>

namespace norv::keyring {

struct Secret {
    enum class State { Found, Missing, Unavailable } state = State::Missing;
    QString value;
};

class SecretStore {
public:
    virtual ~SecretStore() = default;
    virtual Secret read(const QString& key) = 0;
    virtual bool write(const QString& key, const QString& value) = 0;
    virtual bool remove(const QString& key) = 0;
    // Where the secrets are, in French for the user: the keyring, or the file's path.
    virtual QString place() const = 0;
    virtual bool isKeyring() const = 0;
};

// The desktop's keyring (Secret Service, KWallet) under that service name.
std::unique_ptr<SecretStore> desktopKeyring(const QString& service);

// A file of `key=value` lines (values in base64) that is created readable and writable by its user
// alone, and put back to those rights when found wider.
std::unique_ptr<SecretStore> userFile(const QString& path);

// The keyring when it answers a read, else the file.
std::unique_ptr<SecretStore> openStore(const QString& service, const QString& fallbackFile);

} // namespace norv::keyring
