// Large tables in huge pages: see pages.h.

#include "core/pages.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>

#include <sys/mman.h>

#include "io/trace.h"

// AddressSanitizer checks heap blocks, not mappings: under it the zones
// come from the heap, exact to the byte, so that every access to the
// tables stays checked.
#if defined(__SANITIZE_ADDRESS__)
#define SOUS_ASAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define SOUS_ASAN 1
#endif
#endif

#ifdef SOUS_ASAN

void *
PrendPages(size_t taille)
{
	void *p = calloc(1, taille > 0 ? taille : 1);
	if (p == nullptr)
		ManqueMemoire();
	return p;
}

void
RendPages(void *p, size_t)
{
	free(p);
}

void *
AgranditPages(void *p, size_t ancien, size_t taille)
{
	unsigned char *q = static_cast<unsigned char *>(realloc(p, taille > 0 ? taille : 1));
	if (q == nullptr)
		ManqueMemoire();
	memset(q + ancien, 0, taille - ancien);
	return q;
}

#else

// The bytes mapped for a zone of taille bytes.
static size_t
arrondi(size_t taille)
{
	if (taille == 0)
		return ENORME;
	return (taille + ENORME - 1) & ~(ENORME - 1);
}

void *
PrendPages(size_t taille)
{
	size_t t = arrondi(taille);
	if (t < taille)
		ManqueMemoire();
	// Map one huge page more than needed, then trim it to an aligned run.
	void *m = mmap(nullptr, t + ENORME, PROT_READ | PROT_WRITE,
	    MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
	if (m == MAP_FAILED)
		ManqueMemoire();
	uintptr_t debut = reinterpret_cast<uintptr_t>(m);
	uintptr_t aligne = (debut + ENORME - 1) & ~(ENORME - 1);
	if (aligne > debut)
		munmap(m, aligne - debut);
	munmap(reinterpret_cast<void *>(aligne + t), debut + ENORME - aligne);
	madvise(reinterpret_cast<void *>(aligne), t, MADV_HUGEPAGE);
	return reinterpret_cast<void *>(aligne);
}

void
RendPages(void *p, size_t taille)
{
	munmap(p, arrondi(taille));
}

void *
AgranditPages(void *p, size_t ancien, size_t taille)
{
	size_t a = arrondi(ancien), t = arrondi(taille);
	if (t == a)
		return p;
	// mremap moves the pages of p to the head of a fresh aligned zone,
	// replacing its own mapping there, and maps zeros behind them.
	void *q = PrendPages(taille);
	if (mremap(p, a, t, MREMAP_MAYMOVE | MREMAP_FIXED, q) == MAP_FAILED) {
		memcpy(q, p, ancien);
		RendPages(p, ancien);
	}
	madvise(q, t, MADV_HUGEPAGE);
	return q;
}

#endif
