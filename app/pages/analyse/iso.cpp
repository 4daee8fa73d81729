/*
 * Lets the user edit three iso levels and carries them to the measurements and the settings.
 * Typing, the arrows and the reset button all end in a text change, which editChanged() checks
 * through ApplyIsoEdit() before apply() copies the levels to IsoPc1 to IsoPc3 and the four slots
 * and repaints. Showing the window reloads the levels from the current slot, with loaded_ false so
 * that filling the edits does not count as typing. Closing it writes the levels to the library's
 * settings file if modified_ is set.
 */
#include "app/pages/analyse/iso.h"

#include "app/core/define.h"
#include "app/core/settings.h"
#include "app/dialogs/surface3d.h"
#include "app/core/mesures.h"
#include "app/core/theme.h"
#include "platform/ini/inifile.h"

#include <algorithm>

#include <QApplication>
#include <QCloseEvent>
#include <QFileInfo>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QToolButton>

namespace norv::app {

std::array<QColor, 3> IsoColours(bool print)
{
    std::array<QColor, 3> c;
    // The setting names end in 24 to 26: Shape24 to Shape26 on screen, and Si24, si25 and si26 in
    // print, the first with a capital.
    for (int i = 0; i < 3; ++i)
        c[size_t(i)] = FromWindowsColour(
            AppSettings().colour(print ? (i == 0 ? QString("Si24") : QString("si%1").arg(24 + i)) : QString("Shape%1").arg(24 + i)));
    return c;
}

QPoint IsoPlace(const QRect& owner, const QRect& screen, const QSize& frame, Qt::Edge edge)
{
    // Low in the window, clear of its menus, tabs and tool panels.
    QPoint p(edge == Qt::RightEdge ? owner.right() + 1 - frame.width() : owner.left(),
             owner.bottom() + 1 - frame.height());
    // QRect::right() is the last pixel inside, hence the + 1: on a screen from 0 to 1919 a frame
    // 200 wide starts at 1720 at most. std::max keeps the upper limit from falling below the
    // lower, which std::clamp requires; a frame wider than the screen starts at its left edge.
    p.setX(std::clamp(p.x(), screen.left(), std::max(screen.left(), screen.right() + 1 - frame.width())));
    p.setY(std::clamp(p.y(), screen.top(), std::max(screen.top(), screen.bottom() + 1 - frame.height())));
    return p;
}

TF_Iso::TF_Iso(QWidget* parent)
    : QWidget(parent, Qt::Tool | Qt::WindowStaysOnTopHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                          Qt::WindowCloseButtonHint)
{
    setObjectName("F_Iso");
    setWindowTitle("Isopressions");
    auto* grid = new QGridLayout(this);
    const std::array<QColor, 3> chips = IsoColours(false);
    for (int i = 0; i < 3; ++i) {
        auto* chip = new QLabel(this);
        chip->setObjectName(QString("Shape%1").arg(i + 1));
        chip->setFixedSize(16, 16);
        chip->setStyleSheet(QString("background:%1").arg(chips[size_t(i)].name()));
        QLineEdit* edit = eIso[size_t(i)] = new QLineEdit(this);
        edit->setObjectName(QString("eIso%1").arg(i + 1));
        edit->setMaximumWidth(48);
        auto* up = new QToolButton(this);
        up->setArrowType(Qt::UpArrow);
        auto* down = new QToolButton(this);
        down->setArrowType(Qt::DownArrow);
        grid->addWidget(chip, i, 0);
        grid->addWidget(edit, i, 1);
        grid->addWidget(up, i, 2);
        grid->addWidget(down, i, 3);
        // Connected before the edits are filled; loaded_ is still false then, so editChanged()
        // ignores the first texts.
        connect(edit, &QLineEdit::textChanged, this, [this, i] { editChanged(i); });
        const auto stepBy = [this, i](int delta) {
            // Steps from the level kept, not from the text, so the arrows also work while the edit
            // holds something that is not a number.
            const int v = levels_.level[size_t(i)] + delta;
            if (v >= 0 && v <= 100)
                eIso[size_t(i)]->setText(QString::number(v));
        };
        connect(up, &QToolButton::clicked, this, [stepBy] { stepBy(1); });
        connect(down, &QToolButton::clicked, this, [stepBy] { stepBy(-1); });
    }
    btnDefault = new QPushButton("Ré&initialiser", this);
    btnDefault->setObjectName("btnDefault");
    grid->addWidget(btnDefault, 3, 0, 1, 4);
    connect(btnDefault, &QPushButton::clicked, this, &TF_Iso::btnDefaultClick);

    levels_.level = {IsoPc1, IsoPc2, IsoPc3};
    showLevels();
    loaded_ = true;
    ApplyFormStyle(this);
}

void TF_Iso::Attach(TMesures* mesures)
{
    mesures_ = mesures;
    // Only the current slot gets the levels here; apply() is what reaches all four. With null,
    // later edits still update IsoPc1 to IsoPc3 but touch no slot.
    if (mesures_)
        mesures_->SetIsoLevels(mesures_->CurSlot, IsoPc1, IsoPc2, IsoPc3);
}

void TF_Iso::showLevels()
{
    for (size_t i = 0; i < 3; ++i) {
        levels_.text[i] = QString::number(levels_.level[i]);
        eIso[i]->setText(levels_.text[i]);
    }
}

void TF_Iso::showEvent(QShowEvent* event)
{
    // Without this, filling the edits would run apply() with levels half loaded and spread them to
    // every slot.
    loaded_ = false;
    if (mesures_) {
        const auto s = size_t(mesures_->CurSlot);
        levels_.level = {mesures_->Slots[s].IsoLevel1, mesures_->Slots[s].IsoLevel2, mesures_->Slots[s].IsoLevel3};
    }
    showLevels();
    modified_ = false;
    loaded_ = true;
    place();
    QWidget::showEvent(event);
}

void TF_Iso::place()
{
    // A modal window showing iso views (the medio-lateral one) is the one served while it is open.
    // Its pictures are at its left: there the iso window goes to the right, over the graphs' end.
    QWidget* owner = QApplication::activeModalWidget();
    const bool modal = owner && owner != this;
    if (!modal)
        owner = Home;
    QScreen* screen = owner ? owner->screen() : this->screen();
    if (!screen)
        return;
    const QRect ownerRect = owner ? owner->frameGeometry() : screen->availableGeometry();
    const QSize frame = frameGeometry().size().expandedTo(sizeHint());
    move(IsoPlace(ownerRect, screen->availableGeometry(), frame, modal ? Qt::RightEdge : Qt::LeftEdge));
}

void TF_Iso::editChanged(int edit)
{
    if (!loaded_)
        return;
    QLineEdit* e = eIso[size_t(edit)];
    // An empty or unreadable text stays as typed, and the last valid levels remain in force.
    if (!ApplyIsoEdit(levels_, edit, e->text()))
        return;
    // Typing 80 into the second edit while the first level is 75 keeps 75, so the text is
    // replaced.
    if (e->text() != levels_.text[size_t(edit)]) {
        // The edit shows the level kept; its own change runs the same rule and finds nothing to do.
        const QSignalBlocker block(e);
        e->setText(levels_.text[size_t(edit)]);
    }
    apply();
}

void TF_Iso::apply()
{
    IsoPc1 = levels_.level[0];
    IsoPc2 = levels_.level[1];
    IsoPc3 = levels_.level[2];
    if (mesures_) {
        for (int slot = 1; slot <= 4; ++slot)
            mesures_->SetIsoLevels(slot, IsoPc1, IsoPc2, IsoPc3);
        // The medio-lateral window, modal while open, draws the levels in its own pictures.
        if (QWidget* modal = QApplication::activeModalWidget(); modal && modal != this)
            modal->update();
        else
            mesures_->Redraw(mesures_->CurView);
    }
    modified_ = true;
}

void TF_Iso::btnDefaultClick()
{
    // Goes through the edits, so each value is checked and passed on as if typed.
    for (int i = 0; i < 3; ++i)
        eIso[size_t(i)]->setText(i == 0 ? "75" : i == 1 ? "50" : "0");
    // Set here too, because an edit that already shows its value emits no textChanged and so does
    // not reach apply().
    modified_ = true;
}

void TF_Iso::store()
{
    const QString path = LibrarySettingsPath();
    // A settings file that does not exist is not created.
    if (!modified_ || !QFileInfo::exists(path))
        return;
    IniFile ini(path);
    ini.deferSaves();
    for (int i = 0; i < 3; ++i)
        ini.writeString("IsoPression", QString("PC%1").arg(i + 1), eIso[size_t(i)]->text());
    ini.flush();
}

void TF_Iso::closeEvent(QCloseEvent* event)
{
    QWidget::closeEvent(event);
    // Runs while modified_ is still set and before the file is written. Clearing the flag last
    // keeps a second close from writing again.
    if (OnClosed)
        OnClosed();
    store();
    modified_ = false;
}

} // namespace norv::app
