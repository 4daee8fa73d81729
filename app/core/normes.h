#pragma once
// The norms lookup: which reference norm applies to a loaded posturology measurement. One object
// for the process, created with the program's globals.
namespace norv::app {

class TNormes {
public:
    TNormes() = default;
};

} // namespace norv::app
