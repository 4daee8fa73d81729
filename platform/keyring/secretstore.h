#pragma once
// Where a secret (the mail server's password) is kept: the desktop's keyring alone. Where none
// answers, the secret is kept nowhere and the caller asks for it when it needs it. Callers hold the
// interface, so tests put a store of their own in and never meet the desktop's.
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

// The file of `key=value` lines (values in base64) where an earlier version kept secrets when no
// keyring answered: the secret of `key` is taken out of it, and the file removed once it holds no
// other. Nothing is ever written to it anew.
Secret takeFromLegacyFile(const QString& path, const QString& key);

} // namespace norv::keyring
