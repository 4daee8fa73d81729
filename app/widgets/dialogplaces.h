#pragma once
// Dialogs open where the user left them, wide enough for their title: a named dialog shown again within the session goes back to
// the place it had when it was hidden, and the first time it is centred on the window it belongs to
// (its parent, else the active window). Kept by name, so a dialog made per use finds its place too.
#include <QHash>
#include <QObject>
#include <QPoint>
#include <QString>

class QWidget;

namespace norv::app {

// The width a window needs for its title bar to show the whole title.
int TitleRoom(const QWidget* window);

class TDialogPlaces : public QObject {
    Q_OBJECT
public:
    // One for the application, in front of every window's events.
    static void Install();
    // The place kept for a dialog's name; null when it has none yet.
    static QPoint Place(const QString& name);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    explicit TDialogPlaces(QObject* parent) : QObject(parent) {}
    void shown(QWidget* dialog);
    QHash<QString, QPoint> places_;
};

} // namespace norv::app
