// The item reader, on the reading thread of the pass: see lecteur.h.

#include "core/lecteur.h"

#include <cstdint>
#include <cstring>

#include "core/globals.h"
#include "core/hache.h"
#include "core/lots.h"
#include "core/segmtext.h"
#include "io/flux.h"
#include "io/utf8.h"

bool mal8;

// Appends the marked text in ITEM, a key part or a tag, to the reader's
// lot. Such a part may hold a byte 0, which ends its text.
static void
deposepartie()
{
	size_t l = strlen(reinterpret_cast<const char *>(ITEM)) + 1;

	deposemot(l, hache(ITEM, l));
}

// Length, with its terminator, and hash of the word that getitems left
// in ITEM. The reading thread's own, like every static of this file.
static size_t litem;
static uint32_t hitem;

// The functions made for both encodings take U, true in a UTF-8 run: the
// Latin-1 run keeps its code as it was, without a test of the encoding.

// The byte classes of the block loop in a UTF-8 run: those of type2 for
// ASCII, and '1' for every byte above 0x7F, as part of a character of
// several bytes that motvalide then looks at. Built by segmente.
static unsigned char octets8[256];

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

// Returns p moved past the blanks and control bytes, LF excepted, that
// start at it, up to fin: such bytes make items that write nothing.
static inline const unsigned char *
blancs(const unsigned char *p, const unsigned char *fin)
{
	while (p < fin && *p <= 0x20 && *p != '\n')
		p++;
	return p;
}

// Most words of a text are short and lie whole in the buffer. The reader
// takes a run of such words, and of the blanks, line breaks and signs
// between them, straight into its lot: each word of fewer than RAPIDE
// bytes eight bytes at a time, classed, copied and hashed at once, without
// a trip through ITEM, and the cursors kept in locals for the length of
// the run. Counts each sign b in signes[b]. Returns the number of words
// read; getitems reads the item that ends the run: a key, a long word, or
// any item near the end of the buffer, and in a UTF-8 run a sequence that
// is not UTF-8.
static const size_t RAPIDE = 48;

template <bool U>
static int64_t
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

void
getitems()
{
	int c;

	ITEM[0] = MFORME;
	if ((c = flgetc(fp)) == EOF) {
		ITEM[1] = 0;
		return;
	}
	ITEM[1] = static_cast<unsigned char>(c);
	if (type2[c] != '1') {
		ITEM[2] = 0;
		return;
	}

	// A word: the 60th byte of a longer run is read and dropped, the
	// rest of the run makes the next item. The bytes already in the
	// stream's buffer are scanned in place and copied as one run;
	// flgetc only refills the buffer.
	int l = 1;
	for (;;) {
		const unsigned char *p = fp->buf + fp->pos;
		const unsigned char *fin = fp->buf + fp->len;
		const unsigned char *lim = p + (MAXMOT - l) < fin ? p + (MAXMOT - l) : fin;
		const unsigned char *q = p;
		while (q < lim && type2[*q] == '1')
			q++;
		memcpy(ITEM + l + 1, p, q - p);
		l += q - p;
		fp->pos = q - fp->buf;
		if (q < fin) {
			if (type2[*q] == '1' && l == MAXMOT)
				fp->pos++;	// the dropped 60th byte
			if (type2[*q] != '1' || l == MAXMOT)
				break;
			continue;
		}
		if ((c = flgetc(fp)) == EOF)
			break;
		if (type2[c] != '1') {
			flungetc(fp);
			break;
		}
		if (l == MAXMOT)
			break;
		ITEM[++l] = static_cast<unsigned char>(c);
	}
	ITEM[l + 1] = 0;
	litem = l + 2;
	hitem = hache(ITEM, litem);
}

// Takes the next character of fp into d, as flprends does; a sequence
// that is not UTF-8 sets mal8 and ends the data.
static int
prends(unsigned char *d)
{
	int l = flprends(fp, d);

	if (l < 0) {
		mal8 = true;
		return 0;
	}
	return l;
}

// Reads into ITEM, after the mark, every character up to the closing byte
// fin, dropping each byte equal to saute (EOF drops none) and every
// character past the first MAXPART. The end of the data ends the part too.
static void
litpartie(int fin, int saute)
{
	unsigned char car[OCTETS];
	size_t o = 1;
	int l, nb = 0;

	while ((l = prends(car)) > 0 && car[0] != fin) {
		if (car[0] == saute)
			continue;
		if (nb < MAXPART) {
			memcpy(ITEM + o, car, l);
			o += l;
			nb++;
		}
	}
	ITEM[o] = 0;
}

void
TraitClef()
{
	ITEM[0] = MTYPE;
	litpartie('=', ' ');
	deposepartie();
	ITEM[0] = MCTNU;
	litpartie('>', ' ');
	deposepartie();
}

void
GetEtiquettes()
{
	unsigned char car[OCTETS];

	// The two characters of " [", taken as they come.
	ITEM[0] = MCATG;
	prends(car);
	prends(car);
	litpartie(' ', EOF);
	deposepartie();
	ITEM[0] = MLEMME;
	litpartie(']', EOF);
	deposepartie();
}

// Reads the next item of fp in a UTF-8 run, as getitems does, and returns
// its kind; sets *cp to the code point of a sign. A word takes at most
// MAXMOT characters: the next character of a longer run is read and
// dropped. A sign above U+00FF is left in ITEM, marked MPONCT, to be
// looked up like a word. A sequence that is not UTF-8 sets mal8 and ends
// the item.
static Genre
getitems8(uint32_t *cp)
{
	int l = flvoit8(fp, cp);

	if (l <= 0) {
		mal8 |= l < 0;
		return BLANC;
	}
	Genre g = genre8(*cp);
	ITEM[0] = g == MOT ? MFORME : MPONCT;
	size_t o = 1;
	if (g == MOT) {
		uint32_t c;
		int nb = 0;
		do {
			memcpy(ITEM + o, fp->buf + fp->pos, l);
			o += l;
			fp->pos += l;
			nb++;
			l = flvoit8(fp, &c);
		} while (l > 0 && nb < MAXMOT && genre8(c) == MOT);
		if (l > 0 && genre8(c) == MOT)
			fp->pos += l;	// the dropped character
		mal8 |= l < 0;
	} else {
		memcpy(ITEM + o, fp->buf + fp->pos, l);
		o += l;
		fp->pos += l;
	}
	ITEM[o] = 0;
	litem = o + 1;
	hitem = hache(ITEM, litem);
	return g;
}

// The reader's loop: one item a turn until a read finds the end of the
// data, or in a UTF-8 run a sequence that is not UTF-8. It counts in
// locals and adds to the shared counters at the end: counters updated at
// every item would share cache lines with those of the main thread, and
// the two cores would pass those lines back and forth all the time. The
// locals are wide because the reader runs ahead of the code count, which
// stops the run at the 32-bit limit.
template <bool U>
static void
segmente()
{
	int64_t mots = 0, items = 0;
	int64_t signes[256] = {};

	if (U) {
		memcpy(octets8, type2, 0x80);
		memset(octets8 + 0x80, '1', 0x80);
	}
	while (!fleof(fp) && !mal8) {
		// Without tag groups, which follow each word, runs of words go
		// straight into the lot. Blanks already buffered are passed
		// over rather than read as items one by one.
		if (!etiquettes())
			mots += lesmots<U>(signes);
		fp->pos = blancs(fp->buf + fp->pos, fp->buf + fp->len) - fp->buf;
		uint32_t c;
		Genre g;
		if (U) {
			g = getitems8(&c);
		} else {
			getitems();
			c = ITEM[1];
			g = genre(ITEM[1]);
		}
		switch (g) {
		case BLANC:
			break;
		case LIGNE:
			depose(cdligne);
			if (etiquettes())
				items++;
			break;
		case CLE:
			TraitClef();
			if (etiquettes())
				items += 2;
			break;
		case MOT:
		case SIGNE:
			if (g == MOT) {
				deposemot(litem, hitem);
				mots++;
			} else if (c < 256) {
				signes[c]++;
				depose(LIMD1 - c);
			} else {
				deposemot(litem, hitem);
			}
			if (etiquettes()) {
				GetEtiquettes();
				items++;
			}
			break;
		}
	}
	nbo += mots;
	nbitem += items;
	for (int b = 0; b < 256; b++)
		ponct[b] += signes[b];
}

void *
lecteur(void *)
{
	if (utf8)
		segmente<true>();
	else
		segmente<false>();
	FinLots();
	return nullptr;
}

