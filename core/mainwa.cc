// Growth of the article store past its initial capacity.

#include <cstdlib>
#include <cstring>

#include "core/globals.h"
#include "core/store.h"
#include "io/trace.h"

// Pool blocks, newest first; each block begins with a pointer to the one
// before it, so that DesAlloc can release them all, and ends with MARGE
// zero bytes, so that a look-up may compare a text a word at a time and
// read a few bytes past the last text of the block.
static unsigned char *blocs;
static const size_t MARGE = 64;

void
GrowTab(int32_t need)
{
	int64_t cap = static_cast<int64_t>(captab) * 2;
	if (cap < need)
		cap = need;
	if (cap > INT32_MAX)
		cap = INT32_MAX;

	Article *t = static_cast<Article *>(realloc(ptrzon2, sizeof(Article) * cap));
	if (t == nullptr)
		ManqueMemoire();
	ptrzon2 = t;
	Article **l = static_cast<Article **>(realloc(list, sizeof(Article *) * cap));
	if (l == nullptr)
		ManqueMemoire();
	list = l;
	l = static_cast<Article **>(realloc(list1, sizeof(Article *) * cap));
	if (l == nullptr)
		ManqueMemoire();
	list1 = l;
	captab = static_cast<int32_t>(cap);
}

void
GrowPool(size_t need)
{
	size_t taille = static_cast<size_t>(siz6);
	if (taille < need)
		taille = need;

	unsigned char *b = static_cast<unsigned char *>(calloc(1, sizeof blocs + taille + MARGE));
	if (b == nullptr)
		ManqueMemoire();
	memcpy(b, &blocs, sizeof blocs);
	blocs = b;
	p6 = b + sizeof blocs;
	fin6 = p6 + taille;
}

// Releases every pool block.
void
LiberePool()
{
	while (blocs != nullptr) {
		unsigned char *avant;
		memcpy(&avant, blocs, sizeof avant);
		free(blocs);
		blocs = avant;
	}
	p6 = fin6 = nullptr;
}
