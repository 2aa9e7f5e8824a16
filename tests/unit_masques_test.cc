// Unit tests of the byte masks of the block loop: every way of classing
// that this processor offers gives, for every byte value at every place of
// the 64, the class that PrepPolc built and, in signales, the blank test
// among the other bytes and the bytes to decode of each kind of Lents
// among the word bytes.

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "core/globals.h"
#include "core/masques.h"
#include "core/segmtext.h"

namespace {

// Every byte value once, in a scrambled order, then the first 64 again:
// the 64 bytes at each of the first 256 places put every value at every
// place of the window.
std::vector<unsigned char>
EveryByteEverywhere()
{
	std::vector<unsigned char> b(256 + 64);
	for (int i = 0; i < 256; i++)
		b[i] = static_cast<unsigned char>(i * 167 + 13);	// 167 is odd: a permutation
	for (int i = 0; i < 64; i++)
		b[256 + i] = b[i];
	return b;
}

// 256 + 64 bytes drawn from a few: lead bytes 0xC3 and others, bytes 0x80
// to 0xBF that follow them or not, ASCII, so that the letters from U+00C0
// to U+00FF come whole, cut by the end of the 64, and in every broken way.
std::vector<unsigned char>
LettersOfTwoBytes()
{
	const unsigned char some[] = { 0xC3, 0xC3, 0xC3, 0x80, 0xA9, 0xBF, 0xC2, 0xC0,
		0xE2, 0xFF, 'a', ' ' };
	std::vector<unsigned char> b(256 + 64);
	uint32_t x = 7;
	for (unsigned char &c : b) {
		x = x * 1103515245 + 12345;
		c = some[(x >> 16) % sizeof some];
	}
	return b;
}

// Whether word byte i of the 64 at w is one to decode, as masques.h
// defines it.
unsigned
Lent(const unsigned char *w, int i, Lents l)
{
	if (l == RIEN || w[i] < 0x80)
		return 0;
	if (l == HAUTS)
		return 1;
	if (w[i] == 0xC3 && i < 63 && (w[i + 1] & 0xC0) == 0x80)
		return 0;
	if ((w[i] & 0xC0) == 0x80 && i > 0 && w[i - 1] == 0xC3)
		return 0;
	return 1;
}

// Checks masques against the class table t at every place of the data,
// for each kind of Lents that t allows.
void
CheckAllWays(const unsigned char t[256], const std::string &what,
    const std::vector<unsigned char> &data = EveryByteEverywhere())
{
	int plus = HORSLETTRES;
	for (int b = 0x80; b < 256; b++)
		if (t[b] != '1')
			plus = RIEN;

	for (int j = PORTABLE; j <= JeuMachine(); j++) {
		for (int l = RIEN; l <= plus; l++) {
			PrepMasques(t, static_cast<Jeu>(j), static_cast<Lents>(l));
			for (size_t o = 0; o < 256; o++) {
				const unsigned char *w = data.data() + o;
				Masques m = masques(w);
				for (int i = 0; i < 64; i++) {
					unsigned char c = w[i];
					std::string ou = what + ", way " + std::to_string(j) +
					    ", lents " + std::to_string(l) + ", byte " +
					    std::to_string(c) + " at " + std::to_string(i);
					ASSERT_EQ(m.mots >> i & 1, t[c] == '1' ? 1u : 0u) << ou;
					unsigned signale = t[c] == '1' ?
					    Lent(w, i, static_cast<Lents>(l)) :
					    c <= 0x20 && c != '\n' ? 1u : 0u;
					ASSERT_EQ(m.signales >> i & 1, signale) << ou;
				}
			}
		}
	}
}

TEST(Masques, DelimiterLines)
{
	const char *lines[] = {
		"",
		".,;:!?()\"'",
		// Latin-1 signs: the no-break space, NEL, the guillemets, and
		// a letter.
		"\240\205\253\273\351",
		"\377\200\177",
	};

	for (const char *line : lines) {
		PrepPolc(reinterpret_cast<const unsigned char *>(line));
		CheckAllWays(type2, std::string("delimiters \"") + line + "\"");
	}
}

TEST(Masques, ArbitrarySets)
{
	unsigned char t[256];

	// No word byte at all, every byte a word byte, the classes of the
	// UTF-8 loop (every byte above 0x7F a word byte), and a scattered set.
	for (int b = 0; b < 256; b++)
		t[b] = '0';
	CheckAllWays(t, "no word byte");
	for (int b = 0; b < 256; b++)
		t[b] = '1';
	CheckAllWays(t, "all word bytes");
	for (int b = 0; b < 256; b++)
		t[b] = b > 0x20 && b != '<' && b != '>' && b != '.' ? '1' : '0';
	for (int b = 0x80; b < 256; b++)
		t[b] = '1';
	CheckAllWays(t, "UTF-8 classes");
	uint32_t x = 1;
	for (int b = 0; b < 256; b++) {
		x = x * 1103515245 + 12345;
		t[b] = x >> 16 & 1 ? '1' : '0';
	}
	CheckAllWays(t, "scattered");
}

TEST(Masques, LettersOfTwoBytes)
{
	unsigned char t[256];

	// The classes of the UTF-8 loop.
	for (int b = 0; b < 256; b++)
		t[b] = b > 0x20 ? '1' : '0';
	CheckAllWays(t, "letters of two bytes", LettersOfTwoBytes());
}

}  // namespace
