/*
 * Stores secrets in the desktop keyring and moves old ones out of a legacy text file. Keyring
 * turns each call into a QtKeychain job, which runJob() makes synchronous by spinning a nested
 * event loop. Other events are served during that wait, so callers can be re-entered.
 * takeFromLegacyFile() works apart from the keyring: it returns one secret and tries to remove it
 * from the file, so the caller must then store it elsewhere.
 */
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
    // Connected before start(), so that a job which finishes at once is still noticed.
    QObject::connect(&job, &QKeychain::Job::finished, &loop, [&] {
        done = true;
        loop.quit();
    });
    QTimer::singleShot(8000, &loop, &QEventLoop::quit);
    job.start();
    // A quit() sent before exec() has no effect, so entering the loop after the job has finished
    // would wait for the full deadline.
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
        // The job lives on the stack, so it must not delete itself when it finishes.
        job.setAutoDelete(false);
        job.setKey(key);
        // Missing means the keyring answered and has no such entry. Unavailable covers the other
        // errors and the deadline, so it does not prove that the secret is absent.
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
        // An entry that was not there counts as removed.
        return e == QKeychain::NoError || e == QKeychain::EntryNotFound;
    }
    QString place() const override { return QStringLiteral("le trousseau du bureau"); }
    bool isKeyring() const override { return true; }

private:
    QString service_;
};

// The lines of the legacy file; false when it cannot be read.
bool legacyEntries(const QString& path, std::vector<std::pair<QString, QByteArray>>& entries)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return false;
    for (const QByteArray& line : f.readAll().split('\n')) {
        // The first '=' separates key and value; later ones can be Base64 padding and stay in the
        // value. Lines without a key are skipped.
        const int eq = line.indexOf('=');
        if (eq > 0)
            entries.push_back({QString::fromUtf8(line.left(eq)), line.mid(eq + 1)});
    }
    return true;
}

} // namespace

std::unique_ptr<SecretStore> desktopKeyring(const QString& service) { return std::make_unique<Keyring>(service); }

Secret takeFromLegacyFile(const QString& path, const QString& key)
{
    std::vector<std::pair<QString, QByteArray>> entries;
    if (!QFileInfo::exists(path) || !legacyEntries(path, entries))
        return {};
    Secret found;
    QByteArray rest;
    // Other entries are copied with their values still encoded. If the key occurs more than once,
    // the last value is returned and none of its lines are kept.
    for (const auto& [k, v] : entries) {
        if (k == key)
            found = {Secret::State::Found, QString::fromUtf8(QByteArray::fromBase64(v))};
        else
            rest += k.toUtf8() + '=' + v + '\n';
    }
    if (found.state != Secret::State::Found)
        return found;
    if (rest.isEmpty()) {
        QFile::remove(path);
        return found;
    }
    // The other folders' secrets stay until their own program takes them; the file only shrinks.
    const QByteArray tmp = QFile::encodeName(path + ".new");
    ::unlink(tmp.constData());
    // O_EXCL accepts only a newly created file, hence the unlink of any leftover before it. The
    // new file can be read and written by its owner alone.
    const int fd = ::open(tmp.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, S_IRUSR | S_IWUSR);
    if (fd < 0)
        return found;
    // A short write counts as a failure, since renaming a cut file would lose the other entries.
    bool ok = ::write(fd, rest.constData(), size_t(rest.size())) == ssize_t(rest.size());
    // close() stands first so that it runs even after a failed write.
    ok = ::close(fd) == 0 && ok;
    // The new file replaces the old one in a single step. On failure the old file stays whole,
    // still holding the secret that is returned.
    if (!ok || ::rename(tmp.constData(), QFile::encodeName(path).constData()) != 0)
        ::unlink(tmp.constData());
    return found;
}

} // namespace norv::keyring
