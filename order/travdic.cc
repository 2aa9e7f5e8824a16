// Ordering of the dictionary: see travdic.h.
//
// Both sort keys are total orders (the texts of a section are distinct,
// and so are the ralpha of the forms), so the result does not depend on
// the sorting algorithm; std::sort keeps large dictionaries fast.

#include "order/travdic.h"

#include <algorithm>
#include <cstring>

#include "core/globals.h"
#include "io/trace.h"

// One bucket of the alphabetical sort, per folded first byte.
struct Casier {
	int32_t nb;		// entries of the section in this bucket
	int32_t pos;		// entries placed so far
	int32_t deb;		// position in list1 of its first entry
	unsigned char subst;	// bucket receiving the entries that begin with this byte, or '0'
};

static Casier tcar[256];

static int
casier(const Article *a)
{
	unsigned char b = a->chaine[0];
	return tcar[b].subst > '0' ? tcar[b].subst : b;
}

static bool
avant(const Article *x, const Article *y)
{
	return strcmp(reinterpret_cast<const char *>(x->chaine),
	    reinterpret_cast<const char *>(y->chaine)) < 0;
}

void
Tri5(Article **entries, int32_t count)
{
	std::sort(entries, entries + count, avant);
}

void
TriAlphaMorc(int32_t start, int32_t length)
{
	for (int b = 0; b < 256; b++) {
		tcar[b].nb = 0;
		tcar[b].subst = diacr[b];
	}
	for (int32_t p = start; p < start + length; p++)
		tcar[casier(list1[p])].nb++;
	int32_t r = start;
	for (Casier &c : tcar)
		if (c.nb > 0) {
			c.deb = r;
			c.pos = 0;
			r += c.nb;
		}
	for (int32_t p = start; p < start + length; p++) {
		Casier &c = tcar[casier(list[p])];
		list1[c.deb + c.pos++] = list[p];
	}
	for (const Casier &c : tcar)
		if (c.nb > 1)
			Tri5(&list1[c.deb], c.nb);
}

static bool
plusfrequent(const Article *x, const Article *y)
{
	if (x->freq != y->freq)
		return x->freq > y->freq;
	return x->ralpha < y->ralpha;
}

void
sorth(Article **entries, int32_t count)
{
	std::sort(entries, entries + count, plusfrequent);
	Trace("\n--  Tri lexicom. de %7ld formes ", (long)nbf);
}

void
TravDico()
{
	TriAlphaMorc(0, nbf);
	debcle = nbf + nbartponct;
	TriAlphaMorc(debcle, nbcle);
	debctnu = debcle + nbcle;
	TriAlphaMorc(debctnu, nbctnu);
	deblemm = debctnu + nbctnu;
	TriAlphaMorc(deblemm, nblemm);
	debcatg = deblemm + nblemm;
	TriAlphaMorc(debcatg, nbcatg);
	for (int32_t i = 0; i <= n; i++)
		list1[i]->ralpha = i;
	sorth(list1, nbf);
	// With no article at all there is no first entry: fmax is then 0.
	fmax = n >= 0 ? list1[0]->freq : 0;
	for (int32_t i = 0; i <= n; i++)
		list1[i]->rang = i;
	Trace("\n--  Fin Travail Dictionnaire              ");
}
