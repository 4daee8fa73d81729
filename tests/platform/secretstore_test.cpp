// The password's file where no keyring answers: readable by its user alone, from its creation on.
#include "platform/keyring/secretstore.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <sys/stat.h>

using namespace norv::keyring;

TEST(SecretStore, UserFileKeepsSecretsForItsUserAlone)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("conf/mail.secret");
    auto store = userFile(path);
    EXPECT_FALSE(store->isKeyring());
    EXPECT_EQ(store->read("smtp").state, Secret::State::Missing);
    ASSERT_TRUE(store->write("smtp", QString::fromUtf8("pâss=word\nsecond")));
    ASSERT_TRUE(store->write("other", "x"));

    struct stat st {};
    ASSERT_EQ(::stat(QFile::encodeName(path).constData(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);
    QFile raw(path);
    ASSERT_TRUE(raw.open(QIODevice::ReadOnly));
    EXPECT_FALSE(raw.readAll().contains("word")) << "one value a line, whatever it holds";

    const Secret back = userFile(path)->read("smtp");
    EXPECT_EQ(back.state, Secret::State::Found);
    EXPECT_EQ(back.value, QString::fromUtf8("pâss=word\nsecond"));

    // Rights widened by someone else are narrowed again at the next read.
    ::chmod(QFile::encodeName(path).constData(), 0644);
    EXPECT_EQ(store->read("other").value, "x");
    ::stat(QFile::encodeName(path).constData(), &st);
    EXPECT_EQ(st.st_mode & 0777, 0600u);

    ASSERT_TRUE(store->remove("smtp"));
    EXPECT_EQ(store->read("smtp").state, Secret::State::Missing);
    EXPECT_EQ(store->read("other").value, "x");
}
