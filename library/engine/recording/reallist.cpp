/*
 * Appends values and reads them back by checked index; a negative index throws just like one past
 * the end.
 */
#include "reallist.h"

#include <stdexcept>

namespace norv::engine {

int TRealList::Add(double value)
{
    values_.push_back(value);
    return int(values_.size()) - 1;
}

double TRealList::Get(int index) const
{
    if (index < 0 || index >= int(values_.size()))
        throw std::out_of_range("RealList : Index out of bounds");
    return values_[std::size_t(index)];
}

} // namespace norv::engine
