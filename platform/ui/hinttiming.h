#pragma once
// How long a hint (tooltip) stays on screen, as its owner's settings ask. The program and the
// library share one process but not their settings: each keeps the hints of its own windows, the
// library's marked as its own, the program's all the others.
#include <QObject>
#include <QString>

class QWidget;

namespace norv::ui {

class HintTiming : public QObject {
public:
    // `owner` empty: the windows no owner marked. Installed on the application while it lives.
    HintTiming(const QString& owner, int displayMs, QObject* parent = nullptr);
    ~HintTiming() override;
    // Marks a window, and so the widgets in it, as the owner's.
    void Adopt(QWidget* window) const;
    int DisplayMs() const { return displayMs_; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QString owner_;
    int displayMs_;
};

} // namespace norv::ui
