// End-to-end tests of UTF-8 corpora (--utf8). The backbone is the
// equivalence: a corpus and a delimiter line that Latin-1 can write,
// without U+0085 or U+00A0, give in UTF-8 with --utf8 the .num of the
// Latin-1 run, and every other file of that run written in UTF-8. The
// other tests cover what Latin-1 cannot say: blanks, signs and letters
// beyond U+00FF, lengths in characters, bad input, and the warning of a
// Latin-1 run given UTF-8.

#include <csignal>
#include <string>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include "tests/harness.h"

namespace {

// Runs segmauto with options then c.txt and d.txt in d.
Result
RunWith(const TempDir &d, const std::vector<std::string> &options, const std::string &corpus,
    const std::string &delims)
{
	Inputs(d, "c.txt", corpus, delims);
	std::vector<std::string> args = options;
	args.insert(args.end(), { "c.txt", "d.txt" });
	return Execute(kSegmauto, args, d.path());
}

// Runs the Latin-1 corpus and delimiter file as they are, then written in
// UTF-8 with --utf8 added to the options (a --table type in UTF-8 too),
// and checks that the second run gives what the first gave, in UTF-8: the
// same .num, and the same tables and .dic.tsv, which are UTF-8 already.
void
ExpectEquivalent(const std::string &corpus, const std::string &delims,
    const std::vector<std::string> &options)
{
	TempDir latin, utf;
	std::vector<std::string> opt8;
	for (const std::string &o : options)
		opt8.push_back(Utf8(o));
	opt8.push_back("--utf8");
	Result r1 = RunWith(latin, options, corpus, delims);
	Result r8 = RunWith(utf, opt8, Utf8(corpus), Utf8(delims));
	EXPECT_EQ(r8.status, r1.status);
	EXPECT_EQ(r8.out, r1.out);
	EXPECT_EQ(r8.err, Utf8(r1.err));
	std::vector<std::string> files = ListDir(latin.path()), files8;
	for (const std::string &f : files)
		files8.push_back(Utf8(f));
	EXPECT_EQ(ListDir(utf.path()), files8);
	for (size_t k = 0; k < files.size(); k++) {
		const std::string &f = files[k];
		SCOPED_TRACE(f);
		if (f == "c.num" || EndsWith(f, ".tsv")) {
			EXPECT_TRUE(ReadFile(utf / files8[k]) == ReadFile(latin / f));
		} else if (f != "c.txt" && f != "d.txt") {
			EXPECT_EQ(ReadFile(utf / files8[k]), Utf8(ReadFile(latin / f)));
		}
	}
}

struct Fixture {
	const char *name;
	std::string corpus;
	std::string delims;
};

std::string
Repeat(const std::string &s, size_t times)
{
	std::string t;
	for (size_t i = 0; i < times; i++)
		t += s;
	return t;
}

// Latin-1 texts that hold every class of byte but 0x85 and 0xA0.
std::vector<Fixture>
Fixtures()
{
	const std::string accents = "caf\351 \351t\351 \340 \311cole na\357f \374ber "
	    "\347a \342me \345 \361 \376orn \337 \330re \377 \327 \367 \277qu\351? \241ol\351!";
	const std::string high = "a\201b\237 c\351\350 d'e(f)g;; \300\301\302\303\304\305 "
	    "\346\347\350 \360\361\362 \370\371\372\373\374\375\376\377";
	std::string bytes;
	for (int b = 1; b < 256; b++)
		if (b != 0x85 && b != 0xA0 && b != '<' && b != '>')
			bytes += static_cast<char>(b);
	return {
		{ "empty", "", ",.\n" },
		{ "sentence", "le chien, le chat.\n", ",.\n" },
		{ "accents", accents + "\n" + accents + "\r\n", ",.?!\n" },
		{ "initials", "fil abri Zoo \351t\351 etre\n\351lan 2000 fil abri \340 \342me "
		    "\303a \305b \352c \352 e \350 \376 \377 z \337\n", ",.\n" },
		{ "signs beyond ASCII", "\253chat\273 \267 x\247y \265m \253 \273\273\n",
		    ".,\253\273\267\247\n" },
		{ "accented delimiters", "caf\351 \351t\351 \351l\350ve d\351j\340\n", "\351\340\n" },
		{ "high bytes", high + "\n" + high, ",.;()'\n" },
		{ "every byte", bytes + " " + bytes + "\n", ".,;:!?\253\273\351\n" },
		{ "long words", std::string(59, '\351') + " " + std::string(60, '\350') + " " +
		    std::string(61, '\340') + "b " + std::string(58, 'a') + "\351\352\353 " +
		    std::string(130, '\374') + "\n", ",.\n" },
		{ "keys", "<auteur=h\374go> < t\351 xte = \351l \350ve > mot <a=b=c\351>\n"
		    "<=> <t=a\nb\351><\351" + std::string(62, '\352') + "=" +
		    std::string(70, '\353') + "> fin\n", ",.\n" },
		{ "key cut by the end", "mot <ty pe=\351t\351", ",.\n" },
		{ "key part cut by the end", "mot <\351\351\351", ",.\n" },
		{ "controls", "a\001b\177 c\351\350 d'e(f)g;;\n\r\n\rmot\r\251\n", ",.;()'\n" },
		{ "blocks", Repeat("l'\351t\351, le caf\351 \340 la cr\350me; " +
		    std::string(47, 'z') + "\351 \253 x \273\n", 9000), ",.;'\253\273\n" },
		{ "blocks with CR LF", Repeat("caf\351\r\n\351t\351 \253x\273\r\n\r", 40000), ",\253\273\n" },
		{ "one long line", Repeat("\351\351\351 ab\351 ", 60000), ",.\n" },
	};
}

TEST(Utf8Equivalence, Runs)
{
	for (const Fixture &f : Fixtures()) {
		SCOPED_TRACE(f.name);
		ExpectEquivalent(f.corpus, f.delims, { "--alp", "--tsv", "--table", "auteur",
		    "--table", "t\351xte" });
	}
}

TEST(Utf8Equivalence, TaggedRuns)
{
	const Fixture fixtures[] = {
		{ "groups", "le [DET le] caf\351 [NOM caf\351] \351t\351 [NOM \351t\351] , [PON ,]\n"
		    "<p=d\351but> \253 [PON \253] na\357f [ADJ na\357f]\n", ",\253\n" },
		{ "long tags", "mot [" + std::string(70, '\351') + " " + std::string(70, '\352') +
		    "]\n", ",\n" },
		{ "group cut", "mot [NOM m\351", ",\n" },
		{ "two cut", "\351t\351", ",\n" },
	};
	for (const Fixture &f : fixtures) {
		SCOPED_TRACE(f.name);
		ExpectEquivalent(f.corpus, f.delims, { "--tags", "--alp", "--tsv", "--table", "p" });
	}
}

TEST(Utf8Equivalence, Checks)
{
	const Fixture fixtures[] = {
		{ "keys", "<auteur=h\374go> <t\351 xt=a b> \351 > <=\351>\n<\351t\351>\n"
		    "<t=" + std::string(300, '\351') + ">\n<a=b", "" },
		{ "groups", "le [DET le] caf\351 [NOM caf\351] \351t\351 [NOM\n"
		    "\253 [PON \253] " + std::string(70, '\351') + " [A b]\n", ",\253\n" },
	};
	for (const Fixture &f : fixtures) {
		SCOPED_TRACE(f.name);
		ExpectEquivalent(f.corpus, f.delims, { "--check" });
		ExpectEquivalent(f.corpus, f.delims, { "--check", "--tags" });
	}
}

// The UTF-8 encodings of the characters the tests use beyond U+00FF.
const std::string kApos = "\xE2\x80\x99";	// U+2019 ’
const std::string kEllipsis = "\xE2\x80\xA6";	// U+2026 …
const std::string kDash = "\xE2\x80\x94";	// U+2014 —
const std::string kThin = "\xE2\x80\xAF";	// U+202F narrow no-break space
const std::string kIdeoSpace = "\xE3\x80\x80";	// U+3000
const std::string kNihon = "\xE6\x97\xA5\xE6\x9C\xAC";	// 日本
const std::string kEmoji = "\xF0\x9F\x98\x80";	// U+1F600
const std::string kOmega = "\xCE\xA9";		// U+03A9 Ω

// The files of a successful --utf8 run: status, .dic and .num.
void
ExpectDicNum(const TempDir &d, const Result &r, const std::string &dic,
    const std::vector<int> &num)
{
	EXPECT_EQ(r.status, 0);
	EXPECT_EQ(r.err, "");
	EXPECT_EQ(ReadFile(d / "c.dic"), dic);
	EXPECT_EQ(ReadFile(d / "c.num"), Codes(num));
}

// The README's example gives what the README says.
TEST(Utf8, ReadmeExample)
{
	const std::string line = ReadmeBlock("utf8 example");
	ASSERT_EQ(line, "\xC2\xAB" + kThin + "L" + kApos + "\xC3\xA9t\xC3\xA9" + kThin +
	    "\xC2\xBB " + kDash + " \xE6\x9D\xB1\xE4\xBA\xAC " + kEmoji + ", fin" + kEllipsis + "\n");
	TempDir d;
	Result r = RunWith(d, { "--utf8" }, line, ".,\xC2\xAB\xC2\xBB" + kApos + kDash + kEllipsis + "\n");
	ExpectDicNum(d, r, Crlf(ReadmeBlock("utf8 example dic")),
	    { 4999828, 0, 9, 1, 4999812, 8, 3, 4, 4999955, 2, 10, kLine });
}

// The block loop and the character reader agree on every class of
// character beyond ASCII: blanks, signs up to U+00FF and beyond, letters
// of two to four bytes, words ended by a sign, and words of 48 bytes or
// more, which the block loop leaves to the character reader.
TEST(Utf8, BlockReadingAgreesWithCharacterReading)
{
	const std::string delims = ".,\xC2\xAB\xC2\xBB" + kApos + kDash + kEllipsis + "\n";
	const std::string texts[] = {
		"l" + kApos + "eau" + kEllipsis + " \xC2\xAB" + kThin + "x" + kThin + "\xC2\xBB" +
		    kDash + "qu" + kApos + "il.\n",
		"a\xC2\xA0" "b\xC2\x85" "c" + kThin + "d\xE2\x80\x89" "e" + kIdeoSpace + kNihon +
		    "\xE2\x80\xA8" + kEmoji + "\xE1\x9A\x80" + kOmega + "\xE2\x81\x9F" "f\n",
		"\xC3\xA9t\xC3\xA9 \xC3\x89" "cole " + kOmega + "mega" + kApos + " " + kNihon + kEmoji +
		    "\xC2\xAB,\n",
		kEllipsis + kApos + "\xC2\xA0" + kDash + "\n",
		std::string(40, 'a') + "\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9 " + kNihon + kNihon + kNihon +
		    kNihon + kNihon + kNihon + kNihon + kNihon + kNihon + " x\n",
		// Letters of U+00C0 to U+00FF across the words of 8 bytes
		// that the block loop reads, and runs where other characters
		// of several bytes come among them.
		"abcdefg\xC3\xA9hijklmn\xC3\xA0op \xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9 "
		    "caf\xC3\xA9\xC2\xA0noir \xC5\x92uvre\xC3\xA8 b\xC3\xA9" + kApos + "b\xC3\xA9\n",
	};
	for (const std::string &text : texts)
		ExpectRepeatAgrees(text, delims, { "--utf8" });
	// A sign among the letters of U+00C0 to U+00FF: the multiplication
	// sign ends words.
	ExpectRepeatAgrees("a\xC3\x97" "b d\xC3\xA9j\xC3\xA0\xC3\x97\xC3\xA9t\xC3\xA9 x\n",
	    ".,\xC3\x97\n", { "--utf8" });
}

// A byte-order mark at the start of the corpus or of the delimiter line is
// not text.
TEST(Utf8, ByteOrderMarks)
{
	const std::string bom = "\xEF\xBB\xBF";
	TempDir plain, marked;
	RunWith(plain, { "--utf8", "--alp" }, "caf\xC3\xA9, \xC2\xABx\n", "\xC2\xAB,\n");
	Result r = RunWith(marked, { "--utf8", "--alp" }, bom + "caf\xC3\xA9, \xC2\xABx\n",
	    bom + "\xC2\xAB,\n");
	EXPECT_EQ(r.status, 0);
	EXPECT_EQ(r.err, "");
	for (const char *f : { "c.dic", "c.num", "c.par", "c.alp", "atrace.txt" })
		EXPECT_EQ(ReadFile(marked / f), ReadFile(plain / f)) << f;
}

// Every White_Space character is a blank: it ends a word and writes
// nothing; only LF breaks a line. Letters of any script make words.
TEST(Utf8, BlanksAndLetters)
{
	TempDir d;
	Result r = RunWith(d, { "--utf8" },
	    "a\xC2\xA0" "b\xC2\x85" "c" + kThin + "d\xE2\x80\x89" "e" + kIdeoSpace + kNihon +
	    "\xE2\x80\xA8" + kEmoji + "\xE1\x9A\x80" + kOmega + "\xE2\x81\x9F" "f\n", ",\n");
	ExpectDicNum(d, r,
	    Dic(1, 0, "a") + Dic(1, 1, "b") + Dic(1, 2, "c") + Dic(1, 3, "d") + Dic(1, 4, "e") +
	    Dic(1, 5, "f") + Dic(1, 6, kOmega) + Dic(1, 7, kNihon) + Dic(1, 8, kEmoji),
	    { 0, 1, 2, 3, 4, 7, 8, 6, 5, kLine });
}

// Signs above U+00FF are lines of the dictionary, in code-point order
// among the others, and .num gives their line; signs up to U+00FF keep
// their code.
TEST(Utf8, SignsBeyondLatin1)
{
	TempDir d;
	Result r = RunWith(d, { "--utf8", "--alp" },
	    "l" + kApos + "eau" + kEllipsis + " \xC2\xAB" "x\xC2\xBB" + kDash + "l" + kApos + "a.\n",
	    kEllipsis + ".\xC2\xAB\xC2\xBB" + kDash + kApos + "\n");
	// Forms: l 2, a, eau, x; signs . « » — ’ …
	ExpectDicNum(d, r,
	    Dic(2, 2, "l") + Dic(1, 0, "a") + Dic(1, 1, "eau") + Dic(1, 3, "x") +
	    Dic(1, 4, ".") + Dic(1, 5, "\xC2\xAB") + Dic(1, 6, "\xC2\xBB") + Dic(1, 7, kDash) +
	    Dic(2, 8, kApos) + Dic(1, 9, kEllipsis),
	    { 0, 8, 2, 9, 4999999 - 0xAB, 3, 4999999 - 0xBB, 7, 0, 8, 1, 4999953, kLine });
	std::string par = ReadFile(d / "c.par");
	EXPECT_EQ(par.substr(0, par.find("\r\n", 3) + 2),
	    "c\r\n13 13 9 5 4 2 3 5000000 6 0 0 0 0\r\n");
	std::string alp = ReadFile(d / "c.alp");
	EXPECT_NE(alp.find("----   Signes de ponctuation ----\r\n"
	    " 4          1  .\r\n"
	    " 5          1  \xC2\xAB\r\n"
	    " 6          1  \xC2\xBB\r\n"
	    " 7          1  " + kDash + "\r\n"
	    " 8          2  " + kApos + "\r\n"
	    " 9          1  " + kEllipsis + "\r\n"), std::string::npos) << alp;
}

// The signs above U+00FF, which .num codes by their ranks, are no forms
// of the tables by part.
TEST(Utf8, TablesLeaveSignsOut)
{
	TempDir d;
	Result r = RunWith(d, { "--utf8", "--table", "t" },
	    "<t=a> l" + kApos + "eau" + kEllipsis + " <t=b> x" + kApos + "y\n", kApos + kEllipsis + "\n");
	EXPECT_EQ(r.status, 0);
	EXPECT_EQ(r.err, "");
	EXPECT_EQ(ReadFile(d / "c.t.tsv"), "part\trank\tform\tcount\n"
	    "a\t0\teau\t1\na\t1\tl\t1\nb\t2\tx\t1\nb\t3\ty\t1\n");
	EXPECT_EQ(ReadFile(d / "c.num"), Codes({ 6, 7, 1, 4, 0, 5, 6, 8, 2, 4, 3, kLine }));
}

// A word keeps 59 characters and drops the 60th; a key part keeps 62
// characters; neither is ever cut inside a character.
TEST(Utf8, LengthsInCharacters)
{
	std::string w59, w61, k62, k70;
	for (int i = 0; i < 59; i++)
		w59 += kNihon.substr(i % 2 * 3, 3);
	w61 = w59 + kEmoji + "z";
	for (int i = 0; i < 62; i++)
		k62 += i % 3 == 0 ? kEmoji : i % 3 == 1 ? "\xC3\xA9" : "k";
	k70 = k62 + kEmoji + kEmoji + "abcdef";
	TempDir d;
	Result r = RunWith(d, { "--utf8" }, w59 + " " + w61 + " <" + k70 + "=" + k62 + ">\n", "\n");
	ExpectDicNum(d, r,
	    Dic(2, 1, w59) + Dic(1, 0, "z") + Dic(1, 2, k62) + Dic(1, 3, k62),
	    { 0, 0, 1, 2, 3, kLine });
}

// The alphabetical order is that of the code points, an accented
// lowercase first letter of Latin-1 sorting after its base letter.
TEST(Utf8, AlphabeticalOrder)
{
	TempDir d;
	Result r = RunWith(d, { "--utf8" },
	    kOmega + " \xC3\xA9t\xC3\xA9 zoo \xC3\xA0 " + kNihon + " ab \xC3\x89t\xC3\xA9 e\n", "\n");
	ExpectDicNum(d, r,
	    Dic(1, 0, "ab") + Dic(1, 1, "\xC3\xA0") + Dic(1, 2, "e") + Dic(1, 3, "\xC3\xA9t\xC3\xA9") +
	    Dic(1, 4, "zoo") + Dic(1, 5, "\xC3\x89t\xC3\xA9") + Dic(1, 6, kOmega) + Dic(1, 7, kNihon),
	    { 6, 3, 4, 1, 7, 0, 5, 2, kLine });
}

// Bad UTF-8 stops the run, or the check, with its place: status 255, one
// line on standard error, a message in the log, no result file, the
// earlier results kept.
TEST(Utf8, NotUtf8)
{
	struct Case {
		const char *what;
		std::string corpus;
		std::string delims;
		std::string err;
	};
	const Case cases[] = {
		{ "stray continuation byte", "ab\n\x80x\n", ",\n", "c.txt: line 2, byte 1" },
		{ "Latin-1", "caf\xE9 ok\n", ",\n", "c.txt: line 1, byte 4" },
		{ "overlong", "ok\r\nab \xC0\xAF\n", ",\n", "c.txt: line 2, byte 4" },
		{ "overlong of three", "\xE0\x80\xAF", ",\n", "c.txt: line 1, byte 1" },
		{ "surrogate", "x \xED\xA0\x80\n", ",\n", "c.txt: line 1, byte 3" },
		{ "beyond U+10FFFF", "x\n\n\xF4\x90\x80\x80", ",\n", "c.txt: line 3, byte 1" },
		{ "cut by the end", "ok " + kApos.substr(0, 2), ",\n", "c.txt: line 1, byte 4" },
		{ "cut by a line end", "ok \xC3\n", ",\n", "c.txt: line 1, byte 4" },
		// The last byte of a word, which is all it has wrong, in a
		// corpus long enough to be read by blocks.
		{ "stray at a word's end", "caf\xC3\xA9\xA9" + std::string(100, ' ') + "\n",
		    ",\n", "c.txt: line 1, byte 6" },
		{ "lead at a word's end", "ok ab\xC3" + std::string(100, ' ') + "\n", ",\n",
		    "c.txt: line 1, byte 6" },
		{ "in a key", "<a=\xC3(>\n", ",\n", "c.txt: line 1, byte 4" },
		{ "in a sign", "a, b\n" + std::string(300000, 'x') + " \xFF\n", ",\n",
		    "c.txt: line 2, byte 300002" },
		{ "in the delimiter line", "ok\n", ",\xE9\n", "d.txt: line 1, byte 2" },
	};
	for (const Case &c : cases) {
		SCOPED_TRACE(c.what);
		TempDir d;
		WriteFile(d / "c.dic", "old\r\n");
		WriteFile(d / "c.num", Codes({ 1 }));
		Result r = RunWith(d, { "--utf8", "--alp" }, c.corpus, c.delims);
		EXPECT_EQ(r.status, 255);
		EXPECT_EQ(r.out, "");
		EXPECT_EQ(r.err, "segmauto: " + c.err + ": not UTF-8\n");
		std::string where = c.err.substr(c.err.find(':') + 2);
		std::string line = where.substr(5, where.find(',') - 5);
		std::string byte = where.substr(where.find("byte ") + 5);
		EXPECT_TRUE(EndsWith(ReadFile(d / "atrace.txt"), "\r\nFichier " +
		    c.err.substr(0, 5) + " : ligne " + line + ", octet " + byte +
		    ", pas en UTF-8 !"));
		EXPECT_EQ(ListDir(d.path()), (std::vector<std::string>{ "atrace.txt", "c.dic",
		    "c.num", "c.txt", "d.txt" }));
		EXPECT_EQ(ReadFile(d / "c.dic"), "old\r\n");

		if (c.err[0] == 'c') {
			TempDir e;
			r = RunWith(e, { "--check", "--utf8" }, c.corpus, c.delims);
			EXPECT_EQ(r.status, 255);
			EXPECT_EQ(r.out, "");
			EXPECT_EQ(r.err, "segmauto: " + c.err + ": not UTF-8\n");
		}
	}
}

// A corpus or a delimiter file on a FIFO cannot be read again to find
// where it is not UTF-8: the run neither waits for another writer nor
// names a place found in other bytes. The delimiter line, which the run
// holds, gives its place; the corpus none.
TEST(Utf8, NotUtf8OnAFifo)
{
	struct Case {
		const char *fifo;
		std::string bytes;
		std::string err;
		std::string log;
	} cases[] = {
		{ "c.txt", "le chien\nab\377cd\n" + std::string(100000, 'x') + "\n",
		  "segmauto: c.txt: not UTF-8\n", "\r\nFichier c.txt pas en UTF-8 !" },
		{ "d.txt", ",\377\n", "segmauto: d.txt: line 1, byte 2: not UTF-8\n",
		  "\r\nFichier d.txt : ligne 1, octet 2, pas en UTF-8 !" },
	};
	for (const Case &c : cases) {
		SCOPED_TRACE(c.fifo);
		TempDir d;
		Inputs(d, "c.txt", "le chien\n");
		ASSERT_EQ(unlink((d / c.fifo).c_str()), 0);
		ASSERT_EQ(mkfifo((d / c.fifo).c_str(), 0644), 0);
		pid_t writer = fork();
		ASSERT_GE(writer, 0);
		if (writer == 0) {
			signal(SIGPIPE, SIG_IGN);
			int fd = open((d / c.fifo).c_str(), O_WRONLY);
			_exit(fd >= 0 && write(fd, c.bytes.data(), c.bytes.size()) >= 0 ? 0 : 1);
		}
		// A run that waits for another writer is stopped after 20 s.
		Result r = Execute("/usr/bin/timeout", { "20", kSegmauto, "--utf8", "c.txt", "d.txt" },
		    d.path());
		kill(writer, SIGKILL);
		waitpid(writer, nullptr, 0);
		EXPECT_EQ(r.status, 255);
		EXPECT_EQ(r.err, c.err);
		EXPECT_TRUE(EndsWith(ReadFile(d / "atrace.txt"), c.log));
	}
}

// A Latin-1 run warns of a corpus or a delimiter line that looks like
// UTF-8, and goes on as it would without the warning.
TEST(Utf8, Latin1RunWarns)
{
	struct Case {
		const char *what;
		std::string corpus;
		std::string delims;
		std::string err;
	};
	const std::string warn = " looks like UTF-8, read as Latin-1 (use --utf8)\n";
	const Case cases[] = {
		{ "UTF-8 corpus", "le caf\xC3\xA9\n", ",\n", "segmauto: c.txt:" + warn },
		{ "mark only", "\xEF\xBB\xBFle cafe\n", ",\n", "segmauto: c.txt:" + warn },
		{ "UTF-8 delimiters", "le cafe\n", "," + kApos + "\n", "segmauto: d.txt:" + warn },
		{ "both", kApos + "\n", "\xEF\xBB\xBF,\n", "segmauto: d.txt:" + warn +
		    "segmauto: c.txt:" + warn },
		{ "Latin-1", "le caf\xE9 \xC3\xA9\n", ",\n", "" },
		{ "ASCII", "le cafe\n", ",\n", "" },
		{ "cut at 64 KiB", "\xC3\xA9" + std::string(65533, 'a') + "\xE2\x80\x99", ",\n",
		    "segmauto: c.txt:" + warn },
		{ "bad past 64 KiB", "\xC3\xA9" + std::string(65536, 'a') + "\xE9", ",\n",
		    "segmauto: c.txt:" + warn },
		{ "bad within 64 KiB", "\xC3\xA9" + std::string(65000, 'a') + "\xE9 ", ",\n", "" },
	};
	for (const Case &c : cases) {
		SCOPED_TRACE(c.what);
		TempDir d;
		Result r = RunWith(d, {}, c.corpus, c.delims);
		EXPECT_EQ(r.status, 0);
		EXPECT_EQ(r.out, "");
		EXPECT_EQ(r.err, c.err);
		EXPECT_EQ(ListDir(d.path()), (std::vector<std::string>{ "atrace.txt", "c.dic",
		    "c.num", "c.par", "c.txt", "d.txt" }));
	}
	// The bytes of the UTF-8 text are Latin-1 letters, as before.
	TempDir d;
	Result r = RunWith(d, {}, "le caf\xC3\xA9\n", ",\n");
	EXPECT_EQ(ReadFile(d / "c.dic"), Dic(1, 0, "caf\xC3\xA9") + Dic(1, 1, "le"));
	TempDir e;
	r = RunWith(e, { "--check" }, "<a=\xC3\xA9>\n", "");
	EXPECT_EQ(r.status, 0);
	EXPECT_EQ(r.out, "0\n");
	EXPECT_EQ(r.err, "segmauto: c.txt:" + warn);
}

}  // namespace
