#include "platform/keyring/secretstore.h"

#include <QCoreApplication>
#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QTimer>
#include <qt6keychain/keychain.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace norv::keyring {

namespace {

// Runs a keyring job to its end; the keyring answers over the session bus, which a nested loop
// serves. A keyring that does not answer within the deadline counts as absent.
template <class Job> QKeychain::Error runJob(Job& job)
{
    QEventLoop loop;
    bool done = false;
    QObject::connect(&job, &QKeychain::Job::finished, &loop, [&] {
        done = true;
        loop.quit();
    });
    QTimer::singleShot(8000, &loop, &QEventLoop::quit);
    job.start();
    if (!done)
        loop.exec();
    return done ? job.error() : QKeychain::OtherError;
}

class Keyring : public SecretStore {
public:
    explicit Keyring(QString service) : service_(std::move(service)) {}

    Secret read(const QString& key) override
    {
        QKeychain::ReadPasswordJob job(service_);
        job.setAutoDelete(false);
        job.setKey(key);
        switch (runJob(job)) {
        case QKeychain::NoError: return {Secret::State::Found, job.textData()};
        case QKeychain::EntryNotFound: return {Secret::State::Missing, {}};
        default: return {Secret::State::Unavailable, {}};
        }
    }
    bool write(const QString& key, const QString& value) override
    {
        QKeychain::WritePasswordJob job(service_);
        job.setAutoDelete(false);
        job.setKey(key);
        job.setTextData(value);
        return runJob(job) == QKeychain::NoError;
    }
    bool remove(const QString& key) override
    {
        QKeychain::DeletePasswordJob job(service_);
        job.setAutoDelete(false);
        job.setKey(key);
        const QKeychain::Error e = runJob(job);
        return e == QKeychain::NoError || e == QKeychain::EntryNotFound;
    }
    QString place() const override { return QStringLiteral("le trousseau du bureau"); }
    bool isKeyring() const override { return true; }

private:
    QString service_;
};

class UserFile : public SecretStore {
public:
    explicit UserFile(QString path) : path_(std::move(path)) {}

    Secret read(const QString& key) override
    {
        const auto all = load();
        if (!all.ok)
            return {Secret::State::Unavailable, {}};
        for (const auto& [k, v] : all.entries)
            if (k == key)
                return {Secret::State::Found, v};
        return {Secret::State::Missing, {}};
    }
    bool write(const QString& key, const QString& value) override
    {
        auto all = load();
        if (!all.ok)
            return false;
        bool set = false;
        for (auto& [k, v] : all.entries)
            if (k == key)
                v = value, set = true;
        if (!set)
            all.entries.push_back({key, value});
        return save(all.entries);
    }
    bool remove(const QString& key) override
    {
        auto all = load();
        if (!all.ok)
            return false;
        std::erase_if(all.entries, [&](const auto& e) { return e.first == key; });
        return save(all.entries);
    }
    QString place() const override { return QDir::toNativeSeparators(path_); }
    bool isKeyring() const override { return false; }

private:
    struct Entries {
        bool ok = true;
        std::vector<std::pair<QString, QString>> entries;
    };

    Entries load() const
    {
        Entries out;
        QFile f(path_);
        if (!f.exists())
            return out;
        // Only its user reads it, even if someone widened its rights meanwhile.
        ::chmod(QFile::encodeName(path_).constData(), S_IRUSR | S_IWUSR);
        if (!f.open(QIODevice::ReadOnly)) {
            out.ok = false;
            return out;
        }
        for (const QByteArray& line : f.readAll().split('\n')) {
            const int eq = line.indexOf('=');
            if (eq <= 0)
                continue;
            out.entries.push_back({QString::fromUtf8(line.left(eq)), QString::fromUtf8(QByteArray::fromBase64(line.mid(eq + 1)))});
        }
        return out;
    }

    bool save(const std::vector<std::pair<QString, QString>>& entries) const
    {
        QByteArray text;
        for (const auto& [k, v] : entries)
            text += k.toUtf8() + '=' + v.toUtf8().toBase64() + '\n';
        QDir().mkpath(QFileInfo(path_).absolutePath());
        // Created with the user's rights alone, so the secret is never readable by others, not
        // even for a moment; renamed into place so a failure leaves the old file.
        const QByteArray tmp = QFile::encodeName(path_ + ".new");
        ::unlink(tmp.constData());
        const int fd = ::open(tmp.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, S_IRUSR | S_IWUSR);
        if (fd < 0)
            return false;
        bool ok = ::fchmod(fd, S_IRUSR | S_IWUSR) == 0;
        qsizetype done = 0;
        while (ok && done < text.size()) {
            const ssize_t n = ::write(fd, text.constData() + done, size_t(text.size() - done));
            ok = n > 0;
            done += n > 0 ? n : 0;
        }
        ok = ::fsync(fd) == 0 && ok;
        ok = ::close(fd) == 0 && ok;
        if (ok)
            ok = ::rename(tmp.constData(), QFile::encodeName(path_).constData()) == 0;
        if (!ok)
            ::unlink(tmp.constData());
        return ok;
    }

    QString path_;
};

} // namespace

std::unique_ptr<SecretStore> desktopKeyring(const QString& service) { return std::make_unique<Keyring>(service); }

std::unique_ptr<SecretStore> userFile(const QString& path) { return std::make_unique<UserFile>(path); }

std::unique_ptr<SecretStore> openStore(const QString& service, const QString& fallbackFile)
{
    auto ring = desktopKeyring(service);
    if (ring->read(QStringLiteral("probe")).state != Secret::State::Unavailable)
        return ring;
    return userFile(fallbackFile);
}

} // namespace norv::keyring
