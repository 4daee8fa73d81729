#pragma once
// The French texts of the message catalogue, in identifier order.
#include <array>
#include <cstdint>

namespace norv::app {

struct CatalogueText {
    std::uint16_t id;
    const char* french;
};

const std::array<CatalogueText, 336>& catalogueTexts();

} // namespace norv::app
