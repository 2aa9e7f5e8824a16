// The segmentation pass: see segmtext.h for the code file format.

#include "core/segmtext.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <sys/mman.h>

#include "core/globals.h"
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
// is a power of two, doubled whenever the articles would fill half of it,
// so that runs stay short whatever the size of the corpus.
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
    "hache and egal mask the last word as a little-endian machine loads it");

// Returns the hash of the l bytes at s: a multiply-and-shift mix of eight
// bytes at a time, the last word masked to its l % 8 first bytes, then of
// the length. Like egal, it may read up to 7 bytes past the l.
static uint32_t
hache(const unsigned char *s, size_t l)
{
	const uint64_t K = 0x9E3779B97F4A7C15ull;
	uint64_t h = l * K;
	uint64_t x;

	for (; l >= 8; l -= 8, s += 8) {
		memcpy(&x, s, 8);
		h = (h ^ x) * K;
		h ^= h >> 32;
	}
	if (l > 0) {
		memcpy(&x, s, 8);
		h = (h ^ (x << (64 - 8 * l) >> (64 - 8 * l))) * K;
	}
	h ^= h >> 29;
	h *= 0xBF58476D1CE4E5B9ull;
	return static_cast<uint32_t>(h >> 32);
}

// True when the l bytes at a and b are equal. Compares eight bytes at a
// time, the last word masked to its l % 8 first bytes: this is the inner
// loop of every look-up. It reads up to 7 bytes past the l, which the
// item buffers (64 bytes, texts of at most 63) and the spare bytes at the
// end of each pool block allow.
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

// The index has a mapping of its own, which starts as zeros, that is as
// empty slots. Its look-ups land anywhere in it, so with small pages most
// of them would miss the TLB as well as the cache: an index of ENORME
// bytes or more asks for huge pages, aligned to them.
static const size_t ENORME = size_t(2) << 20;

// Bytes mapped for an index of nb slots.
static size_t
tailleclef(uint32_t nb)
{
	size_t taille = sizeof(Case) * size_t(nb);
	size_t unite = taille >= ENORME ? ENORME : 4096;

	return (taille + unite - 1) / unite * unite;
}

// Returns an index of nb empty slots, nb a power of two, and sets masque.
static Case *
nouvclef(uint32_t nb)
{
	size_t taille = tailleclef(nb);
	size_t marge = taille >= ENORME ? ENORME : 0;
	void *m = mmap(nullptr, taille + marge, PROT_READ | PROT_WRITE,
	    MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);

	if (m == MAP_FAILED)
		ManqueMemoire();
	// Trim the mapping to an aligned run of taille bytes.
	uintptr_t debut = reinterpret_cast<uintptr_t>(m);
	uintptr_t aligne = (debut + marge) & ~(marge - 1);
	if (marge != 0) {
		if (aligne > debut)
			munmap(m, aligne - debut);
		if (debut + marge > aligne)
			munmap(reinterpret_cast<void *>(aligne + taille),
			    debut + marge - aligne);
		madvise(reinterpret_cast<void *>(aligne), taille, MADV_HUGEPAGE);
	} else
		aligne = debut;
	masque = nb - 1;
	return reinterpret_cast<Case *>(aligne);
}

// Releases the index.
static void
libereclef()
{
	munmap(clef, tailleclef(masque + 1));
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
	const uint32_t parpage = ENORME / sizeof(Case);

	clef = nouvclef(nb * 2);
	for (uint32_t j = 0; j < nb; j++) {
		if (ancien[j].freq != 0) {
			uint32_t i = ancien[j].h & masque;
			while (clef[i].freq != 0)
				i = (i + 1) & masque;
			clef[i] = ancien[j];
		}
		if ((j + 1) % parpage == 0)
			madvise(&ancien[j + 1 - parpage], ENORME, MADV_DONTNEED);
	}
	munmap(ancien, tailleclef(nb));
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

// Returns the code of the article for the marked text s, l bytes with its
// terminator, whose hash is h; creates the article or counts one more
// occurrence.
static int32_t
cherche(const unsigned char *s, size_t l, uint32_t h)
{
	if (static_cast<uint32_t>(n + 1) * 2 > masque)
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

int32_t
CalCodNum(const unsigned char *s)
{
	size_t l = strlen(reinterpret_cast<const char *>(s)) + 1;

	return cherche(s, l, hache(s, l));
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

// Length, with its terminator, and hash of the word that getitems left
// in ITEM.
static size_t litem;
static uint32_t hitem;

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
	ecritcode(CalCodNum(ITEM));
	ITEM[0] = '3';
	litpartie('>', ' ');
	ecritcode(CalCodNum(ITEM));
}

void
GetEtiquettes()
{
	ITEM[0] = '5';
	flgetc(fp);
	flgetc(fp);
	litpartie(' ', EOF);
	ecritcode(CalCodNum(ITEM));
	ITEM[0] = '4';
	litpartie(']', EOF);
	ecritcode(CalCodNum(ITEM));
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

// Read-ahead queue of the main loop. On a large dictionary the look-up of
// a rare word misses the cache on its hash slot; one word at a time, the
// pass would spend most of its time waiting for memory. So the loop queues
// its codes, and looks a word up only when it leaves the queue, AVANCE
// items after it came in: its slot is prefetched as it comes in, and the
// misses of many words overlap. Items leave in corpus order, so the
// codes and the creation of articles keep that order.
static const unsigned AVANCE = 16;	// a power of two

struct Attente {
	int32_t code;		// the item's code, or -1: a word to look up
	uint32_t h;		// the word's hash
	size_t l;		// its length with the terminator
	unsigned char texte[sizeof ITEM];	// the word's marked text
};

static Attente attente[AVANCE];
// Items that entered and left the queue so far, counted modulo 2^32;
// entry k stands at attente[k % AVANCE].
static unsigned entrees, sorties;

// Writes the code of the oldest entry and drops it.
static void
sors()
{
	Attente *a = &attente[sorties++ % AVANCE];

	ecritcode(a->code >= 0 ? a->code : cherche(a->texte, a->l, a->h));
}

static void
videattente()
{
	while (sorties != entrees)
		sors();
}

// Queues a code, or with -1 the word in ITEM.
static void
entre(int32_t code)
{
	if (entrees - sorties == AVANCE)
		sors();
	Attente *a = &attente[entrees++ % AVANCE];
	a->code = code;
	if (code < 0) {
		memcpy(a->texte, ITEM, sizeof ITEM);
		a->h = hitem;
		a->l = litem;
		__builtin_prefetch(&clef[a->h & masque]);
	}
}

// The main loop: one item a turn until a read finds the end of the data.
// A key or a tag group writes its codes itself, once the queue is empty.
static void
segmente()
{
	while (!fleof(fp)) {
		// Blanks and control bytes make items that write nothing:
		// pass over those already buffered without reading them as
		// items one by one.
		while (fp->pos < fp->len && fp->buf[fp->pos] <= 0x20 &&
		    fp->buf[fp->pos] != '\n')
			fp->pos++;
		getitems();
		unsigned char c = ITEM[1];
		if (c == '\n') {
			entre(cdligne);
			if (nbetiq > 1)
				nbitem++;
		} else if (c <= 0x20) {
			// blanks, control bytes and the empty item at the end
		} else if (c == '<') {
			videattente();
			TraitClef();
			if (nbetiq > 1)
				nbitem += 2;
		} else if (type2[c] == '1') {
			entre(-1);
			nbo++;
			if (nbetiq > 1) {
				videattente();
				GetEtiquettes();
				nbitem++;
			}
		} else {
			ponct[c]++;
			entre(LIMD1 - c);
			if (nbetiq > 1) {
				videattente();
				GetEtiquettes();
				nbitem++;
			}
		}
	}
	videattente();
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
	clef = nouvclef(1 << 14);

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

	segmente();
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
