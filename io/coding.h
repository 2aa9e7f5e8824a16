// Fixed-width little-endian encoding of the 32-bit codes.
//
// The intermediate code file and the numbered text file hold signed 32-bit
// two's-complement integers, 4 bytes each, least significant byte first,
// whatever the byte order of the machine. These two helpers are the only
// place that knows it.

#ifndef SEGM_IO_CODING_H
#define SEGM_IO_CODING_H

#include <cstdint>

// Writes v into dst[0..3], least significant byte first.
inline void EncodeFixed32(unsigned char *dst, int32_t v)
{
	uint32_t u = static_cast<uint32_t>(v);

	dst[0] = static_cast<unsigned char>(u);
	dst[1] = static_cast<unsigned char>(u >> 8);
	dst[2] = static_cast<unsigned char>(u >> 16);
	dst[3] = static_cast<unsigned char>(u >> 24);
}

// Returns the value stored in src[0..3] by EncodeFixed32.
inline int32_t DecodeFixed32(const unsigned char *src)
{
	uint32_t u = static_cast<uint32_t>(src[0]) |
	    static_cast<uint32_t>(src[1]) << 8 |
	    static_cast<uint32_t>(src[2]) << 16 |
	    static_cast<uint32_t>(src[3]) << 24;

	return static_cast<int32_t>(u);
}

#endif
