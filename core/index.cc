// The hash index: see index.h.

#include "core/index.h"

#include <cstdlib>
#include <cstring>
#include <ctime>

#include <sys/mman.h>
#include <sys/random.h>
#include <unistd.h>

#include "core/globals.h"
#include "core/hache.h"
#include "core/pages.h"
#include "core/store.h"
#include "io/trace.h"

Case *clef;
uint32_t masque;
uint64_t graine;

// The corpus path, for the message of a run that has to stop.
static const char *corpus;

// True when the l bytes at a and b are equal. Compares eight bytes at a
// time, the last word masked to its l % 8 first bytes. It reads up to 7
// bytes past the l, which the room kept after each entry of a lot
// (ENTREEMAX) and the spare bytes at the end of each pool block allow.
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

// The prefix of a slot is compared as three words, the bytes past the text
// masked off: PREFIP[l] keeps the first l bytes. Words are of every length,
// so a loop over their words would end at a different turn from one word
// to the next, and its last test would often be mispredicted: this takes
// a sixth of the time of the look-ups off (on the 200 MB bench corpus).
const size_t MOTSPREFIXE = 3;
static_assert(8 * MOTSPREFIXE >= PREFIXE && 8 * MOTSPREFIXE <= sizeof(Case),
    "the words of a prefix lie in its slot");

struct Prefixe {
	uint64_t m[MOTSPREFIXE];
};

static constexpr Prefixe
prefixe(size_t l)
{
	Prefixe p = {};

	for (size_t k = 0; k < MOTSPREFIXE; k++) {
		size_t o = l > 8 * k ? l - 8 * k : 0;
		p.m[k] = o >= 8 ? ~uint64_t(0) : (uint64_t(1) << (8 * o)) - 1;
	}
	return p;
}

struct Prefixes {
	Prefixe p[PREFIXE + 1];
};

static constexpr Prefixes
prefixes()
{
	Prefixes t = {};

	for (size_t l = 0; l <= PREFIXE; l++)
		t.p[l] = prefixe(l);
	return t;
}

static constexpr Prefixes PREFIP = prefixes();

// True when the first l <= PREFIXE bytes at a, a slot's text, and at b are
// equal. Reads the 8 * MOTSPREFIXE bytes at each.
static inline bool
egalprefixe(const unsigned char *a, const unsigned char *b, size_t l)
{
	uint64_t d = 0;

	for (size_t k = 0; k < MOTSPREFIXE; k++) {
		uint64_t x, y;
		memcpy(&x, a + 8 * k, 8);
		memcpy(&y, b + 8 * k, 8);
		d |= (x ^ y) & PREFIP.p[l].m[k];
	}
	return d == 0;
}

// Returns the slot of the marked text s, l bytes with its terminator,
// whose hash is h: the slot that holds its article, or the empty slot
// where that article belongs. Past its first PREFIXE bytes, a text is
// compared with the article's own copy in the pool.
static Case *
place(const unsigned char *s, size_t l, uint32_t h)
{
	size_t debut = l < PREFIXE ? l : PREFIXE;

	for (uint32_t i = h & masque;; i = (i + 1) & masque) {
		Case *c = &clef[i];
		if (c->freq == 0)
			return c;
		if (c->h == h && egalprefixe(c->texte, s, debut) && (l <= PREFIXE ||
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

// Returns a fresh key for the hash: from the system's random source, or,
// where it has none to give, from the clock and the process number.
static uint64_t
tiregraine()
{
	uint64_t g;

	if (getrandom(&g, sizeof g, GRND_NONBLOCK) == static_cast<ssize_t>(sizeof g))
		return g;
	struct timespec t;
	clock_gettime(CLOCK_REALTIME, &t);
	return (static_cast<uint64_t>(t.tv_sec) * 1000000007u + t.tv_nsec) * K2 ^ getpid();
}

void
OuvreIndex(const char *pn)
{
	corpus = pn;
	graine = tiregraine();
	clef = nouvclef(PARPAGE);
}

void
FermeIndex()
{
	for (uint32_t i = 0; i <= masque; i++)
		if (clef[i].freq != 0)
			ptrzon2[clef[i].art].freq = clef[i].freq;
	libereclef();
}

int32_t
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

