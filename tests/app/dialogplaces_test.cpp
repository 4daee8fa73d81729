// Dialogs keep their place within a session: centred on their window the first time, then where
// the user left them, also when the dialog is made again for its next use.
#include "app/widgets/dialogplaces.h"

#include <QDialog>
#include <QMessageBox>
#include <gtest/gtest.h>
#include <memory>

using norv::app::TDialogPlaces;

TEST(DialogPlaces, FirstCentredOnTheParentThenWhereTheUserLeftIt)
{
    TDialogPlaces::Install();
    QWidget window;
    window.setGeometry(40, 40, 600, 400);
    window.show();
    const auto make = [&](const char* name) {
        auto d = std::make_unique<QDialog>(&window);
        d->setObjectName(name);
        d->resize(200, 100);
        return d;
    };
    auto first = make("fmPlaceTest");
    first->show();
    const QPoint offset = first->frameGeometry().center() - window.frameGeometry().center();
    EXPECT_LE(offset.manhattanLength(), 4);
    EXPECT_TRUE(TDialogPlaces::Place("fmPlaceTest").isNull());

    first->move(310, 250);
    first->hide();
    EXPECT_EQ(TDialogPlaces::Place("fmPlaceTest"), QPoint(310, 250));
    first->show();
    EXPECT_EQ(first->pos(), QPoint(310, 250)) << "shown again";
    first->hide();
    first.reset();
    auto again = make("fmPlaceTest");
    again->show();
    EXPECT_EQ(again->pos(), QPoint(310, 250)) << "made again";

    // A title wider than the dialog: it opens wide enough, still centred.
    auto titled = make("fmTitledTest");
    titled->setWindowTitle("Type de mesure");
    titled->resize(120, 100);
    titled->show();
    EXPECT_GE(titled->width(), norv::app::TitleRoom(titled.get()));
    EXPECT_GT(titled->width(), 120);
    const QPoint titledOffset = titled->frameGeometry().center() - window.frameGeometry().center();
    EXPECT_LE(titledOffset.manhattanLength(), 4);

    // Another dialog has its own place; a message box is the toolkit's and keeps none.
    auto other = make("fmOtherTest");
    other->show();
    EXPECT_NE(other->pos(), QPoint(310, 250));
    QMessageBox box(&window);
    box.setObjectName("boxTest");
    box.show();
    box.hide();
    EXPECT_TRUE(TDialogPlaces::Place("boxTest").isNull());
}
