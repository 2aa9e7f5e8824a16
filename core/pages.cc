// Large tables in huge pages: see pages.h.
//
// Under AddressSanitizer, which checks heap blocks but not mappings, the
// bytes of a zone past the table it holds are poisoned, so that reading or
// writing past the end of a table is reported; past the zone itself, and
// in a zone released, nothing is mapped. The poisoning calls do nothing in
// other builds.

#include "core/pages.h"

#include <cstdint>
#include <cstring>

#include <sanitizer/asan_interface.h>
#include <sys/mman.h>

#include "io/trace.h"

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
	ASAN_POISON_MEMORY_REGION(reinterpret_cast<void *>(aligne + taille), t - taille);
	return reinterpret_cast<void *>(aligne);
}

void
RendPages(void *p, size_t taille)
{
	size_t t = arrondi(taille);

	// The addresses may serve again, for a mapping or a heap block.
	ASAN_UNPOISON_MEMORY_REGION(p, t);
	munmap(p, t);
}

void *
AgranditPages(void *p, size_t ancien, size_t taille)
{
	size_t a = arrondi(ancien), t = arrondi(taille);
	void *q = p;

	ASAN_UNPOISON_MEMORY_REGION(p, a);
	if (t != a) {
		// mremap moves the pages of p to the head of a fresh aligned
		// zone, replacing its own mapping there, and maps zeros behind
		// them.
		q = PrendPages(taille);
		if (mremap(p, a, t, MREMAP_MAYMOVE | MREMAP_FIXED, q) == MAP_FAILED) {
			memcpy(q, p, ancien);
			RendPages(p, ancien);
		}
		madvise(q, t, MADV_HUGEPAGE);
	}
	ASAN_POISON_MEMORY_REGION(static_cast<unsigned char *>(q) + taille, t - taille);
	return q;
}
