/*
 * Asks the user through modal Qt boxes and line prompts, or through functions installed in their
 * place. messageBox and the two query functions first try the installed handler, then check for a
 * usable screen, and only then open a dialog over the active window. The handlers are process-wide
 * state that ScopedAnswerer swaps in and puts back. Answers cross between this code's own numbers
 * and Qt's button values in two conversion functions, so callers never handle Qt values.
 */
#include "msgbox.h"

#include <QApplication>
#include <QGuiApplication>
#include <QInputDialog>
#include <QMessageBox>
#include <QPushButton>
#include <cstdio>

namespace norv::ui {

namespace {
// Returned by reference, so ScopedAnswerer can assign through it. An empty function means that no
// handler is installed.
Answerer& currentAnswerer()
{
    static Answerer a;
    return a;
}
Prompter& currentPrompter()
{
    static Prompter p;
    return p;
}

int firstButton(Buttons b)
{
    switch (b) {
    case Buttons::Ok:
    case Buttons::OkCancel: return Ok;
    case Buttons::YesNo:
    case Buttons::YesNoCancel: return Yes;
    case Buttons::AbortRetryIgnore: return Abort;
    case Buttons::RetryCancel: return Retry;
    }
    return Ok;
}

QMessageBox::StandardButtons standardButtons(Buttons b)
{
    switch (b) {
    case Buttons::Ok: return QMessageBox::Ok;
    case Buttons::OkCancel: return QMessageBox::Ok | QMessageBox::Cancel;
    case Buttons::YesNo: return QMessageBox::Yes | QMessageBox::No;
    case Buttons::YesNoCancel: return QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel;
    case Buttons::AbortRetryIgnore: return QMessageBox::Abort | QMessageBox::Retry | QMessageBox::Ignore;
    case Buttons::RetryCancel: return QMessageBox::Retry | QMessageBox::Cancel;
    }
    return QMessageBox::Ok;
}

int toAnswer(int sb)
{
    switch (sb) {
    case QMessageBox::Ok: return Ok;
    case QMessageBox::Cancel: return Cancel;
    case QMessageBox::Yes: return Yes;
    case QMessageBox::No: return No;
    case QMessageBox::Abort: return Abort;
    case QMessageBox::Retry: return Retry;
    case QMessageBox::Ignore: return Ignore;
    }
    // Any other result, such as a box closed without a known button, counts as a refusal.
    return Cancel;
}

QMessageBox::StandardButton toStandard(int answer)
{
    switch (answer) {
    case Ok: return QMessageBox::Ok;
    case Cancel: return QMessageBox::Cancel;
    case Yes: return QMessageBox::Yes;
    case No: return QMessageBox::No;
    case Abort: return QMessageBox::Abort;
    case Retry: return QMessageBox::Retry;
    case Ignore: return QMessageBox::Ignore;
    }
    // An unknown answer gives NoButton, for which the box has no button to make the default.
    return QMessageBox::NoButton;
}

QMessageBox::Icon qtIcon(Icon i)
{
    switch (i) {
    case Icon::Information: return QMessageBox::Information;
    case Icon::Warning: return QMessageBox::Warning;
    case Icon::Error: return QMessageBox::Critical;
    case Icon::Question: return QMessageBox::Question;
    case Icon::None: break;
    }
    return QMessageBox::NoIcon;
}
} // namespace

QWidget* activeParent()
{
    if (QWidget* modal = QApplication::activeModalWidget())
        return modal;
    return QApplication::activeWindow();
}

bool hasScreen()
{
    if (!qobject_cast<QApplication*>(QCoreApplication::instance()))
        return false;
    // These two platforms draw nothing a user could click, so a modal box there would wait without
    // end.
    const QString p = QGuiApplication::platformName();
    return p != QLatin1String("offscreen") && p != QLatin1String("minimal");
}

int enterAnswer(const Box& box) { return box.defaultAnswer ? box.defaultAnswer : firstButton(box.buttons); }

int messageBox(const QString& text, const QString& caption, Buttons buttons, Icon icon, int defaultAnswer)
{
    const Box box{text, caption, buttons, icon, defaultAnswer};
    // The handler gets the raw box, with defaultAnswer still 0 when none was given; enterAnswer
    // turns that into the first button, for example Yes (6) for YesNo.
    if (auto& a = currentAnswerer())
        return a(box);
    if (!hasScreen()) {
        std::fprintf(stderr, "[%s] %s\n", qPrintable(caption), qPrintable(text));
        return enterAnswer(box);
    }
    QMessageBox mb(qtIcon(icon), caption.isEmpty() ? QGuiApplication::applicationDisplayName() : caption, text,
                   standardButtons(buttons), activeParent());
    // A default that is not among the box's buttons finds no button here, and Qt's own choice of
    // default stands.
    if (defaultAnswer)
        if (QAbstractButton* safe = mb.button(toStandard(defaultAnswer)))
            mb.setDefaultButton(qobject_cast<QPushButton*>(safe));
    mb.setWindowModality(Qt::ApplicationModal);
    return toAnswer(mb.exec());
}

namespace {
bool query(const QString& caption, const QString& prompt, QString& value, QLineEdit::EchoMode echo)
{
    if (auto& p = currentPrompter())
        return p(caption, prompt, value);
    // Without a screen a prompt counts as cancelled and value keeps its content, since no typed
    // text can be assumed.
    if (!hasScreen())
        return false;
    bool ok = false;
    const QString v = QInputDialog::getText(activeParent(), caption, prompt, echo, value, &ok);
    if (ok)
        value = v;
    return ok;
}
} // namespace

bool inputQuery(const QString& caption, const QString& prompt, QString& value)
{
    return query(caption, prompt, value, QLineEdit::Normal);
}

bool passwordQuery(const QString& caption, const QString& prompt, QString& value)
{
    return query(caption, prompt, value, QLineEdit::Password);
}

// Both handlers are copied before either is replaced. Nested objects must end in the reverse order
// of their creation, or an outer one's handler is put back too early.
ScopedAnswerer::ScopedAnswerer(Answerer answerer, Prompter prompter)
    : previous_(currentAnswerer()), previousPrompter_(currentPrompter())
{
    currentAnswerer() = std::move(answerer);
    // Without a prompter the enclosing one stays in force, whereas the answerer is replaced even
    // by an empty one.
    if (prompter)
        currentPrompter() = std::move(prompter);
}

ScopedAnswerer::~ScopedAnswerer()
{
    currentAnswerer() = std::move(previous_);
    currentPrompter() = std::move(previousPrompter_);
}

} // namespace norv::ui
