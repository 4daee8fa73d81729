/*
 * Builds a mark in one of two forms: with an icon, leaving Side 0, or with a side, leaving the
 * icon null.
 */
#include "mesures.h"

namespace norv::engine {

TMesureItem::TMesureItem(std::uint8_t kind, const QIcon& icon, const QString& text, const std::array<double, 6>& values)
    : Kind(kind), Values(values), Text(text), Icon(icon)
{
}

TMesureItem::TMesureItem(std::uint8_t kind, std::int32_t side, const QString& text, const std::array<double, 6>& values)
    : Kind(kind), Values(values), Text(text), Side(side)
{
}

} // namespace norv::engine
