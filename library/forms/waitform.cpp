/*
 * Lays out a small frameless black window with a centred label, and plays in that label a movie
 * read from the program folder. The constructor leaves the label empty, so nothing shows until
 * LoadAnimation succeeds.
 */
#include "waitform.h"

#include "library/base/globals.h"

#include <QFile>
#include <QLabel>
#include <QMovie>

namespace norv::lib {

TfmWait::TfmWait(QWidget* parent) : QWidget(parent, Qt::Tool | Qt::FramelessWindowHint)
{
    setFixedSize(128, 83);
    QPalette black = palette();
    black.setColor(QPalette::Window, Qt::black);
    setPalette(black);
    setAutoFillBackground(true);
    Image1 = new QLabel(this);
    Image1->setAttribute(Qt::WA_TranslucentBackground);
    Image1->setGeometry((128 - 64) / 2, (83 - 64) / 2, 64, 64);
    Image1->setAlignment(Qt::AlignCenter);
}

TfmWait::~TfmWait() = default;

bool TfmWait::LoadAnimation()
{
    // The program's folder, not the current one, which the host may have moved anywhere.
    const QString path = resolvePath(gDataPath, kWaitAnimationFile);
    if (!QFile::exists(path))
        return false;
    auto* movie = new QMovie(path, QByteArray(), Image1);
    if (!movie->isValid()) {
        delete movie;
        return false;
    }
    // On a second load the label still refers to the old movie until setMovie below, so its
    // deletion waits for the event loop.
    if (QMovie* previous = Image1->movie())
        previous->deleteLater();
    Image1->setMovie(movie);
    movie->start();
    return true;
}

} // namespace norv::lib
