// The byte classes of the block loop (blocs.h) taken 64 bytes at a time, as
// bit masks: bit i of a mask stands for byte i of the 64.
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
	// Among the other bytes, a blank or control byte, <= 0x20, LF
	// excepted; among the word bytes, one to decode, as Lents says. One
	// mask for both keeps the two masks in registers, where a third would
	// go through memory at each call.
	uint64_t signales;
};

// The word bytes that signales marks. In a Latin-1 run none. In a UTF-8
// run, where every byte above 0x7F is a word byte, the bytes above 0x7F;
// but when every letter from U+00C0 to U+00FF is a word character, not
// the two bytes of such a letter, 0xC3 then one of 0x80 to 0xBF, lying
// whole in the 64. A word with none of its bytes marked is then a run of
// word characters without a character to decode: most words of French and
// of the other languages of Western Europe that are not ASCII are.
enum Lents {
	RIEN,		// a Latin-1 run
	HAUTS,		// every byte above 0x7F
	HORSLETTRES,	// every byte above 0x7F but those of U+00C0 to U+00FF
};

// The ways of classing bytes, from the plainest; each needs the one
// before it.
enum Jeu { PORTABLE, SSSE3, AVX2 };

// Returns the fastest way this processor offers.
Jeu JeuMachine();

// Makes masques class by the classes t, '1' for a word byte and '0' for
// any other, in the way j, and mark the word bytes that l says. Requires
// j offered by the processor, j <= JeuMachine(), and unless l is RIEN
// every byte above 0x7F a word byte in t. Keeps what it needs of t.
void PrepMasques(const unsigned char t[256], Jeu j, Lents l);

// Returns the masks of the 64 bytes at p, which can all be read.
// Requires PrepMasques called.
extern Masques (*masques)(const unsigned char *p);

#endif
