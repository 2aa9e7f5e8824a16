// Unit tests of the stream layer: text-mode translation both ways, across
// block boundaries, and whole-file replacement on write.

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <string>

#include "io/flux.h"
#include "tests/harness.h"

namespace {

// Reads the whole of path with mode, byte by byte.
std::string
ReadAll(const std::string &path, const char *mode)
{
	Flux *f = flopen(path.c_str(), mode);
	EXPECT_NE(f, nullptr);
	if (f == nullptr)
		return "";
	std::string s;
	int c;
	while ((c = flgetc(f)) != EOF)
		s.push_back(static_cast<char>(c));
	EXPECT_TRUE(fleof(f));
	flclose(f);
	return s;
}

TEST(Flux, TextReadFoldsCrLfOnly)
{
	struct Case {
		std::string in, out;
	} cases[] = {
		{ "", "" },
		{ "a\r\nb", "a\nb" },
		{ "a\rb", "a\rb" },
		{ "a\r\r\nb", "a\r\nb" },
		{ "\r\n\r\n", "\n\n" },
		{ "\n\r", "\n\r" },
		{ "\r", "\r" },
		{ "a\r", "a\r" },
		{ "\r\r", "\r\r" },
	};
	TempDir d;
	for (const Case &c : cases) {
		WriteFile(d / "f", c.in);
		EXPECT_EQ(ReadAll(d / "f", "r"), c.out) << testing::PrintToString(c.in);
		EXPECT_EQ(ReadAll(d / "f", "rb"), c.in);
	}
}

TEST(Flux, TextReadFoldsAcrossBlocks)
{
	// The stream reads 256 KiB at a time: put CR LF pairs and lone CRs on
	// both sides of the first boundaries.
	const size_t bloc = 1 << 18;
	TempDir d;
	for (size_t at : { bloc - 2, bloc - 1, bloc, 2 * bloc - 1 }) {
		std::string in(at, 'x');
		in += "\r\n\r\rz";
		in += std::string(bloc, 'y');
		in += "\r";
		std::string out(at, 'x');
		out += "\n\r\rz";
		out += std::string(bloc, 'y');
		out += "\r";
		WriteFile(d / "f", in);
		EXPECT_EQ(ReadAll(d / "f", "r"), out) << at;
	}
}

// A reader that looks five bytes ahead before each byte it takes sees the
// bytes it will take, folded, whatever the boundaries of the blocks and
// of the CR LF pairs.
TEST(Flux, LookAheadAcrossBlocks)
{
	const size_t bloc = 1 << 18;
	TempDir d;
	for (size_t at : { bloc - 4, bloc - 2, bloc - 1, bloc, 2 * bloc - 3 }) {
		std::string in = std::string(at, 'x') + "\r\n\r\rz" + std::string(bloc, 'y') + "\r\n\r";
		std::string out = std::string(at, 'x') + "\n\r\rz" + std::string(bloc, 'y') + "\n\r";
		WriteFile(d / "f", in);
		Flux *f = flopen((d / "f").c_str(), "r");
		ASSERT_NE(f, nullptr);
		std::string got;
		for (;;) {
			size_t k = std::min<size_t>(flremplit(f, 5), 5);
			ASSERT_EQ(std::string(reinterpret_cast<char *>(f->buf + f->pos), k),
			    out.substr(got.size(), 5)) << at << " " << got.size();
			int c = flgetc(f);
			if (c == EOF)
				break;
			got.push_back(static_cast<char>(c));
		}
		EXPECT_EQ(got, out) << at;
		flclose(f);
	}
}

// A binary read of a buffer or more goes past the buffer: after the bytes
// the buffer holds, the rest comes straight from the file, then the tail
// through the buffer again.
TEST(Flux, PushBackAndBlockReads)
{
	TempDir d;
	std::string data;
	for (int i = 0; i < 600000; i++)
		data.push_back(static_cast<char>(i * 7));
	WriteFile(d / "f", data);

	Flux *f = flopen((d / "f").c_str(), "rb");
	ASSERT_NE(f, nullptr);
	EXPECT_EQ(flgetc(f), 0);
	flungetc(f);
	std::string got(data.size() + 10, '\0');
	EXPECT_EQ(flread(f, &got[0], 100), 100u);
	EXPECT_EQ(flread(f, &got[100], got.size() - 100), data.size() - 100);
	got.resize(data.size());
	EXPECT_EQ(got, data);
	EXPECT_EQ(flgetc(f), EOF);
	flclose(f);
}

TEST(Flux, TextWriteTurnsLfIntoCrLf)
{
	TempDir d;
	std::string big(300000, 'a');
	for (size_t i = 100; i < big.size(); i += 1000)
		big[i] = '\n';
	std::string want;
	for (char c : big)
		want += c == '\n' ? std::string("\r\n") : std::string(1, c);

	Flux *f = flopen((d / "t").c_str(), "w");
	ASSERT_NE(f, nullptr);
	flprintf(f, "%s|%d\n", "\351t\351", 42);
	flwrite(f, "x\r\n\n", 4);
	flwrite(f, big.data(), big.size());
	flclose(f);
	EXPECT_EQ(ReadFile(d / "t"), "\351t\351|42\r\nx\r\r\n\r\n" + want);

	// A binary write of a buffer or more goes out after the bytes
	// waiting, and before those that follow.
	f = flopen((d / "b").c_str(), "wb");
	ASSERT_NE(f, nullptr);
	flwrite(f, "a\nb", 3);
	flwrite(f, big.data(), big.size());
	flwrite(f, "\xfe\xff", 2);
	flwrite(f, "\xff\xff", 2);
	flclose(f);
	EXPECT_EQ(ReadFile(d / "b"), "a\nb" + big + std::string("\xfe\xff\xff\xff", 4));
}

TEST(Flux, WriteReplacesTheFileOnlyAtClose)
{
	TempDir d;
	WriteFile(d / "r.dic", "old");
	Flux *f = flopen((d / "r.dic").c_str(), "w");
	ASSERT_NE(f, nullptr);
	flprintf(f, "new\n");
	flflush(f);
	EXPECT_EQ(ReadFile(d / "r.dic"), "old");
	EXPECT_EQ(ListDir(d.path()).size(), 2u);
	flclose(f);
	EXPECT_EQ(ReadFile(d / "r.dic"), "new\r\n");
	EXPECT_EQ(ListDir(d.path()), std::vector<std::string>{ "r.dic" });

	f = flopen((d / "a").c_str(), "at");
	flprintf(f, "1\n");
	flclose(f);
	f = flopen((d / "a").c_str(), "at");
	flprintf(f, "2\n");
	flclose(f);
	EXPECT_EQ(ReadFile(d / "a"), "1\r\n2\r\n");
}

TEST(Flux, DirectoriesAreNeverOpened)
{
	TempDir d;
	for (const char *mode : { "r", "rb", "w", "wb", "at" }) {
		errno = 0;
		EXPECT_EQ(flopen(d.path().c_str(), mode), nullptr) << mode;
		EXPECT_EQ(errno, EISDIR) << mode;
	}
	EXPECT_TRUE(ListDir(d.path()).empty());
}

}  // namespace
