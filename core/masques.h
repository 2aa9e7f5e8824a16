// The byte classes of the block loop (blocs.h) taken 64 bytes at a time, as
// two bit masks: bit i of a mask stands for byte i of the 64.
//
// The classes come from the delimiter line, so the word bytes are any set
// of the 256 byte values. On x86-64 a processor with SSSE3 or AVX2 looks
// each byte up in that set with two table shuffles, one on each half of
// the byte, 16 or 32 bytes an instruction; any other processor takes the
// bytes one by one from the class table. Every way gives the same masks.
//
// Set up once per pass by PrepMasques on the reading thread, and used only
// there.

#ifndef SEGM_CORE_MASQUES_H
#define SEGM_CORE_MASQUES_H

#include <cstdint>

// The masks of 64 bytes.
struct Masques {
	uint64_t mots;		// a word byte: its class is '1'
	uint64_t blancs;	// a blank or control byte, <= 0x20, LF excepted
};

// The ways of classing bytes, from the plainest; each needs the one
// before it.
enum Jeu { PORTABLE, SSSE3, AVX2 };

// Returns the fastest way this processor offers.
Jeu JeuMachine();

// Makes masques class by the classes t, '1' for a word byte and '0' for
// any other, in the way j. Requires j offered by the processor, j <=
// JeuMachine(). Keeps what it needs of t.
void PrepMasques(const unsigned char t[256], Jeu j);

// Returns the masks of the 64 bytes at p, which can all be read.
// Requires PrepMasques called.
extern Masques (*masques)(const unsigned char *p);

#endif
