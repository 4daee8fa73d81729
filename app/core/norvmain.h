#pragma once
// The main window. Its creation initialises the library with the window's handle and decides
// whether the program can run; closing it closes the library and saves. Its pages, menus and
// commands come with their own issues; until then it shows the library's initialisation.
#include <QMainWindow>
#include <memory>

class QLabel;
class QPushButton;

namespace norv::winmsg {
class Window;
}

namespace norv::app {

class TfmNorvMain : public QMainWindow {
    Q_OBJECT
public:
    explicit TfmNorvMain(QWidget* parent = nullptr);
    ~TfmNorvMain() override;

    // The window's handle for the library's messages.
    int Handle() const;
    // Brings the window in front of the others (a second start asked for it).
    void BringToFront();
    // An edit or an acquisition is in progress: the window cannot close.
    bool EditInProgress() const;

    int InitStatus = 0;
    bool Closing = false;
    int CurView = 0;

    QPushButton* B_Pat_New = nullptr;
    QPushButton* B_Pat_OK = nullptr;
    QPushButton* B_Exa_New = nullptr;
    QPushButton* B_Exa_OK = nullptr;
    QPushButton* B_Pause = nullptr;
    QLabel* lStatus = nullptr;

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void FormCreate();
    bool FormCloseQuery();
    void FormClose();

    std::unique_ptr<winmsg::Window> window_;
};

inline TfmNorvMain* fmNorvMain = nullptr;

// The text shown for a result of the library's initialisation.
QString InitResultText(int code);

} // namespace norv::app
