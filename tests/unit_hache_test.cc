// Unit tests of the hash of marked texts: the two ways of computing it
// agree, and its key keeps a corpus made in advance from piling its words
// on one slot.

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <set>
#include <string>
#include <vector>

#include "core/hache.h"
#include "core/index.h"

namespace {

// The inverse of an odd number modulo 2^64.
uint64_t
Inverse(uint64_t k)
{
	uint64_t x = k;
	for (int i = 0; i < 6; i++)
		x *= 2 - k * x;
	return x;
}

// Words of 8 bytes (marked texts of 10 bytes) that all hash to the same
// value under the key in force, made by running the hash backwards from
// that value, as someone who knows the key could.
std::vector<std::string>
Colliding(size_t count)
{
	std::vector<std::string> words;
	const uint64_t h0 = debuthache('0');
	const uint64_t haut = uint64_t(0x12345678) << 32;
	for (uint64_t bas = 0; words.size() < count; bas++) {
		uint64_t y = haut | bas;
		uint64_t z = y ^ (y >> 29) ^ (y >> 58);	// undoes y = z ^ (z >> 29)
		uint64_t h1 = z * Inverse(K2) ^ 10;	// undoes acheve for l = 10
		uint64_t g = h1 ^ (h1 >> 32);		// undoes the shift of melange
		uint64_t x = g * Inverse(K1) ^ h0;	// undoes its product
		unsigned char b[8];
		memcpy(b, &x, 8);
		bool mot = true;
		for (unsigned char c : b)
			mot = mot && c > ' ' && c != '<' && c != '>';
		if (mot)
			words.emplace_back(reinterpret_cast<char *>(b), 8);
	}
	return words;
}

uint32_t
Hash(const std::string &word)
{
	std::string marked = "0" + word + '\0';
	return hache(reinterpret_cast<const unsigned char *>(marked.data()), marked.size());
}

// Words chosen to collide under one key spread once the key is drawn
// afresh, as it is at the start of every pass.
TEST(Hache, KeyedByEachRun)
{
	graine = 0;
	std::vector<std::string> words = Colliding(40);
	std::set<uint32_t> before, after;
	for (const std::string &w : words)
		before.insert(Hash(w));
	ASSERT_EQ(before.size(), 1u);

	OuvreIndex("corpus");
	FermeIndex();
	for (const std::string &w : words)
		after.insert(Hash(w));
	EXPECT_GE(after.size(), words.size() - 1);
}

// The reader mixes a word eight bytes at a time as it reads it; the hash
// of the same text in memory must come out the same.
TEST(Hache, WordByWordMatchesWhole)
{
	graine = 0x0123456789abcdefull;
	for (size_t len = 0; len <= 20; len++) {
		std::string marked = "0";
		for (size_t i = 0; i < len; i++)
			marked += static_cast<char>('a' + i);
		marked += '\0';
		uint64_t h = debuthache('0');
		for (size_t t = 1; t < marked.size() - 1; t += 8) {
			uint64_t x = 0;
			memcpy(&x, marked.data() + t, std::min<size_t>(8, marked.size() - 1 - t));
			h = melange(h, x);
		}
		EXPECT_EQ(acheve(h, marked.size()),
		    hache(reinterpret_cast<const unsigned char *>(marked.data()), marked.size()))
		    << len;
	}
}

}  // namespace
