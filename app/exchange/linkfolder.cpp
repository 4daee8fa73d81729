/*
 * Takes in the coupling files found in a folder and applies their commands to a patient table.
 * Each file takes the same path: renamed aside, read, parsed, applied, then the aside copy is
 * deleted. The functions that take `held` build a target on the program's own table and pass it to
 * those that take a target. That one target serves both files of a folder, so its source is set
 * again before each is applied.
 */
#include "app/exchange/linkfolder.h"

#include "app/core/applog.h"
#include "app/core/define.h"
#include "app/data/datamodule.h"
#include "app/core/mesures.h"
#include "platform/os/paths.h"
#include "platform/ui/msgbox.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <algorithm>
#include <sys/stat.h>
#include <unistd.h>

namespace norv::app {

namespace {

// lstat looks at a link itself and not at what it points to, so a link fails both kind tests. Mode
// 0644 passes, while 0664 and 0666 fail because the group or others may write.
bool ownFile(const QString& path, bool folder)
{
    struct stat st {};
    if (::lstat(QFile::encodeName(path).constData(), &st) != 0)
        return false;
    const bool kind = folder ? S_ISDIR(st.st_mode) : S_ISREG(st.st_mode);
    return kind && st.st_uid == ::geteuid() && (st.st_mode & (S_IWGRP | S_IWOTH)) == 0;
}

void report(const QString& text)
{
    WriteLog(text);
    ui::messageBox(text, QCoreApplication::applicationName(), ui::Buttons::Ok, ui::Icon::Warning);
}

// The stamp has 17 digits, down to the millisecond, so copies left aside at different times keep
// different names.
QString asidePath(const QString& path)
{
    return path + "." + QDateTime::currentDateTime().toString("yyyyMMddHHmmsszzz") + ".encours";
}

// Moves the file aside; the aside name, or empty when the file is not there or not ours.
QString takeAside(const QString& path)
{
    // exists() follows links, so a link to nothing looks missing. The second test lets it through
    // to ownFile, which refuses it with a message.
    if (!QFileInfo::exists(path) && !QFileInfo(path).isSymLink())
        return {};
    if (!ownFile(path, false)) {
        report("Fichier de couplage refusé (il n'appartient pas à l'utilisateur ou d'autres peuvent l'écrire) : " + path);
        return {};
    }
    const QString aside = asidePath(path);
    // The new name is in the same folder, so the rename is a single step: another program that
    // opens the path afterwards starts a new file and cannot change the one being read.
    if (::rename(QFile::encodeName(path).constData(), QFile::encodeName(aside).constData()) != 0) {
        report("Fichier de couplage inaccessible : " + path);
        return {};
    }
    return aside;
}

QByteArray readAll(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

QStringList textLines(const QByteArray& bytes)
{
    QStringList lines = DecodeCouplingText(bytes).split('\n');
    for (QString& l : lines)
        if (l.endsWith('\r'))
            l.chop(1);
    // The final line break would otherwise count as an empty record: "A\r\nB\r\n" gives "A" and
    // "B". Empty lines in the middle stay.
    while (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    return lines;
}

// Puts the file back where it was when nothing new took its place.
void putBack(const QString& aside, const QString& path)
{
    if (!QFileInfo::exists(path))
        QFile::rename(aside, path);
}

// Appends, so lines kept from earlier files are not lost.
bool keepRest(const QString& path, const QStringList& rest)
{
    QFile f(RejectedPath(path));
    const QByteArray bytes = (rest.join("\r\n") + "\r\n").toUtf8();
    return f.open(QIODevice::Append) && f.write(bytes) == bytes.size() && f.flush();
}

// Reads, applies and gets rid of one "EXCHANGE.TXT"; `empty` leaves an empty file in its place.
bool applyExchange(const QString& path, TCouplingTarget& target, bool empty)
{
    const QString aside = takeAside(path);
    if (aside.isEmpty())
        return false;
    TExchangeRead read = ParseExchangeRecords(textLines(readAll(aside)));
    // One error refuses the whole file, and it goes back under its own name before anything was
    // applied.
    if (!read.error.isEmpty()) {
        putBack(aside, path);
        report("Fichier de couplage illisible, rien n'est appliqué : " + path + " (" + read.error + ")");
        return false;
    }
    // The unread lines are saved before the commands are applied. If saving fails, the file can
    // then go back whole, and reading it again applies no command twice.
    if (!read.rest.isEmpty()) {
        if (!keepRest(path, read.rest)) {
            putBack(aside, path);
            report("Écriture impossible : " + RejectedPath(path));
            return false;
        }
        report("Enregistrements de couplage non lus, gardés dans : " + RejectedPath(path));
    }
    // The source is the file's own name, not the stamped one it was read under.
    target.source = QFileInfo(path).fileName();
    ApplyCommands(read.commands, target);
    // A file that another program wrote meanwhile is left alone; opening it for writing would
    // empty it.
    if (empty && !QFileInfo::exists(path)) {
        QFile f(path);
        f.open(QIODevice::WriteOnly);
    }
    QFile::remove(aside);
    return !read.commands.isEmpty();
}

bool applyCouplage(const QString& path, TCouplingTarget& target)
{
    const QString aside = takeAside(path);
    if (aside.isEmpty())
        return false;
    // This format carries at most one command: the list starts with one entry to fill, and is
    // emptied when the text gives none.
    TCommandList list(1);
    if (!ReadCouplageIni(DecodeCouplingText(readAll(aside)), list[0]))
        list.clear();
    target.source = QFileInfo(path).fileName();
    ApplyCommands(list, target);
    QFile::remove(aside);
    return !list.isEmpty();
}

} // namespace

// A trailing slash makes lstat follow a link, so "dir/" would be judged by its target. The slashes
// are cut first; the root "/" keeps its own.
bool PrivateFolder(const QString& folder)
{
    QString f = folder;
    while (f.size() > 1 && f.endsWith('/'))
        f.chop(1);
    return ownFile(f, true);
}

QString RejectedPath(const QString& path) { return path + ".rejet"; }

bool ReadLinkFolder(const QString& folder, TCouplingTarget& target)
{
    if (folder.isEmpty() || !QFileInfo(folder).isDir())
        return false;
    if (!PrivateFolder(folder)) {
        WriteLog("Dossier de couplage ignoré : d'autres utilisateurs peuvent y écrire : " + folder);
        return false;
    }
    // Two separate results, because a direct || would skip the second file whenever the first one
    // held a command.
    const bool exchange = applyExchange(os::join(folder, "EXCHANGE.TXT"), target, false);
    const bool couplage = applyCouplage(os::join(folder, "COUPLAGE.INI"), target);
    return exchange || couplage;
}

namespace {
// The program's patient table; a patient of a measurement loaded in `held` is kept.
TCouplingTarget programTarget(const TMesures* held)
{
    TCouplingTarget target{F_Data->tPat, Language, {}, AppDir + "couplage_audit.log", {}};
    if (held)
        target.inUse = [held](int key) {
            // Slot 0 is left out of the search. The lambda keeps the pointer `held`, so the
            // measurement must outlive the target; the callers below use the target only within
            // their own call.
            return std::any_of(held->Slots.begin() + 1, held->Slots.end(),
                               [key](const TMesures::TSlot& s) { return s.PkPat == key; });
        };
    return target;
}
} // namespace

bool ReadLinkFolder(const QString& folder, const TMesures* held)
{
    if (!F_Data)
        return false;
    TCouplingTarget target = programTarget(held);
    return ReadLinkFolder(folder, target);
}

bool ReadExchangeFile(const QString& path, TCouplingTarget& target) { return applyExchange(path, target, true); }

bool ReadExchangeFile(const QString& path, const TMesures* held)
{
    if (!F_Data)
        return false;
    TCouplingTarget target = programTarget(held);
    return ReadExchangeFile(path, target);
}

QString PharmacyExchangePath() { return QDir::tempPath() + "/from_pelvano.txt"; }

} // namespace norv::app
