// The library's walkway queries and drawings for the walkway view and the walk's conversion.
#include "app/core/library.h"

#include "app/core/hostlist.h"
#include "norvbox.h"

#include <algorithm>
#include <cstring>

namespace norv::app {

int LibraryApi::ResultLUItems(int recording, int selector, int step, std::vector<std::array<float, 6>>& records)
{
    HostList l;
    const int result = NBResultLU(recording, selector, step, &l.list);
    // Rows are made to match the list before the copy, so each item has a place to land and a
    // repeated call does not append.
    records.assign(std::size_t(std::max(l.list.count, 0)), {});
    for (int i = 0; i < l.list.count; ++i)
        std::memcpy(records[std::size_t(i)].data(), l.list.items[i], sizeof(NBResultItem));
    return result;
}

// Asks for code -4 and reads two integers, speed then cadence, each x 100: 125 stands for 1.25.
// Both outputs are written only on success, so a caller must set them beforehand or check the
// result.
int LibraryApi::SpeedCadenceLU(int recording, int& speed100, int& cadence100)
{
    HostList l;
    const int result = NBResultLU(recording, -4, 0, &l.list);
    if (result < 1)
        return result;
    // The loop below reads items 0 and 1, so a shorter list has to stop here.
    if (l.list.count < 2)
        return 0; // an answer without both values
    std::int32_t cells[2] = {};
    for (int i = 0; i < 2; ++i)
        std::memcpy(&cells[i], l.list.items[i], sizeof(std::int32_t));
    speed100 = cells[0];
    cadence100 = cells[1];
    return result;
}

int LibraryApi::DisplayLUPhases(int window, int left, int top, int right, int bottom, int recording)
{
    return NBDisplayLUPhases(window, left, top, right, bottom, recording, 0);
}

int LibraryApi::ConvertTenD(int recording, int stepA, int stepB) { return NBConvertTenD(recording, stepA, stepB); }

} // namespace norv::app
