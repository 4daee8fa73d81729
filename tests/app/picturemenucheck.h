#pragma once
// Checks a picture popup as the user meets it: opened by a right click on `widget`, its copy puts
// a drawn picture into the clipboard and its save writes one into `file`.
#include "appenv.h"

#include "app/widgets/picturemenu.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QImage>
#include <gtest/gtest.h>

namespace norv::test {

inline void ExpectPictureMenu(app::TPictureMenu& menu, QWidget* widget, const QString& file)
{
    ASSERT_EQ(widget->contextMenuPolicy(), Qt::CustomContextMenu);
    emit widget->customContextMenuRequested(widget->rect().center());
    EXPECT_TRUE(menu.Menu->isVisible());
    menu.Menu->hide();
    QApplication::clipboard()->clear();
    menu.Copy->trigger();
    EXPECT_TRUE(drawn(QApplication::clipboard()->image()));
    menu.AskSaveName = [file] { return file; };
    menu.Save->trigger();
    menu.AskSaveName = nullptr;
    const QImage saved(file);
    EXPECT_TRUE(drawn(saved)) << file.toStdString();
}

} // namespace norv::test
