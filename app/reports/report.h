#pragma once
// A report: its paper and its named items (texts, memos, images, shapes and the sub-sections that
// group them), built afresh for each print. Positions are report pixels (1/96 inch) from the top-left
// corner of the printable area; an item in a sub-section is placed from the sub-section's corner
// and hidden with it.
#include <QColor>
#include <QImage>
#include <QMarginsF>
#include <QPageLayout>
#include <QPageSize>
#include <QRectF>
#include <QString>
#include <QHash>
#include <deque>
#include <functional>

class QPainter;

namespace norv::app {

struct ReportPaper {
    QPageSize size{QPageSize::A4};
    QPageLayout::Orientation orientation = QPageLayout::Portrait;
    QMarginsF margins{6.35, 6.35, 6.35, 6.35}; // millimetres
    bool screenDevice = false;                  // goes to the platform's preview rather than a printer
};

struct ReportItem {
    enum class Kind { Text, Memo, Image, Shape, Section };
    Kind kind = Kind::Text;
    QString name;
    QRectF rect;
    QString section; // the sub-section holding the item, if any
    int page = 0;
    bool visible = true;
    // Texts and memos: a memo wraps its lines, a text keeps one line.
    QString text;
    double pointSize = 9;
    bool bold = false;
    QColor colour = Qt::black;
    Qt::Alignment align = Qt::AlignLeft | Qt::AlignVCenter;
    bool fixedPitch = false; // for texts laid out in columns of characters
    // Images: scaled into the rectangle keeping their shape; or drawn by `paint`, when set, in the
    // device's own pixels (the painter untransformed, the rectangle converted), for drawings that lay
    // themselves out for the device, such as a letter's text.
    QImage image;
    std::function<void(QPainter&, const QRectF&)> paint;
    // Shapes: a rectangle with an outline and a fill, transparent when not valid.
    QColor fill;
    QColor outline;
};

// An item of that kind, name and place, with the defaults above.
inline ReportItem NewItem(ReportItem::Kind kind, const QString& name, QRectF rect)
{
    ReportItem i;
    i.kind = kind;
    i.name = name;
    i.rect = rect;
    return i;
}

// A text item with its caption.
inline ReportItem NewText(const QString& name, QRectF rect, const QString& caption = {}, bool bold = false,
                          Qt::Alignment align = Qt::AlignLeft | Qt::AlignVCenter)
{
    ReportItem i = NewItem(ReportItem::Kind::Text, name, rect);
    i.text = caption;
    i.bold = bold;
    i.align = align;
    return i;
}

class Report {
public:
    Report(QString name, ReportPaper paper) : name_(std::move(name)), paper_(paper) {}

    const QString& name() const { return name_; }
    const ReportPaper& paper() const { return paper_; }
    int pageCount() const;

    // Adds an item; its name is unique in the report.
    ReportItem& add(ReportItem item);
    // The item of that name; a report asked for a name it lacks is a fault of its layout.
    ReportItem& item(const QString& name);
    const ReportItem& item(const QString& name) const;
    const ReportItem* find(const QString& name) const;
    const std::deque<ReportItem>& items() const { return items_; }

    void setText(const QString& name, const QString& text) { item(name).text = text; }
    void setImage(const QString& name, const QImage& image) { item(name).image = image; }
    void setVisible(const QString& name, bool visible) { item(name).visible = visible; }
    // Whether the item shows: it and its sub-section visible.
    bool shown(const ReportItem& item) const;
    // Where it lies on its page.
    QRectF placed(const ReportItem& item) const;

private:
    QString name_;
    ReportPaper paper_;
    std::deque<ReportItem> items_; // stable references for the fillers
    // Name to position: long lists have tens of thousands of items, each looked up as it is added
    // and again for its section as it is drawn.
    QHash<QString, std::size_t> index_;
};

} // namespace norv::app
