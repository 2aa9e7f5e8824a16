// Keys that hold a line break: see clesligne.h.

#include "check/clesligne.h"

#include <cstdint>
#include <cstdio>
#include <cstring>

#include "core/globals.h"
#include "io/coding.h"
#include "io/flux.h"

// The category mark of the article of code c, or 0 for a special code.
static unsigned char
marque(int32_t c)
{
	return c >= 0 && c <= nbart ? ptrzon2[c].chaine[-1] : 0;
}

// True when the text of the article of code c, a key part, holds a line
// break.
static bool
coupe(int32_t c)
{
	return strchr(reinterpret_cast<const char *>(ptrzon2[c].chaine), '\n') != nullptr;
}

// True when a key type or key content of the store holds a line break.
static bool
present()
{
	int32_t debut = debsection(MTYPE);

	for (int32_t i = debut; i < debut + nbcle + nbctnu; i++)
		if (coupe(list[i]->code))
			return true;
	return false;
}

void
SignaleClesLigne(const char *pn)
{
	if (!present())
		return;

	// A key is its type's code followed by its content's. Until the
	// first key that holds a line break, every line break of the corpus
	// is coded as such, so the line of that key is one more than the
	// line-break codes before it.
	int32_t ligne = 1, premiere = 0, nb = 0;
	bool coupee = false;
	unsigned char bloc[4096];
	size_t k;

	flrelit(ftnum);
	while ((k = flread(ftnum, bloc, sizeof bloc)) >= 4) {
		for (size_t i = 0; i + 4 <= k; i += 4) {
			int32_t c = DecodeFixed32(bloc + i);
			unsigned char m = marque(c);
			if (c == cdligne) {
				ligne++;
			} else if (m == MTYPE) {
				coupee = coupe(c);
			} else if (m == MCTNU && (coupee || coupe(c)) && nb++ == 0) {
				premiere = ligne;
			}
		}
	}
	flrelit(ftnum);
	fprintf(stderr, "segmauto: %s:%ld: key holding a line break (%ld in all): "
	    "the dictionary has more lines than articles\n", pn, (long)premiere, (long)nb);
}
