// The hash of a marked text, shared by the reader, which hashes each word
// as it reads it, and the hash index, which is keyed by it.
//
// The hash mixes the mark, then the text eight bytes at a time, the last
// word masked to the bytes of the text, then the length with its
// terminator. A reader that sees the words of a text go by can compute it
// word by word (melange, then acheve); hache does it over a text in memory.
// Both give the same value for the same marked text.
//
// The hash is keyed by `graine`, a random value drawn at the start of each
// pass, so that no corpus made in advance can send many texts to one slot
// of the index and make every look-up walk them all.

#ifndef SEGM_CORE_HACHE_H
#define SEGM_CORE_HACHE_H

#include <cstddef>
#include <cstdint>
#include <cstring>

static_assert(__BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__,
    "words are masked to their first bytes as a little-endian machine loads them");

const uint64_t K1 = 0x9E3779B97F4A7C15ull;
const uint64_t K2 = 0xBF58476D1CE4E5B9ull;

// The key of the hash; set by OuvreIndex before the reader starts, and
// read only after that.
extern uint64_t graine;

// Returns x with only its first t bytes, 0 <= t <= 8. The mask is shifted
// in two halves, so that t = 8 needs no branch: 1 << 64 is undefined, but
// 1 << 32 << 32 is 0.
inline uint64_t
premiers(uint64_t x, size_t t)
{
	return x & ((uint64_t(1) << 4 * t << 4 * t) - 1);
}

// Returns the mix of a mark, to which melange adds the words of a text.
inline uint64_t
debuthache(unsigned char marque)
{
	return (graine ^ marque) * K1;
}

// Returns the mix h with one more word x of the text.
inline uint64_t
melange(uint64_t h, uint64_t x)
{
	h = (h ^ x) * K1;
	return h ^ (h >> 32);
}

// Returns the hash of a marked text of l bytes, its terminator included,
// from the mix h of its mark and its text.
inline uint32_t
acheve(uint64_t h, size_t l)
{
	h = (h ^ l) * K2;
	return static_cast<uint32_t>((h ^ (h >> 29)) >> 32);
}

// Returns the hash of the marked text s, l bytes with its terminator.
inline uint32_t
hache(const unsigned char *s, size_t l)
{
	uint64_t h = debuthache(s[0]);
	uint64_t x;
	size_t t;

	for (t = 1; t + 8 < l; t += 8) {
		memcpy(&x, s + t, 8);
		h = melange(h, x);
	}
	if (t + 1 < l) {
		x = 0;
		memcpy(&x, s + t, l - 1 - t);
		h = melange(h, x);
	}
	return acheve(h, l);
}

#endif
