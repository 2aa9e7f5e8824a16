// The segmentation pass: see segmtext.h for the code file format.

#include "core/segmtext.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <pthread.h>
#include <sys/mman.h>

#include "core/globals.h"
#include "core/pages.h"
#include "core/store.h"
#include "io/flux.h"
#include "io/trace.h"

// Most codes a run may write. Tests build a copy of the program with a low
// value to reach the limit on a small corpus.
#ifndef SEGM_MAXCODES
#define SEGM_MAXCODES INT32_MAX
#endif

// Text bytes a key part, category or lemma keeps in ITEM.
static const int MAXPART = 62;
// Text bytes of a word item.
static const int MAXMOT = 59;

// Hash index, open addressing with linear probing: the articles whose
// hashes fall on slot h follow each other from slot h on. A slot is half a
// cache line and holds, besides the article, its hash, its count and the
// first PREFIXE bytes of its marked text, so that the look-up of a word
// of up to PREFIXE - 2 bytes reads one line of memory and nothing else:
// on a large dictionary, that one cache miss is what a rare word costs.
// The counts go to the articles when the pass ends. The number of slots
// is a power of two, doubled whenever the articles would fill three
// quarters of it, so that runs stay short whatever the size of the corpus.
static const size_t PREFIXE = 20;

struct Case {
	unsigned char texte[PREFIXE];	// the marked text, cut at PREFIXE bytes
	uint32_t h;		// its hash
	int32_t art;		// its article
	int32_t freq;		// its occurrences so far; 0 in an empty slot
};
static_assert(sizeof(Case) == 32, "two slots to a cache line");

static Case *clef;
static uint32_t masque;		// number of slots less one

// The corpus path, for the messages of a run that has to stop.
static const char *corpus;

static_assert(__BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__,
    "words are masked to their first bytes as a little-endian machine loads them");

// The hash of a marked text mixes its mark, then its text eight bytes at a
// time, the last word masked to the bytes of the text, then its length.
// lesmots mixes the words of a word as it reads them; hache does it over
// a text in memory.
static const uint64_t K1 = 0x9E3779B97F4A7C15ull;
static const uint64_t K2 = 0xBF58476D1CE4E5B9ull;

// Returns x with only its first t bytes, 0 <= t <= 8.
static inline uint64_t
premiers(uint64_t x, size_t t)
{
	return t == 8 ? x : x & ((uint64_t(1) << (8 * t)) - 1);
}

static inline uint64_t
melange(uint64_t h, uint64_t x)
{
	h = (h ^ x) * K1;
	return h ^ (h >> 32);
}

// Returns the hash of a marked text of l bytes, its terminator included,
// from the mix h of its mark and its text.
static inline uint32_t
acheve(uint64_t h, size_t l)
{
	h = (h ^ l) * K2;
	return static_cast<uint32_t>((h ^ (h >> 29)) >> 32);
}

// Returns the hash of the marked text s, l bytes with its terminator.
static uint32_t
hache(const unsigned char *s, size_t l)
{
	uint64_t h = s[0] * K1;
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

// True when the l bytes at a and b are equal. Compares eight bytes at a
// time, the last word masked to its l % 8 first bytes: this is the inner
// loop of every look-up. It reads up to 7 bytes past the l, which the
// room kept after each entry of a lot (ENTREEMAX), the slack at the end of
// a slot and the spare bytes at the end of each pool block allow.
static inline bool
egal(const unsigned char *a, const unsigned char *b, size_t l)
{
	uint64_t x, y;

	for (; l >= 8; l -= 8, a += 8, b += 8) {
		memcpy(&x, a, 8);
		memcpy(&y, b, 8);
		if (x != y)
			return false;
	}
	if (l == 0)
		return true;
	memcpy(&x, a, 8);
	memcpy(&y, b, 8);
	return ((x ^ y) << (64 - 8 * l)) == 0;
}

// Returns the slot of the marked text s, l bytes with its terminator,
// whose hash is h: the slot that holds its article, or the empty slot
// where that article belongs. Past its first PREFIXE bytes, a text is
// compared with the article's own copy in the pool. The comparison of the
// prefix may read up to the end of the slot, never past it.
static Case *
place(const unsigned char *s, size_t l, uint32_t h)
{
	size_t debut = l < PREFIXE ? l : PREFIXE;

	for (uint32_t i = h & masque;; i = (i + 1) & masque) {
		Case *c = &clef[i];
		if (c->freq == 0)
			return c;
		if (c->h == h && egal(c->texte, s, debut) && (l <= PREFIXE ||
		    egal(ptrzon2[c->art].chaine + PREFIXE, s + PREFIXE,
		    l - PREFIXE)))
			return c;
	}
}

// The index has a zone of its own, which starts as zeros, that is as
// empty slots, and is never smaller than a huge page. Its look-ups land
// anywhere in it: with small pages most of them would miss the TLB as
// well as the cache.
static const uint32_t PARPAGE = ENORME / sizeof(Case);	// slots in a huge page

// Bytes of an index of nb slots.
static size_t
tailleclef(uint32_t nb)
{
	return sizeof(Case) * size_t(nb);
}

// Returns an index of nb empty slots, nb a power of two no smaller than
// PARPAGE, and sets masque.
static Case *
nouvclef(uint32_t nb)
{
	masque = nb - 1;
	return static_cast<Case *>(PrendPages(tailleclef(nb)));
}

// Releases the index.
static void
libereclef()
{
	RendPages(clef, tailleclef(masque + 1));
	clef = nullptr;
}

// Doubles the index. The slots of the old index are moved over in order
// and its pages handed back behind them; as the new index fills near slot
// j and slot j plus the old size, its pages come in at the same pace, so
// the two indexes never take their full room together.
static void
agrandit()
{
	Case *ancien = clef;
	uint32_t nb = masque + 1;

	clef = nouvclef(nb * 2);
	for (uint32_t j = 0; j < nb; j++) {
		if (ancien[j].freq != 0) {
			uint32_t i = ancien[j].h & masque;
			while (clef[i].freq != 0)
				i = (i + 1) & masque;
			clef[i] = ancien[j];
		}
		if ((j + 1) % PARPAGE == 0)
			madvise(&ancien[j + 1 - PARPAGE], ENORME, MADV_DONTNEED);
	}
	RendPages(ancien, tailleclef(nb));
}

// Hands the counts kept in the index over to their articles.
static void
reporte()
{
	for (uint32_t i = 0; i <= masque; i++)
		if (clef[i].freq != 0)
			ptrzon2[clef[i].art].freq = clef[i].freq;
}

// Returns the index of a new article for the marked text s, stopping the
// run when the code space is full.
static int32_t
nouvart(const unsigned char *s)
{
	if (n + 1 >= LIMD2) {
		Trace("\nTrop d'articles : plus de %ld, segmentation arr\352t\351e !",
		    (long)LIMD2);
		// The punctuation articles come after "xxxx.txn" is complete:
		// remove it too, since no run will read it.
		EffaceTxn();
		Abandon(corpus, "too many distinct items for the code space "
		    "(at most 4999742 articles)");
	}
	if (n + 1 >= captab)
		GrowTab(n + 2);
	n++;
	Article *a = &ptrzon2[n];
	a->chaine = strsav1(s);
	a->freq = 1;
	a->code = n;
	return n;
}

// Appends one code to "xxxx.txn".
static void
ecritcode(int32_t code)
{
	if (nbitem2 == SEGM_MAXCODES) {
		Trace("\nTrop d'items : plus de %ld codes, segmentation arr\352t\351e !",
		    (long)SEGM_MAXCODES);
		Abandon(corpus, "too many items for 32-bit counters");
	}
	flput32(ftnum, code);
	nbitem2++;
}

int32_t
CalCodNum(const unsigned char *s, size_t l, uint32_t h)
{
	if (static_cast<uint64_t>(n + 1) * 4 > static_cast<uint64_t>(masque) * 3)
		agrandit();

	Case *c = place(s, l, h);
	if (c->freq != 0) {
		c->freq++;
		return c->art;
	}
	c->art = nouvart(s);
	c->h = h;
	c->freq = 1;
	memcpy(c->texte, s, l < PREFIXE ? l : PREFIXE);
	return c->art;
}

unsigned char *
strsav1(const unsigned char *s)
{
	size_t l = strlen(reinterpret_cast<const char *>(s)) + 1;

	if (static_cast<size_t>(fin6 - p6) < l)
		GrowPool(l);
	unsigned char *copie = p6;
	memcpy(copie, s, l);
	p6 += l;
	return copie;
}

void
PrepPolc(const unsigned char *delim)
{
	static const unsigned char accents[][2] = {
		{ 0xE0, 'a' }, { 0xE1, 'a' }, { 0xE2, 'a' }, { 0xE4, 'a' },
		{ 0xE5, 'a' }, { 0xE7, 'c' }, { 0xE8, 'e' }, { 0xE9, 'e' },
		{ 0xEA, 'e' }, { 0xEB, 'e' }, { 0xEC, 'i' }, { 0xED, 'i' },
		{ 0xEE, 'i' }, { 0xEF, 'i' }, { 0xF1, 'n' }, { 0xF2, 'o' },
		{ 0xF3, 'o' }, { 0xF4, 'o' }, { 0xF6, 'o' }, { 0xF9, 'u' },
		{ 0xFA, 'u' }, { 0xFB, 'u' }, { 0xFC, 'u' },
	};

	for (int b = 0; b <= 32; b++)
		type2[b] = '0';
	for (int b = 33; b < 256; b++)
		type2[b] = '1';
	type2[static_cast<unsigned char>('<')] = '0';
	type2[static_cast<unsigned char>('>')] = '0';
	for (const unsigned char *d = delim; *d != 0; d++)
		type2[*d] = '0';

	memset(diacr, '0', sizeof diacr);
	for (const auto &a : accents)
		diacr[a[0]] = a[1];
}

// The pass runs in two threads. The reading thread cuts the corpus into
// items and hands them over in lots, in corpus order; the main thread looks
// up each text, creates the articles and writes "xxxx.txn". So the reading
// overlaps the look-ups, which on a large dictionary wait for memory, and
// the store, the index, the code file and every way a run can stop stay
// in the main thread.
//
// A lot is a run of entries made of 32-bit words in the machine's order:
// either a code (0 or more) to write as it is, or the negated length l of
// a marked text, with its terminator, then the text's hash and its l
// bytes, padded to a whole word.
static const size_t TAILLELOT = 64 * 1024;
static const unsigned NBLOTS = 8;
// Room an entry may take in a lot: the two words and the whole of ITEM,
// which deposemot copies at once, and 8 bytes that egal may read past
// the text.
static const size_t ENTREEMAX = 8 + sizeof ITEM + 8;

struct Lot {
	size_t len;		// bytes of entries
	unsigned char octets[TAILLELOT];
};

static Lot *lots;		// NBLOTS lots, in one zone for the pass
static pthread_mutex_t verrou = PTHREAD_MUTEX_INITIALIZER;
// Signalled when a lot is filled, or when the lots waiting fall to half of
// them. Only one thread can be waiting at a time: the reader when every
// lot is full, until half of them are free again, rather than waking for
// each lot freed; the main thread when every lot is empty.
static pthread_cond_t change = PTHREAD_COND_INITIALIZER;
static unsigned remplis;	// lots filled so far; lot k is lots[k % NBLOTS]
static unsigned vides;		// lots emptied so far
static bool fini;		// the reader has filled its last lot
static Lot *courant;		// the lot the reader is filling

// Hands the reader's lot over, then waits for a free one.
static void
passe()
{
	pthread_mutex_lock(&verrou);
	remplis++;
	pthread_cond_signal(&change);
	if (remplis - vides == NBLOTS)
		while (remplis - vides > NBLOTS / 2)
			pthread_cond_wait(&change, &verrou);
	courant = &lots[remplis % NBLOTS];
	pthread_mutex_unlock(&verrou);
	courant->len = 0;
}

// Appends a code to the reader's lot.
static void
depose(int32_t code)
{
	if (TAILLELOT - courant->len < ENTREEMAX)
		passe();
	memcpy(courant->octets + courant->len, &code, 4);
	courant->len += 4;
}

// Appends the marked text in ITEM, l bytes with its terminator, whose
// hash is h, to the reader's lot.
static void
deposemot(size_t l, uint32_t h)
{
	if (TAILLELOT - courant->len < ENTREEMAX)
		passe();
	unsigned char *d = courant->octets + courant->len;
	int32_t v = -static_cast<int32_t>(l);
	memcpy(d, &v, 4);
	memcpy(d + 4, &h, 4);
	memcpy(d + 8, ITEM, sizeof ITEM);
	courant->len += 8 + (l + 3) / 4 * 4;
}

// Appends the marked text in ITEM, a key part or a tag, to the reader's
// lot. Such a part may hold a byte 0, which ends its text.
static void
deposepartie()
{
	size_t l = strlen(reinterpret_cast<const char *>(ITEM)) + 1;

	deposemot(l, hache(ITEM, l));
}

// Length, with its terminator, and hash of the word that getitems left
// in ITEM.
static size_t litem;
static uint32_t hitem;

// Returns how many of the 8 bytes at p, from the first on, are word
// characters in a row.
static inline unsigned
enmot(const unsigned char *p)
{
	unsigned m = 0;

	for (int i = 0; i < 8; i++)
		m |= static_cast<unsigned>(type2[p[i]] - '0') << i;
	return __builtin_ctz(~m);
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
// any item near the end of the buffer.
static const size_t RAPIDE = 48;

static int64_t
lesmots(int64_t signes[256])
{
	const unsigned char *p = fp->buf + fp->pos;
	const unsigned char *fin = fp->buf + fp->len;
	unsigned char *d = courant->octets + courant->len;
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
		if (type2[c] != '1') {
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
		uint64_t h = '0' * K1;
		size_t t, k = 0;
		d[8] = '0';
		for (t = 0; t < RAPIDE; t += 8) {
			uint64_t x;
			memcpy(&x, p + t, 8);
			k = enmot(p + t);
			// The masked word also writes the terminator.
			x = premiers(x, k);
			memcpy(d + 9 + t, &x, 8);
			if (k > 0)
				h = melange(h, x);
			if (k < 8)
				break;
		}
		if (t == RAPIDE)
			break;
		size_t l = t + k + 2;
		int32_t v = -static_cast<int32_t>(l);
		uint32_t hl = acheve(h, l);
		memcpy(d, &v, 4);
		memcpy(d + 4, &hl, 4);
		d += 8 + (l + 3) / 4 * 4;
		p += t + k;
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

	ITEM[0] = '0';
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

// Reads into ITEM, after the mark, every byte up to the closing byte fin,
// dropping each byte equal to saute (EOF drops none) and every byte past the
// first MAXPART. The end of the data ends the part too.
static void
litpartie(int fin, int saute)
{
	int c;
	int l = 0;

	while ((c = flgetc(fp)) != EOF && c != fin) {
		if (c == saute)
			continue;
		if (l < MAXPART)
			ITEM[++l] = static_cast<unsigned char>(c);
	}
	ITEM[l + 1] = 0;
}

void
TraitClef()
{
	ITEM[0] = '2';
	litpartie('=', ' ');
	deposepartie();
	ITEM[0] = '3';
	litpartie('>', ' ');
	deposepartie();
}

void
GetEtiquettes()
{
	ITEM[0] = '5';
	flgetc(fp);
	flgetc(fp);
	litpartie(' ', EOF);
	deposepartie();
	ITEM[0] = '4';
	litpartie(']', EOF);
	deposepartie();
}

void
SommePonct()
{
	for (int b = 0; b < 256; b++) {
		if (ponct[b] <= 0)
			continue;
		const unsigned char signe[3] = { '1', static_cast<unsigned char>(b), 0 };
		nbartponct++;
		int32_t i = nouvart(signe);
		ptrzon2[i].freq = ponct[b];
	}
}

// The reader's loop: one item a turn until a read finds the end of the
// data. It counts in locals and adds to the shared counters at the end:
// counters updated at every item would share cache lines with those of
// the main thread, and the two cores would pass those lines back and forth
// all the time. The locals are wide because the reader runs ahead of the
// code count, which stops the run at the 32-bit limit.
static void
segmente()
{
	int64_t mots = 0, items = 0;
	int64_t signes[256] = {};

	while (!fleof(fp)) {
		// Without tag groups, which follow each word, runs of words go
		// straight into the lot. Blanks already buffered are passed
		// over rather than read as items one by one.
		if (nbetiq <= 1)
			mots += lesmots(signes);
		fp->pos = blancs(fp->buf + fp->pos, fp->buf + fp->len) - fp->buf;
		getitems();
		unsigned char c = ITEM[1];
		if (c == '\n') {
			depose(cdligne);
			if (nbetiq > 1)
				items++;
		} else if (c <= 0x20) {
			// blanks, control bytes and the empty item at the end
		} else if (c == '<') {
			TraitClef();
			if (nbetiq > 1)
				items += 2;
		} else if (type2[c] == '1') {
			deposemot(litem, hitem);
			mots++;
			if (nbetiq > 1) {
				GetEtiquettes();
				items++;
			}
		} else {
			signes[c]++;
			depose(LIMD1 - c);
			if (nbetiq > 1) {
				GetEtiquettes();
				items++;
			}
		}
	}
	nbo += mots;
	nbitem += items;
	for (int b = 0; b < 256; b++)
		ponct[b] += signes[b];
}

// The reading thread.
static void *
lecteur(void *)
{
	segmente();
	pthread_mutex_lock(&verrou);
	remplis++;
	fini = true;
	pthread_cond_signal(&change);
	pthread_mutex_unlock(&verrou);
	return nullptr;
}

// Returns the entry of a lot that follows the one at p.
static const unsigned char *
suivante(const unsigned char *p)
{
	int32_t v;

	memcpy(&v, p, 4);
	return v >= 0 ? p + 4 : p + 8 + (-v + 3) / 4 * 4;
}

// On a large dictionary the look-up of a rare word misses the cache on its
// hash slot; one word at a time, the pass would spend most of its time
// waiting for memory. So the slot of each text is prefetched AVANCE entries
// before the text is looked up, and the misses of many words overlap.
static const unsigned AVANCE = 16;

// Looks up the texts of a lot and writes its codes, in order.
static void
traite(const Lot *lot)
{
	const unsigned char *p = lot->octets;
	const unsigned char *fin = p + lot->len;
	const unsigned char *devant = p;	// the next entry to prefetch
	unsigned avance = 0;			// entries from p to devant

	while (p < fin) {
		// The prefetch stays in this loop: in a helper of its own,
		// the compiler finds the helper free of effects and drops it.
		for (; avance < AVANCE && devant < fin; avance++) {
			int32_t v;
			uint32_t h;
			memcpy(&v, devant, 4);
			if (v < 0) {
				memcpy(&h, devant + 4, 4);
				__builtin_prefetch(&clef[h & masque]);
			}
			devant = suivante(devant);
		}
		int32_t v;
		uint32_t h;
		memcpy(&v, p, 4);
		if (v >= 0) {
			ecritcode(v);
		} else {
			memcpy(&h, p + 4, 4);
			ecritcode(CalCodNum(p + 8, -v, h));
		}
		p = suivante(p);
		avance--;
	}
}

// The main thread's loop: every lot the reader fills, in turn.
static void
consomme()
{
	for (;;) {
		pthread_mutex_lock(&verrou);
		while (vides == remplis && !fini)
			pthread_cond_wait(&change, &verrou);
		bool tout = vides == remplis;
		pthread_mutex_unlock(&verrou);
		if (tout)
			return;
		traite(&lots[vides % NBLOTS]);
		pthread_mutex_lock(&verrou);
		vides++;
		if (remplis - vides == NBLOTS / 2)
			pthread_cond_signal(&change);
		pthread_mutex_unlock(&verrou);
	}
}

// Counts the articles of each category from their marks.
static void
recense()
{
	for (int32_t i = 0; i <= n; i++) {
		switch (ptrzon2[i].chaine[0]) {
		case '0':
			nbf++;
			if (ptrzon2[i].freq == 1)
				nhap++;
			break;
		case '2':
			nbcle++;
			break;
		case '3':
			nbctnu++;
			break;
		case '4':
			nblemm++;
			break;
		case '5':
			nbcatg++;
			break;
		}
	}
}

// Fills list with the six sections in creation order, copies it into
// list1, and moves every text past its mark.
static void
groupe()
{
	int32_t cur[6];

	cur[0] = 0;
	cur[1] = nbf;
	cur[2] = cur[1] + nbartponct;
	cur[3] = cur[2] + nbcle;
	cur[4] = cur[3] + nbctnu;
	cur[5] = cur[4] + nblemm;
	for (int32_t i = 0; i <= n; i++)
		list[cur[ptrzon2[i].chaine[0] - '0']++] = &ptrzon2[i];
	for (int32_t i = 0; i <= n; i++) {
		list1[i] = list[i];
		list1[i]->chaine++;
	}
}

void
SegmText(const char *pn, const unsigned char *delim)
{
	corpus = pn;
	Trace("\nD\351limiteurs : %s\n", delim);
	PrepPolc(delim);
	memset(ponct, 0, sizeof ponct);
	LIMD = 5000000;
	LIMD1 = LIMD - 1;
	LIMD2 = LIMD - 258;
	cdligne = LIMD2;
	clef = nouvclef(PARPAGE);

	if ((fp = flopen(pn, "r")) == nullptr) {
		int e = errno;
		Trace("\nFichier %s pas ouvert !", pn);
		Abandon(pn, strerror(e));
	}
	Trace("\nFichier -- %s -- ouvert pour segmentation", pn);
	if ((ftnum = flopen("xxxx.txn", "wb")) == nullptr) {
		int e = errno;
		Trace("\n           xxxx.txn pas ouvert !");
		Abandon("xxxx.txn", strerror(e));
	}
	Trace("\nFichier xxxx.txn ouvert");
	n = -1;
	Trace("\nD\351limiteurs : %s\n", delim);

	lots = static_cast<Lot *>(PrendPages(sizeof(Lot) * NBLOTS));
	remplis = vides = 0;
	fini = false;
	courant = &lots[0];
	courant->len = 0;
	pthread_t t;
	int e = pthread_create(&t, nullptr, lecteur, nullptr);
	if (e != 0)
		Abandon(pn, strerror(e));
	consomme();
	pthread_join(t, nullptr);
	RendPages(lots, sizeof(Lot) * NBLOTS);
	lots = nullptr;
	if (fp->err != 0) {
		int e = fp->err;
		Trace("\nErreur de lecture du fichier %s !", pn);
		Abandon(pn, strerror(e));
	}
	flclose(fp);
	fp = nullptr;
	flclose(ftnum);
	ftnum = nullptr;
	reporte();
	libereclef();

	if (nbetiq == 0)
		nbitem = nbitem2;
	SommePonct();
	nbart = n;
	recense();
	Trace("\n==  nbf= %ld, nhap= %ld, nbcle= %ld, nbctnu= %ld, nblemm=%ld, nbcatg= %ld\n",
	    (long)nbf, (long)nhap, (long)nbcle, (long)nbctnu, (long)nblemm,
	    (long)nbcatg);
	groupe();
}
