#pragma once
// The long-lived forms, created once in a fixed order after the data module and the login: the main
// window first (it becomes the main form, already uses the data module and makes its pages with
// the forms they show), then the dialogs and tool windows the commands of every page reuse. Each
// goes into its global; they go in the reverse order.
#include <QObject>
#include <functional>
#include <memory>
#include <vector>

namespace norv::app {

class StartForms {
public:
    // Creates every form, stepping the splash gauge at its six points. Stops after the main window
    // when its creation found that the program cannot run.
    StartForms();
    ~StartForms();
    StartForms(const StartForms&) = delete;
    StartForms& operator=(const StartForms&) = delete;

    int Count() const { return int(forms_.size()); }

private:
    template <class T, class... Args>
    void create(T*& global, Args&&... args);

    std::vector<std::unique_ptr<QObject>> forms_;
    std::vector<std::function<void()>> clear_;
};

} // namespace norv::app
