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

// Writes bn.par; delim is the delimiter string.
void EcriParam(const char *bn, const unsigned char *delim);

// Writes the three result files above, with their trace lines: bn.dic
// (EcriDicNum), bn.num (EcriTexNum) from "xxxx.txn", open in ftnum,
// handing its codes to CompteTables (output/table.h) in order, and bn.par.
// Where it can (flnomme, in io/flux.h) the code file itself becomes bn.num,
// translated in place, and ftnum is then null; with no table to count, a
// second thread translates it while bn.dic is written. Requires the
// ordering done.
void NumeDefT(const char *bn, const unsigned char *delim);

// Writes bn.alp. Requires the ordering done and the store not released.
void ImpAlpha(const char *bn);

#endif
