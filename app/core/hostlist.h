#pragma once
// A list that the library fills for the program: its blocks are released with the list.
#include "norvbox.h"

#include <cstdlib>

namespace norv::app {

class HostList {
public:
    HostList() = default;
    ~HostList()
    {
        for (int i = 0; i < list.count; ++i)
            std::free(list.items[i]);
        std::free(list.items);
    }
    HostList(const HostList&) = delete;
    HostList& operator=(const HostList&) = delete;

    NBList list{};
};

} // namespace norv::app
