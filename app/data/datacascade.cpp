// The delete cascades of the data module: a patient takes its examinations, an examination its
// measurements and clinical sheet, a measurement its recording rows and videos. Each table's delete
// and its handler are one unit of work, so the cascade under a patient is one transaction; the
// video files go only once it is committed.
#include "app/data/datamodule.h"

#include "app/core/define.h"
#include "platform/db/database.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace norv::app {

namespace {
// The file a measurement names in the movies folder, or empty when the name would lead out of it.
QString movieFile(QString name)
{
    name.replace('\\', '/');
    if (name.isEmpty() || QDir::isAbsolutePath(name))
        return {};
    const QString root = QDir::cleanPath(QDir(MoviesDir).absolutePath());
    const QString path = QDir::cleanPath(root + '/' + name);
    if (!path.startsWith(root + '/'))
        return {};
    return path;
}

void removeMovie(const QString& path)
{
    const QFileInfo file(path);
    // The folder that holds it must still be the movies folder or one of its own folders.
    const QString root = QDir(MoviesDir).canonicalPath();
    const QString folder = file.absoluteDir().canonicalPath();
    if (root.isEmpty() || (folder != root && !folder.startsWith(root + '/')))
        return;
    if (file.isFile() || file.isSymLink())
        QFile::remove(path);
}
} // namespace

bool TF_Data::tPatBeforeDelete()
{
    while (!tExa.isEmpty())
        if (!tExa.deleteRecord())
            return false;
    return true;
}

bool TF_Data::tExaBeforeDelete()
{
    tMes.close();
    if (!tMes.open())
        return false;
    while (!tMes.isEmpty())
        if (!tMes.deleteRecord())
            return false;
    tBilan.close();
    if (!tBilan.open())
        return false;
    if (!tBilan.isEmpty() && !tBilan.deleteRecord())
        return false;
    return true;
}

bool TF_Data::tMesBeforeDelete()
{
    const QVariant recording = tMes.value("FK_Dat");
    tPosturo.close();
    if (!tPosturo.open())
        return false;
    if (tPosturo.findKey({recording}) && !tPosturo.deleteRecord())
        return false;
    if (tData.findKey({recording}) && !tData.deleteRecord())
        return false;
    for (const char* field : {"VIDEO_LEFT", "VIDEO_RIGHT"}) {
        const QString path = movieFile(tMes.asString(field).trimmed());
        if (!path.isEmpty())
            db::afterCommit(tMes.database(), [path] { removeMovie(path); });
    }
    return true;
}

} // namespace norv::app
