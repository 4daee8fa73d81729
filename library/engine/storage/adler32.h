#pragma once
// The Adler-32 checksum of zlib streams (RFC 1950), 16 bytes at a time where the processor allows:
// zlib's own loop took a third of the time of inflating a recording.
#include <cstddef>
#include <cstdint>

namespace norv::engine {

// The checksum `adler` carried on over `size` more bytes; 1 starts a stream. zlib's adler32 gives
// the same value for the same bytes.
std::uint32_t Adler32(std::uint32_t adler, const std::uint8_t* data, std::size_t size);

} // namespace norv::engine
