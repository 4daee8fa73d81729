#pragma once
// Where the home page puts its panels for its size: the appointments on the left, the news on the
// right, the buttons between them with their two side columns, as plain arithmetic.
#include <QRect>
#include <QSize>

namespace norv::app {

struct TAccueilLayoutIn {
    QSize page;            // W x H
    QSize buttons;         // P_Boutons, Bw x Bh
    int sideWidth = 128;   // P_Boutons_0 and P_Boutons_1
    bool recapVisible = true;
    bool webVisible = true;
    int imgHeight = 0;     // the background picture's height
    QPoint webViewPos;     // the news view's place in its panel
    int gap = 16;          // between the buttons and their side columns
};

struct TAccueilLayout {
    QRect recap, web, buttons, side0, side1;
    bool sidesVisible = true;
    int imgWidth = 0;
    QSize webView;
};

TAccueilLayout AccueilLayout(const TAccueilLayoutIn& in);

} // namespace norv::app
