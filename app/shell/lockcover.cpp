/*
 * Covers the visible top-level windows with an opaque child panel and replaces their titles, for
 * as long as one LockCover object lives. The constructor records window, panel and old title
 * together; the destructor removes the panels and gives the titles back. Both pointers are
 * guarded, because a window may be destroyed while it is covered.
 */
#include "app/shell/lockcover.h"

#include <QApplication>
#include <QCoreApplication>
#include <QEvent>
#include <QLabel>
#include <QVBoxLayout>

namespace norv::app {

namespace {

const QString kLockedText = QStringLiteral("Session verrouillée");

// Keeps the panel over the whole of its window as the window is resized.
class CoverPanel : public QWidget {
public:
    explicit CoverPanel(QWidget* window) : QWidget(window)
    {
        setObjectName("LockCoverPanel");
        setAutoFillBackground(true);
        auto* layout = new QVBoxLayout(this);
        auto* label = new QLabel(kLockedText, this);
        label->setAlignment(Qt::AlignCenter);
        layout->addWidget(label);
        setGeometry(window->rect());
        window->installEventFilter(this);
        raise();
        show();
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (watched == parent() && event->type() == QEvent::Resize)
            setGeometry(static_cast<QWidget*>(watched)->rect());
        // A child added later would be stacked above the panel and show through the lock, so the
        // panel goes back on top.
        if (watched == parent() && event->type() == QEvent::ChildAdded)
            raise();
        return false;
    }
};

} // namespace

LockCover::LockCover()
{
    for (QWidget* window : QApplication::topLevelWidgets()) {
        if (!window->isVisible())
            continue;
        // The old title is read here, before the next line replaces it.
        Covered c{window, new CoverPanel(window), window->windowTitle()};
        window->setWindowTitle(QCoreApplication::applicationName() + " - " + kLockedText);
        covered_.push_back(c);
    }
}

LockCover::~LockCover()
{
    for (Covered& c : covered_) {
        // If the window went first it took its child panel along; the pointer is then null and the
        // delete does nothing.
        delete c.panel.data();
        if (c.window)
            c.window->setWindowTitle(c.title);
    }
}

} // namespace norv::app
