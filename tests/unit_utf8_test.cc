// Unit tests of the UTF-8 decoder: every bound of the well-formed
// sequences, and each way a sequence can fail to be one.

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "io/utf8.h"

namespace {

TEST(Utf8Decode, Bounds)
{
	struct Case {
		std::string bytes;
		uint32_t cp;	// the code point; bytes.size() is its length
	} cases[] = {
		{ std::string(1, '\0'), 0 },
		{ "\x7F", 0x7F },
		{ "\xC2\x80", 0x80 },
		{ "\xC3\xBF", 0xFF },
		{ "\xDF\xBF", 0x7FF },
		{ "\xE0\xA0\x80", 0x800 },
		{ "\xED\x9F\xBF", 0xD7FF },
		{ "\xEE\x80\x80", 0xE000 },
		{ "\xEF\xBF\xBF", 0xFFFF },
		{ "\xF0\x90\x80\x80", 0x10000 },
		{ "\xF4\x8F\xBF\xBF", 0x10FFFF },
	};
	for (const Case &c : cases) {
		uint32_t cp = 0xFFFFFFFF;
		const unsigned char *p = reinterpret_cast<const unsigned char *>(c.bytes.data());
		EXPECT_EQ(decode8(p, c.bytes.size(), &cp), static_cast<int>(c.bytes.size()))
		    << testing::PrintToString(c.bytes);
		EXPECT_EQ(cp, c.cp);
		unsigned char d[4];
		ASSERT_EQ(encode8(c.cp, d), static_cast<int>(c.bytes.size()));
		EXPECT_EQ(std::string(reinterpret_cast<char *>(d), c.bytes.size()), c.bytes);
		// Cut by one byte, a sequence of several is no longer UTF-8.
		if (c.bytes.size() > 1) {
			EXPECT_EQ(decode8(p, c.bytes.size() - 1, &cp), -1);
		}
	}
	uint32_t cp;
	EXPECT_EQ(decode8(reinterpret_cast<const unsigned char *>(""), 0, &cp), 0);
}

TEST(Utf8Decode, NotUtf8)
{
	const std::string cases[] = {
		"\x80", "\xBF",				// continuation bytes alone
		"\xC0\x80", "\xC1\xBF",			// overlong, two bytes
		"\xE0\x9F\xBF", "\xF0\x8F\xBF\xBF",	// overlong, three and four
		"\xED\xA0\x80", "\xED\xBF\xBF",		// surrogates
		"\xF4\x90\x80\x80", "\xF5\x80\x80\x80",	// beyond U+10FFFF
		"\xF8\x88\x80\x80", "\xFF",		// no such lead byte
		"\xC3(", "\xE2\x82(", "\xC3\xC3\xA9",	// a lead byte without its followers
	};
	for (const std::string &c : cases) {
		uint32_t cp;
		EXPECT_EQ(decode8(reinterpret_cast<const unsigned char *>(c.data()), c.size(), &cp), -1)
		    << testing::PrintToString(c);
	}
}

}  // namespace
