#pragma once
// The numbered configuration codes (NBSetConfiguration, NBGetConfiguration): below 29 the display
// switches, above them settings that reach the loaded recording, its view, the plate and the forms.
#include <cstdint>

namespace norv::lib {

int SetConfiguration(std::int32_t code, std::int32_t value);
int GetConfiguration(std::int32_t code);
constexpr int kInterfaceVersion = 844;

} // namespace norv::lib
