// Helpers shared by the writers of the result files (numdeft.cc,
// table.cc, tsv.cc): the names and creation of their files, decimal
// numbers, and the prefetch of the entries of list1 they walk.

#ifndef SEGM_OUTPUT_FICHIER_H
#define SEGM_OUTPUT_FICHIER_H

#include <cstdint>

#include "core/globals.h"

struct Flux;

// The writers walk list1, which reaches the articles, and their texts, in
// no order of the store: each line would wait for memory. Turn i of such a
// loop over entries 0 to fin - 1 of list1 calls this to fetch the article
// of turn i + 8 and the text of turn i + 4 ahead of need. Always inlined:
// the compiler drops a call to a function that only prefetches.
__attribute__((always_inline)) inline void
devance(int32_t i, int32_t fin)
{
	if (i + 8 < fin)
		__builtin_prefetch(list1[i + 8]);
	if (i + 4 < fin)
		__builtin_prefetch(list1[i + 4]->chaine);
}

// Returns bn followed by ext, in a new buffer the caller releases.
char *NomFic(const char *bn, const char *ext);

// Opens the result file nom with mode, or ends the run with status -1
// after the trace message of a result file that cannot be created.
Flux *CreeFic(const char *nom, const char *mode);

// Writes v in decimal at dst, without a terminator; returns the length,
// at most 11.
int EcriDecimal(char *dst, int32_t v);

#endif
