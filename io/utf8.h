// UTF-8: the decoding of the corpus and the delimiter line of a run that
// reads UTF-8 (`utf8`), and the encoding of the program's own texts in it.
//
// A character is well formed when it is one of the shortest sequences
// for a code point from U+0000 to U+10FFFF that is not a surrogate
// (U+D800 to U+DFFF): one byte below 0x80, else a lead byte C2 to F4 and
// one to three continuation bytes 80 to BF. Every other sequence, and one
// cut by the end of the data, is not UTF-8.
//
// The program's own messages, labels and headings are Latin-1 literals.
// In a UTF-8 run, flprintf and flvprintf (io/flux.h), through which every
// one of them is written, write the bytes of their format string as
// UTF-8 (texte8); what they insert with %s (paths, the delimiter line,
// texts of the corpus) is the user's and passes as it is.

#ifndef SEGM_IO_UTF8_H
#define SEGM_IO_UTF8_H

#include <cstddef>
#include <cstdint>
#include <string>

#include "io/flux.h"

// True in a run that reads and writes UTF-8 (--utf8). Set by the driver
// before the run starts.
extern bool utf8;

// The byte-order mark, skipped at the start of a UTF-8 corpus or
// delimiter line.
const unsigned char BOM[] = { 0xEF, 0xBB, 0xBF };

// Returns the length (1 to 4) of the character at p, of which n bytes
// can be read, and sets *cp to its code point. Returns 0 when n is 0, -1
// when the bytes are not UTF-8 (a sequence cut by n included).
int decode8(const unsigned char *p, size_t n, uint32_t *cp);

// Writes the UTF-8 bytes of cp, at most U+10FFFF, at d; returns their
// count.
int encode8(uint32_t cp, unsigned char *d);

// Returns the Latin-1 text s written in UTF-8.
std::string latin8(const char *s);

// Returns s, a Latin-1 text of the program's own, in the run's encoding:
// as it is in a Latin-1 run, in UTF-8 in a UTF-8 run. flprintf and
// flvprintf call it on their format; a caller that inserts such a text
// with %s calls it on that text.
std::string texte8(const char *s);

// In a Latin-1 run, warns on standard error, "segmauto: nom: looks like
// UTF-8, read as Latin-1 (use --utf8)", when the n bytes at p, the start
// of the file nom, look like UTF-8: they start with a byte-order mark, or
// they hold a multi-byte character and no sequence that is not UTF-8 (one
// cut at p + n excepted, as the text may go on). Returns true when it
// warned.
bool Averti8(const char *nom, const unsigned char *p, size_t n);

// Decodes the next character of the reading stream f without taking it:
// returns its length and sets *cp as decode8 does, 0 at the end of the
// data (fleof is then true). A character cut by the end of the buffer is
// completed first. An ASCII character, the most frequent, is decoded
// here; flvoit8tout does the rest.
int flvoit8tout(Flux *f, uint32_t *cp);

inline int
flvoit8(Flux *f, uint32_t *cp)
{
	if (f->pos < f->len && f->buf[f->pos] < 0x80) {
		*cp = f->buf[f->pos];
		return 1;
	}
	return flvoit8tout(f, cp);
}

// Takes the next character of the reading stream f into d, which has room
// for 4 bytes: returns its length, always 1 in a Latin-1 run, 0 at the end
// of the data, -1 at a sequence that is not UTF-8, taking nothing.
int flprends(Flux *f, unsigned char *d);

// At the start of the corpus stream f, before anything is read: in a
// UTF-8 run, skips a byte-order mark; in a Latin-1 run, warns on standard
// error when the start of the text looks like UTF-8.
void entree8(Flux *f);

// Ends the run on the file nom, in which a sequence is not UTF-8: finds
// the first such sequence by reading nom again from its start, writes the
// trace message and the line "segmauto: nom: line L, byte B: not UTF-8"
// (L and B counted from 1, B within the line), status -1. Only a regular
// file can be read again: from a pipe or a device the second reading would
// wait for a writer or read other bytes, so for those the line is
// "segmauto: nom: not UTF-8". Requires a UTF-8 run.
[[noreturn]] void Pas8(const char *nom);

// As Pas8, when the caller knows the sequence to be at byte octet of line
// ligne.
[[noreturn]] void Pas8Ici(const char *nom, long ligne, long octet);

#endif
