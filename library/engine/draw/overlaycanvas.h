#pragma once
// What the overlays draw with: a painter on the view's picture that keeps a device context's
// state (pen, brush, font, text colour and alignment, background mode, current position) and
// clips every line to the drawing rectangle before it is painted, so that far-off points from
// the results never reach the painter. It can also keep a journal of what it drew.
#include <QFont>
#include <QIcon>
#include <QImage>
#include <QPainter>
#include <QString>
#include <cstdint>
#include <vector>

namespace norv::engine {

enum class OverlayIcon { CoP, Max };

// One drawn item: a line, a pixel, a text (at its anchor), an icon, a rectangle or an ellipse.
struct OverlayOp {
    enum Kind { Line, Pixel, Text, Icon, Rect, Ellipse } kind;
    int x1 = 0, y1 = 0, x2 = 0, y2 = 0;
    QRgb colour = 0; // pen colour; the text colour for texts
    QString text;    // texts; "CoP" or "Max" for icons
    bool rightAligned = false;
    int width = 1;   // pen width
};

class OverlayCanvas {
public:
    // Draws on `target` within (0, 0, w, h); `journal`, when given, receives every item.
    OverlayCanvas(QImage& target, int w, int h, std::vector<OverlayOp>* journal = nullptr);

    void SetPen(QRgb colour, int width = 1, Qt::PenStyle style = Qt::SolidLine);
    QRgb PenColour() const { return pen_.color().rgb(); }
    void SetBrush(QRgb colour) { brush_ = QBrush(QColor(colour)); }
    void SetHollowBrush() { brush_ = Qt::NoBrush; }
    QBrush Brush() const { return brush_; }
    void RestoreBrush(const QBrush& brush) { brush_ = brush; }
    void SetBold(bool bold);
    void SetTextColour(QRgb colour) { textColour_ = colour; }
    void SetRightAligned(bool right) { rightAligned_ = right; }
    void SetOpaque(bool opaque, QRgb background) { opaque_ = opaque, background_ = background; }

    void MoveTo(int x, int y) { posX_ = x, posY_ = y; }
    void LineTo(int x, int y)
    {
        // A trace of thousands of images mostly asks again for one of the last two lines (images
        // whose points fall on the same pixel, with their ticks): those go no further.
        if (!journal_)
            for (const Asked& a : recent_)
                if (a.generation == generation_ && a.x1 == posX_ && a.y1 == posY_ && a.x2 == x && a.y2 == y) {
                    posX_ = x, posY_ = y;
                    return;
                }
        PaintLine(x, y);
    }
    void Line(int x1, int y1, int x2, int y2)
    {
        MoveTo(x1, y1);
        LineTo(x2, y2);
    }
    void SetPixel(int x, int y, QRgb colour);
    // A text with its top at y and its left (or right, when right-aligned) edge at x.
    void Text(int x, int y, const QString& text);
    QSize TextSize(const QString& text) const;
    // Outlined with the pen, filled with the brush; right and bottom edges exclusive.
    void Rectangle(int x1, int y1, int x2, int y2);
    void Ellipse(int x1, int y1, int x2, int y2);
    // A 1-pixel frame in a colour, right and bottom edges exclusive.
    void Frame(int x1, int y1, int x2, int y2, QRgb colour);
    // The centre-of-pressure or maximum icon with its top-left corner at (x, y).
    void Icon(OverlayIcon icon, int x, int y, QRgb colour);
    // A mark's own icon, 32 x 32, with its top-left corner at (x, y).
    void Picture(const QIcon& icon, int x, int y);

private:
    void Record(OverlayOp op) const;
    void PaintLine(int x, int y);
    bool Clip(double& x1, double& y1, double& x2, double& y2) const;
    // After a new pen or anything painted but a line, every line is painted again.
    void ForgetLines() { ++generation_; }
    // Whether the line was asked for already since then; remembers it if not.
    bool Repeated(const QLine& line);

    QPainter painter_;
    int w_, h_;
    std::vector<OverlayOp>* journal_;
    QPen pen_;
    QBrush brush_;
    QFont font_;
    QRgb textColour_ = 0;
    QRgb background_ = 0;
    bool opaque_ = false;
    bool rightAligned_ = false;
    int posX_ = 0, posY_ = 0;
    // The lines asked for while neither the pen changed nor anything else was painted: an opaque
    // pen without antialiasing colours the same pixels whatever the order, so such a line is not
    // painted again. A trace of thousands of images repeats its few hundred segments over and
    // over (images whose points fall on the same pixels, with their ticks). A table of the lines'
    // ends by hash, entries of an older generation free; one that finds no room paints.
    struct Shown {
        std::uint64_t ends = 0;
        std::uint32_t generation = 0;
    };
    std::vector<Shown> shown_;
    struct Asked {
        int x1 = 0, y1 = 0, x2 = 0, y2 = 0;
        std::uint32_t generation = 0;
    };
    Asked recent_[2];
    std::uint32_t generation_ = 1;
};

} // namespace norv::engine
