// End-to-end tests of the options: --alp, --check, --help, --version, "--"
// and the command lines that are refused.

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "tests/harness.h"

namespace {

// --alp adds NAME.alp and three trace lines right after the end of the
// result files; everything else is as in the same run without it.
TEST(Alp, Listing)
{
	// Each case pairs a corpus with the exact c.alp it must give and the article count that the
	// log shows for it.
	struct Case {
		const char *corpus;
		const char *alp;
		const char *articles;	// the "%7ld articles. " trace line
	};
	// In both cases the article count in the log equals the highest rank listed: 7 in the first
	// case and 1 in the second.
	const Case cases[] = {
		// Forms by count then alphabetical rank: vu, chat, le, un.
		{ "vu le chat, vu <loc=ici> un.\n",
		  "----   Liste alphab\351tique des formes du corpus c (4 formes) ----\r\n"
		  " 3          2  vu\r\n"
		  " 0          1  chat\r\n"
		  " 1          1  le\r\n"
		  " 2          1  un\r\n"
		  "----   Signes de ponctuation ----\r\n"
		  " 4          1  ,\r\n"
		  " 5          1  .\r\n"
		  "----   Index alphab\351tique des Clefs (types) ---- \r\n"
		  " 6          1  loc\r\n"
		  "----   Liste alphab\351tique des contenus de Clef (contenus)  --- \r\n"
		  " 7          1  ici\r\n",
		  "      7 articles. " },
		// Empty sections keep their headings.
		{ ",.,\n",
		  "----   Liste alphab\351tique des formes du corpus c (0 formes) ----\r\n"
		  "----   Signes de ponctuation ----\r\n"
		  " 0          2  ,\r\n"
		  " 1          1  .\r\n"
		  "----   Index alphab\351tique des Clefs (types) ---- \r\n"
		  "----   Liste alphab\351tique des contenus de Clef (contenus)  --- \r\n",
		  "      1 articles. " },
	};
	// Each corpus is run twice in separate directories, once without and once with --alp. The
	// plain run's files and log are then the reference for the other.
	for (const Case &c : cases) {
		SCOPED_TRACE(c.corpus);
		TempDir plain, alp;
		for (const TempDir *d : { &plain, &alp }) {
			WriteFile(*d / "c.txt", c.corpus);
			WriteFile(*d / "d.txt", ",.\n");
		}
		// Both runs get the same corpus and delimiter file, so the two runs differ only by the
		// option.
		Result p = Execute(kSegmauto, { "c.txt", "d.txt" }, plain.path());
		Result r = Execute(kSegmauto, { "--alp", "c.txt", "d.txt" }, alp.path());
		// This is an ASSERT because every comparison below needs the plain run to have succeeded.
		ASSERT_EQ(p.status, 0);
		EXPECT_EQ(r.status, 0);
		EXPECT_EQ(r.out, "");
		EXPECT_EQ(r.err, "");
		EXPECT_EQ(ReadFile(alp / "c.alp"), c.alp);
		for (const char *f : { "c.dic", "c.num", "c.par" })
			EXPECT_EQ(ReadFile(alp / f), ReadFile(plain / f)) << f;

		// The expected log is the plain one with the --alp lines inserted right after the end
		// marker. ASSERT_NE stops the case when the marker is missing, because an offset taken
		// from npos means nothing.
		std::string log = ReadFile(plain / "atrace.txt");
		const std::string end = "\r\n\r\n*****FIN DE NumeDefT*****\r\n";
		size_t at = log.find(end);
		ASSERT_NE(at, std::string::npos);
		log.insert(at + end.size(), std::string("\r\npathnam1 = c.alp") +
		    "\r\n--  Stockage de l'index alpha   c.alp  " + c.articles);
		EXPECT_EQ(ReadFile(alp / "atrace.txt"), log);
		// Apart from the log, c.alp is the only file the option adds.
		EXPECT_EQ(ListDir(alp.path()), (std::vector<std::string>{
		    "atrace.txt", "c.alp", "c.dic", "c.num", "c.par", "c.txt", "d.txt" }));
	}
}

// One report line: the line number in five columns, the label, the key.
std::string
Report(int line, const std::string &label, const std::string &key)
{
	// The line number is right-aligned in five columns, so 1 gives four spaces then 1. The 16
	// bytes hold any int.
	char num[16];
	snprintf(num, sizeof num, "%5d", line);
	return "\r\nL" + std::string(num) + " Cl\351 incorrecte " + label + key;
}

// These labels end at the same column in the log. kOpen has no label text and is used both for an
// unclosed key and for kStray.
const std::string kOpen = "\t\t\t\t\t\t\t\t: ";
const std::string kNoEquals = "(pas d'=)\t\t\t\t\t: ";
const std::string kTypeSpace = "(espace dans type) \t\t: ";
const std::string kNoContent = "(pas de contenu) \t\t: ";
const std::string kContentSpace = "(espace dans contenu)  : ";
const std::string kStray = "Mauvais emplacement de balise de fermeture";

// A fresh check log starts with kCheckHead and ends with kCheckEnd, with the reports between them
// in corpus order.
const std::string kCheckHead =
    "\r\n*****COMPTE-RENDU DE LA SEGMENTATION*****\r\n\r\n"
    "Fichier -- k.txt -- ouvert pour v\351rification";
const std::string kCheckEnd = "\r\n*****Fin de la v\351rification******";

// --check writes a fresh log with one line per fault, prints the number of
// faults (stray '>' not counted) and fails when there is any.
TEST(Check, Report)
{
	// "<t=" followed by 247 x is 250 bytes before the '>', which the case below expects cut. With
	// one x fewer, the key passes with no report.
	const std::string x247(247, 'x');
	struct Case {
		std::string corpus;
		std::string reports;
		int faults;
	};
	// faults counts every report except a stray '>'. The case with two stray reports expects 0,
	// and the long key expects 1 of its 2 reports.
	const Case cases[] = {
		{ "<t=x> <t =x> <t= x> <t=x > <a=b=c> <=x> < =x> <t= >\n"
		  "<t=a\nb>\t<ty\tpe=a\tb>\n", "", 0 },
		{ "<>", Report(1, kNoEquals, "<>") + Report(1, kNoContent, "<>"), 2 },
		{ "<abc>", Report(1, kNoEquals, "<abc>"), 1 },
		{ "<a b>", Report(1, kNoEquals, "<a b>") + Report(1, kContentSpace, "<a b>"), 2 },
		{ "< t=x>", Report(1, kTypeSpace, "< t=x>"), 1 },
		{ "<t y=a b>", Report(1, kTypeSpace, "<t y=a b>") +
		  Report(1, kContentSpace, "<t y=a b>"), 2 },
		{ "<t=>", Report(1, kNoContent, "<t=>"), 1 },
		{ "a > b\n<t=x>>\n", Report(1, kOpen, kStray) + Report(2, kOpen, kStray), 0 },
		{ "<t=a<u=b>", Report(1, kOpen, "<t=a<"), 1 },
		// 249 bytes between '<' and '>': cut at 250 bytes, '>' then stray.
		{ "<t=" + x247 + ">", Report(1, kOpen, "<t=" + x247) + Report(1, kOpen, kStray), 1 },
		{ "<t=" + x247.substr(1) + ">", "", 0 },
		{ "a\r\nb\r\n<t=x\r\ny z>\r\n", Report(4, kContentSpace, "<t=x\r\ny z>"), 1 },
		{ "a\n<t=ab\n", Report(3, kOpen, "<t=ab\r\n"), 1 },
	};
	for (const Case &c : cases) {
		SCOPED_TRACE(c.corpus);
		TempDir d;
		WriteFile(d / "k.txt", c.corpus);
		// An old log is written first, so the test shows --check replaces the log rather than
		// appending to it.
		WriteFile(d / "atrace.txt", "ancien\r\n");
		Result r = Execute(kSegmauto, { "--check", "k.txt" }, d.path());
		// The count is printed whether or not it is zero; only the exit status tells the two
		// apart.
		EXPECT_EQ(r.status, c.faults == 0 ? 0 : 1);
		EXPECT_EQ(r.out, std::to_string(c.faults) + "\n");
		EXPECT_EQ(r.err, "");
		EXPECT_EQ(ReadFile(d / "atrace.txt"), kCheckHead + c.reports + kCheckEnd);
		// --check leaves no result file behind.
		EXPECT_EQ(ListDir(d.path()), (std::vector<std::string>{ "atrace.txt", "k.txt" }));
	}
}

// The old log is dropped. The new one holds the heading, then the open failure, and no closing
// line. Status 255 marks a failed run, unlike the status 1 for faults found.
TEST(Check, MissingCorpus)
{
	TempDir d;
	WriteFile(d / "atrace.txt", "ancien\r\n");
	Result r = Execute(kSegmauto, { "--check", "nope.txt" }, d.path());
	EXPECT_EQ(r.status, 255);
	EXPECT_EQ(r.out, "");
	EXPECT_EQ(r.err, "segmauto: nope.txt: No such file or directory\n");
	EXPECT_EQ(ReadFile(d / "atrace.txt"),
	    "\r\n*****COMPTE-RENDU DE LA SEGMENTATION*****\r\n\r\n"
	    "\r\nfichier nope.txt pas ouvert !");
}

TEST(CommandLine, HelpAndVersion)
{
	TempDir d;
	Result r = Execute(kSegmauto, { "--help" }, d.path());
	EXPECT_EQ(r.status, 0);
	// The help must begin with the program path and kUsage and go on past them. Each option
	// checked must start an indented line of its own.
	EXPECT_EQ(r.out.substr(0, std::string(kSegmauto).size() + kUsage.size()),
	    kSegmauto + kUsage);
	EXPECT_GT(r.out.size(), std::string(kSegmauto).size() + kUsage.size());
	for (const char *o : { "\n  --alp ", "\n  --tags ", "\n  --check ", "\n  --utf8 " })
		EXPECT_NE(r.out.find(o), std::string::npos) << o;
	EXPECT_EQ(r.err, "");

	r = Execute(kSegmauto, { "--version" }, d.path());
	EXPECT_EQ(r.status, 0);
	EXPECT_EQ(r.out, "segmauto 1.0.0\n");
	EXPECT_EQ(r.err, "");
	// Neither --help nor --version creates any file, not even the log.
	EXPECT_EQ(ListDir(d.path()), std::vector<std::string>{});
}

// What goes to standard output and cannot be written there is a failed
// run: the help, the version, the count of a check.
TEST(CommandLine, OutputLost)
{
	TempDir d;
	WriteFile(d / "k.txt", "le <a=b>\n");
	for (const char *args : { "--help", "--version", "--check k.txt" }) {
		SCOPED_TRACE(args);
		// The shell starts segmauto with standard output on /dev/full, so every write there fails
		// for lack of space. $1 is left unquoted so that "--check k.txt" splits into two
		// arguments.
		Result r = Execute("/bin/sh", { "-c", "exec \"$0\" $1 >/dev/full", kSegmauto, args },
		    d.path());
		EXPECT_EQ(r.status, 255);
		EXPECT_EQ(r.err, "segmauto: standard output: No space left on device\n");
	}
}

// Refused command lines print the usage line, then on standard error where
// to read more, and touch no file. A missing operand is named first.
TEST(CommandLine, Refused)
{
	// When an operand is missing, usage goes to standard output. For every other refusal it goes
	// to standard error, after the reason.
	const std::string usage = kSegmauto + kUsage;
	const std::string kMissing = "segmauto: missing operand\n";
	struct Case {
		std::vector<std::string> args;
		std::string out, err;
	};
	// --alp, --check, --table with its TYPE, and "--" are not operands, so with them one path or
	// none is still a missing operand. In the "--table c.txt d.txt" case, c.txt is taken as the
	// TYPE.
	const Case cases[] = {
		{ {}, usage, kMissing + kTryHelp },
		{ { "c.txt" }, usage, kMissing + kTryHelp },
		{ { "--bogus", "c.txt", "d.txt" }, "",
		  "segmauto: unknown option --bogus\n" + usage + kTryHelp },
		{ { "-c.txt", "d.txt" }, "", "segmauto: unknown option -c.txt\n" + usage + kTryHelp },
		{ { "--alp", "--check", "c.txt" }, "",
		  "segmauto: --alp and --check cannot be combined\n" + usage + kTryHelp },
		{ { "--alp", "c.txt" }, usage, kMissing + kTryHelp },
		{ { "--alp" }, usage, kMissing + kTryHelp },
		{ { "--check" }, usage, kMissing + kTryHelp },
		{ { "--", "c.txt" }, usage, kMissing + kTryHelp },
		{ { "--table" }, "", "segmauto: --table needs a TYPE\n" + usage + kTryHelp },
		{ { "--table", "c.txt", "d.txt" }, usage, kMissing + kTryHelp },
		{ { "--tsv", "--check", "c.txt" }, "",
		  "segmauto: --tsv and --check cannot be combined\n" + usage + kTryHelp },
		{ { "--check", "--table", "t", "c.txt" }, "",
		  "segmauto: --table and --check cannot be combined\n" + usage + kTryHelp },
		// Two results of one name: the second would replace the first.
		{ { "--tsv", "--table", "dic", "c.txt", "d.txt" }, "",
		  "segmauto: --tsv and --table dic would both write c.dic.tsv\n" + usage + kTryHelp },
		{ { "--tags", "--table", "x.lemmas", "--table", "x", "c.txt", "d.txt" }, "",
		  "segmauto: --table x.lemmas and --table x would both write c.x.lemmas.tsv\n" +
		  usage + kTryHelp },
	};
	for (const Case &c : cases) {
		std::string line;
		for (const std::string &a : c.args)
			line += " " + a;
		SCOPED_TRACE(line);
		TempDir d;
		WriteFile(d / "c.txt", "mot\n");
		WriteFile(d / "d.txt", ",.\n");
		Result r = Execute(kSegmauto, c.args, d.path());
		// Every refusal exits with 1 and leaves the directory with only the two input files.
		EXPECT_EQ(r.status, 1);
		EXPECT_EQ(r.out, c.out);
		EXPECT_EQ(r.err, c.err);
		EXPECT_EQ(ListDir(d.path()), (std::vector<std::string>{ "c.txt", "d.txt" }));
	}
}

// After "--" a path may begin with '-'.
TEST(CommandLine, EndOfOptions)
{
	TempDir d;
	WriteFile(d / "-c.txt", "mot\n");
	WriteFile(d / "d.txt", ",.\n");
	Result r = Execute(kSegmauto, { "--", "-c.txt", "d.txt" }, d.path());
	EXPECT_EQ(r.status, 0);
	EXPECT_EQ(r.err, "");
	// The base name keeps its leading '-', so every result file, and the first line of -c.par,
	// starts with "-c".
	EXPECT_EQ(ReadFile(d / "-c.num"), Codes({ 0, 4999742 }));
	EXPECT_EQ(ReadFile(d / "-c.dic"), " 1             0  mot\r\n");
	std::string par = ReadFile(d / "-c.par");
	EXPECT_EQ(par.substr(0, par.find('\n') + 1), "-c\r\n");
	// The log names both the path and the base name in the message that ends the path handling.
	EXPECT_NE(ReadFile(d / "atrace.txt").find("pn:-c.txt bn:-c*****"), std::string::npos);
	EXPECT_EQ(ListDir(d.path()), (std::vector<std::string>{
	    "-c.dic", "-c.num", "-c.par", "-c.txt", "atrace.txt", "d.txt" }));
}

}  // namespace

// A delimiter line that looks like text, or a corpus that does not, gets
// one line on standard error; the run is the same as without it.
TEST(Warnings, DoubtfulInputs)
{
	// kSwapped is the common end of the two delimiter-line warnings, the one for letters and the
	// one for length.
	const std::string kSwapped =
	    "; are the corpus and the delimiter file swapped?\n";
	const std::string kBinary =
	    "segmauto: c.txt: warning: no line break and no blank in the first megabyte; "
	    "is it a binary file?\n";
	// mega is exactly one megabyte of 'x' with no line break or blank, which is the size at which
	// the binary warning fires. One byte less, or a break or blank added at the end, gives no
	// warning.
	const std::string mega(1 << 20, 'x');
	struct Case {
		const char *what;
		std::string delims, corpus, err;
	};
	// Sixty-four signs pass and sixty-five warn. In the times-sign case, bytes that are not
	// letters pass, while the accented-letter case warns.
	const Case cases[] = {
		{ "signs", ",.;:!?()'\"-\253\273\222\n", "le chat, le chien.\n", "" },
		{ "signs and digits", "0123456789,.\n", "le chat\n", "" },
		{ "64 signs", std::string(64, ',') + "\n", "le chat\n", "" },
		{ "no delimiter file", "", "le chat\n",
		  "segmauto: d.txt: No such file or directory (no delimiters)\n" },
		{ "times sign", "\327\367,\n", "le chat\n", "" },
		{ "a line of text", "le chat, le chien.\n", "vu\n",
		  "segmauto: d.txt: warning: the delimiter line holds letters" + kSwapped },
		{ "one accented letter", ",\351.\n", "vu\n",
		  "segmauto: d.txt: warning: the delimiter line holds letters" + kSwapped },
		{ "65 signs", std::string(65, ',') + "\n", "vu\n",
		  "segmauto: d.txt: warning: the delimiter line is 65 bytes long" + kSwapped },
		{ "one megabyte without blanks", ",.\n", mega, kBinary },
		{ "a megabyte less one byte", ",.\n", mega.substr(1), "" },
		{ "a line break at the end", ",.\n", mega.substr(1) + "\n", "" },
		{ "a blank at the end", ",.\n", mega.substr(1) + " ", "" },
	};
	for (const Case &c : cases) {
		SCOPED_TRACE(c.what);
		TempDir warned;
		WriteFile(warned / "c.txt", c.corpus);
		// An empty delims means no d.txt is written, so the run finds no delimiter file and
		// reports it.
		if (!c.delims.empty())
			WriteFile(warned / "d.txt", c.delims);
		Result r = Execute(kSegmauto, { "c.txt", "d.txt" }, warned.path());
		EXPECT_EQ(r.status, 0);
		EXPECT_EQ(r.out, "");
		EXPECT_EQ(r.err, c.err);

		// The run went to its end all the same.
		const std::string log = ReadFile(warned / "atrace.txt");
		// Whatever was warned, the log must end with the run's last message. std::min keeps substr
		// in range when the log is shorter than the marker.
		const std::string end = "\r\n\r\n*****FIN DE EffaceTxn*****\r\n";
		EXPECT_EQ(log.substr(log.size() - std::min(log.size(), end.size())), end);
		std::vector<std::string> files = { "atrace.txt", "c.dic", "c.num", "c.par", "c.txt" };
		if (!c.delims.empty())
			files.push_back("d.txt");
		// Three results and the log are added to whichever inputs were written.
		EXPECT_EQ(ListDir(warned.path()), files);
	}
}
