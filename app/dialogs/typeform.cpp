/*
 * Lets the user choose the kind of measurement, with a positioner and a following scan as options.
 * The constructor builds the controls and FormCreate sets them from the library's settings file; a
 * click then stores the choice in Kind and accepts. Accepting and rejecting both end in done,
 * which asks FormCloseQuery, restores the earlier choices on a cancel and has FormClose inform the
 * library and save. With WifiInterface set, a timer started on show tests for the plate and
 * rejects the dialog when the test fails.
 */
#include "app/dialogs/typeform.h"

#include "app/core/define.h"
#include "app/core/display.h"
#include "app/core/library.h"
#include "app/core/messages.h"
#include "app/core/settings.h"
#include "app/core/theme.h"
#include "platform/ini/inifile.h"
#include "platform/ui/msgbox.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>
#include <memory>

namespace norv::app {

namespace {
constexpr int kConnectDelayMs = 300;
// The answer of TestPFVide that FormCloseQuery takes as a loaded plate; any other answer lets the
// dialog close.
constexpr int kLoaded = 2;

// The scan panel chooses like a button, on itself and on its label.
class ClickFilter : public QObject {
public:
    ClickFilter(QObject* parent, std::function<void()> onClick) : QObject(parent), onClick_(std::move(onClick)) {}

protected:
    bool eventFilter(QObject*, QEvent* e) override
    {
        if (e->type() == QEvent::MouseButtonRelease)
            onClick_();
        // The event is not consumed, so the widget still handles the release itself.
        return false;
    }

private:
    std::function<void()> onClick_;
};
} // namespace

TfmType::TfmType(QWidget* parent) : QDialog(parent)
{
    setObjectName("fmType");
    setWindowTitle("Type de mesure");
    setModal(true);
    auto* layout = new QVBoxLayout(this);
    // The measurement kind travels in the "Tag" property and is read only at the click, so
    // FormCreate can change what a button chooses without reconnecting it.
    const auto button = [&](const char* name, const QString& caption, int tag) {
        auto* b = new QPushButton(caption);
        b->setObjectName(name);
        b->setProperty("Tag", tag);
        b->setMinimumHeight(40);
        connect(b, &QPushButton::clicked, this, [this, b] { B_StatClick(b); });
        return b;
    };
    B_Stat = button("B_Stat", "Statique", KindStatic);
    pScan = new QWidget;
    pScan->setObjectName("pScan");
    pScan->setProperty("Tag", 50);
    auto* scanLayout = new QHBoxLayout(pScan);
    lScan = new QLabel("Statique");
    lScan->setObjectName("lScan");
    cbScan = new QCheckBox("puis Scan");
    cbScan->setObjectName("cbScan");
    scanLayout->addWidget(lScan, 1);
    scanLayout->addWidget(cbScan);
    // One filter serves the panel and its label; cbScan gets none, so that ticking it does not
    // choose the measurement.
    auto* clicks = new ClickFilter(this, [this] { pScanClick(); });
    pScan->installEventFilter(clicks);
    lScan->installEventFilter(clicks);
    B_Dyn = button("B_Dyn", "Dynamique option vidéo", KindDynamic);
    B_DynMulti = button("B_DynMulti", "Dynamique multiple", KindMulti);
    B_Posturo = button("B_Posturo", "Posturologique", KindPosturo);
    cbPos = new QCheckBox("Avec positionneur");
    cbPos->setObjectName("cbPos");
    connect(cbPos, &QCheckBox::clicked, this, &TfmType::cbPosClick);
    btnCancel = new QPushButton("&Annuler");
    btnCancel->setObjectName("btnCancel");
    connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);
    for (QWidget* w : {static_cast<QWidget*>(B_Stat), pScan, static_cast<QWidget*>(B_Dyn),
                       static_cast<QWidget*>(B_DynMulti), static_cast<QWidget*>(B_Posturo),
                       static_cast<QWidget*>(cbPos), static_cast<QWidget*>(btnCancel)})
        layout->addWidget(w);
    tmConnect = new QTimer(this);
    tmConnect->setObjectName("tmConnect");
    tmConnect->setSingleShot(true);
    tmConnect->setInterval(kConnectDelayMs);
    connect(tmConnect, &QTimer::timeout, this, &TfmType::tmConnectTimer);
    // Must come last: it ticks, hides or renames controls created above.
    FormCreate();
}

void TfmType::FormCreate()
{
    Positioner = 0;
    ScanAfter = 0;
    const IniFile ini(LibrarySettingsPath());
    if (ini.exists()) {
        if (WalkwayVariant())
            cbPos->hide();
        else {
            Positioner = ini.readInteger("Config", "Positioneur", 0);
            // setChecked does not emit clicked, so cbPosClick does not run and the library is not
            // called while the dialog is being built.
            cbPos->setChecked(Positioner != 0);
        }
    }
    if (TwainSourceOk)
        cbScan->setChecked(ini.readBool("Config", "Scan", false));
    else
        pScan->hide();
    if (EditionState == kVariantPosturo) {
        B_Posturo->setText("Couplage");
        // In this variant the same button chooses the coupled measurement, the one kind that
        // FormCloseQuery checks.
        B_Posturo->setProperty("Tag", int(KindCoupled));
    }
    ApplyFormStyle(this);
}

void TfmType::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // The state that done restores on a cancel, taken afresh at each show because the dialog keeps
    // its members between uses.
    shown_ = {Kind, Positioner, cbScan->isChecked()};
    PlateLoaded = 0;
    if (WifiInterface)
        tmConnect->start();
}

void TfmType::tmConnectTimer()
{
    tmConnect->stop();
    auto display = std::make_unique<TfmDisplay>();
    display->Show(Msg(65071) + WifiServerName, false);
    // Lets the waiting message paint before the plate test starts.
    QCoreApplication::processEvents();
    if (Library().TestPresencePlate() < 0) {
        ui::messageBox(Msg(65040), QCoreApplication::applicationName(), ui::Buttons::Ok, ui::Icon::Warning);
        reject();
    }
}

void TfmType::B_StatClick(QPushButton* sender)
{
    Kind = std::int16_t(sender->property("Tag").toInt());
    accept();
}

void TfmType::pScanClick()
{
    Kind = KindStatic;
    ScanAfter = cbScan->isChecked() ? 1 : 0;
    accept();
}

void TfmType::cbPosClick()
{
    // Unticked gives 0; ticked gives 2 in the kVariantPosturo edition and 1 in the others.
    Positioner = !cbPos->isChecked() ? 0 : EditionState == kVariantPosturo ? 2 : 1;
    Library().SetPositioneur(Positioner);
}

bool TfmType::FormCloseQuery()
{
    // Only the coupled measurement depends on the plate's load. A loaded plate is recorded in
    // PlateLoaded and still accepted when AcqPossible is set; otherwise the user is warned and the
    // dialog stays open.
    if (Kind != KindCoupled)
        return true;
    PlateLoaded = 0;
    if (Library().TestPFVide() != kLoaded)
        return true;
    PlateLoaded = 1;
    if (AppSettings().flag("AcqPossible"))
        return true;
    ui::messageBox(Msg(64919), QCoreApplication::applicationName(), ui::Buttons::Ok, ui::Icon::Warning);
    return false;
}

void TfmType::FormClose()
{
    // A coupled measurement in the kVariantPosturo edition sends 2 whatever the tick box says,
    // while the file keeps the user's own choice: with Positioner 0, the library gets 2 and the
    // file 0.
    Library().SetPositioneur(EditionState == kVariantPosturo && Kind == KindCoupled ? 2 : Positioner);
    IniFile ini(LibrarySettingsPath());
    if (ini.exists()) {
        ini.deferSaves();
        ini.writeInteger("Config", "Positioneur", Positioner);
        ini.writeBool("Config", "Scan", cbScan->isChecked());
        ini.flush();
    }
}

void TfmType::done(int result)
{
    // A refusal returns before anything is saved or the dialog is closed, so the user can choose
    // another kind.
    if (!FormCloseQuery())
        return;
    if (result != Accepted) {
        // Annuler leaves the choices as they were before the dialog; the positioner follows.
        Kind = shown_.kind;
        // Restored before FormClose, which reads these values both for the library and for the
        // file.
        Positioner = shown_.positioner;
        cbPos->setChecked(Positioner != 0);
        cbScan->setChecked(shown_.scan);
    }
    // A choice made within the 300 ms delay must not be followed by a plate test on a closed
    // dialog.
    tmConnect->stop();
    FormClose();
    QDialog::done(result);
}

} // namespace norv::app
