// The block loop of the item reader, on the reading thread: see blocs.h.

#include "core/blocs.h"

#include <cstdint>
#include <cstring>

#include "core/globals.h"
#include "core/hache.h"
#include "core/lots.h"
#include "core/masques.h"
#include "core/segmtext.h"
#include "io/flux.h"
#include "io/utf8.h"

// The functions made for both encodings take U, true in a UTF-8 run: the
// Latin-1 run keeps its code as it was, without a test of the encoding.

// The byte classes of the block loop in a UTF-8 run: those of type2 for
// ASCII, and '1' for every byte above 0x7F, as part of a character of
// several bytes that motutf8 then looks at.
static unsigned char octets8[256];

// The byte classes of the block loop.
template <bool U>
static inline const unsigned char *
classes()
{
	return U ? octets8 : type2;
}

template <bool U>
void
PrepBlocs()
{
	Lents l = RIEN;

	if (U) {
		memcpy(octets8, type2, 0x80);
		memset(octets8 + 0x80, '1', 0x80);
		// The delimiter line decides whether every letter from U+00C0
		// to U+00FF is a word character.
		l = HORSLETTRES;
		for (int c = 0xC0; c <= 0xFF; c++)
			if (type2[c] != '1')
				l = HAUTS;
	}
	PrepMasques(classes<U>(), JeuMachine(), l);
}

template void PrepBlocs<false>();
template void PrepBlocs<true>();

// Returns how many bits of m are set in a row from bit o on, o < 64.
static inline size_t
suite(uint64_t m, size_t o)
{
	uint64_t z = ~(m >> o);

	return z == 0 ? 64 : __builtin_ctzll(z);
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

// What horsmot8 did: the place in the lot past what it wrote, and the
// length of the character it read, 0 when that was not UTF-8.
struct Hors {
	unsigned char *d;
	size_t l;
};

// Appends to the lot at d the item of the character of several bytes at
// p, of which n bytes can be read, that motutf8 found not to be a word
// character: a sign up to U+00FF as its code, counted in signes; a sign
// beyond as a text to look up; a blank as nothing.
static Hors
horsmot8(const unsigned char *p, size_t n, unsigned char *d, int64_t signes[256])
{
	uint32_t cp;
	int l = decode8(p, n, &cp);

	if (l < 0)
		return { d, 0 };
	if (genre8(cp) == BLANC)
		return { d, static_cast<size_t>(l) };
	if (cp < 256) {
		signes[cp]++;
		int32_t code = LIMD1 - static_cast<int32_t>(cp);
		memcpy(d, &code, 4);
		return { d + 4, static_cast<size_t>(l) };
	}
	unsigned char *t = d + 8;
	t[0] = MPONCT;
	memcpy(t + 1, p, l);
	t[l + 1] = 0;
	return { entree(d, l + 2, hache(t, l + 2)), static_cast<size_t>(l) };
}

// What mot8 did with a run of word bytes: the place in the lot past its
// entries, the bytes of the run it took (0 at a sequence that is not
// UTF-8, which stops the loop), and the words among its entries.
struct Coupe {
	unsigned char *d;
	size_t fait;
	int64_t mots;
};

// Takes the run of n word bytes at p, 0 < n < RAPIDE, that holds bytes to
// decode, already copied behind the mark at d[8] and mixed into h
// (copiemot): the word its characters make up to the first that is not a
// word character, then that character, a sign or a blank, as an item of
// its own, in the same turn of the loop (most often an apostrophe U+2019:
// a turn of its own would copy the rest of the run again). Their entries
// fit in the room kept for one. Kept out of the loop: inlined, it left
// the loop too few registers for its own cursors, which made it a third
// slower even on plain ASCII.
__attribute__((noinline)) static Coupe
mot8(const unsigned char *p, size_t n, unsigned char *d, uint64_t h, int64_t signes[256])
{
	size_t w = motutf8(p, n);
	if (w == n)
		return { entree(d, n + 2, acheve(h, n + 2)), n, 1 };
	int64_t mots = 0;
	if (w > 0) {
		d[9 + w] = 0;
		d = entree(d, w + 2, hache(d + 8, w + 2));
		mots = 1;
	}
	Hors r = horsmot8(p + w, n - w, d, signes);
	return { r.d, w + r.l, mots };
}

// Words of fewer than RAPIDE bytes are read eight bytes at a time.
static const size_t RAPIDE = 48;

// The loop classes the bytes FENETRE at a time. A word read fast that ends
// in a window may be read up to LU bytes from the window's start.
static const size_t FENETRE = 64;
static const size_t LU = FENETRE + 16;
static_assert(RAPIDE < FENETRE, "a word read fast ends in the window that starts with it");
static_assert(tailleentree(RAPIDE + 2) + tailleentree(OCTETS + 2) + 24 <= ENTREEMAX,
    "a word read fast and the sign after it fit in the room kept for one entry");

// Copies the word of n bytes at p, 0 < n < RAPIDE, behind the mark at
// d[8], with its terminator, in whole words of 8 bytes, the last masked,
// and returns the mix of h with its text. Reads the 16 bytes at p and up
// to 8 bytes past the word.
static inline uint64_t
copiemot(const unsigned char *p, size_t n, unsigned char *d, uint64_t h)
{
	uint64_t x, y;

	if (n < 16) {
		// Most words: two words of text, the second empty below 8
		// bytes, masked and mixed without a branch on the length,
		// which goes one way and the other from word to word.
		memcpy(&x, p, 8);
		memcpy(&y, p + 8, 8);
		x = premiers(x, n < 8 ? n : 8);
		y = premiers(y, n < 8 ? 0 : n - 8);
		memcpy(d + 9, &x, 8);
		memcpy(d + 17, &y, 8);
		h = melange(h, x);
		uint64_t h2 = melange(h, y);
		return n > 8 ? h2 : h;
	}
	size_t t;
	for (t = 0; t + 8 <= n; t += 8) {
		memcpy(&x, p + t, 8);
		memcpy(d + 9 + t, &x, 8);
		h = melange(h, x);
	}
	memcpy(&x, p + t, 8);
	x = premiers(x, n - t);
	memcpy(d + 9 + t, &x, 8);
	return t < n ? melange(h, x) : h;
}

// The loop goes from item to item by the bits of a mask: each word starts
// one, and each byte that is neither a word byte nor a blank is one. The
// blanks between them make items that write nothing. A window starts
// where an item may start, so that a word byte at its start starts a
// word; a word that may go on past its window is read from a window that
// starts with it.
template <bool U>
int64_t
lesmots(int64_t signes[256])
{
	const unsigned char *p = fp->buf + fp->pos;
	const unsigned char *fin = fp->buf + fp->len;
	unsigned char *d = courant->octets + courant->len;
	const uint64_t h0 = debuthache(MFORME);
	int64_t nb = 0;
	const unsigned char *f = p;	// the window
	bool fini = false;

	while (!fini) {
		if (static_cast<size_t>(fin - f) < LU) {
			p = f;
			break;
		}
		Masques m = masques(f);
		uint64_t items = (m.mots & ~(m.mots << 1)) | ~(m.mots | m.signales);
		const unsigned char *suivante = f + FENETRE;
		for (; items != 0; items &= items - 1) {
			size_t i = __builtin_ctzll(items);
			p = f + i;
			if (d + ENTREEMAX > courant->octets + TAILLELOT) {
				courant->len = d - courant->octets;
				passe();
				d = courant->octets;
			}
			// A byte that is not a word character is a line break, a
			// sign or the opening of a key.
			if ((m.mots >> i & 1) == 0) {
				unsigned char c = *p;
				if (c == '<') {
					fini = true;
					break;
				}
				int32_t code = cdligne;
				if (c != '\n') {
					signes[c]++;
					code = LIMD1 - c;
				}
				memcpy(d, &code, 4);
				d += 4;
				continue;
			}
			size_t n = suite(m.mots, i);
			if (i + n == FENETRE && i > 0) {
				suivante = p;
				break;
			}
			// A word of RAPIDE bytes or more may be longer than
			// MAXMOT characters.
			if (n >= RAPIDE) {
				fini = true;
				break;
			}
			d[8] = MFORME;
			uint64_t h = copiemot(p, n, d, h0);
			// In a UTF-8 run, a run with bytes to decode (masques.h)
			// may end its word early, on a sign or a blank, or hold
			// no word at all.
			if (U && (m.signales >> i & ((uint64_t(1) << n) - 1)) != 0) {
				Coupe c = mot8(p, n, d, h, signes);
				d = c.d;
				nb += c.mots;
				if (c.fait == 0) {
					fini = true;
					break;
				}
				// What follows in the run is an item of its own.
				if (c.fait < n)
					items |= uint64_t(1) << (i + c.fait);
				continue;
			}
			d = entree(d, n + 2, acheve(h, n + 2));
			nb++;
		}
		f = suivante;
	}
	fp->pos = p - fp->buf;
	courant->len = d - courant->octets;
	return nb;
}

template int64_t lesmots<false>(int64_t signes[256]);
template int64_t lesmots<true>(int64_t signes[256]);
