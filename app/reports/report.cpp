/*
 * Keeps a report's items in the order they were added, with a hash from name to position, and
 * climbs from an item to its section to find whether it shows and where it lies. Sections may
 * nest, so their chain must not loop. Positions stay right because items are only appended;
 * renaming one through the returned reference would leave the hash behind.
 */
#include "app/reports/report.h"

#include <algorithm>
#include <stdexcept>

namespace norv::app {

int Report::pageCount() const
{
    int pages = 1;
    for (const ReportItem& i : items_) {
        // A hidden sub-section makes no page of its own.
        if ((i.kind == ReportItem::Kind::Section || !i.section.isEmpty()) && !shown(i))
            continue;
        pages = std::max(pages, i.page + 1);
    }
    return pages;
}

ReportItem& Report::add(ReportItem item)
{
    if (find(item.name))
        throw std::logic_error("report item named twice: " + item.name.toStdString());
    index_.insert(item.name, items_.size());
    items_.push_back(std::move(item));
    return items_.back();
}

const ReportItem* Report::find(const QString& name) const
{
    const auto it = index_.constFind(name);
    return it == index_.cend() ? nullptr : &items_[*it];
}

const ReportItem& Report::item(const QString& name) const
{
    if (const ReportItem* i = find(name))
        return *i;
    throw std::logic_error("report " + name_.toStdString() + " has no item " + name.toStdString());
}

ReportItem& Report::item(const QString& name) { return const_cast<ReportItem&>(std::as_const(*this).item(name)); }

bool Report::shown(const ReportItem& i) const
{
    if (!i.visible)
        return false;
    const ReportItem* section = i.section.isEmpty() ? nullptr : find(i.section);
    return !section || shown(*section);
}

QRectF Report::placed(const ReportItem& i) const
{
    const ReportItem* section = i.section.isEmpty() ? nullptr : find(i.section);
    // An item at (10, 20) in a section placed at (100, 200) lies at (110, 220).
    return section ? i.rect.translated(placed(*section).topLeft()) : i.rect;
}

} // namespace norv::app
