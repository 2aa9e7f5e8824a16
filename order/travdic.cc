// Ordering of the dictionary: see travdic.h.
//
// Both sort keys are total orders (the texts of a section are distinct,
// and so are the ralpha of the forms), so the result does not depend on
// the sorting algorithm; std::sort keeps large dictionaries fast.

#include "order/travdic.h"

#include <algorithm>
#include <atomic>
#include <cstring>

#include <pthread.h>

#include "core/globals.h"
#include "core/pages.h"
#include "io/flux.h"
#include "io/trace.h"
#include "io/utf8.h"

// One bucket of the alphabetical sort, per folded first byte.
struct Casier {
	int32_t nb;		// entries of the section in this bucket
	int32_t pos;		// entries placed so far
	int32_t deb;		// position in list1 of its first entry
};

static Casier tcar[256];

// Returns the bucket of an article: the base letter of an accented first
// letter that diacr folds, else its first byte. In a UTF-8 run the
// letters U+00C0 to U+00FF are the two bytes C3 80 to C3 BF; the other
// first bytes, of one character each or the lead of a longer one, keep
// the order of the code points.
static int
casier(const Article *a)
{
	const unsigned char *s = a->chaine;
	unsigned char l = s[0];	// the first letter in Latin-1

	if (utf8) {
		if (s[0] != 0xC3)
			return s[0];
		l = static_cast<unsigned char>(0xC0 | (s[1] & 0x3F));
	}
	return diacr[l] > '0' ? diacr[l] : s[0];
}

// The sorts compare 64-bit keys kept next to the entries, so that most
// comparisons read no article: on a dictionary of hundreds of thousands of
// articles, following each entry to its article and its text for every
// comparison costs more than all the rest of the ordering.
struct Cle {
	uint64_t k;
	Article *a;
};

// The key table, one zone that serves every sort, kept until TravDico
// ends: the alphabetical sort sorts each bucket apart, and a table taken
// for each would cost its pages each time.
static Cle *tcles;
static size_t capcles;		// entries tcles can hold

// Releases the key table.
static void
lachecles()
{
	if (tcles != nullptr)
		RendPages(tcles, sizeof(Cle) * capcles);
	tcles = nullptr;
	capcles = 0;
}

// Returns the key table, with room for count keys at least.
static Cle *
table(int32_t count)
{
	size_t nb = static_cast<size_t>(count);
	if (nb > capcles) {
		lachecles();
		const size_t parpage = ENORME / sizeof(Cle);
		capcles = (nb + parpage - 1) / parpage * parpage;
		tcles = static_cast<Cle *>(PrendPages(sizeof(Cle) * capcles));
	}
	return tcles;
}

// Fills t with count keys: entry i of entries with key cle(entry i).
static void
cles(Cle *t, Article **entries, int32_t count, uint64_t (*cle)(const Article *))
{
	for (int32_t i = 0; i < count; i++) {
		t[i].k = cle(entries[i]);
		t[i].a = entries[i];
	}
}

// Puts the sorted entries back.
static void
remet(Article **entries, int32_t count, const Cle *t)
{
	for (int32_t i = 0; i < count; i++)
		entries[i] = t[i].a;
}

// The first 8 bytes of the text, zeros past its end, as a big-endian
// number: two such numbers compare as the bytes they hold.
static uint64_t
debut(const Article *a)
{
	const unsigned char *s = a->chaine;
	uint64_t k = 0;

	for (int i = 0; i < 8; i++) {
		k = k << 8 | *s;
		if (*s != 0)
			s++;
	}
	return k;
}

// The comparisons are function objects rather than functions: std::sort
// then inlines them, where it would call a function through a pointer
// for each of its millions of comparisons.
struct Avant {
	bool operator()(const Cle &x, const Cle &y) const
	{
		if (x.k != y.k)
			return x.k < y.k;
		// The same first 8 bytes. A text shorter than that would
		// make the two texts equal, which no two texts of a section
		// are.
		if ((x.k & 0xFF) == 0)
			return false;
		return strcmp(reinterpret_cast<const char *>(x.a->chaine + 8),
		    reinterpret_cast<const char *>(y.a->chaine + 8)) < 0;
	}
};

// Sorts count entries into ascending byte order of their texts, through
// the keys at t, which has room for them.
static void
trie(Article **entries, int32_t count, Cle *t)
{
	cles(t, entries, count, debut);
	std::sort(t, t + count, Avant());
	remet(entries, count, t);
}

void
Tri5(Article **entries, int32_t count)
{
	trie(entries, count, table(count));
}

// The buckets of a section are sorted by two threads when it has at least
// PARALLELE entries: on the 200 MB bench corpus the sort of the forms took
// half the time between the pass and the writing (50 ms), and the helper
// that translates bn.num later is idle then. Each thread takes the next
// bucket not taken, the largest first, and sorts it through its own
// stretch of the key table.
static const int32_t PARALLELE = 20000;
static int ordre[256];			// the buckets to sort, largest first
static int nordre;
static std::atomic<int> suivant;	// the next of them to take
static int32_t debsect;			// the position in list1 of the section

static void *
triecasiers(void *)
{
	for (int k; (k = suivant++) < nordre; ) {
		const Casier &c = tcar[ordre[k]];
		trie(&list1[c.deb], c.nb, tcles + (c.deb - debsect));
	}
	return nullptr;
}

void
TriAlphaMorc(int32_t start, int32_t length)
{
	for (Casier &c : tcar)
		c.nb = 0;
	for (int32_t p = start; p < start + length; p++)
		tcar[casier(list1[p])].nb++;
	int32_t r = start;
	nordre = 0;
	for (int b = 0; b < 256; b++) {
		Casier &c = tcar[b];
		if (c.nb > 0) {
			c.deb = r;
			c.pos = 0;
			r += c.nb;
		}
		if (c.nb > 1)
			ordre[nordre++] = b;
	}
	for (int32_t p = start; p < start + length; p++) {
		Casier &c = tcar[casier(list[p])];
		list1[c.deb + c.pos++] = list[p];
	}
	std::sort(ordre, ordre + nordre,
	    [](int a, int b) { return tcar[a].nb > tcar[b].nb; });
	table(length);
	debsect = start;
	suivant = 0;
	pthread_t t;
	bool aide = length >= PARALLELE && flfil(&t, triecasiers, nullptr) == 0;
	triecasiers(nullptr);
	if (aide)
		pthread_join(t, nullptr);
}

// Descending freq, then ascending ralpha, in one key.
static uint64_t
frequence(const Article *a)
{
	return static_cast<uint64_t>(INT32_MAX - a->freq) << 32 |
	    static_cast<uint32_t>(a->ralpha);
}

// The freq held in a key made by frequence.
static int32_t
freqcle(const Cle &c)
{
	return INT32_MAX - static_cast<int32_t>(c.k >> 32);
}

struct Moindre {
	bool operator()(const Cle &x, const Cle &y) const
	{
		return x.k < y.k;
	}
};

// Nearly every form is seen fewer than RARE times. Those are placed by
// counting, in their order of entry, which is that of ralpha: a sort by
// comparison would mispredict a branch on about every other comparison.
// The few forms seen more often are sorted by key.
static const int32_t RARE = 4096;

void
sorth(Article **entries, int32_t count)
{
	static int32_t place[RARE];	// next position of each low frequency
	Cle *t = table(count);
	int32_t hauts = 0;

	cles(t, entries, count, frequence);
	memset(place, 0, sizeof place);
	for (int32_t i = 0; i < count; i++) {
		int32_t f = freqcle(t[i]);
		if (f < RARE)
			place[f]++;
		else
			hauts++;
	}
	for (int32_t f = RARE - 1, pos = hauts; f >= 0; f--) {
		int32_t nb = place[f];
		place[f] = pos;
		pos += nb;
	}
	// The frequent forms gather at the head of the key table, behind
	// the entries already read.
	int32_t h = 0;
	for (int32_t i = 0; i < count; i++) {
		int32_t f = freqcle(t[i]);
		if (f < RARE)
			entries[place[f]++] = t[i].a;
		else
			t[h++] = t[i];
	}
	std::sort(t, t + hauts, Moindre());
	remet(entries, hauts, t);
	Trace("\n--  Tri lexicom. de %7ld formes ", (long)nbf);
}

void
TravDico()
{
	TriAlphaMorc(0, nbf);
	// The signs, in the order of their code points: those of a Latin-1
	// run come in that order from SommePonct, those above U+00FF of a
	// UTF-8 run in the order of the text, before the others.
	Tri5(&list1[nbf], nbartponct);
	debcle = debsection(MTYPE);
	TriAlphaMorc(debcle, nbcle);
	debctnu = debsection(MCTNU);
	TriAlphaMorc(debctnu, nbctnu);
	deblemm = debsection(MLEMME);
	TriAlphaMorc(deblemm, nblemm);
	debcatg = debsection(MCATG);
	TriAlphaMorc(debcatg, nbcatg);
	for (int32_t i = 0; i <= n; i++)
		list1[i]->ralpha = i;
	sorth(list1, nbf);
	// With no article at all there is no first entry: fmax is then 0.
	fmax = n >= 0 ? list1[0]->freq : 0;
	for (int32_t i = 0; i <= n; i++)
		list1[i]->rang = i;
	lachecles();
	Trace("\n--  Fin Travail Dictionnaire              ");
}
