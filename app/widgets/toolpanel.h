#pragma once
// A page's strip of tool buttons. Buttons sit left to right at design positions (pixels of a
// 96-dpi screen, scaled), as the commands move some of them by product variant.
#include <QFrame>
#include <QList>

class QToolButton;

namespace norv::app {

class TToolPanel : public QFrame {
public:
    TToolPanel(const QString& name, double scale, QWidget* parent = nullptr);

    // A button showing `text` with `hint` as tool tip, placed after the last one or at `left`
    // (design pixels) when given. A checkable button stays down until pressed again.
    QToolButton* AddButton(const QString& name, const QString& text, const QString& hint, bool checkable = false,
                           int left = -1);
    // Places any widget after the last one (or at `left`).
    void AddWidget(QWidget* widget, int left = -1);
    // From the first one's place, `widgets` sit side by side in this order and a hidden one (or a
    // group whose controls are all hidden) takes no room, so that the panel's end stays within its
    // width whatever a kind of measurement hides.
    void CloseUp(QList<QWidget*> widgets);
    double Scale() const { return scale_; }

protected:
    // A group of controls placed here grows with the controls shown in it.
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    int width(const QWidget* widget) const;
    void placeClosedUp();

    double scale_;
    int next_;
    QList<QWidget*> closedUp_;
    int closedUpLeft_ = 0;
};

} // namespace norv::app
