#pragma once
// The main window's keys: function keys press the record buttons of the page shown, a few
// characters flip display switches; and the watch on the program's input that feeds them and
// counts any key or mouse input as activity for the idle lock.
#include <QChar>
#include <QObject>
#include <QString>
#include <functional>

class QKeyEvent;
class QWidget;

namespace norv::app {

// The name of the record button a function key presses on a page (2 patient, 3 examination,
// 4 acquisition), or empty.
QString FunctionKeyButton(int page, int key);

enum class CharKey { None, Switch24, ShowCG, Talon, Pos, Sample, StatoPodo };
// What a character does on a page, given the current slot's view mode and whether it is coupled.
CharKey CharacterKey(int page, QChar c, int viewMode, bool coupled);
// Whether a character asks the page's drawing to be repainted (whatever page it is typed on).
bool CharacterRedraws(QChar c);

class TInputWatch : public QObject {
public:
    // Watches the whole application; `window`'s own keys go to the handlers.
    explicit TInputWatch(QWidget* window);
    ~TInputWatch() override;

    std::function<void()> Activity;
    std::function<void(QKeyEvent*)> KeyDown;
    std::function<void(QKeyEvent*)> KeyUp;
    std::function<void(QChar)> KeyPress;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QWidget* window_;
};

} // namespace norv::app
