#pragma once
// Appending to a list that the host owns (NBList of norvbox.h): every item is a block of its own,
// allocated with malloc so that the host frees it with free.
#include "library/face/norvbox.h"

#include <cstddef>

namespace norv::engine {

struct ResultRecord;

// Copies `size` bytes into a new block and appends it; false when memory ran out or the list is
// null (the list is then unchanged).
bool AppendToHostList(NBList* list, const void* data, std::size_t size);
bool AppendToHostList(NBList* list, const ResultRecord& item);

} // namespace norv::engine
