// The byte classes of the block loop as bit masks: see masques.h.

#include "core/masques.h"

#include <cstring>

#if defined(__x86_64__)
#include <immintrin.h>
#endif

Masques (*masques)(const unsigned char *p);

// The classes, for the portable way: bit 0 set for a word byte, bit 1 for
// a blank.
static unsigned char genres[256];

// The bytes that are not word bytes, for the table shuffles. Byte b, of
// halves h = b >> 4 and l = b & 15, is one when bas[h / 8][l] and
// haut[h / 8][h] share a bit: haut[k][h] is bit h % 8 for h / 8 = k and 0
// for the other half, bas[k][l] holds the bits h % 8 of the bytes of the
// set with h / 8 = k.
alignas(16) static unsigned char bas[2][16];
alignas(16) static unsigned char haut[2][16];

// Returns the word bytes to decode of 64 bytes, as L says, from the masks
// of their bytes above 0x7F, of their bytes 0xC3 and of their bytes from
// 0x80 to 0xBF. A letter whose second byte lies past the 64 stays to
// decode.
template <Lents L>
static inline uint64_t
lents(uint64_t hauts, uint64_t tetes, uint64_t suites)
{
	if (L == RIEN)
		return 0;
	if (L == HAUTS)
		return hauts;
	uint64_t lettres = tetes & suites >> 1;
	return hauts & ~(lettres | lettres << 1);
}

// Takes the bytes one by one from the class table.
template <Lents L>
static Masques
masquesport(const unsigned char *p)
{
	Masques m = { 0, 0 };
	uint64_t hauts = 0, tetes = 0, suites = 0;

	for (int i = 0; i < 64; i++) {
		unsigned g = genres[p[i]];
		m.mots |= static_cast<uint64_t>(g & 1) << i;
		m.signales |= static_cast<uint64_t>(g >> 1) << i;
		if (L != RIEN) {
			hauts |= static_cast<uint64_t>(p[i] >> 7) << i;
			tetes |= static_cast<uint64_t>(p[i] == 0xC3) << i;
			suites |= static_cast<uint64_t>((p[i] & 0xC0) == 0x80) << i;
		}
	}
	m.signales = (m.signales & ~m.mots) | lents<L>(hauts, tetes, suites);
	return m;
}

#if defined(__x86_64__)

template <Lents L>
__attribute__((target("ssse3"))) static Masques
masques16(const unsigned char *p)
{
	const __m128i b0 = _mm_load_si128(reinterpret_cast<const __m128i *>(bas[0]));
	const __m128i b1 = _mm_load_si128(reinterpret_cast<const __m128i *>(bas[1]));
	const __m128i h0 = _mm_load_si128(reinterpret_cast<const __m128i *>(haut[0]));
	const __m128i h1 = _mm_load_si128(reinterpret_cast<const __m128i *>(haut[1]));
	const __m128i quinze = _mm_set1_epi8(0x0F);
	const __m128i espace = _mm_set1_epi8(0x20);
	const __m128i lf = _mm_set1_epi8('\n');
	const __m128i c3 = _mm_set1_epi8(static_cast<char>(0xC3));
	const __m128i c0 = _mm_set1_epi8(static_cast<char>(0xC0));
	const __m128i x80 = _mm_set1_epi8(static_cast<char>(0x80));
	Masques m = { 0, 0 };
	uint64_t hauts = 0, tetes = 0, suites = 0;

	for (int i = 0; i < 64; i += 16) {
		__m128i x = _mm_loadu_si128(reinterpret_cast<const __m128i *>(p + i));
		__m128i l = _mm_and_si128(x, quinze);
		__m128i h = _mm_and_si128(_mm_srli_epi16(x, 4), quinze);
		__m128i hors = _mm_or_si128(
		    _mm_and_si128(_mm_shuffle_epi8(b0, l), _mm_shuffle_epi8(h0, h)),
		    _mm_and_si128(_mm_shuffle_epi8(b1, l), _mm_shuffle_epi8(h1, h)));
		__m128i mot = _mm_cmpeq_epi8(hors, _mm_setzero_si128());
		// x <= 0x20 unsigned, as min(x, 0x20) == x.
		__m128i blanc = _mm_andnot_si128(_mm_cmpeq_epi8(x, lf),
		    _mm_cmpeq_epi8(_mm_min_epu8(x, espace), x));
		m.mots |= static_cast<uint64_t>(static_cast<unsigned>(_mm_movemask_epi8(mot))) << i;
		m.signales |= static_cast<uint64_t>(static_cast<unsigned>(_mm_movemask_epi8(blanc))) << i;
		if (L != RIEN)
			hauts |= static_cast<uint64_t>(static_cast<unsigned>(_mm_movemask_epi8(x))) << i;
		if (L == HORSLETTRES) {
			tetes |= static_cast<uint64_t>(static_cast<unsigned>(
			    _mm_movemask_epi8(_mm_cmpeq_epi8(x, c3)))) << i;
			suites |= static_cast<uint64_t>(static_cast<unsigned>(
			    _mm_movemask_epi8(_mm_cmpeq_epi8(_mm_and_si128(x, c0), x80)))) << i;
		}
	}
	m.signales = (m.signales & ~m.mots) | lents<L>(hauts, tetes, suites);
	return m;
}

// As masques16, 32 bytes an instruction: the shuffles look up each lane
// of 16 bytes in its own copy of the tables.
template <Lents L>
__attribute__((target("avx2"))) static Masques
masques32(const unsigned char *p)
{
	const __m256i b0 = _mm256_broadcastsi128_si256(
	    _mm_load_si128(reinterpret_cast<const __m128i *>(bas[0])));
	const __m256i b1 = _mm256_broadcastsi128_si256(
	    _mm_load_si128(reinterpret_cast<const __m128i *>(bas[1])));
	const __m256i h0 = _mm256_broadcastsi128_si256(
	    _mm_load_si128(reinterpret_cast<const __m128i *>(haut[0])));
	const __m256i h1 = _mm256_broadcastsi128_si256(
	    _mm_load_si128(reinterpret_cast<const __m128i *>(haut[1])));
	const __m256i quinze = _mm256_set1_epi8(0x0F);
	const __m256i espace = _mm256_set1_epi8(0x20);
	const __m256i lf = _mm256_set1_epi8('\n');
	const __m256i c3 = _mm256_set1_epi8(static_cast<char>(0xC3));
	const __m256i c0 = _mm256_set1_epi8(static_cast<char>(0xC0));
	const __m256i x80 = _mm256_set1_epi8(static_cast<char>(0x80));
	Masques m = { 0, 0 };
	uint64_t hauts = 0, tetes = 0, suites = 0;

	for (int i = 0; i < 64; i += 32) {
		__m256i x = _mm256_loadu_si256(reinterpret_cast<const __m256i *>(p + i));
		__m256i l = _mm256_and_si256(x, quinze);
		__m256i h = _mm256_and_si256(_mm256_srli_epi16(x, 4), quinze);
		__m256i hors = _mm256_or_si256(
		    _mm256_and_si256(_mm256_shuffle_epi8(b0, l), _mm256_shuffle_epi8(h0, h)),
		    _mm256_and_si256(_mm256_shuffle_epi8(b1, l), _mm256_shuffle_epi8(h1, h)));
		__m256i mot = _mm256_cmpeq_epi8(hors, _mm256_setzero_si256());
		__m256i blanc = _mm256_andnot_si256(_mm256_cmpeq_epi8(x, lf),
		    _mm256_cmpeq_epi8(_mm256_min_epu8(x, espace), x));
		m.mots |= static_cast<uint64_t>(static_cast<unsigned>(_mm256_movemask_epi8(mot))) << i;
		m.signales |= static_cast<uint64_t>(static_cast<unsigned>(_mm256_movemask_epi8(blanc))) << i;
		if (L != RIEN)
			hauts |= static_cast<uint64_t>(static_cast<unsigned>(_mm256_movemask_epi8(x))) << i;
		if (L == HORSLETTRES) {
			tetes |= static_cast<uint64_t>(static_cast<unsigned>(
			    _mm256_movemask_epi8(_mm256_cmpeq_epi8(x, c3)))) << i;
			suites |= static_cast<uint64_t>(static_cast<unsigned>(
			    _mm256_movemask_epi8(_mm256_cmpeq_epi8(_mm256_and_si256(x, c0), x80)))) << i;
		}
	}
	m.signales = (m.signales & ~m.mots) | lents<L>(hauts, tetes, suites);
	return m;
}

#endif

Jeu
JeuMachine()
{
#if defined(__x86_64__)
	__builtin_cpu_init();
	if (__builtin_cpu_supports("avx2"))
		return AVX2;
	if (__builtin_cpu_supports("ssse3"))
		return SSSE3;
#endif
	return PORTABLE;
}

// Returns the way j of classing, marking the word bytes that L says.
template <Lents L>
static Masques (*facon(Jeu j))(const unsigned char *)
{
#if defined(__x86_64__)
	if (j == SSSE3)
		return masques16<L>;
	if (j == AVX2)
		return masques32<L>;
#else
	(void)j;
#endif
	return masquesport<L>;
}

void
PrepMasques(const unsigned char t[256], Jeu j, Lents l)
{
	for (int b = 0; b < 256; b++)
		genres[b] = (t[b] == '1') | (b <= 0x20 && b != '\n') << 1;
	memset(bas, 0, sizeof bas);
	memset(haut, 0, sizeof haut);
	for (int b = 0; b < 256; b++)
		if (t[b] != '1')
			bas[b >> 7][b & 15] |= static_cast<unsigned char>(1 << (b >> 4 & 7));
	for (int h = 0; h < 16; h++)
		haut[h >> 3][h] = static_cast<unsigned char>(1 << (h & 7));

	switch (l) {
	case RIEN:
		masques = facon<RIEN>(j);
		break;
	case HAUTS:
		masques = facon<HAUTS>(j);
		break;
	case HORSLETTRES:
		masques = facon<HORSLETTRES>(j);
		break;
	}
}
