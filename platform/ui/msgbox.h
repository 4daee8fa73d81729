#pragma once
// Modal message boxes and simple prompts. A test (or a console host) installs an answerer that
// sees each box and gives its answer, so no box ever waits for a screen that is not there.
#include <QString>
#include <functional>

class QWidget;

namespace norv::ui {

// The answers, numbered as the original's dialog results.
enum Answer { Ok = 1, Cancel = 2, Abort = 3, Retry = 4, Ignore = 5, Yes = 6, No = 7 };
enum class Buttons { Ok, OkCancel, YesNo, YesNoCancel, AbortRetryIgnore, RetryCancel };
enum class Icon { None, Information, Warning, Error, Question };

struct Box {
    QString text;
    QString caption;
    Buttons buttons = Buttons::Ok;
    Icon icon = Icon::None;
    // The answer Enter gives; 0 is the first button. A question that destroys something makes
    // its safe answer (No, Cancel) the default.
    int defaultAnswer = 0;
};

using Answerer = std::function<int(const Box&)>;

// Shows the box (or asks the answerer) and returns the answer. With no screen and no answerer the
// box is written to standard error and the default answer is the answer. On a screen the box is
// parented to the active window, so it opens in front of the modal window that raised it.
int messageBox(const QString& text, const QString& caption = {}, Buttons buttons = Buttons::Ok,
               Icon icon = Icon::None, int defaultAnswer = 0);
// The answer pressing Enter gives to this box.
int enterAnswer(const Box& box);

// Asks for one line of text; false when cancelled. The answerer gets a Box whose caption is the
// prompt's caption; its text is the prompt; the answer Ok keeps `value` as the answerer set it.
using Prompter = std::function<bool(const QString& caption, const QString& prompt, QString& value)>;
bool inputQuery(const QString& caption, const QString& prompt, QString& value);
// The same for a secret: what is typed is not shown.
bool passwordQuery(const QString& caption, const QString& prompt, QString& value);

// Installs answerers for the lifetime of the object (nesting restores the previous ones).
class ScopedAnswerer {
public:
    explicit ScopedAnswerer(Answerer answerer, Prompter prompter = {});
    ~ScopedAnswerer();
    ScopedAnswerer(const ScopedAnswerer&) = delete;
    ScopedAnswerer& operator=(const ScopedAnswerer&) = delete;

private:
    Answerer previous_;
    Prompter previousPrompter_;
};

// The window a box belongs to: the active modal window, else the active window. A box without a
// parent may open behind a modal window on some window managers, which then looks frozen.
QWidget* activeParent();

// True when real windows can be shown (a widget application on a real display).
bool hasScreen();

} // namespace norv::ui
