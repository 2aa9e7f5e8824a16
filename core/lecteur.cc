// The item reader, on the reading thread of the pass: see lecteur.h.

#include "core/lecteur.h"

#include <cstdint>
#include <cstring>

#include "core/blocs.h"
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

	PrepBlocs<U>();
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

