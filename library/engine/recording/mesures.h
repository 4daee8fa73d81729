#pragma once
// The marks of the measuring tool: one item per finished measure, in the order they were made.
#include <QIcon>
#include <QString>
#include <array>
#include <cstdint>
#include <vector>

namespace norv::engine {

class TMesureItem {
public:
    // `values` in the tool's order: x1, x2, x3 (columns), y1, y2, y3 (rows), in sensor units.
    // A mark of kind 5 carries an icon; the others carry the side of their text (0 or 2).
    TMesureItem(std::uint8_t kind, const QIcon& icon, const QString& text, const std::array<double, 6>& values);
    TMesureItem(std::uint8_t kind, std::int32_t side, const QString& text, const std::array<double, 6>& values);

    std::uint8_t Kind = 0;
    std::array<double, 6> Values{};
    QString Text;
    QIcon Icon;
    std::int32_t Side = 0;
};

class TMesures {
public:
    void Add(TMesureItem item) { items_.push_back(std::move(item)); }
    int Count() const { return int(items_.size()); }
    const TMesureItem& Item(int index) const { return items_.at(std::size_t(index)); }
    void Remove(int index)
    {
        if (index >= 0 && index < Count())
            items_.erase(items_.begin() + index);
    }
    void Clear() { items_.clear(); }

private:
    std::vector<TMesureItem> items_;
};

} // namespace norv::engine
