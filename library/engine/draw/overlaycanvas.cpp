/*
 * Draws lines, text, shapes and icons on an image through one painter clipped to the given size,
 * and can keep a journal of what was asked. Each drawing call is journalled before its visibility
 * test, so the journal also holds what falls outside the picture. Lines run from a current
 * position that each one moves on, and a line already drawn is skipped until ForgetLines is
 * called. Changing the pen or drawing anything else calls it first, because the same line could
 * then look different or have been painted over.
 */
#include "overlaycanvas.h"

#include <QFontMetrics>
#include <algorithm>
#include <cmath>

namespace norv::engine {

namespace {

// The letter M of the maximum icon, 9 pixels wide and 10 high.
constexpr const char* kMaxLetter[10] = {
    "X.......X", "XX.....XX", "X.X...X.X", "X..X.X..X", "X...X...X",
    "X.......X", "X.......X", "X.......X", "X.......X", "X.......X",
};

} // namespace

OverlayCanvas::OverlayCanvas(QImage& target, int w, int h, std::vector<OverlayOp>* journal)
    : painter_(&target), w_(std::max(w, 0)), h_(std::max(h, 0)), journal_(journal), font_(QStringLiteral("Arial"))
{
    font_.setPixelSize(13);
    font_.setWeight(QFont::Normal);
    painter_.setClipRect(0, 0, w_, h_);
    painter_.setFont(font_);
}

void OverlayCanvas::Record(OverlayOp op) const
{
    if (journal_)
        journal_->push_back(std::move(op));
}

// The pen is only stored here and handed to the painter when something is drawn with it. Icons,
// pixels and frames set their own painter pen and leave this one as it was.
void OverlayCanvas::SetPen(QRgb colour, int width, Qt::PenStyle style)
{
    pen_ = QPen(QColor(colour), width, style, Qt::FlatCap, Qt::MiterJoin);
    // A width-1 pen covers exactly the pixels of the line, like the cosmetic pens of a context.
    pen_.setCosmetic(width <= 1);
    ForgetLines();
}

void OverlayCanvas::SetBold(bool bold)
{
    font_.setWeight(bold ? QFont::Bold : QFont::Normal);
    painter_.setFont(font_);
}

// Cuts the line to the picture by narrowing the share t0..t1 of it that is visible; false means
// nothing is. With a width of 100, a line from x = -50 to 50 gets t0 = 0.5 and t1 = 1, and is
// drawn from 0 to 50.
bool OverlayCanvas::Clip(double& x1, double& y1, double& x2, double& y2) const
{
    if (w_ <= 0 || h_ <= 0)
        return false;
    const double xmax = w_ - 1, ymax = h_ - 1;
    double t0 = 0, t1 = 1;
    const double dx = x2 - x1, dy = y2 - y1;
    const double p[4] = {-dx, dx, -dy, dy};
    const double q[4] = {x1, xmax - x1, y1, ymax - y1};
    for (int i = 0; i < 4; ++i) {
        // A line parallel to a side never crosses it: it is either wholly outside or not limited
        // by it, and dividing by 0 is avoided.
        if (p[i] == 0) {
            if (q[i] < 0)
                return false;
            continue;
        }
        const double t = q[i] / p[i];
        if (p[i] < 0)
            t0 = std::max(t0, t);
        else
            t1 = std::min(t1, t);
        if (t0 > t1)
            return false;
    }
    // Both ends are computed from the original start, which the first assignment overwrites.
    const double sx = x1, sy = y1;
    x1 = sx + t0 * dx, y1 = sy + t0 * dy;
    x2 = sx + t1 * dx, y2 = sy + t1 * dy;
    return true;
}

void OverlayCanvas::PaintLine(int x, int y)
{
    if (journal_)
        Record({OverlayOp::Line, posX_, posY_, x, y, PenColour(), {}, false, pen_.width()});
    const QLine asked(posX_, posY_, x, y);
    recent_[1] = recent_[0];
    recent_[0] = {posX_, posY_, x, y, generation_};
    // The position moves before the early returns, so the next line starts in the right place even
    // when this one is repeated or out of sight.
    posX_ = x, posY_ = y;
    if (Repeated(asked))
        return;
    double x1 = asked.x1(), y1 = asked.y1(), x2 = x, y2 = y;
    if (!Clip(x1, y1, x2, y2))
        return;
    painter_.setPen(pen_);
    painter_.drawLine(QPointF(std::round(x1), std::round(y1)), QPointF(std::round(x2), std::round(y2)));
}

// Looks the line up among those drawn in this generation and adds it if new. False only means that
// it must be painted: coordinates beyond 16 bits, or eight slots taken by other lines, just cost a
// repeated drawing.
bool OverlayCanvas::Repeated(const QLine& line)
{
    constexpr std::size_t kSize = 4096, kProbes = 8;
    const auto fits = [](int v) { return v >= -32768 && v <= 32767; };
    if (!fits(line.x1()) || !fits(line.y1()) || !fits(line.x2()) || !fits(line.y2()))
        return false;
    // Going through 16 unsigned bits keeps a negative coordinate from spilling into its
    // neighbours: -1 becomes 65535. The ends keep their order, so the same line drawn backwards
    // counts as another.
    const auto half = [](int v) { return std::uint64_t(std::uint16_t(v)); };
    const std::uint64_t ends = half(line.x1()) | half(line.y1()) << 16 | half(line.x2()) << 32 | half(line.y2()) << 48;
    if (shown_.empty())
        shown_.resize(kSize);
    // The shift leaves the top 12 bits, 0 to 4095, which matches kSize; the two have to change
    // together.
    const std::size_t at = std::size_t((ends * 0x9E3779B97F4A7C15ull) >> 52);
    for (std::size_t k = 0; k < kProbes; ++k) {
        Shown& s = shown_[(at + k) % kSize];
        // A slot from an earlier generation counts as free, so the table never needs clearing.
        if (s.generation != generation_) {
            s = {ends, generation_};
            return false;
        }
        if (s.ends == ends)
            return true;
    }
    return false;
}

void OverlayCanvas::SetPixel(int x, int y, QRgb colour)
{
    ForgetLines();
    Record({OverlayOp::Pixel, x, y, x, y, colour, {}});
    if (x >= 0 && y >= 0 && x < w_ && y < h_) {
        painter_.setPen(QPen(QColor(colour), 1));
        painter_.drawPoint(x, y);
    }
}

QSize OverlayCanvas::TextSize(const QString& text) const
{
    const QFontMetrics m(font_);
    return {m.horizontalAdvance(text), m.height()};
}

void OverlayCanvas::Text(int x, int y, const QString& text)
{
    ForgetLines();
    Record({OverlayOp::Text, x, y, x, y, textColour_, text, rightAligned_});
    const QSize size = TextSize(text);
    // Right-aligned text ends at x: a text 60 wide at x = 200 starts at 140. In both cases y is
    // the top.
    const int left = rightAligned_ ? x - size.width() : x;
    if (left >= w_ || y >= h_ || left + size.width() < 0 || y + size.height() < 0)
        return;
    if (opaque_)
        painter_.fillRect(left, y, size.width(), size.height(), QColor(background_));
    painter_.setPen(QColor(textColour_));
    painter_.drawText(QRect(left, y, size.width(), size.height()), Qt::AlignLeft | Qt::AlignTop, text);
}

void OverlayCanvas::Rectangle(int x1, int y1, int x2, int y2)
{
    ForgetLines();
    Record({OverlayOp::Rect, x1, y1, x2, y2, PenColour(), {}});
    // The far corner is exclusive: 10 to 20 covers pixels 10 to 19. An oversized rectangle is cut
    // 2 pixels outside the picture, which keeps thin false edges out of view.
    const QRect r = QRect(QPoint(std::min(x1, x2), std::min(y1, y2)), QPoint(std::max(x1, x2) - 1, std::max(y1, y2) - 1))
                        .intersected(QRect(-2, -2, w_ + 4, h_ + 4));
    if (r.isEmpty())
        return;
    // The fill goes first without a pen. The outline is then drawn one pixel smaller, since the
    // painter's outline reaches one pixel past the rectangle's size.
    painter_.setPen(Qt::NoPen);
    painter_.setBrush(brush_);
    painter_.drawRect(r);
    painter_.setBrush(Qt::NoBrush);
    painter_.setPen(pen_);
    painter_.drawRect(r.adjusted(0, 0, -1, -1));
}

void OverlayCanvas::Ellipse(int x1, int y1, int x2, int y2)
{
    ForgetLines();
    Record({OverlayOp::Ellipse, x1, y1, x2, y2, PenColour(), {}});
    // Unlike a rectangle, an ellipse can't be cut to the picture without changing its curve, so
    // its size is limited instead: at most 800 pixels a side for a 100 x 100 picture.
    const QRect r(QPoint(std::min(x1, x2), std::min(y1, y2)), QPoint(std::max(x1, x2) - 1, std::max(y1, y2) - 1));
    // A shape far outside the picture is not drawn at all.
    if (!r.intersects(QRect(0, 0, w_, h_)) || r.width() > 4 * (w_ + h_) || r.height() > 4 * (w_ + h_))
        return;
    painter_.setPen(pen_);
    painter_.setBrush(brush_);
    painter_.drawEllipse(r);
    painter_.setBrush(Qt::NoBrush);
}

void OverlayCanvas::Frame(int x1, int y1, int x2, int y2, QRgb colour)
{
    ForgetLines();
    Record({OverlayOp::Rect, x1, y1, x2, y2, colour, {}});
    // The corners aren't put in order here, so a reversed or empty frame draws nothing. A frame
    // from 10 to 20 covers 10 to 18, one pixel less than Rectangle.
    if (x2 - x1 < 1 || y2 - y1 < 1)
        return;
    painter_.setPen(QPen(QColor(colour), 1));
    painter_.setBrush(Qt::NoBrush);
    painter_.drawRect(QRect(x1, y1, x2 - x1 - 1, y2 - y1 - 1).adjusted(0, 0, -1, -1));
}

void OverlayCanvas::Icon(OverlayIcon icon, int x, int y, QRgb colour)
{
    ForgetLines();
    Record({OverlayOp::Icon, x, y, x, y, colour, icon == OverlayIcon::CoP ? QStringLiteral("CoP") : QStringLiteral("Max")});
    // The centre-of-pressure icon spans 11 pixels, x to x + 10; the letter is smaller, so one test
    // serves both.
    if (x >= w_ || y >= h_ || x + 11 < 0 || y + 11 < 0)
        return;
    painter_.setPen(QPen(QColor(colour), 1));
    painter_.setBrush(Qt::NoBrush);
    if (icon == OverlayIcon::CoP) {
        painter_.drawEllipse(QRect(x, y, 10, 10));
        painter_.drawLine(x, y + 5, x + 10, y + 5);
        painter_.drawLine(x + 5, y, x + 5, y + 10);
        return;
    }
    for (int r = 0; r < 10; ++r)
        for (int c = 0; c < 9; ++c)
            if (kMaxLetter[r][c] == 'X')
                painter_.drawPoint(x + c, y + r);
}

// The request is journalled with its 32 x 32 area even when the icon is null and nothing is
// painted.
void OverlayCanvas::Picture(const QIcon& icon, int x, int y)
{
    ForgetLines();
    Record({OverlayOp::Icon, x, y, x + 32, y + 32, 0, QStringLiteral("Mark")});
    if (!icon.isNull() && x < w_ && y < h_ && x + 32 > 0 && y + 32 > 0)
        icon.paint(&painter_, QRect(x, y, 32, 32));
}

} // namespace norv::engine
