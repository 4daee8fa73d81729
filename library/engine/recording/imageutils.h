#pragma once
// Scans, resampling and copies of pressure images: one unsigned byte per sensor, row-major.
// None of them allocates.
#include <cstdint>

namespace norv::engine {

// Bilinear 2x upsampling of a w x h image into the caller's zeroed 2w x 2h buffer; values at or
// below gNoiseThreshold become 0. The last row and column of the destination are not written.
void Resample2x(const std::uint8_t* src, std::uint8_t* dst, int w, int h);
// The instruction sets Resample2x has a kernel for; it takes the widest the processor has.
enum class TSimd { Avx512, Avx2, Sse2 };
// Resample2x with the given set's kernel; false, writing nothing, when the processor lacks it.
bool Resample2xWith(TSimd simd, const std::uint8_t* src, std::uint8_t* dst, int w, int h);
// Every byte below the threshold becomes 0.
void ZeroBelowThreshold(std::uint8_t* buffer, int count, std::uint8_t threshold);
// Whether at least n cells among indexes size - 1 down to 1 exceed the threshold; cell 0 is
// never read.
bool ImageHasLoad(const std::uint8_t* image, int size, std::uint8_t threshold, int n);
// The highest byte and the index of its first occurrence; 0 and 0 for an empty or zero array.
void MaxOfBytes(const std::uint8_t* bytes, int count, std::uint8_t* highest, int* index);
// out[c] := the highest value of column c.
void ColumnMaxima(const std::uint8_t* image, std::uint8_t* out, int width, int height);
// The source has w rows of h bytes, the destination h rows of w bytes.
// A: source row i becomes destination column w - 1 - i, top to bottom (a clockwise quarter turn).
void CopyTransposedA(const std::uint8_t* src, std::uint8_t* dst, int w, int h);
// B: source row i becomes destination column i, bottom to top (an anticlockwise quarter turn).
void CopyTransposedB(const std::uint8_t* src, std::uint8_t* dst, int w, int h);

} // namespace norv::engine
