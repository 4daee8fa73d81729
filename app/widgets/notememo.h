#pragma once
// The note memo of a measurement, shared by the views that show one: at most four lines (and, where
// set, a length), a flag once edited, and the text handed on when the memo loses the focus.
#include <QPlainTextEdit>
#include <functional>

namespace norv::app {

class TNoteMemo : public QPlainTextEdit {
public:
    explicit TNoteMemo(const QString& name, int maxLength = 0, QWidget* parent = nullptr);

    // Shows a measurement's note without marking it edited.
    void ShowNote(const QString& text);
    bool Modified = false;
    // Called on leaving the memo after an edit.
    std::function<void(const QString& text)> OnExit;

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

private:
    int maxLength_;
    bool showing_ = false;
};

} // namespace norv::app
