// End-to-end tests of the complete run: every file it leaves is compared
// byte for byte with what the corpus must give.

#include <string>
#include <utility>
#include <vector>

#include <sys/stat.h>

#include <gtest/gtest.h>

#include "tests/harness.h"

namespace {

// The 34 messages of a successful run, in order, with LF line breaks.
std::vector<std::string>
Messages(const std::string &pn, const std::string &bn, const std::string &delim,
    const Figures &f)
{
	const std::string dl = "\nD\351limiteurs : " + delim + "\n";
	return {
		"\n\n*****D\351but SegmPrinc*****\n",
		dl, dl, dl, dl,
		"\n\n*****FIN DE TraitPath : pn:" + pn + " bn:" + bn + "*****\n",
		"\nMAXART (Maximum d'articles trait\351s) = 100000",
		"\nAllocation de 12109K",
		"\n\n*****FIN DE AllocTab*****\n",
		dl,
		"\nFichier -- " + pn + " -- ouvert pour segmentation",
		"\nFichier xxxx.txn ouvert",
		dl,
		"\n==  nbf= " + std::to_string(f.nbf) + ", nhap= " + std::to_string(f.nhap) +
		    ", nbcle= " + std::to_string(f.nbcle) + ", nbctnu= " +
		    std::to_string(f.nbctnu) + ", nblemm=" + std::to_string(f.nblemm) +
		    ", nbcatg= " + std::to_string(f.nbcatg) + "\n",
		"\n\n*****FIN DE SegmText*****\n",
		"\n--  Tri lexicom. de " + Right(f.nbf, 7) + " formes ",
		"\n--  Fin Travail Dictionnaire              ",
		"\n\n*****FIN DE TravDico*****\n",
		"\n    Fichier Dict  :\t " + bn + ".dic :",
		"\n--  Fin EcriDicNum  " + Right(f.nbart, 7) + " articles",
		"\n\n*****FIN DE EcriDicNum*****\n",
		"\n    Fichier Texte :\t " + bn + ".num : ",
		" " + Right(f.items, 7) + " items.",
		"\n\n*****FIN DE EcriTexNum*****\n",
		"\n    Fichier Param \t " + bn + ".par  :",
		"\n\n*****FIN DE EcriParam*****\n",
		"\n\n*****FIN DE LA SEGMENTATION*****\n",
		"\n\n*****FIN DE NumeDefT*****\n",
		"\nlib\351ration de ptrzon2",
		"\nlib\351ration de list",
		"\nlib\351ration de list1",
		"\nlib\351ration de msg",
		"\n\n*****FIN DE Desalloc*****\n",
		"\n\n*****FIN DE EffaceTxn*****\n",
	};
}

// The first k messages as the log stores them.
std::string
Log(const std::vector<std::string> &m, size_t k)
{
	std::string s;
	for (size_t i = 0; i < k && i < m.size(); i++)
		s += m[i];
	return Crlf(s);
}

std::string
Log(const std::vector<std::string> &m)
{
	return Log(m, m.size());
}

// Checks the result files and the output of a successful run in d, made
// with args, then what --tsv and --table give on the same inputs; err is
// what such a run says on standard error. The trace log has tests of its
// own (Run.TraceLog, Run.LogAccumulates).
void
ExpectRun(const TempDir &d, const Result &r, const std::string &bn, const std::string &delim,
    const Figures &f, const std::string &dic,
    const std::vector<int> &num,
    const std::vector<std::string> &args = { "c.txt", "d.txt" }, const std::string &err = "")
{
	EXPECT_EQ(r.status, 0);
	EXPECT_EQ(r.out, "");
	EXPECT_EQ(r.err, err);
	EXPECT_EQ(ReadFile(d / (bn + ".dic")), dic);
	EXPECT_EQ(ReadFile(d / (bn + ".num")), Codes(num));
	EXPECT_EQ(ReadFile(d / (bn + ".par")), Par(bn, delim, f));
	EXPECT_FALSE(Exists(d / "xxxx.txn"));
	ExpectTables(d, args, bn, err);
}

// The sentence that every stage is first tried on: three forms, one of
// them twice, and two signs.
const std::string kChienChat = "le chien, le chat.\n";
const Figures kChienChatFigures = { .items = 7, .nbart = 4, .nbo = 4, .nbf = 3, .fmax = 2,
    .nhap = 2, .nbartponct = 2 };

TEST(Run, SentenceWithTwoSigns)
{
	TempDir d;
	Result r = RunCorpus(d, kChienChat);
	const std::string dic =
	    " 2             2  le\r\n"
	    " 1             0  chat\r\n"
	    " 1             1  chien\r\n"
	    " 1             3  ,\r\n"
	    " 1             4  .\r\n";
	ExpectRun(d, r, "c", ",.", kChienChatFigures, dic,
	    { 0, 2, 4999955, 0, 1, 4999953, kLine });
	EXPECT_EQ(ReadFile(d / "c.num").substr(4, 8), std::string("\x02\0\0\0\x13\x4b\x4c\0", 8));
	EXPECT_EQ(ListDir(d.path()),
	    (std::vector<std::string>{ "atrace.txt", "c.dic", "c.num", "c.par", "c.txt", "d.txt" }));
}

// The log of a run holds its 34 messages, in order, and nothing else.
TEST(Run, TraceLog)
{
	TempDir d;
	ASSERT_EQ(RunCorpus(d, kChienChat).status, 0);
	EXPECT_EQ(ReadFile(d / "atrace.txt"), Log(Messages("c.txt", "c", ",.", kChienChatFigures)));

	TempDir e;
	ASSERT_EQ(RunCorpus(e, "< sec tion = partie deux > mot <a=b=c>\n", "").status, 0);
	EXPECT_EQ(ReadFile(e / "atrace.txt"), Log(Messages("c.txt", "c", "",
	    { .items = 6, .nbart = 4, .nbo = 1, .nbf = 1, .fmax = 1, .nhap = 1, .nbcle = 2,
	      .nbctnu = 2 })));
}

TEST(Run, EmptyCorpus)
{
	TempDir d;
	Result r = RunCorpus(d, "");
	ExpectRun(d, r, "c", ",.", { .nbart = -1 }, "", {});
}

// Spaces vanish from keys, the first '=' splits, a line break inside a key
// is part of its text (the run says so), and empty parts sort first in
// their sections.
TEST(Run, Keys)
{
	TempDir d;
	Result r = RunCorpus(d,
	    "< sec tion = partie deux > mot <a=b=c>\n<=> <t=a\nb><a=b=c>\n");
	// Created: 0 section, 1 partiedeux, 2 mot, 3 a, 4 b=c, 5 and 6 the
	// empty type and content, 7 t, 8 a LF b.
	const std::string dic =
	    Dic(1, 0, "mot") +
	    Dic(1, 1, "") + Dic(2, 2, "a") + Dic(1, 3, "section") + Dic(1, 4, "t") +
	    Dic(1, 5, "") + Dic(1, 6, "a\nb") + Dic(2, 7, "b=c") + Dic(1, 8, "partiedeux");
	ExpectRun(d, r, "c", ",.", { .items = 13, .nbart = 8, .nbo = 1, .nbf = 1, .fmax = 1,
	    .nhap = 1, .nbcle = 4, .nbctnu = 4 }, dic,
	    { 3, 8, 0, 2, 7, kLine, 1, 5, 4, 6, 2, 7, kLine }, { "c.txt", "d.txt" },
	    "segmauto: c.txt:2: key holding a line break (1 in all): "
	    "the dictionary has more lines than articles\n");
}

// A word keeps 59 bytes; the 60th byte of a run is lost and the rest of
// the run is the next word.
TEST(Run, LongWords)
{
	TempDir d;
	const std::string a(59, 'a'), b(59, 'b'), c(59, 'c'), e(59, 'e');
	Result r = RunCorpus(d,
	    a + " " + b + "b " + c + "cc " + e + "e" + e + "e\n");
	const std::string dic =
	    Dic(2, 4, e) + Dic(1, 0, a) + Dic(1, 1, b) + Dic(1, 2, "c") + Dic(1, 3, c);
	ExpectRun(d, r, "c", ",.", { .items = 7, .nbart = 4, .nbo = 6, .nbf = 5, .fmax = 2,
	    .nhap = 4 }, dic,
	    { 1, 2, 4, 3, 0, 0, kLine });
}

// Words are read in more than one way: most straight from the read buffer,
// eight bytes at a time, the long ones, those near the end of the data
// and those cut by the end of a buffer byte by byte. A word is one form
// whichever way it was read. The corpus repeats words of lengths around
// multiples of eight, runs past the first buffer, and ends with short
// words within its last bytes.
TEST(Run, WordsReadEveryWay)
{
	TempDir d;
	std::string s;
	for (int i = 0; i < 59; i++)
		s += static_cast<char>('a' + i % 26);
	const size_t lengths[] = { 1, 7, 8, 9, 16, 46, 47, 48, 49, 59 };
	const int reps = 1000;	// 300 KB: more than one buffer
	std::string corpus, block;
	for (size_t i = 0; i < 10; i++)
		block += s.substr(0, lengths[i]) + (i % 3 == 0 ? "\n" : " ");
	for (int k = 0; k < reps; k++)
		corpus += block;
	corpus += "a abcdefg abcdefgh";

	// Every word has the count reps, the three of the tail one more: the
	// ranks follow the alphabetical order, which is the order of length.
	std::string dic;
	for (size_t i = 0; i < 10; i++)
		dic += Dic(reps + (i < 3 ? 1 : 0), static_cast<long>(i), s.substr(0, lengths[i]));
	std::vector<int> num;
	for (int k = 0; k < reps; k++)
		for (size_t i = 0; i < 10; i++) {
			num.push_back(static_cast<int>(i));
			if (i % 3 == 0)
				num.push_back(kLine);
		}
	num.insert(num.end(), { 0, 1, 2 });
	const long items = static_cast<long>(num.size());
	Result r = RunCorpus(d, corpus);
	ExpectRun(d, r, "c", ",.",
	    { .items = items, .nbart = 9, .nbo = reps * 10 + 3, .nbf = 10, .fmax = reps + 1 }, dic,
	    num);
}

// A short text is read byte by byte; the same text repeated fills whole
// buffers, whose runs of words, signs and line breaks are read by blocks.
// Both readings must agree: repeated R times, the text gives its own codes
// R times over, and each count multiplied by R, which keeps every order.
TEST(Run, BlockReadingAgreesWithByteReading)
{
	const std::string texts[] = {
		"le chien, le chat.\n",
		"Il dit: \"non!\" puis\tpartit... (vite)\r\n",
		"<auteur=hugo> un >deux< t=x> fin\n",
		"a\001b\177 c\351\350 d'e(f)g;;\n",
		"mot\rmot2 \r\n\r\n",
		std::string(70, 'x') + " y " + std::string(47, 'z') + "\n",
		"  \t x\n",
		"abcdefghijklmno abcdefghijklmnop abcdefghijklmnopq, abcdefg.\n",
		"a" + std::string(100, ' ') + "\t\001b" + std::string(64, '\t') + "\n",
	};
	const std::string delims = ".,;:!?()\"'\n";
	for (const std::string &text : texts)
		ExpectRepeatAgrees(text, delims, {});
}

// CR LF is one line break, a lone CR only ends a word; the delimiter
// file's own CR LF does not add CR to the set.
TEST(Run, LineEnds)
{
	TempDir d;
	Result r = RunCorpus(d, "un\r\ndeux\rtrois,\r\n\r\n", ",.\r\nnot;this\r\n");
	const std::string dic =
	    Dic(1, 0, "deux") + Dic(1, 1, "trois") + Dic(1, 2, "un") + Dic(1, 3, ",");
	ExpectRun(d, r, "c", ",.", { .items = 7, .nbart = 3, .nbo = 3, .nbf = 3, .fmax = 1,
	    .nhap = 3, .nbartponct = 1 }, dic,
	    { 2, kLine, 0, 1, 4999955, kLine, kLine });
}

// Without a delimiter file only blanks, '<' and '>' end words; the run
// says why on standard error.
TEST(Run, MissingDelimiterFile)
{
	const std::pair<std::string, std::string> cases[] = {
		{ "nope", "No such file or directory" },
		{ "rep", "Is a directory" },
	};
	for (const auto &c : cases) {
		SCOPED_TRACE(c.first);
		TempDir d;
		WriteFile(d / "c.txt", "le chat,\n");
		ASSERT_EQ(mkdir((d / "rep").c_str(), 0755), 0);
		Result r = Execute(kSegmauto, { "c.txt", c.first }, d.path());
		ExpectRun(d, r, "c", "", { .items = 3, .nbart = 1, .nbo = 2, .nbf = 2, .fmax = 1,
		    .nhap = 2 }, Dic(1, 0, "chat,") + Dic(1, 1, "le"), { 1, 0, kLine },
		    { "c.txt", c.first },
		    "segmauto: " + c.first + ": " + c.second + " (no delimiters)\n");
	}
}

// A corpus that cannot be opened stops the run after the first ten
// messages, with no file written and the earlier results and log kept.
TEST(Run, MissingCorpus)
{
	TempDir d;
	WriteFile(d / "d.txt", ",.\n");
	WriteFile(d / "atrace.txt", "ancien\r\n");
	WriteFile(d / "nope.dic", "a\r\n");
	WriteFile(d / "nope.num", Codes({ 1 }));
	WriteFile(d / "nope.par", "nope\r\n");
	Result r = Execute(kSegmauto, { "nope.txt", "d.txt" }, d.path());
	EXPECT_EQ(r.status, 255);
	EXPECT_EQ(r.out, "");
	EXPECT_EQ(r.err, "segmauto: nope.txt: No such file or directory\n");
	EXPECT_EQ(ReadFile(d / "atrace.txt"),
	    "ancien\r\n" + Log(Messages("nope.txt", "nope", ",.", {}), 10) +
	    "\r\nFichier nope.txt pas ouvert !");
	EXPECT_EQ(ListDir(d.path()), (std::vector<std::string>{ "atrace.txt", "d.txt", "nope.dic",
	    "nope.num", "nope.par" }));
	EXPECT_EQ(ReadFile(d / "nope.dic"), "a\r\n");
	EXPECT_EQ(ReadFile(d / "nope.num"), Codes({ 1 }));
	EXPECT_EQ(ReadFile(d / "nope.par"), "nope\r\n");
}

// The log is never truncated: a second run appends its 34 messages.
TEST(Run, LogAccumulates)
{
	TempDir d;
	RunCorpus(d, kChienChat);
	WriteFile(d / "e.txt", "mot\n");
	Result r = Execute(kSegmauto, { "e.txt", "d.txt", "ignored" }, d.path());
	EXPECT_EQ(r.status, 0);
	EXPECT_EQ(ReadFile(d / "atrace.txt"),
	    Log(Messages("c.txt", "c", ",.", kChienChatFigures)) +
	    Log(Messages("e.txt", "e", ",.", { .items = 2, .nbo = 1, .nbf = 1, .fmax = 1, .nhap = 1 })));
	EXPECT_EQ(ReadFile(d / "e.num"), Codes({ 0, kLine }));
}

// A dictionary that cannot be created stops the run before the other
// result files, and the code file goes with the run.
TEST(Run, DictionaryNotCreated)
{
	TempDir d;
	ASSERT_EQ(mkdir((d / "c.dic").c_str(), 0755), 0);
	Result r = RunCorpus(d, kChienChat);
	EXPECT_EQ(r.status, 255);
	EXPECT_EQ(r.out, "");
	EXPECT_EQ(r.err, "segmauto: c.dic: Is a directory\n");
	const std::vector<std::string> m = Messages("c.txt", "c", ",.", kChienChatFigures);
	const std::string failed = Log(m, 18) + "\r\n\"c.dic\": ne peut etre ouvert\r\n";
	EXPECT_EQ(ReadFile(d / "atrace.txt"), failed);
	EXPECT_EQ(ListDir(d.path()), (std::vector<std::string>{
	    "atrace.txt", "c.dic", "c.txt", "d.txt" }));
	EXPECT_EQ(ListDir(d / "c.dic"), std::vector<std::string>{});

	ASSERT_EQ(rmdir((d / "c.dic").c_str()), 0);
	r = Execute(kSegmauto, { "c.txt", "d.txt" }, d.path());
	EXPECT_EQ(r.status, 0);
	EXPECT_EQ(ReadFile(d / "atrace.txt"), failed + Log(m));
	EXPECT_FALSE(Exists(d / "xxxx.txn"));
}

// The base name drops the directory part up to the last backslash and the
// last extension; a '/' path keeps its directory, so results go there.
TEST(Run, BaseName)
{
	struct Case {
		const char *dir;	// to create first, or ""
		const char *pn;
		const char *bn;
	};
	const Case cases[] = {
		{ "", "roman", "roman" },
		{ "", "roman.suite.txt", "roman.suite" },
		{ "", "roman.", "roman" },
		{ "", "D:roman.txt", "D:roman" },
		{ "", "D:\\textes\\roman.txt", "roman" },
		{ "", "my.dir\\roman", "roman" },
		{ "", ".profil", ".profil" },
		{ "", "textes\\.profil", ".profil" },
		{ "my.dir", "my.dir/roman", "my.dir/roman" },
		{ "sub", "sub/roman.txt", "sub/roman" },
		{ "sub", "sub/.profil", "sub/.profil" },
	};
	for (const Case &c : cases) {
		SCOPED_TRACE(c.pn);
		TempDir d;
		if (*c.dir != 0) {
			ASSERT_EQ(mkdir((d / c.dir).c_str(), 0755), 0);
		}
		WriteFile(d / c.pn, "mot\n");
		WriteFile(d / "d.txt", ",.\n");
		Result r = Execute(kSegmauto, { c.pn, "d.txt" }, d.path());
		ExpectRun(d, r, c.bn, ",.", { .items = 2, .nbo = 1, .nbf = 1, .fmax = 1, .nhap = 1 },
		    Dic(1, 0, "mot"), { 0, kLine }, { c.pn, "d.txt" });
	}
}

// A key cut off by the end of the file still yields its two codes: the
// bytes read so far, spaces dropped, and an empty part if none were read.
TEST(Run, KeyCutByEndOfFile)
{
	{
		TempDir d;
		Result r = RunCorpus(d, "mot <ty pe");
		ExpectRun(d, r, "c", ",.", { .items = 3, .nbart = 2, .nbo = 1, .nbf = 1, .fmax = 1,
		    .nhap = 1, .nbcle = 1, .nbctnu = 1 },
		    Dic(1, 0, "mot") + Dic(1, 1, "type") + Dic(1, 2, ""), { 0, 1, 2 });
	}
	{
		// No form at all: fmax is the count of the first key type.
		TempDir d;
		Result r = RunCorpus(d, "<t=ab c");
		ExpectRun(d, r, "c", ",.", { .items = 2, .nbart = 1, .fmax = 1, .nbcle = 1, .nbctnu = 1 },
		    Dic(1, 0, "t") + Dic(1, 1, "abc"), { 0, 1 });
	}
}

// A key part keeps 62 bytes; the rest up to its closing byte is dropped
// and reading goes on after it.
TEST(Run, LongKeyParts)
{
	TempDir d;
	const std::string j(62, 'j'), k(62, 'k'), v(62, 'v'), w(62, 'w');
	Result r = RunCorpus(d,
	    "<" + k + "k=" + v + "><" + j + "=" + w + std::string(38, 'w') + "> mot\n");
	const std::string dic =
	    Dic(1, 0, "mot") + Dic(1, 1, j) + Dic(1, 2, k) + Dic(1, 3, v) + Dic(1, 4, w);
	ExpectRun(d, r, "c", ",.", { .items = 6, .nbart = 4, .nbo = 1, .nbf = 1, .fmax = 1,
	    .nhap = 1, .nbcle = 2, .nbctnu = 2 }, dic,
	    { 2, 3, 1, 4, 0, kLine });
}

// Forms sort by byte with only a lowercase accented initial folded, and
// forms of equal count stay in that order.
TEST(Run, AccentOrderAndTies)
{
	TempDir d;
	Result r = RunCorpus(d, "fil abri Zoo \351t\351 etre\n\351lan 2000 fil abri\n");
	const std::string dic =
	    Dic(2, 2, "abri") + Dic(2, 6, "fil") + Dic(1, 0, "2000") + Dic(1, 1, "Zoo") +
	    Dic(1, 3, "etre") + Dic(1, 4, "\351lan") + Dic(1, 5, "\351t\351");
	ExpectRun(d, r, "c", ",.", { .items = 11, .nbart = 6, .nbo = 9, .nbf = 7, .fmax = 2,
	    .nhap = 5 }, dic,
	    { 1, 0, 3, 6, 4, kLine, 5, 2, 1, 0, kLine });
}

// Signs come after the forms in byte order, whatever their order in the
// text; '>' outside a key is a sign without being listed.
TEST(Run, PunctuationOrder)
{
	TempDir d;
	Result r = RunCorpus(d, "x;x.x>x!x,x\253x;\n", ".;,!\253\n");
	const std::string dic =
	    Dic(7, 0, "x") + Dic(1, 1, "!") + Dic(1, 2, ",") + Dic(1, 3, ".") +
	    Dic(2, 4, ";") + Dic(1, 5, ">") + Dic(1, 6, "\253");
	ExpectRun(d, r, "c", ".;,!\253", { .items = 15, .nbart = 6, .nbo = 7, .nbf = 1, .fmax = 7,
	    .nbartponct = 6 }, dic,
	    { 0, 4999940, 0, 4999953, 0, 4999937, 0, 4999966, 0, 4999955, 0, 4999828,
	      0, 4999940, kLine });
}

}  // namespace
