#pragma once
// A page's strip of tool buttons. Buttons sit left to right at design positions (pixels of a
// 96-dpi screen, scaled), as the commands move some of them by product variant.
#include <QFrame>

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
    double Scale() const { return scale_; }

protected:
    // A group of controls placed here grows with the controls shown in it.
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    int width(const QWidget* widget) const;

    double scale_;
    int next_;
};

} // namespace norv::app
