// Growth of the article store past its initial capacity.

#include <cstring>

#include "core/globals.h"
#include "core/pages.h"
#include "core/store.h"
#include "io/trace.h"

// Pool blocks, newest first. Each block begins with a Bloc header, so
// that DesAlloc can release them all, and ends with MARGE zero bytes, so
// that a look-up may compare a text a word at a time and read a few bytes
// past the last text of the block.
struct Bloc {
	Bloc *avant;		// the block before, or null
	size_t taille;		// bytes of the block, header included
};
static Bloc *blocs;
static const size_t MARGE = 64;

void
GrowTab(int32_t need)
{
	int64_t cap = static_cast<int64_t>(captab) * 2;
	if (cap < need)
		cap = need;
	if (cap > INT32_MAX)
		cap = INT32_MAX;

	ptrzon2 = static_cast<Article *>(AgranditPages(ptrzon2,
	    sizeof(Article) * captab, sizeof(Article) * cap));
	list = static_cast<Article **>(AgranditPages(list,
	    sizeof(Article *) * captab, sizeof(Article *) * cap));
	list1 = static_cast<Article **>(AgranditPages(list1,
	    sizeof(Article *) * captab, sizeof(Article *) * cap));
	captab = static_cast<int32_t>(cap);
}

void
GrowPool(size_t need)
{
	size_t taille = static_cast<size_t>(siz6);
	if (taille < need)
		taille = need;

	size_t t = sizeof(Bloc) + taille + MARGE;
	Bloc *b = static_cast<Bloc *>(PrendPages(t));
	b->avant = blocs;
	b->taille = t;
	blocs = b;
	p6 = reinterpret_cast<unsigned char *>(b + 1);
	fin6 = p6 + taille;
}

// Releases every pool block.
void
LiberePool()
{
	while (blocs != nullptr) {
		Bloc *avant = blocs->avant;
		RendPages(blocs, blocs->taille);
		blocs = avant;
	}
	p6 = fin6 = nullptr;
}
