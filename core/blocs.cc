// The block loop of the item reader, on the reading thread: see blocs.h.

#include "core/blocs.h"

#include <cstdint>
#include <cstring>

#include "core/globals.h"
#include "core/hache.h"
#include "core/lots.h"
#include "core/segmtext.h"
#include "io/flux.h"
#include "io/utf8.h"

// The functions made for both encodings take U, true in a UTF-8 run: the
// Latin-1 run keeps its code as it was, without a test of the encoding.

// The byte classes of the block loop in a UTF-8 run: those of type2 for
// ASCII, and '1' for every byte above 0x7F, as part of a character of
// several bytes that motutf8 then looks at. Built by PrepBlocs8.
static unsigned char octets8[256];

void
PrepBlocs8()
{
	memcpy(octets8, type2, 0x80);
	memset(octets8 + 0x80, '1', 0x80);
}

// The byte classes of the block loop.
template <bool U>
static inline const unsigned char *
classes()
{
	return U ? octets8 : type2;
}

// Returns how many of the 8 bytes at p, from the first on, are word
// characters in a row, by the classes of the block loop.
template <bool U>
static inline unsigned
enmot(const unsigned char *p)
{
	const unsigned char *t = classes<U>();
	unsigned m = 0;

	for (int i = 0; i < 8; i++)
		m |= static_cast<unsigned>(t[p[i]] - '0') << i;
	return __builtin_ctz(~m);
}

// Returns the length in bytes of the word that starts the n bytes at p,
// n < RAPIDE, a run of ASCII word characters and bytes above 0x7F: n when
// all its characters of several bytes are UTF-8 word characters, else the
// bytes before the first that is not (a sign, a blank, or a sequence that
// is not UTF-8, which getitems8 then reads). Only the bytes above 0x7F
// are looked at, found eight at a time; the RAPIDE bytes at p can be read.
static size_t
motutf8(const unsigned char *p, size_t n)
{
	size_t apres = 0;	// the byte past the last character decoded
	uint32_t cp;

	for (size_t i = 0; i < n; i += 8) {
		uint64_t x;
		memcpy(&x, p + i, 8);
		uint64_t hauts = premiers(x, n - i < 8 ? n - i : 8) & 0x8080808080808080ull;
		while (hauts != 0) {
			size_t j = i + __builtin_ctzll(hauts) / 8;
			if (j >= apres) {
				int l;
				// U+0080 to U+00FF, the accented letters of most
				// words that are not ASCII, take their Latin-1 class.
				if ((p[j] & 0xFE) == 0xC2 && j + 1 < n && (p[j + 1] & 0xC0) == 0x80) {
					cp = (p[j] & 0x1F) << 6 | (p[j + 1] & 0x3F);
					if (cp == 0x85 || cp == 0xA0 || type2[cp] != '1')
						return j;
					l = 2;
				} else if ((l = decode8(p + j, n - j, &cp)) < 0 || genre8(cp) != MOT) {
					return j;
				}
				apres = j + l;
			}
			// The bytes of this word up to apres are done.
			size_t fait = apres - i;
			hauts = fait >= 8 ? 0 : hauts & ~uint64_t(0) << 8 * fait;
		}
	}
	return n;
}

// Appends to the lot at *d the item of the character of several bytes at
// p, of which n bytes can be read, that motutf8 found not to be a word
// character: a sign up to U+00FF as its code, counted in signes; a sign
// beyond as a text to look up; a blank as nothing. Moves *d past the entry
// and returns the length of the character, or 0 when it is not UTF-8.
static size_t
horsmot8(const unsigned char *p, size_t n, unsigned char **d, int64_t signes[256])
{
	uint32_t cp;
	int l = decode8(p, n, &cp);

	if (l < 0)
		return 0;
	if (genre8(cp) == BLANC)
		return l;
	if (cp < 256) {
		signes[cp]++;
		int32_t code = LIMD1 - static_cast<int32_t>(cp);
		memcpy(*d, &code, 4);
		*d += 4;
		return l;
	}
	unsigned char *t = *d + 8;
	t[0] = MPONCT;
	memcpy(t + 1, p, l);
	t[l + 1] = 0;
	int32_t v = -(l + 2);
	uint32_t h = hache(t, l + 2);
	memcpy(*d, &v, 4);
	memcpy(*d + 4, &h, 4);
	*d += tailleentree(l + 2);
	return l;
}


// Words of fewer than RAPIDE bytes are read eight bytes at a time.
static const size_t RAPIDE = 48;

template <bool U>
int64_t
lesmots(int64_t signes[256])
{
	const unsigned char *p = fp->buf + fp->pos;
	const unsigned char *fin = fp->buf + fp->len;
	unsigned char *d = courant->octets + courant->len;
	const uint64_t h0 = debuthache(MFORME);
	int64_t nb = 0;

	for (;;) {
		p = blancs(p, fin);
		if (static_cast<size_t>(fin - p) < RAPIDE)
			break;
		if (d + ENTREEMAX > courant->octets + TAILLELOT) {
			courant->len = d - courant->octets;
			passe();
			d = courant->octets;
		}
		// Past the blanks, a byte that is not a word character is a line
		// break, a sign or the opening of a key.
		unsigned char c = *p;
		if (classes<U>()[c] != '1') {
			if (c == '<')
				break;
			int32_t code = cdligne;
			if (c != '\n') {
				signes[c]++;
				code = LIMD1 - c;
			}
			memcpy(d, &code, 4);
			d += 4;
			p++;
			continue;
		}
		uint64_t h = h0;
		uint64_t haut = 0;	// the bytes of the word, or-ed, in a UTF-8 run
		size_t t, k = 0;
		d[8] = MFORME;
		for (t = 0; t < RAPIDE; t += 8) {
			uint64_t x;
			memcpy(&x, p + t, 8);
			k = enmot<U>(p + t);
			// The masked word also writes the terminator.
			x = premiers(x, k);
			memcpy(d + 9 + t, &x, 8);
			if (U)
				haut |= x;
			if (k > 0)
				h = melange(h, x);
			if (k < 8)
				break;
		}
		// A word of RAPIDE bytes or more may be longer than MAXMOT
		// characters.
		if (t == RAPIDE)
			break;
		// In a UTF-8 run, a run with bytes above 0x7F may end its word
		// early, on a sign or a blank, or hold no word at all.
		size_t n = t + k;
		uint32_t hl;
		if (U && (haut & 0x8080808080808080ull) != 0 && (n = motutf8(p, t + k)) < t + k) {
			if (n == 0) {
				size_t lc = horsmot8(p, t + k, &d, signes);
				if (lc == 0)
					break;
				p += lc;
				continue;
			}
			d[9 + n] = 0;
			hl = hache(d + 8, n + 2);
		} else {
			hl = acheve(h, n + 2);
		}
		size_t l = n + 2;
		int32_t v = -static_cast<int32_t>(l);
		memcpy(d, &v, 4);
		memcpy(d + 4, &hl, 4);
		d += tailleentree(l);
		p += n;
		nb++;
	}
	fp->pos = p - fp->buf;
	courant->len = d - courant->octets;
	return nb;
}

template int64_t lesmots<false>(int64_t signes[256]);
template int64_t lesmots<true>(int64_t signes[256]);
