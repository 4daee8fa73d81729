/*
 * Computes the places of the home page's panels from sizes alone, without touching a widget. The
 * panel width `a` and the margin `c` come first, then one of three arrangements is chosen by which
 * side panels show.
 */
#include "app/pages/accueil/accueillayout.h"

#include <algorithm>

namespace norv::app {

TAccueilLayout AccueilLayout(const TAccueilLayoutIn& in)
{
    const int W = in.page.width(), H = in.page.height();
    const int Bw = in.buttons.width(), Bh = in.buttons.height();
    // Integer divisions truncate toward zero, as the rules were written for.
    const int a = std::min((W - Bw - 64) / 2, Bw * 3 / 2);
    // For W 1920 and Bw 416, `a` is min(720, 624) = 624 and `c` is (1920 - 416 - 1248) / 4 = 64.
    const int c = (W - Bw - 2 * a) / 4;
    const int e = (H - Bh) / 2;
    TAccueilLayout out;
    out.recap = QRect((W - 2 * a - Bw - 2 * c) / 2, e, a, Bh);
    out.web = QRect(W - a - c, e, a, Bh);
    // Multiplied first: 332 / 1080 alone would truncate to 0.
    out.imgWidth = in.imgHeight * 332 / 1080;
    out.sidesVisible = !(in.webVisible && in.recapVisible);
    out.buttons = QRect(0, e, Bw, Bh);
    out.side0 = QRect(0, e, in.sideWidth, Bh);
    out.side1 = QRect(0, e, in.sideWidth, Bh);
    const auto rightOf = [](const QRect& r) { return r.x() + r.width(); };
    if (!in.webVisible && in.recapVisible) {
        out.side0.moveLeft(rightOf(out.recap) + c);
        out.buttons.moveLeft(rightOf(out.side0) + in.gap);
        out.side1.moveLeft(rightOf(out.buttons) + in.gap);
    } else if (in.webVisible == in.recapVisible) {
        out.buttons.moveLeft(rightOf(out.recap) + c);
        out.side0.moveLeft(out.buttons.x() - in.gap - in.sideWidth);
        out.side1.moveLeft(rightOf(out.buttons) + in.gap);
    } else {
        // Makes room for the picture. With the widths above and a picture of 332, the news moves
        // from 1232 to 900.
        if (W > 1600)
            out.web.moveLeft(W - out.web.width() - out.imgWidth - c);
        out.side1.moveLeft(out.web.x() - c - in.sideWidth);
        out.buttons.moveLeft(out.side1.x() - in.gap - Bw);
        out.side0.moveLeft(out.buttons.x() - in.gap - in.sideWidth);
    }
    out.webView = QSize(out.web.width() - 32, out.web.height() - in.webViewPos.y() - 16);
    return out;
}

} // namespace norv::app
