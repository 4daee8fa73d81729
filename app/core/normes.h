#pragma once
// The norms lookup: which reference norm applies to a loaded posturology measurement, and whether a
// computed parameter lies within it. One object for the process, created with the program's
// globals; it works on the norms table and moves its cursor.
#include <QString>
#include <cstdint>
#include <functional>

namespace norv::db {
class Table;
}

namespace norv::app {

class TMesures;

class TNormes {
public:
    TNormes() = default;

    // Norm key of a slot (1 to 4), 0 when no norm applies.
    std::int32_t NormeId(int slot) const;
    // Whether `value` of parameter `parameter` (0 to 9) is within the slot's norm; true without one.
    bool InNorm(int slot, int parameter, float value) const;
    // "(min > mean < max)" of the slot's norm for a parameter, or empty.
    QString NormText(int slot, int parameter) const;

    // The parameter's field prefix in the norms table, empty outside 0 to 9.
    static QString ParameterField(int parameter);

    // What the lookup reads: the loaded measurements, the norms table and the analysis base chosen
    // in the coupling view (its item 3 is the polygon's centre, the only base of the 85 norms).
    const TMesures* Model = nullptr;
    db::Table* Table = nullptr;
    std::function<int()> BaseAna;

private:
    bool locateKey(std::int32_t key) const;
};

} // namespace norv::app
