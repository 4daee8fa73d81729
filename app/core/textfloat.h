#pragma once
// Numbers typed by users, whatever decimal separator they used.
#include <QString>
#include <stdexcept>

namespace norv::app {

class ConvertError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// 0 for a blank text; the value with the process's decimal separator; else the first character that
// is not a digit is taken as the separator. Throws ConvertError when that fails too.
float TextToFloat(const QString& text);

} // namespace norv::app
