/*
 * Grows a list owned by the host and appends a separate copy of each item, so the caller's data
 * may go away afterwards. The C allocator is used throughout because the host releases the memory
 * with free.
 */
#include "hostlist.h"

#include "library/engine/recording/results.h"

#include <climits>
#include <cstdlib>
#include <cstring>

namespace norv::engine {

bool AppendToHostList(NBList* list, const void* data, std::size_t size)
{
    if (!list || list->count < 0 || list->capacity < list->count || (list->capacity > 0 && !list->items))
        return false;
    if (list->count == list->capacity) {
        // Doubling must stay within int; capacities run 16, 32, 64.
        if (list->capacity > INT_MAX / 2)
            return false;
        const int capacity = list->capacity ? list->capacity * 2 : 16;
        // The result is held apart because a failed realloc leaves the old array valid and still
        // owned by the list.
        void* grown = std::realloc(list->items, std::size_t(capacity) * sizeof(void*));
        if (!grown)
            return false;
        list->items = static_cast<void**>(grown);
        list->capacity = capacity;
    }
    void* block = std::calloc(1, size);
    if (!block)
        return false;
    std::memcpy(block, data, size);
    list->items[list->count++] = block;
    return true;
}

bool AppendToHostList(NBList* list, const ResultRecord& item)
{
    // The host reads the copied bytes as NBResultItem, so the sizes must agree.
    static_assert(sizeof(ResultRecord) == sizeof(NBResultItem));
    return AppendToHostList(list, &item, sizeof item);
}

} // namespace norv::engine
