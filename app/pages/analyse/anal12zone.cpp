/*
 * Builds a maximised dialog whose title bar buttons do no work themselves: each passes its request
 * to a callback set by the owner, or closes the window. The callbacks are tested at the click, so
 * they can be assigned after construction or left unset. Showing the dialog announces the analysis
 * as entered and ending it announces it as left, with a flag that keeps the leaving notice from
 * being sent twice.
 */
#include "app/pages/analyse/anal12zone.h"

#include "app/core/define.h"

#include <QButtonGroup>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QHBoxLayout>
#include <QToolButton>
#include <QVBoxLayout>

namespace norv::app {

TfrmAnal12Zone::TfrmAnal12Zone(QWidget* parent) : QDialog(parent)
{
    setObjectName("frmAnal12Zone");
    setWindowTitle("Analyse 12 zones");
    resize(1200, 860);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    P_Titre = new QWidget(this);
    P_Titre->setObjectName("P_Titre");
    P_Titre->setFixedHeight(66);
    auto* row = new QHBoxLayout(P_Titre);
    // Makes one title bar button. The Tag property is the number its callback receives: 1 to 6 for
    // the view modes, 1 and 2 for the feet.
    const auto button = [&](const char* name, const QString& text, int tag, bool checkable = false) {
        auto* b = new QToolButton(P_Titre);
        b->setObjectName(name);
        b->setText(text);
        b->setToolTip(text);
        b->setProperty("Tag", tag);
        b->setCheckable(checkable);
        b->setMinimumWidth(66);
        row->addWidget(b);
        return b;
    };
    B_Print = button("B_Print", "Imprimer", 0);
    sbtNormal = button("sbtNormal", "Normal", 1);
    sbtIso = button("sbtIso", "Isopression", 2);
    sbtTrace = button("sbtTrace", "Centres de pression", 3);
    sbtPercent = button("sbtPercent", "Pourcentages", 4);
    B_Impulse = button("B_Impulse", "Durée x Pression", 5);
    B_Time = button("B_Time", "Durée de contact", 6);
    B_LeftFoot = button("B_LeftFoot", "Pied gauche", 1, true);
    B_RightFoot = button("B_RightFoot", "Pied droit", 2, true);
    // A button group is exclusive by default, so checking one foot releases the other.
    auto* feet = new QButtonGroup(this);
    feet->addButton(B_LeftFoot);
    feet->addButton(B_RightFoot);
    btExcel = button("btExcel", "Exporter les séries dans Excel", 0);
    btExcel->setVisible(ExcelAvailable);
    row->addStretch();
    sbQuit = button("sbQuit", "Quitter", 0);
    layout->addWidget(P_Titre);

    connect(B_Print, &QToolButton::clicked, this, [this] {
        if (Print)
            Print(B_Print);
    });
    for (QToolButton* b : {sbtNormal, sbtIso, sbtTrace, sbtPercent, B_Impulse, B_Time})
        connect(b, &QToolButton::clicked, this, [this, b] {
            if (ViewMode)
                ViewMode(b->property("Tag").toInt());
        });
    for (QToolButton* b : {B_LeftFoot, B_RightFoot})
        connect(b, &QToolButton::clicked, this, [this, b] {
            if (Foot)
                Foot(b->property("Tag").toInt());
        });
    connect(btExcel, &QToolButton::clicked, this, [this] {
        if (Export)
            Export();
    });
    // QDialog's close goes through reject to done, so this button also sends the leaving notice.
    connect(sbQuit, &QToolButton::clicked, this, &QDialog::close);
    ApplyFormStyle(this);
    setWindowState(windowState() | Qt::WindowMaximized);
}

void TfrmAnal12Zone::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // Read at each showing, as the measurement may have changed since the last one.
    const QString title = MesureTitle ? MesureTitle() : QString();
    setWindowTitle(QCoreApplication::applicationName() + " - " + title);
    active_ = true;
    if (Activate)
        Activate(true);
}

void TfrmAnal12Zone::done(int result)
{
    // Left whatever way the window ends (Quitter, Escape, the frame's close box).
    if (active_ && Activate)
        Activate(false);
    // Cleared so that a second call to done does not announce the leaving again.
    active_ = false;
    QDialog::done(result);
}

} // namespace norv::app
