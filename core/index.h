// The hash index of the article store: finds the article of a marked text,
// or creates it, during the segmentation pass.
//
// Only the main thread of the pass uses it. The index lives from
// OuvreIndex to FermeIndex; the counts it keeps go to the articles when it
// closes. An article code must stay below LIMD2, the first special code of
// the code file: a corpus that needs more articles stops the run.

#ifndef SEGM_CORE_INDEX_H
#define SEGM_CORE_INDEX_H

#include <cstddef>
#include <cstdint>

// Open addressing with linear probing: the articles whose hashes fall on
// slot h follow each other from slot h on. A slot is half a cache line and
// holds, besides the article, its hash, its count and the first PREFIXE
// bytes of its marked text, so that the look-up of a word of up to
// PREFIXE - 2 bytes reads one line of memory and nothing else: on a large
// dictionary, that one cache miss is what a rare word costs. The counts go
// to the articles when the index closes. The number of slots is a power of
// two, doubled whenever the articles would fill three quarters of it, so
// that runs stay short whatever the size of the corpus.
const size_t PREFIXE = 20;

struct Case {
	unsigned char texte[PREFIXE];	// the marked text, cut at PREFIXE bytes
	uint32_t h;		// its hash
	int32_t art;		// its article
	int32_t freq;		// its occurrences so far; 0 in an empty slot
};
static_assert(sizeof(Case) == 32, "two slots to a cache line");

// The slots and their number less one. The index's own; CalCodNum alone
// changes them.
extern Case *clef;
extern uint32_t masque;

// Fetches the slot where the look-up of a text of hash h will start, so
// that the look-ups of many texts wait for memory together. Always
// inlined: the compiler drops a call to a function that only prefetches.
__attribute__((always_inline)) inline void
annonce(uint32_t h)
{
	__builtin_prefetch(&clef[h & masque]);
}

// Starts an empty index and draws a new key for the hash (core/hache.h).
// pn is the corpus path, for the message of a run that the code space
// stops.
void OuvreIndex(const char *pn);

// Hands the counts kept in the index over to their articles and releases
// the index.
void FermeIndex();

// Returns the code of the article whose marked text is s, l bytes with its
// terminator, of hash h (core/hache.h), creating it or adding 1 to its
// count. Requires: an open index, and readable bytes from s to s + 24 and
// to 7 bytes past the text, as the entries of a lot have (ENTREEMAX).
int32_t CalCodNum(const unsigned char *s, size_t l, uint32_t h);

// Returns the index of a new article for the marked text s, with count 1,
// outside the hash index. Stops the run when the code space is full.
int32_t nouvart(const unsigned char *s);

// Copies the string s, with its terminator, into the string pool and
// returns the copy.
unsigned char *strsav1(const unsigned char *s);

#endif
