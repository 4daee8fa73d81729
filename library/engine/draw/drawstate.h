#pragma once
// The process-wide drawing state beside the registered handle (`lib::gDrawWnd`): the drawing
// rectangle, the output selectors and the drawings' own switches, with scopes that put a setting
// back on every exit of a call.
#include <QString>
#include <cstdint>
#include <utility>

namespace norv::engine {

struct TDrawRect {
    std::int32_t Left = 0;
    std::int32_t Top = 0;
    std::int32_t Right = 0;
    std::int32_t Bottom = 0;
    // In 64 bits: the host may place the corners anywhere in the 32-bit range.
    std::int64_t Width() const { return std::int64_t(Right) - Left; }
    std::int64_t Height() const { return std::int64_t(Bottom) - Top; }
    bool operator==(const TDrawRect&) const = default;
};

extern TDrawRect gDrawRect;
// Output selectors, all off at load.
extern std::uint8_t gDrawDirect;      // paint straight into the registered context, at its origin
extern std::uint8_t gDrawIsDC;        // the registered handle is a device context
extern std::uint8_t gDrawToFile;      // the finished picture goes to gDrawFileName
extern std::uint8_t gDrawToClipboard; // the finished picture goes to the clipboard
extern std::uint8_t gDrawStretch;     // the written file is rescaled to the plate's true width
extern std::uint8_t gStepStream;      // the pressure view reads the step images
extern QString gDrawFileName;
// Fill of the iso zones; on at load.
extern std::uint8_t gIsoFill;

// Sets a value for the time of a scope and puts the previous one back when the scope ends.
template <typename T>
class ScopedValue {
public:
    explicit ScopedValue(T& target) : target_(target), saved_(target) {}
    ScopedValue(T& target, T value) : target_(target), saved_(target) { target_ = std::move(value); }
    ~ScopedValue() { target_ = saved_; }
    ScopedValue(const ScopedValue&) = delete;
    ScopedValue& operator=(const ScopedValue&) = delete;

private:
    T& target_;
    T saved_;
};

// Every display switch, the quality and the drawings' own switches as they were when the scope
// began, put back when it ends. Scopes nest.
class DrawSwitchesScope {
public:
    DrawSwitchesScope();
    ~DrawSwitchesScope();
    DrawSwitchesScope(const DrawSwitchesScope&) = delete;
    DrawSwitchesScope& operator=(const DrawSwitchesScope&) = delete;

private:
    static constexpr int kBytes = 31 + 3;
    std::uint8_t saved_[kBytes] = {};
};

} // namespace norv::engine
