// The library's step-by-step and walk-by-walk acquisitions and their scratch steps.
#include "app/core/library.h"

#include "app/core/hostlist.h"
#include "norvbox.h"

#include <algorithm>
#include <cstring>

namespace norv::app {

namespace {

// Replaces `records` with one row of six floats per item, copying the item's bytes as they lie.
// The row layout is therefore that of NBResultItem, which must not outgrow the 24 bytes of a row.
void copyItems(const NBList& list, std::vector<std::array<float, 6>>& records)
{
    records.assign(std::size_t(std::max(list.count, 0)), {});
    for (int i = 0; i < list.count; ++i)
        std::memcpy(records[std::size_t(i)].data(), list.items[i], sizeof(NBResultItem));
}

} // namespace

int LibraryApi::CreateStepDyn(bool first, float weight, int& foot, std::vector<std::array<float, 6>>& records,
                              bool noDialog)
{
    HostList l;
    // Stays 0, neither left nor right, if the library reports no foot. `foot` and `records` are
    // overwritten even when the identifier is below 1.
    std::uint8_t found = 0;
    const int id = NBCreateStepDyn(first ? 1 : 0, weight, &found, &l.list, noDialog ? 1 : 0);
    foot = found;
    copyItems(l.list, records);
    return id;
}

int LibraryApi::ModifyStepDyn(int operation, int id1, int id2) { return NBModifyStepDyn(operation, id1, id2); }

int LibraryApi::DrawStepDyn(int mode, int step) { return NBDrawStepDyn(std::uint8_t(mode), step); }

int LibraryApi::CreateWalkLU(bool first, float weight, std::vector<std::array<float, 6>>& left,
                             std::vector<std::array<float, 6>>& right, bool noDialog)
{
    // The order of the two lists decides which foot lands in which vector. Both are replaced even
    // when no walk was recorded.
    HostList a, b;
    const int id = NBCreateWalkLU(first ? 1 : 0, weight, &a.list, &b.list, noDialog ? 1 : 0);
    copyItems(a.list, left);
    copyItems(b.list, right);
    return id;
}

int LibraryApi::DrawWalkLU(int walk, int option) { return NBDrawWalkLU(walk, 100, option, 0); }

} // namespace norv::app
