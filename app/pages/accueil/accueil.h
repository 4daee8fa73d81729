#pragma once
// The home form, owned by the home page: the product's name, nine large buttons (pages, manual,
// remote support, contact, companion program) between two columns of blank ones, the current
// user's appointments of today, and the practice's news (French interface only), scrolling slowly.
#include "app/core/theme.h"
#include "app/pages/accueil/accueillayout.h"

#include <QStringList>
#include <QUrl>
#include <QWidget>
#include <cstdint>
#include <functional>

class QCheckBox;
class QLabel;
class QListWidget;
class QPushButton;
class QTextBrowser;
class QTimer;

namespace norv::app {

class TNotifier;
class TNewsFeed;

// The brands whose home page differs (beside `kBrandDefault` and `kBrandAveragedStatic`, whose
// title keeps its case too).
constexpr std::uint8_t kBrandTitleAsIs = 6;  // the title keeps its case
constexpr std::uint8_t kBrandNoSupport = 22; // no manual, remote support nor companion program

// The manual of the interface language: "ManuelUtilisation.pdf" in French (12), else
// "UserManual.pdf", in `docsDir`.
QString ManualPath(const QString& docsDir, int language);

// Where the news and the remote-support program come from: `[Main] NewsFeed` (an http or https
// address) and `[Main] RemoteSupport` (a command line) of the program's settings file.
struct TAccueilSettings {
    QUrl NewsFeed;
    QString RemoteSupport;
};
TAccueilSettings ReadAccueilSettings();

class TfmAccueil : public QWidget {
public:
    explicit TfmAccueil(QWidget* parent = nullptr, const TAccueilSettings& settings = ReadAccueilSettings());
    ~TfmAccueil() override;

    // Shows every main tab and selects the main page of the button's Tag (1 agenda, 2 patient,
    // 3 examination, 4 acquisition, which also starts the plate test); the news stop scrolling.
    void B_AgendaClick(QPushButton* sender);
    // The manual, the remote-support program or the companion program, by the button's Tag.
    void B_ManuelClick(QPushButton* sender);
    void B_ContactClick();
    // Starts or stops the news scrolling, only while the news panel shows.
    void EnableNewsScroll(bool on);
    // Lists today's appointments of the current user again (and shows the list when the agenda
    // settings ask for it).
    void RefreshTodayList();
    // Opens the news: the feed when the computer was online at start-up, else the local page
    // "Default.html" of the program folder; nothing without either.
    void OpenNews();
    // The panels placed again for the page's size.
    void FormResize();

    // The practice database the appointments are read from; none until the page has its context.
    QString Database;
    // The user whose appointments are listed; the options' current user unless a test sets it.
    std::function<int()> CurrentUser;
    // Where the buttons' page changes go; none until the page has its context.
    TNotifier* Notifier = nullptr;
    // The home page is the one shown: a news document that finishes loading starts scrolling.
    bool PageActive = true;
    // A news document has finished loading.
    bool NewsLoaded = false;

    // How files and programs are opened; the desktop's and a detached process unless a test sets them.
    std::function<bool(const QString& file)> OpenFile;
    std::function<bool(const QString& program, const QStringList& arguments)> StartProgram;

    QLabel* lSoft = nullptr;
    QLabel* Img = nullptr;
    QWidget* P_Boutons = nullptr;
    QWidget* P_Boutons_0 = nullptr;
    QWidget* P_Boutons_1 = nullptr;
    QPushButton* B_Agenda = nullptr;
    QPushButton* B_Patient = nullptr;
    QPushButton* B_Test = nullptr;
    QPushButton* B_Manuel = nullptr;
    QPushButton* B_TeamView = nullptr;
    QPushButton* B_Contact = nullptr;
    QPushButton* B_Exam = nullptr;
    QPushButton* B_Vorlance = nullptr;
    QWidget* P_Recap = nullptr;
    QListWidget* sgRecap = nullptr;
    QWidget* P_web = nullptr;
    QTextBrowser* web = nullptr;
    QCheckBox* CheckBox1 = nullptr;
    QTimer* tmScroll = nullptr;
    TNewsFeed* Feed = nullptr;

protected:
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void webDocumentComplete();
    void openLocalPage();
    void tmScrollTimer();
    void fileMissing();

    TAccueilSettings settings_;
    QPixmap background_;
};

} // namespace norv::app
