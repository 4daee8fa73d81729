// The page "Communication" of the settings dialog: the plate electronics, the posturology platform
// and the remote control's port.
#include "app/core/applog.h"
#include "app/core/define.h"
#include "app/core/library.h"
#include "app/core/messages.h"
#include "app/core/settings.h"
#include "app/dialogs/login.h"
#include "app/dialogs/options.h"
#include "app/dialogs/optionsbind.h"
#include "app/dialogs/optionscomm.h"
#include "app/dialogs/portscan.h"
#include "app/core/context.h"
#include "app/widgets/waitcursor.h"
#include "platform/ini/inifile.h"
#include "platform/ui/msgbox.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>
#include <tuple>

namespace norv::app {


namespace {

// The form belongs to the new box, so rows added to it become children of the page and can be
// found there by name.
QFormLayout* group(QVBoxLayout* page, const char* name, const QString& caption)
{
    auto* box = new QGroupBox(caption);
    box->setObjectName(name);
    page->addWidget(box);
    return new QFormLayout(box);
}

template <class T>
T* named(T* w, const char* name)
{
    w->setObjectName(name);
    return w;
}

// The number a posturology port is stored under: the digits that end its name.
int portNumber(const QString& port)
{
    // "COM12" gives 12; a name that does not end in digits gives 0.
    const auto m = QRegularExpression("(\\d+)$").match(port);
    return m.hasMatch() ? m.captured(1).toInt() : 0;
}

} // namespace

// Builds the panels for all editions and plates, then shows or hides them by edition and plate
// name. Many controls are kept only by object name, and the methods below fetch them with
// findChild without testing for null, so a renamed or dropped control breaks those methods at run
// time.
QWidget* TfmOptions::buildCommunication()
{
    auto* page = new QWidget;
    page->setObjectName("TS_Comm");
    auto* layout = new QVBoxLayout(page);
    using namespace options;
    // One login check shared by the server change, the calibration switch and the hidden key. Only
    // a result of 1 from the login dialog lets the action go on.
    Administrator = [] { return TfmLogin().ShowModal(1) == 1; };

    QFormLayout* pf = group(layout, "P_PF", "Plate forme");
    pf->addRow(named(new QLabel("Firmware : "), "Label6"));
    pf->addRow(named(new QLabel("FPGA : "), "Label7"));
    Edit(pf, "USBFilter", "Seuil de filtrage", true);
    QCheckBox* multiple = Check(pf, "MultiplePlate", "Plusieurs plateformes");
    multiple->setVisible(EditionState == kVariantCompact);

    P_BXEN15 = new QWidget;
    P_BXEN15->setObjectName("P_BXEN15");
    layout->addWidget(P_BXEN15);
    auto* radioForm = new QFormLayout(P_BXEN15);
    // Any stored text other than "wifi", in whatever case, shows as item 0, USB.
    Combo(radioForm, "rbInterface", "Interface", {"USB", "WIFI"},
          [](const QVariant& v) { return v.toString().compare("wifi", Qt::CaseInsensitive) == 0 ? 1 : 0; },
          [](int item) { return QVariant(item == 1 ? "wifi" : "usb"); });
    auto* interface = page->findChild<QComboBox*>("rbInterface");
    // Wi-Fi and several platforms exclude each other: choosing Wi-Fi disables the check box, and a
    // stored MultiplePlate disables the interface choice. The first rule reads the combo box, the
    // second the store.
    auto interfaceRule = [interface, multiple] {
        const bool wifi = interface->currentIndex() == 1;
        multiple->setEnabled(!wifi);
        interface->setEnabled(!AppSettings().flag("MultiplePlate"));
    };
    // Combo connected its own follower first, and slots run in connection order, so the index is
    // already up to date when the rule reads it. The message appears for a change from any source,
    // not just a click.
    Follow(interface, "rbInterface", [this, interfaceRule] {
        interfaceRule();
        ui::messageBox(Msg(65038), windowTitle());
    });
    Follow(multiple, "MultiplePlate", interfaceRule);
    // This clears only the box on screen: setChecked does not emit clicked, so nothing is written
    // to the store.
    if (EditionState != kVariantCompact || interface->currentIndex() == 1)
        multiple->setChecked(false);
    interfaceRule();
    VeilleWifi = Check(radioForm, "VeilleWifi", "Activer la veille après");
    Edit(radioForm, "eSleepTime", "minutes", true);
    // WifiSleepTime is a copy of the setting, refreshed here after each change so that code
    // reading the variable sees the new value.
    Follow(P_BXEN15, "eSleepTime", [] { WifiSleepTime = AppSettings().integer("eSleepTime"); });
    auto* warning = named(new QLabel("Attention ! Désactiver la veille WiFi diminue fortement la durée de vie de votre batterie."), "Label96");
    warning->setStyleSheet("color: red;");
    radioForm->addRow(warning);
    auto* sleep = named(new QPushButton("Mise en veille"), "B_Veille");
    radioForm->addRow(sleep);
    connect(sleep, &QPushButton::clicked, this, [this] {
        if (Library().SetConfiguration(47, 1) < 0)
            ui::messageBox(Msg(64756), windowTitle());
    });
    auto* server = new QGroupBox("Serveur WiFi");
    auto* serverForm = new QFormLayout(server);
    radioForm->addRow(server);
    // Both texts are placeholders until ReadWifiParams puts in the name read from the electronics.
    auto* root = named(new QLineEdit("RACINE_SVR_"), "RACINE_SVR");
    auto* number = named(new QLineEdit("0"), "eSVR_NUM");
    serverForm->addRow("Nom", root);
    serverForm->addRow("N°", number);
    auto* canalPanel = named(new QWidget, "P_Canal");
    auto* canalForm = new QFormLayout(canalPanel);
    auto* canal = named(new QComboBox, "CanalWifi");
    // Channels are added in order, so the item index is the channel minus one; the validation and
    // ReadWifiParams both rely on this.
    for (int c = 1; c <= 14; ++c)
        canal->addItem(QString::number(c));
    canalForm->addRow("Canal WiFi", canal);
    serverForm->addRow(canalPanel);
    auto* validate = named(new QPushButton("Valider"), "B_ValidParamWifi");
    validate->setToolTip("Valider");
    serverForm->addRow(validate);
    connect(validate, &QPushButton::clicked, this, [this, root, number, canal] {
        if (plateBeingDetected())
            return;
        // The two fields are joined as they stand, so the root must carry its own separator:
        // "plate_svr_" and "1" make "plate_svr_1".
        const int message = comm::ChangeServer(root->text() + number->text(), canal->currentIndex() + 1, Administrator);
        if (message != 0)
            ui::messageBox(Msg(message), windowTitle());
        // This includes a refused login, which returns 0 and shows no message: the fields then go
        // back to what the electronics hold.
        if (message != 64770)
            ReadWifiParams(); // the electronics' own values back
    });

    auto* usb = named(new QWidget, "P_USB");
    layout->addWidget(usb);
    auto* usbForm = new QFormLayout(usb);
    auto* ghost = named(new QCheckBox("Activer"), "cbFiltreGhost");
    usbForm->addRow(ghost);
    connect(ghost, &QCheckBox::clicked, this, [](bool on) { AppSettings().set("cbFiltreGhost", on); });
    auto* ghostList = named(new QPushButton("Réglage 1"), "btGhostList");
    auto* result = named(new QPlainTextEdit, "mResult");
    result->setReadOnly(true);
    usbForm->addRow(ghostList);
    usbForm->addRow(result);
    connect(ghostList, &QPushButton::clicked, this, [this, result] {
        if (plateBeingDetected())
            return;
        const int type = Library().GetPlateMeasure();
        // BuildGhostList is called for plate types 7 and 9 only; any other type shows "n/a"
        // without calling it.
        result->setPlainText(type == 9 || type == 7 ? "Result : " + QString::number(Library().BuildGhostList())
                                                    : QString("Result : n/a"));
    });

    // The plate name decides between the radio panel and the USB panel, so exactly one of them is
    // enabled to show. The name is compared in capitals, so its stored case does not matter.
    const bool radio = AppSettings().text("PlateName").toUpper() == "BXEN15";
    P_BXEN15->setVisible(radio);
    usb->setVisible(!radio);
    if (!radio)
        VeilleWifi->setChecked(false);

    QFormLayout* posturo = group(layout, "P_Posturo", "Plate forme posturo");
    page->findChild<QWidget*>("P_Posturo")->setVisible(EditionState == kVariantPosturo && !radio);
    auto* scan = named(new QPushButton("&Scan Com"), "btScan");
    auto* status = named(new QLabel, "LStatus");
    posturo->addRow(scan, status);
    connect(scan, &QPushButton::clicked, this, &TfmOptions::scanPorts);
    auto* test = named(new QPushButton("&Test à vide"), "B_Test");
    // Stays disabled until ShowPlatformStatus reports a platform, as does the coefficient button
    // below.
    test->setEnabled(false);
    posturo->addRow(test);
    connect(test, &QPushButton::clicked, this, &TfmOptions::TestEmptyPlatform);
    const IniFile library(LibrarySettingsPath());
    // The rows run left, front, right, while the library numbers its keys left 0, right 1, front
    // 2, hence the order of the keys here.
    for (auto [name, key, caption] : {std::tuple{"eCoefG", "CCalibration0", "Gauche"},
                                      std::tuple{"eCoefC", "CCalibration2", "Avant"},
                                      std::tuple{"eCoefD", "CCalibration1", "Droite"}}) {
        // A missing file or key counts as 1000. The division is between integers, so 1000 shows as
        // 1 and 2500 as 2.
        const int stored = library.exists() ? library.readInteger("PlatePosturo", key, 1000) : 1000;
        posturo->addRow(caption, named(new QLineEdit(QString::number(stored / 1000)), name));
    }
    // The library marks a platform whose load cells drifted: the practitioner is told at each start.
    if (EditionState == kVariantPosturo && library.exists() && library.readBool("Old", "flag2", false))
        ui::messageBox(Msg(64818), QCoreApplication::applicationName(), ui::Buttons::Ok, ui::Icon::Warning);
    auto* coef = named(new QPushButton("&Lecture Coeff."), "B_LectCoeff");
    coef->setEnabled(false);
    posturo->addRow(coef);
    connect(coef, &QPushButton::clicked, this, &TfmOptions::ReadCoefficients);
    // Acquisitions on a platform whose load-cell calibration was modified: an administrator's
    // choice, logged.
    AcqPossible = named(new QCheckBox("Acquisitions accessibles avec calibrage peson modifié"), "AcqPossible");
    AcqPossible->setChecked(AppSettings().flag("AcqPossible"));
    // The box shows at the start only if the choice is already on; otherwise the hidden key in
    // keyPressEvent brings it out.
    AcqPossible->setVisible(AcqPossible->isChecked());
    posturo->addRow(AcqPossible);
    connect(AcqPossible, &QCheckBox::clicked, this, [this](bool on) {
        if (!Administrator || !Administrator()) {
            // The box has already switched when clicked arrives, so a refused login has to turn it
            // back. setChecked does not emit clicked, so the login is not asked again.
            AcqPossible->setChecked(!on);
            return;
        }
        AppSettings().set("AcqPossible", on);
        WriteLog(on ? "Acquisitions avec calibrage peson modifié autorisées" : "Acquisitions avec calibrage peson modifié interdites");
    });

    QFormLayout* bt = group(layout, "P_BT", "Bluetooth");
    Port = Edit(bt, "Port", "Port COM", true);
    QLineEdit* duration = Edit(bt, "DureeMsg", "Durée message (secondes)", true);
    duration->setVisible(EditionState == kVariantPosturo);
    // Hiding the field does not hide its label in the form, so the label gets the same rule.
    bt->labelForField(duration)->setVisible(EditionState == kVariantPosturo);

    return page;
}

// Shows the port in use and opens the platform's functions. A status below 1 clears the text and
// leaves the buttons as they are.
void TfmOptions::ShowPlatformStatus(int initStatus)
{
    auto* status = findChild<QLabel*>("LStatus");
    if (initStatus < 1) {
        status->clear();
        return;
    }
    const IniFile library(LibrarySettingsPath());
    QString port = library.readString("PlatePosturo", "PortName");
    // The full name is preferred; the number serves when no name is stored, so 3 gives "COM3".
    // scanPorts writes both.
    if (port.isEmpty())
        port = "COM" + library.readString("PlatePosturo", "PortComm", "0");
    QString text = Msg(65036) + port;
    if (initStatus == 2)
        text += "\r" + Msg(64918);
    status->setText(text);
    // Once a platform answers there is no port to look for, so the scan closes while the test and
    // the reading open.
    findChild<QPushButton*>("btScan")->setEnabled(false);
    findChild<QPushButton*>("B_Test")->setEnabled(true);
    findChild<QPushButton*>("B_LectCoeff")->setEnabled(true);
}

void TfmOptions::TestEmptyPlatform()
{
    if (plateBeingDetected())
        return;
    WaitCursor cursor;
    const int result = Library().TestPFVide();
    // The normal pointer comes back before the message box, which waits for the user.
    cursor.restore();
    ui::messageBox(Msg(comm::TestMessage(result, AcqPossible->isChecked())), windowTitle());
}

// Reads the three coefficients from the platform into the fields and shows the outcome. The fields
// are display only here: nothing is written to the settings.
void TfmOptions::ReadCoefficients()
{
    if (plateBeingDetected())
        return;
    WaitCursor cursor;
    const char* edits[3] = {"eCoefG", "eCoefD", "eCoefC"}; // the library's order: left, right, front
    // Cleared before the reading, so that after a failure the old numbers cannot pass for new
    // ones.
    for (const char* name : edits)
        findChild<QLineEdit*>(name)->clear();
    float coefficients[3] = {};
    const int result = Library().ReadCoefCalibration(coefficients);
    // Only result 1 fills the fields. Values are rounded to the nearest whole number, so 12.6
    // shows as 13.
    if (result == 1)
        for (int i = 0; i < 3; ++i)
            findChild<QLineEdit*>(edits[i])->setText(QString::number(std::lround(coefficients[i])));
    cursor.restore();
    ui::messageBox(Msg(comm::CoefMessage(result)), windowTitle());
}

// RadioVersion is used for both readings and ends up holding the firmware number, which
// ReadWifiParams tests. Keep the firmware reading last, and call this before ReadWifiParams.
void TfmOptions::ReadRadioVersions()
{
    RadioVersion = Library().GetConfiguration(45);
    if (RadioVersion > 0)
        findChild<QLabel*>("Label7")->setText(comm::VersionText("FPGA", RadioVersion));
    RadioVersion = Library().GetConfiguration(46);
    if (RadioVersion > 0)
        findChild<QLabel*>("Label6")->setText(comm::VersionText("Firmware", RadioVersion));
}

// Fills the server fields from the electronics. A failed reading is passed on as an empty name,
// which does not split, so the name fields keep their text.
void TfmOptions::ReadWifiParams()
{
    QString name;
    int channel = 0;
    const bool read = Library().ReadWifiParam(name, channel) >= 0;
    auto* canal = findChild<QWidget*>("P_Canal");
    // The channel can be chosen from version 132 on, shown as "V1.32"; an unread version, zero or
    // negative, hides it too.
    canal->setVisible(RadioVersion > 131);
    // The range is checked because the channel becomes an index: 1 selects item 0 and 14 selects
    // item 13.
    if (read && RadioVersion > 131 && channel >= 1 && channel <= 14)
        findChild<QComboBox*>("CanalWifi")->setCurrentIndex(channel - 1);
    const comm::ServerName split = comm::SplitServerName(read ? name : QString());
    if (!split.split)
        return;
    findChild<QLineEdit*>("RACINE_SVR")->setText(split.root);
    // A name without a separate number leaves the number field as it was.
    if (!split.number.isEmpty())
        findChild<QLineEdit*>("eSVR_NUM")->setText(split.number);
}

// Takes the threshold from the library when a recording is loaded, otherwise from the settings. It
// writes to the store and not to the field, which follows by itself. The value is held within 1 to
// 255, so 0 becomes 1 and 300 becomes 255.
void TfmOptions::ShowThreshold(bool recordingLoaded)
{
    const int threshold = recordingLoaded ? Library().GetConfiguration(40) : AppSettings().integer("USBFilter");
    AppSettings().set("USBFilter", std::clamp(threshold, 1, 255));
}

// One button both starts and stops: while a scan runs, a click cancels it and starts nothing new.
void TfmOptions::scanPorts()
{
    auto* status = findChild<QLabel*>("LStatus");
    auto* button = findChild<QPushButton*>("btScan");
    if (scan_ && scan_->running()) {
        scan_->cancel();
        return;
    }
    scan_ = std::make_unique<PortScan>(PortScan::SystemPorts());
    button->setText("Annuler");
    connect(scan_.get(), &PortScan::trying, this,
            [status](const QString& port, int index, int count) {
                // The index counts from zero, so the first of four ports reads "(1/4)".
                status->setText(Msg(65035) + port + QString(" (%1/%2)").arg(index + 1).arg(count));
            });
    connect(scan_.get(), &PortScan::finished, this, [this, status, button](const QString& port) {
        button->setText("&Scan Com");
        // An empty port ends the scan with a message, and the stored port stays untouched.
        if (port.isEmpty()) {
            status->setText(Msg(65070));
            return;
        }
        status->setText(Msg(65036) + port);
        if (ui::messageBox(Msg(65037), windowTitle(), ui::Buttons::YesNo, ui::Icon::Question) != ui::Yes)
            return;
        IniFile library(LibrarySettingsPath());
        // The port is written only into a library settings file that already exists; none is
        // created here. The dialog closes in both cases once the user has said yes.
        if (library.exists()) {
            library.writeInteger("PlatePosturo", "PortComm", portNumber(port));
            library.writeString("PlatePosturo", "PortName", port);
            ui::messageBox(Msg(65038), windowTitle());
        }
        close();
    });
    // Started after both connections are made, so that no signal of the scan is missed.
    scan_->start();
}

void TfmOptions::keyPressEvent(QKeyEvent* event)
{
    // The switch of acquisitions with a modified load-cell calibration: a hidden key on this page,
    // for an administrator only, and every use is logged.
    if (PC_Page->currentIndex() == 2 && event->key() == Qt::Key_K && event->modifiers() == Qt::ControlModifier) {
        if (!Administrator || !Administrator())
            return;
        // isHidden tells whether the box itself was hidden, whereas isVisible would also depend on
        // its parents being shown.
        const bool show = AcqPossible->isHidden();
        AcqPossible->setVisible(show);
        if (!show) {
            // Withdrawing the option also turns it off, on screen and in the store, so it cannot
            // stay active while out of sight.
            AcqPossible->setChecked(false);
            AppSettings().set("AcqPossible", false);
        }
        WriteLog(show ? "Option calibrage peson modifié affichée" : "Option calibrage peson modifié retirée");
        return;
    }
    // Other keys go to QDialog, which handles Escape and Enter.
    QDialog::keyPressEvent(event);
}

} // namespace norv::app
