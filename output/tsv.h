// The rows of the tab-separated result files (output/table.h and
// NAME.dic.tsv): UTF-8 text, LF line ends, a header line, then one row a
// line. Texts are converted from Latin-1 to UTF-8 in a Latin-1 run; a
// backslash, a tab, a CR and a LF in them are written \\, \t, \r and \n,
// so that every row is one line, and nothing else is quoted.
//
// bn.dic.tsv   the dictionary: "rank\tcount\talpha\tkind\ttext", one row per
//              line of bn.dic, in the same order; kind is form, sign,
//              key-type, key-content, lemma or category.

#ifndef SEGM_OUTPUT_TSV_H
#define SEGM_OUTPUT_TSV_H

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "core/globals.h"
#include "io/flux.h"
#include "io/utf8.h"

// Room for the longest row: two texts, each character written as at most
// OCTETS bytes (a Latin-1 byte as at most two), three numbers, a kind and
// the separators; and 16 bytes for copie.
const size_t LIGNEMAX = 640;
static_assert(LIGNEMAX >= 2 * OCTETS * MAXPART + 3 * 11 + 11 + 5 + 16, "a row fits");

// A file being written, and its rows not yet handed to it: a block of
// FLBLOC bytes or more goes to the file without a copy.
struct Sortie {
	Flux *f = nullptr;
	char *nom = nullptr;
	std::vector<char> lignes;
	size_t nl = 0;
	int32_t nlig = 0;	// rows below the header, no more than the codes
};

// Copies l bytes from s to d, 16 at a time: the texts of a row are short,
// and a call to memcpy for each would cost more than the row's other work.
// Requires 15 bytes of room past the l at d and at s.
inline void
copie(char *d, const char *s, size_t l)
{
	for (size_t i = 0; i < l; i += 16)
		memcpy(d + i, s + i, 16);
}

// Returns where the next row of s goes, with room for LIGNEMAX bytes; the
// row is kept by adding its length to s.nl.
inline char *
placetsv(Sortie &s)
{
	if (s.nl >= FLBLOC) {
		flwrite(s.f, s.lignes.data(), s.nl);
		s.nl = 0;
	}
	s.nlig++;
	return s.lignes.data() + s.nl;
}

// Writes the text s at dst in UTF-8, with a backslash, a tab, a CR and a
// LF escaped; returns the length, at most twice that of s. The text of a
// UTF-8 run is UTF-8 already.
size_t ecritexte(char *dst, const unsigned char *s);

// Creates the file bn + ext and starts it with the header line entete.
void ouvretsv(Sortie &s, const char *bn, const std::string &ext, const char *entete);

// Ends the file of s, with its trace line.
void fermetsv(Sortie &s);

// The end of the name of the dictionary's file, after bn.
extern const char EXTDICTSV[];

// Writes bn.dic.tsv. Requires the ordering done and the store not
// released.
void EcriDicTsv(const char *bn);

#endif
