// The result files, named after the base name bn in the current directory.
//
// bn.dic  one line per article in final order: " %-7ld %7ld  %s" with the
//         count, the alphabetical rank and the text; line v describes the
//         article that the value v stands for in bn.num.
// bn.num  the codes of "xxxx.txn", 4 bytes each, least significant byte
//         first, with every article index replaced by the article's rank;
//         line-break and punctuation codes pass unchanged.
// bn.par  the base name, the thirteen counters of the run on one line,
//         then a short report.
// bn.alp  the dictionary section by section under headings, on demand.
// The text files end each line with CR LF.
//
// A file that cannot be created ends the run with status -1 after a trace
// message; nothing later in the run happens.

#ifndef SEGM_OUTPUT_NUMDEFT_H
#define SEGM_OUTPUT_NUMDEFT_H

#include <cstdint>

#include "core/globals.h"

struct Flux;

// Writes bn.dic. Requires the ordering done.
void EcriDicNum(const char *bn);

// Writes bn.num from "xxxx.txn", open in ftnum, handing its codes to CompteTables
// (output/table.h) on the way. Requires the ordering done.
void EcriTexNum(const char *bn);

// Writes bn.par; delim is the delimiter string.
void EcriParam(const char *bn, const unsigned char *delim);

// Writes the three result files above, with their trace lines.
void NumeDefT(const char *bn, const unsigned char *delim);

// Writes bn.alp. Requires the ordering done and the store not released.
void ImpAlpha(const char *bn);

// Helpers of the result writers.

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
