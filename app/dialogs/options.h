#pragma once
// The settings dialog: a view of the live settings (app/core/settings.h), page by page. There is no
// OK or Cancel: each control writes its setting the moment the user changes it. Closing gives the
// library the step phases and keeps the user chosen.
#include "app/core/context.h"

#include <QDialog>
#include <QVariant>
#include <functional>
#include <memory>

class QCheckBox;
class QLabel;
class QLineEdit;
class QTabWidget;
class QWidget;

namespace norv::app {

class PortScan;
class StimulationNames;

// The user of the session as the settings dialog holds it (0 without one); the exports read only
// this user's rows when the settings filter by user.
int CurrentUserKey();
// The same as a row's value: null without a user.
QVariant CurrentUser();

class TfmOptions : public QDialog {
    Q_OBJECT
public:
    // Without a context (tests), nothing of the measurements or the plate detection is shown.
    explicit TfmOptions(const TContext* context = nullptr, QWidget* parent = nullptr);
    ~TfmOptions() override;

    // Opens the dialog modally on one of its pages (0 to 5) and returns at once; the menus that
    // must not run meanwhile are the caller's.
    int ShowModal(int page);
    int PageAsked = -1;

    // The versions and the Wi-Fi server of the radio electronics, read again.
    void ReadRadioVersions();
    void ReadWifiParams();
    // The noise threshold shown at each showing: the loaded recording's, else the stored one.
    void ShowThreshold(bool recordingLoaded);
    int RadioVersion = 0;
    // The posturology platform found at start-up (the main window's start status, 2 when the
    // platform was loaded at start).
    void ShowPlatformStatus(int initStatus);
    // The platform's empty test and its coefficients, each ending with the message of its result.
    void TestEmptyPlatform();
    void ReadCoefficients();
    // Asks for an administrator before a protected change; the login's answer by default.
    std::function<bool()> Administrator;

    // Any control by its name, without regard to case.
    QWidget* control(const QString& name) const;

    QTabWidget* PC_Page = nullptr;
    QLineEdit* edUser = nullptr;
    QLineEdit* SaveDir = nullptr;
    QCheckBox* Link = nullptr;
    QCheckBox* Accueil = nullptr;
    QCheckBox* AcqPossible = nullptr;
    QWidget* P_BXEN15 = nullptr; // shown when the plate electronics is of the radio family
    QCheckBox* VeilleWifi = nullptr;
    QLineEdit* Port = nullptr;

    // Database statistics of the page "Base de données", filled at each showing.
    QLabel* nbPatients = nullptr;
    QLabel* nbExamens = nullptr;
    QLabel* nbMesures = nullptr;
    QLabel* TailleDB = nullptr;
    QLabel* tailleVideo = nullptr;

    void done(int result) override;

protected:
    void showEvent(QShowEvent* event) override;

private:
    // The plate and the platform are the detection's until it ends: their commands wait (with a
    // message).
    bool plateBeingDetected() const { return context_ && RefusedWhileDetecting(*context_); }
    const TContext* context_ = nullptr;
    QWidget* buildGeneral();
    QWidget* buildDatabase();
    QWidget* buildGraphs();
    QWidget* buildPosturo();
    QWidget* buildColours();
    QWidget* buildCommunication();
    void applyUserFilter();
    // The filter box clicked: the filter, then the measurement of the examination that became current.
    void userFilterClicked();
    void fillStatistics();

    void scanPorts();
    void keyPressEvent(QKeyEvent* event) override;

    std::unique_ptr<PortScan> scan_;
    std::unique_ptr<StimulationNames> stimulations_;
    int page_ = 0;
    bool unitNotified_ = false;
    bool linkNotified_ = false;
};

inline TfmOptions* fmOptions = nullptr;

} // namespace norv::app
