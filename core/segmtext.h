// The segmentation pass: byte classes, item reader, article look-up and the
// intermediate code file.
//
// "xxxx.txn", a scratch file without a name in the current directory (see
// flbrouillon), holds one code per item in corpus order, 4 bytes each, least significant byte first, no header. A code
// below LIMD2 is an article index (creation order); cdligne (LIMD2,
// 4999742) is a line break; LIMD1 - b (4999999 - b) is the punctuation byte
// b. Article codes must therefore stay below LIMD2: a corpus that needs more
// articles stops the run, and so does one that would write more codes than
// a signed 32-bit counter holds.

#ifndef SEGM_CORE_SEGMTEXT_H
#define SEGM_CORE_SEGMTEXT_H

#include <cstdint>

#include "core/globals.h"

// The intermediate code file.
const char TXN[] = "xxxx.txn";

// Most codes a run may write: INT32_MAX, so that the 32-bit counters hold
// every code. A copy of the program built for the tests has 100
// (core/limite.cc).
extern const int32_t MAXCODES;

// Fills type2 and diacr, and in a UTF-8 run signe8; delim is the
// delimiter string in the run's encoding, ended by byte 0.
void PrepPolc(const unsigned char *delim);

// What the first character of an item makes of it, from the classes that
// PrepPolc builds.
enum Genre {
	BLANC,		// nothing: a blank, a control character, the end of the data
	LIGNE,		// a line break
	CLE,		// a key, from its '<'
	MOT,		// a word
	SIGNE,		// a punctuation sign
};

// The kind of item that the Latin-1 byte c starts.
inline Genre
genre(unsigned char c)
{
	if (c == '\n')
		return LIGNE;
	if (c <= 0x20)
		return BLANC;
	if (c == '<')
		return CLE;
	return type2[c] == '1' ? MOT : SIGNE;
}

// The kind of item that the code point cp starts in a UTF-8 run. Every
// White_Space code point but LF is a blank; above U+00FF the signs are
// those of the delimiter line, in signe8.
inline Genre
genre8(uint32_t cp)
{
	if (cp < 0x80)
		return genre(static_cast<unsigned char>(cp));
	switch (cp) {
	case 0x85: case 0xA0: case 0x1680: case 0x2028: case 0x2029:
	case 0x202F: case 0x205F: case 0x3000:
		return BLANC;
	}
	if (cp >= 0x2000 && cp <= 0x200A)
		return BLANC;
	if (cp < 256)
		return genre(static_cast<unsigned char>(cp));
	return (signe8[cp / 8] >> cp % 8 & 1) != 0 ? SIGNE : MOT;
}

// Appends one article per punctuation sign up to U+00FF seen, in
// ascending order; its text is the sign in the run's encoding. The signs
// above U+00FF are articles already, made by the look-ups of the pass.
void SommePonct();

// The whole pass over the corpus pn: fills the store, writes "xxxx.txn"
// and leaves it open in ftnum, takes the census and builds list and
// list1. delim is the delimiter string. A second thread reads the corpus
// (core/lecteur.h) while this one looks the items up (core/index.h); it
// is over when SegmText returns. Requires the store allocated (AllocTab).
void SegmText(const char *pn, const unsigned char *delim);

#endif
