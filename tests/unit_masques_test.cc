// Unit tests of the byte masks of the block loop: every way of classing
// that this processor offers gives, for every byte value at every place of
// the 64, the class that PrepPolc built and the blank test of blancs.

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

// Checks masques against the class table t at every place of the data.
void
CheckAllWays(const unsigned char t[256], const std::string &what)
{
	const std::vector<unsigned char> data = EveryByteEverywhere();

	for (int j = PORTABLE; j <= JeuMachine(); j++) {
		PrepMasques(t, static_cast<Jeu>(j));
		for (size_t o = 0; o < 256; o++) {
			Masques m = masques(data.data() + o);
			for (int i = 0; i < 64; i++) {
				unsigned char c = data[o + i];
				ASSERT_EQ(m.mots >> i & 1, t[c] == '1' ? 1u : 0u)
				    << what << ", way " << j << ", byte " << int(c) << " at " << i;
				ASSERT_EQ(m.blancs >> i & 1, c <= 0x20 && c != '\n' ? 1u : 0u)
				    << what << ", way " << j << ", byte " << int(c) << " at " << i;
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

}  // namespace
