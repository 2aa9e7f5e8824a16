// Large tables in huge pages.
//
// The big tables of a run (the articles and their lists, the string pool,
// the hash index, the sort keys, the rank table) each get a mapping of
// their own, aligned to ENORME bytes, rounded up to a multiple of it and
// advised for huge pages. On the virtual machines this program is run on,
// the first touch of each small page traps to the host, at about 10 us a
// page: a table of a few megabytes would cost milliseconds before it held
// anything. A huge page comes in with one such trap. A zone starts as
// zeros, and pages never touched take no memory.
// Under AddressSanitizer the bytes of a zone past those asked for may not
// be touched.

#ifndef SEGM_CORE_PAGES_H
#define SEGM_CORE_PAGES_H

#include <cstddef>

// The huge page size, and the alignment and granularity of a zone.
const size_t ENORME = size_t(2) << 20;

// Returns a zone of at least taille bytes, zero-filled and aligned to
// ENORME. Ends the run when memory is short.
void *PrendPages(size_t taille);

// Releases zone p, of the taille it was asked with.
void RendPages(void *p, size_t taille);

// Returns a zone of at least taille bytes whose first ancien bytes are
// those of zone p, itself ancien bytes, and releases p. The pages move
// over without a copy. Requires ancien <= taille. Ends the run when
// memory is short.
void *AgranditPages(void *p, size_t ancien, size_t taille);

#endif
