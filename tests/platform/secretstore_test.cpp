// The file where an earlier version kept secrets without a keyring: each secret is taken out once,
// what remains stays its user's alone, and the file goes with its last secret.
#include "platform/keyring/secretstore.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <sys/stat.h>

using namespace norv::keyring;

TEST(SecretStore, ALegacyFileGivesEachSecretOnceThenGoes)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("mail.secret");
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("smtp=" + QString::fromUtf8("pâss=word\nsecond").toUtf8().toBase64() + "\nother=" + QByteArray("x").toBase64() + "\n");
    f.close();

    EXPECT_EQ(takeFromLegacyFile(path, "none").state, Secret::State::Missing);
    const Secret smtp = takeFromLegacyFile(path, "smtp");
    EXPECT_EQ(smtp.state, Secret::State::Found);
    EXPECT_EQ(smtp.value, QString::fromUtf8("pâss=word\nsecond"));
    EXPECT_EQ(takeFromLegacyFile(path, "smtp").state, Secret::State::Missing) << "taken once";
    struct stat st {};
    ASSERT_EQ(::stat(QFile::encodeName(path).constData(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);

    EXPECT_EQ(takeFromLegacyFile(path, "other").value, "x");
    EXPECT_FALSE(QFile::exists(path));
    EXPECT_EQ(takeFromLegacyFile(path, "other").state, Secret::State::Missing);
}
