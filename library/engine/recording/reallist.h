#pragma once
// A growing list of reals (coordinates of posturology series, envelope points).
#include <vector>

namespace norv::engine {

class TRealList {
public:
    // Stores a copy; its index.
    int Add(double value);
    // Throws std::out_of_range "RealList : Index out of bounds" past the last value.
    double Get(int index) const;
    int Count() const { return int(values_.size()); }
    void Clear() { values_.clear(); }

private:
    std::vector<double> values_;
};

} // namespace norv::engine
