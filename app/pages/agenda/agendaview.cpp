/*
 * Draws the grid in two ways: cell by cell on screen, through the model and the delegate, and in
 * one pass into a picture for the print. Both read the cells by reference and change nothing in
 * them, so the model needs Reset after the grid is laid out or filled again. The start of a cell's
 * text picks the drawing, and the attached object supplies the colour, label and slot count. The
 * delegate reads its own grid rather than the model's data, so both must be given the same grid.
 */
#include "app/pages/agenda/agendaview.h"

#include <QPainter>
#include <QPolygon>
#include <cmath>

namespace norv::app {

namespace {
// Skips the one-character code and reads the rest as a decimal number; when that does not parse,
// the colour falls back to white.
QColor colourOf(const QString& code)
{
    bool ok = false;
    const unsigned v = code.mid(1).toUInt(&ok);
    return BgrToColor(ok ? v : kAgendaWhite);
}

QFont sized(QFont f, int points)
{
    f.setPointSize(points);
    return f;
}
} // namespace

QVariant TAgendaModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid())
        return {};
    if (role == Qt::DisplayRole)
        return grid_.Cell(index.column(), index.row());
    // Column 0 holds times and has no hint. settings_ refers to the owner's pointer, so a null or
    // replaced pointer is seen at each request.
    if (role == Qt::ToolTipRole && settings_ && index.column() > 0)
        return grid_.Hint(index.column(), index.row(), *settings_);
    return {};
}

// The white fill comes first, as the tab and the black step line go on top of it. In a cell 90
// pixels wide starting at x = 0, the tab covers x 0 to 29 and the line runs under it, climbs at x
// = 30 and follows the top edge to the right.
void TAgendaDelegate::DrawPartialSlot(QPainter& p, const QRect& r, unsigned colour)
{
    p.fillRect(r, Qt::white);
    const int third = r.width() / 3;
    p.fillRect(QRect(r.left(), r.top(), third, 8), BgrToColor(colour));
    p.setPen(QPen(Qt::black, 2));
    p.drawPolyline(QPolygon({QPoint(r.left(), r.top() + 8), QPoint(r.left() + third, r.top() + 8),
                             QPoint(r.left() + third, r.top()), QPoint(r.right(), r.top())}));
}

void TAgendaDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    QPainter& p = *painter;
    // Every early return below has its own restore; an unbalanced save would carry this cell's
    // pen, brush and font into the next one.
    p.save();
    const int column = index.column(), row = index.row();
    const QString text = grid_.Cell(column, row);
    QRect r = option.rect;
    const int fixed = grid_.FixedRows();
    const bool header = row < fixed;
    if (column == 0) {
        p.fillRect(r, Qt::white);
        if (!header) {
            const QTime now = Clock();
            // The arrow goes on the row whose slot holds the current time. With a day starting at
            // 480, slots of 30 minutes and two header rows, 10:10 is 610 minutes and gives (610 -
            // 480) / 30 + 2 = row 6.
            if (grid_.MinutesToRow(ReadHhMm(now.toString("HH:mm"), 600)) == row) {
                const int h = r.height();
                const QPolygon arrow({QPoint(r.left() + 1, r.top() + h / 3), QPoint(r.left() + 16, r.top() + h / 2),
                                      QPoint(r.left() + 1, r.top() + 2 * h / 3)});
                p.setPen(Qt::red);
                p.setBrush(Qt::red);
                p.drawPolygon(arrow);
            }
            p.setPen(Qt::black);
            p.setFont(sized(option.font, 14));
            p.drawText(r, Qt::AlignCenter | Qt::TextSingleLine, text.left(2));
            p.setFont(sized(option.font, 10));
            // The minutes as an exponent right of the hours, closer in a narrow column.
            p.drawText(r.translated(std::min(43, r.width() / 4), -7), Qt::AlignCenter | Qt::TextSingleLine, text.mid(3, 2));
        }
        p.restore();
        return;
    }
    if (header) {
        // Painting here would overwrite the header on the left, which spans this column.
        if (text == "#") {
            p.restore();
            return;
        }
        QString caption = text;
        // The star is removed before the span prefix is looked for, so that test sees the bare
        // label. "*Lundi" becomes "Lundi" with a red triangle, "2_Lundi" becomes "Lundi" without
        // one.
        const bool today = caption.size() >= 2 && caption.startsWith('*');
        if (today)
            caption = caption.mid(1);
        if (caption.size() > 3 && caption[1] == '_')
            caption = caption.mid(2); // the view spans the cell over its columns
        p.fillRect(r, Qt::white);
        if (today) {
            const int mid = r.center().x();
            p.setPen(Qt::red);
            p.setBrush(Qt::red);
            p.drawPolygon(QPolygon({QPoint(mid - 11, r.bottom() - 11), QPoint(mid + 11, r.bottom() - 11),
                                    QPoint(mid, r.bottom() - 1)}));
        }
        p.setPen(Qt::black);
        p.setFont(sized(option.font, row == 0 ? 12 : 11));
        p.drawText(r, Qt::AlignCenter | Qt::TextSingleLine, caption);
        p.setPen(QColor(192, 192, 192));
        p.drawLine(r.bottomLeft(), r.bottomRight());
        p.restore();
        return;
    }
    p.setFont(sized(option.font, 12));
    const TCellObject* o = grid_.Object(column, row);
    // The codes are tested before the object, so a coded cell is painted by its code. Text with
    // neither a code nor an object paints nothing.
    if (text.isEmpty())
        p.fillRect(r, Qt::white);
    else if (text.startsWith('&'))
        p.fillRect(r.adjusted(0, 0, 0, 1), colourOf(text));
    else if (text.startsWith('%'))
        DrawPartialSlot(p, r, colourOf(text).isValid() ? ColorToBgr(colourOf(text)) : kAgendaWhite);
    else if (o) {
        // An earlier appointment ends inside this slot: its colour keeps the tab on the left
        // third, the new colour fills the strip beside it, and the new box starts 8 pixels lower
        // so that both stay visible.
        if (o->SlotState == 2) {
            DrawPartialSlot(p, r, o->PrevColour);
            p.fillRect(QRect(QPoint(r.left() + r.width() / 3, r.top()), QPoint(r.right(), r.top() + 8)),
                       BgrToColor(o->GetColor()));
            r.setTop(r.top() + 8);
        }
        // When the appointment goes on in the next row, or that row starts with a tab, the box
        // reaches one pixel lower so that the two rows join.
        const QString next = grid_.Cell(column, row + 1);
        const TCellObject* below = grid_.Object(column, row + 1);
        if (next.startsWith('%') || (below && below->SlotState == 2) || o->SlotCount > 1)
            r.adjust(0, 0, 0, 1);
        p.setPen(QPen(Qt::black, 1));
        p.setBrush(BgrToColor(o->GetColor()));
        p.drawRect(r.adjusted(0, 0, -1, -1));
        p.setFont(sized(option.font, 10));
        QString label = text.trimmed();
        if (o->Others > 0)
            label += QString(" (+%1)").arg(o->Others);
        p.drawText(r.adjusted(3, 0, -3, 0), Qt::AlignCenter | Qt::TextSingleLine,
                   p.fontMetrics().elidedText(label, Qt::ElideRight, r.width() - 6));
    }
    p.setPen(QColor(220, 220, 220));
    p.restore();
}

// Derives the row height and column widths from the picture size, inside a margin of 5 pixels,
// then draws the lines, the times and each column from top to bottom. A size below 1 is raised to
// 1, and a grid without rows or data columns gives a plain white picture.
QImage RenderGridPicture(const TAgendaGrid& g, const TAgendaSettings& s, int W, int H)
{
    QImage picture(std::max(W, 1), std::max(H, 1), QImage::Format_RGB32);
    picture.fill(Qt::white);
    const int rows = g.RowCount(), columns = g.ColumnCount();
    if (rows == 0 || columns < 2)
        return picture;
    QPainter p(&picture);
    QFont font = p.font();
    // The font takes 40% of the row height, kept between 7 and 28 pixels: a height of 730 with 24
    // rows gives rows of 30 and a font of 12.
    font.setPixelSize(std::clamp(int(std::lround((H - 10.0) / rows * 0.4)), 7, 28));
    p.setFont(font);
    const int rh = int(std::lround((H - 10.0) / rows));
    const int first = int(std::lround((W - 10.0) / columns));
    int tw = std::max(40, int(std::lround(0.6 * first)));
    const int cw = int(std::lround(double(W - 10 - tw) / (columns - 1)));
    // The time column absorbs the rounding so that the last column ends at the right margin. For a
    // width of 810 and 8 columns, tw starts at 60, cw is 740 / 7 rounded to 106, and tw becomes
    // 800 - 742 = 58.
    tw = W - 10 - (columns - 1) * cw;
    int v = (rh - p.fontMetrics().height()) / 2;
    if (v < 1)
        v = rh / 2;
    const int n = int(g.Users.size());
    const bool names = n >= 2 && g.View != kViewMonth;

    p.setPen(QColor(192, 192, 192));
    p.drawLine(5, 5, 5, H - 5);
    p.drawLine(5 + tw, 5, 5 + tw, H - 5);
    for (int t = 1; t <= columns - 1; ++t) {
        const int x = 5 + tw + t * cw;
        // A day takes n columns when names are shown, so a line inside a day starts below the day
        // header. With n = 2, the line at t = 1 is shortened and the one at t = 2 is full height.
        const bool sameDay = names && t % n != 0;
        p.drawLine(x, sameDay ? 5 + rh : 5, x, H - 5);
    }
    for (int u = 0; u <= rows; ++u)
        p.drawLine(5, 5 + u * rh, W - 5, 5 + u * rh);

    p.setPen(Qt::black);
    const QFontMetrics fm = p.fontMetrics();
    for (int u = 0; u < rows; ++u) {
        const QString t = g.Cell(0, u);
        if (!t.isEmpty())
            p.drawText(5 + (tw - fm.horizontalAdvance(t)) / 2, 5 + u * rh + v + 1 + fm.ascent(), t);
    }
    for (int t = 1; t < columns; ++t) {
        // Holds the phone and purpose still to be written for the appointment above, one for each
        // later slot: an appointment of three slots shows the phone on its second row and the
        // purpose on its third. A grey slot or the next appointment drops what is left.
        QStringList pending;
        const int left = 5 + tw + (t - 1) * cw;
        for (int u = 0; u < rows; ++u) {
            QString text = g.Cell(t, u);
            if (text.isEmpty())
                continue;
            if (u == 0) {
                if (text == "#")
                    continue;
                int span = 1;
                if (text.size() > 1 && text[1] == '_') {
                    // The digit before the underscore is the number of columns to centre over; a
                    // character that is not a digit counts as one column.
                    span = std::max(text.left(1).toInt(), 1);
                    text = text.mid(2);
                }
                p.drawText(left + (span * cw - fm.horizontalAdvance(text)) / 2, 5 + v + 1 + fm.ascent(), text);
                continue;
            }
            if (u == 1 && names) {
                p.drawText(QRect(QPoint(left + 5, 5 + rh + 1), QPoint(5 + tw + t * cw, 5 + 2 * rh)),
                           Qt::AlignCenter | Qt::TextSingleLine, text);
                continue;
            }
            const QRect cell(QPoint(left + 1, 5 + u * rh + 1), QPoint(5 + tw + t * cw, 5 + (u + 1) * rh));
            const TCellObject* o = g.Object(t, u);
            if (text.startsWith('&')) {
                p.fillRect(cell.adjusted(0, 0, 0, 1), colourOf(text));
                if (text.mid(1).toUInt() == kAgendaGrey)
                    pending.clear();
                else if (!pending.isEmpty()) {
                    p.drawText(cell.adjusted(0, v, 0, 0), Qt::AlignCenter | Qt::TextSingleLine, pending.takeFirst());
                }
            } else if (o) {
                pending.clear();
                p.fillRect(cell.adjusted(0, 0, 0, o->SlotCount > 1 ? 2 : 0), BgrToColor(o->GetColor()));
                // Purpose 4 shows its own name in place of a patient and queues no phone or
                // purpose.
                const QString label = o->Purpose == 4 ? s.PurposeName(4) : o->PatientText;
                p.drawText(cell.adjusted(3, 0, 0, 0), Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, label);
                if (o->Purpose != 4)
                    pending = QStringList{o->Phone.left(50), s.PurposeName(o->Purpose).left(50)};
            }
        }
    }
    return picture;
}

} // namespace norv::app
