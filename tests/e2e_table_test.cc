// End-to-end tests of --table and --tsv: the files they write, byte for
// byte, and what a reader of tab-separated values makes of them. Every
// fixture of e2e_run_test.cc checks besides that the tables add up to the
// dictionary and that NAME.dic.tsv gives the dictionary back.

#include <map>
#include <string>
#include <vector>

#include <unistd.h>

#include <sys/stat.h>

#include <gtest/gtest.h>

#include "tests/harness.h"

namespace {

const std::string kHeader = "part\trank\tform\tcount\n";

// One row of a table.
std::string
Row(const std::string &part, int rank, const std::string &form, int count)
{
	return part + "\t" + std::to_string(rank) + "\t" + form + "\t" + std::to_string(count) + "\n";
}

// The forms by rank: un (3 times), then cinq, deux, quatre, trois. Keys
// of type ch open the parts: the empty one before the first key, which
// <ch=> joins again, and 1, which comes back after 2. A key of another
// type does not cut a part.
const std::string kParts =
    "un <ch=1> deux un, <x=y> trois <ch=2> un\n<ch=1> quatre <ch=> cinq\n";

TEST(Table, Parts)
{
	struct Case {
		const char *type;
		std::string table;
		std::string err;
	};
	const Case cases[] = {
		{ "ch",
		  kHeader + Row("", 0, "un", 1) + Row("", 1, "cinq", 1) +
		  Row("1", 0, "un", 1) + Row("1", 2, "deux", 1) + Row("1", 3, "quatre", 1) +
		  Row("1", 4, "trois", 1) + Row("2", 0, "un", 1), "" },
		{ "x",
		  kHeader + Row("", 0, "un", 2) + Row("", 2, "deux", 1) +
		  Row("y", 0, "un", 1) + Row("y", 1, "cinq", 1) + Row("y", 3, "quatre", 1) +
		  Row("y", 4, "trois", 1), "" },
		{ "nope",
		  kHeader + Row("", 0, "un", 3) + Row("", 1, "cinq", 1) + Row("", 2, "deux", 1) +
		  Row("", 3, "quatre", 1) + Row("", 4, "trois", 1),
		  "segmauto: c.nope.tsv: no key has the type nope, the table has one part\n" },
	};
	for (const Case &c : cases) {
		SCOPED_TRACE(c.type);
		TempDir d;
		Inputs(d, "c.txt", kParts);
		Result r = Execute(kSegmauto, { "--table", c.type, "c.txt", "d.txt" }, d.path());
		EXPECT_EQ(r.status, 0);
		EXPECT_EQ(r.out, "");
		EXPECT_EQ(r.err, c.err);
		EXPECT_EQ(ReadFile(d / ("c." + std::string(c.type) + ".tsv")), c.table);
	}
}

// A corpus of line breaks has no article: its codes are all special, and
// the tables and the dictionary have their header alone.
TEST(Table, NoArticle)
{
	TempDir d;
	Inputs(d, "c.txt", "\n\r\n");
	Result r = Execute(kSegmauto, { "--tsv", "--table", "t", "c.txt", "d.txt" }, d.path());
	EXPECT_EQ(r.status, 0);
	EXPECT_EQ(r.err, "segmauto: c.t.tsv: no key has the type t, the table has one part\n");
	EXPECT_EQ(ReadFile(d / "c.t.tsv"), kHeader);
	EXPECT_EQ(ReadFile(d / "c.dic.tsv"), "rank\tcount\talpha\tkind\ttext\n");
}

// A part that comes back waits for its last key; the parts after it wait
// for it, and keep their order.
TEST(Table, PartsWaitForThoseBefore)
{
	TempDir d;
	Inputs(d, "c.txt", "<p=b> x y <p=a> y <p=b> z <p=c> x <p=a> x\n");
	Result r = Execute(kSegmauto, { "--table", "p", "c.txt", "d.txt" }, d.path());
	EXPECT_EQ(r.status, 0);
	// Ranks: x 0, y 1, z 2.
	EXPECT_EQ(ReadFile(d / "c.p.tsv"), kHeader +
	    Row("b", 0, "x", 1) + Row("b", 1, "y", 1) + Row("b", 2, "z", 1) +
	    Row("a", 0, "x", 1) + Row("a", 1, "y", 1) + Row("c", 0, "x", 1));
}

// A corpus of many parts, as Big lays it out: the token sequence, with the
// keys as "<t=c>", and the corpus text.
struct Tokens {
	std::vector<std::string> toks;
	std::string text;
};

// 3000 parts of 500 words drawn from 4000 forms: each <q=qK> opens a part
// that never comes back, and each <p=K> one whose rows wait for part 0,
// which comes back at the very end. About 1.4 million rows each, many
// blocks of rows, and for p all of them handed to the writing at once.
Tokens
Big()
{
	Tokens b;
	uint32_t x = 12345;
	auto mot = [&](int n) {
		for (int i = 0; i < n; i++) {
			x = x * 1103515245 + 12345;
			uint32_t k = (x >> 8) % 4000;
			std::string f = "w";
			for (int j = 0; j < 3; j++, k /= 26)
				f += static_cast<char>('a' + k % 26);
			b.toks.push_back(f);
			b.text += f + (i % 12 == 11 ? "\n" : " ");
		}
	};
	auto cle = [&](const std::string &k) {
		b.toks.push_back(k);
		b.text += k + " ";
	};
	cle("<p=0>");
	mot(100);
	for (int part = 1; part <= 3000; part++) {
		cle("<q=q" + std::to_string(part) + ">");
		cle("<p=" + std::to_string(part) + ">");
		mot(500);
	}
	cle("<p=0>");
	mot(100);
	b.text += "\n";
	return b;
}

// The table of type t of the tokens, the forms ranked as in dic.
std::string
Expected(const Tokens &b, const std::string &t, const std::string &dic)
{
	std::map<std::string, int> rang;
	std::vector<std::string> forme;
	for (size_t at = 0; at < dic.size() && dic[at + 18] == 'w'; ) {
		size_t end = dic.find("\r\n", at);
		forme.push_back(dic.substr(at + 18, end - at - 18));
		rang[forme.back()] = static_cast<int>(forme.size() - 1);
		at = end + 2;
	}
	const std::string ouvre = "<" + t + "=";
	std::vector<std::string> parts = { "" };
	std::map<std::string, size_t> numero = { { "", 0 } };
	std::vector<std::vector<int>> counts(1, std::vector<int>(forme.size()));
	size_t cur = 0;
	for (const std::string &tok : b.toks) {
		if (tok[0] != '<') {
			counts[cur][rang.at(tok)]++;
			continue;
		}
		if (tok.compare(0, ouvre.size(), ouvre) != 0)
			continue;
		std::string c = tok.substr(ouvre.size(), tok.size() - ouvre.size() - 1);
		auto it = numero.find(c);
		if (it == numero.end()) {
			it = numero.emplace(c, parts.size()).first;
			parts.push_back(c);
			counts.emplace_back(forme.size());
		}
		cur = it->second;
	}
	std::string table = kHeader;
	for (size_t i = 0; i < parts.size(); i++)
		for (size_t f = 0; f < forme.size(); f++)
			if (counts[i][f] > 0)
				table += Row(parts[i], static_cast<int>(f), forme[f], counts[i][f]);
	return table;
}

// Tables of many rows come out whole and in order, whether each part goes
// out as its segment ends (q), all wait for the first till the end (p), or
// one segment holds the whole corpus (r, a type no key has), counted in
// many sorted buffers merged.
TEST(Table, ManyParts)
{
	const Tokens b = Big();
	TempDir d;
	Inputs(d, "c.txt", b.text);
	Result r = Execute(kSegmauto, { "--table", "p", "--table", "q", "--table", "r",
	    "c.txt", "d.txt" }, d.path());
	ASSERT_EQ(r.status, 0) << r.err;
	const std::string dic = ReadFile(d / "c.dic");
	for (const char *t : { "p", "q", "r" })
		EXPECT_TRUE(ReadFile(d / ("c." + std::string(t) + ".tsv")) == Expected(b, t, dic)) << t;
}

// A table that cannot be written stops the run, whether its file fails
// at its header (/dev/full) or once its rows pass the file size limit in
// the middle of the counting, written by either thread: status 255 at
// once, not a run that never ends, and no temporary file left.
TEST(Table, WriteFails)
{
	const std::string text = Big().text;
	{
		TempDir d;
		Inputs(d, "c.txt", text);
		ASSERT_EQ(symlink("/dev/full", (d / "c.p.tsv").c_str()), 0);
		Result r = Execute("/usr/bin/timeout", { "60", kSegmauto, "--table", "p",
		    "--table", "q", "c.txt", "d.txt" }, d.path());
		EXPECT_EQ(r.status, 255);
		EXPECT_EQ(r.err, "segmauto: c.p.tsv: No space left on device\n");
		EXPECT_EQ(ListDir(d.path()), (std::vector<std::string>{ "atrace.txt", "c.p.tsv",
		    "c.txt", "d.txt" }));
	}
	{
		// The code file and the dictionary stay below the limit; the
		// rows of q, 20 MB, pass it long before the end.
		TempDir d;
		Inputs(d, "c.txt", text);
		Result r = Execute("/usr/bin/prlimit", { "--fsize=10000000", "/usr/bin/timeout",
		    "60", kSegmauto, "--table", "q", "c.txt", "d.txt" }, d.path());
		EXPECT_EQ(r.status, 255);
		EXPECT_EQ(r.err, "segmauto: c.q.tsv: File too large\n");
		EXPECT_EQ(ListDir(d.path()), (std::vector<std::string>{ "atrace.txt", "c.txt",
		    "d.txt" }));
	}
}

// A row's "rank\ttext\t" is kept apart from the others when it has 32
// bytes or more: forms on both sides of that length, the escaped length
// counting (c is one byte short of it unescaped), and a form of the
// longest, 59 bytes.
TEST(Table, LongForms)
{
	const std::string a(28, 'a'), b(29, 'b'), c = std::string(27, 'c') + "\\", e(59, 'e');
	const std::string ce = std::string(27, 'c') + "\\\\";
	TempDir d;
	Inputs(d, "c.txt", "<p=1> " + a + " " + a + " " + b + " " + c + " " + e + " <p=2> " +
	    a + " " + b + " " + a + " " + c + " " + b + "\n");
	Result r = Execute(kSegmauto, { "--table", "p", "c.txt", "d.txt" }, d.path());
	EXPECT_EQ(r.status, 0) << r.err;
	EXPECT_EQ(ReadFile(d / "c.p.tsv"), kHeader + Row("1", 0, a, 2) + Row("1", 1, b, 1) +
	    Row("1", 2, ce, 1) + Row("1", 3, e, 1) + Row("2", 0, a, 2) + Row("2", 1, b, 2) +
	    Row("2", 2, ce, 1));
}

// Texts are written in UTF-8, with a backslash, a tab and a line break
// escaped; a type typed in UTF-8 finds its Latin-1 key, as the Latin-1
// type itself does, and names the file as typed. The key content with a
// line break gets its notice on standard error.
TEST(Table, Latin1AndEscapes)
{
	const std::string corpus = "<\351tape=d\351but> \351t\351 a\\b <\351tape=f\tin\nal> \351t\351\n";
	const std::string table = kHeader +
	    Row("d\303\251but", 0, "\303\251t\303\251", 1) + Row("d\303\251but", 1, "a\\\\b", 1) +
	    Row("f\\tin\\nal", 0, "\303\251t\303\251", 1);
	for (const std::string type : { "\303\251tape", "\351tape" }) {
		TempDir d;
		Inputs(d, "c.txt", corpus);
		Result r = Execute(kSegmauto, { "--table", type, "c.txt", "d.txt" }, d.path());
		EXPECT_EQ(r.status, 0);
		EXPECT_EQ(r.err, "segmauto: c.txt:1: key holding a line break (1 in all): "
		    "the dictionary has more lines than articles\n");
		EXPECT_EQ(ReadFile(d / ("c." + type + ".tsv")), table);
	}
}

// --table and --tsv go with --alp and leave the other result files as they
// are; a type given twice makes one table. The log gains one line per new
// file, after those of --alp.
TEST(Table, WithOtherOptions)
{
	TempDir plain, all;
	Inputs(plain, "c.txt", kParts);
	Inputs(all, "c.txt", kParts);
	Result p = Execute(kSegmauto, { "--alp", "c.txt", "d.txt" }, plain.path());
	Result r = Execute(kSegmauto, { "--table", "ch", "--alp", "--tsv", "--table", "x",
	    "--table", "ch", "c.txt", "d.txt" }, all.path());
	ASSERT_EQ(p.status, 0);
	EXPECT_EQ(r.status, 0);
	EXPECT_EQ(r.err, "");
	for (const char *f : { "c.dic", "c.num", "c.par", "c.alp" })
		EXPECT_EQ(ReadFile(all / f), ReadFile(plain / f)) << f;
	EXPECT_EQ(ListDir(all.path()), (std::vector<std::string>{ "atrace.txt", "c.alp",
	    "c.ch.tsv", "c.dic", "c.dic.tsv", "c.num", "c.par", "c.txt", "c.x.tsv", "d.txt" }));
	EXPECT_EQ(ReadFile(all / "c.dic.tsv"),
	    "rank\tcount\talpha\tkind\ttext\n"
	    "0\t3\t4\tform\tun\n"
	    "1\t1\t0\tform\tcinq\n"
	    "2\t1\t1\tform\tdeux\n"
	    "3\t1\t2\tform\tquatre\n"
	    "4\t1\t3\tform\ttrois\n"
	    "5\t1\t5\tsign\t,\n"
	    "6\t4\t6\tkey-type\tch\n"
	    "7\t1\t7\tkey-type\tx\n"
	    "8\t1\t8\tkey-content\t\n"
	    "9\t2\t9\tkey-content\t1\n"
	    "10\t1\t10\tkey-content\t2\n"
	    "11\t1\t11\tkey-content\ty\n");

	std::string log = ReadFile(plain / "atrace.txt");
	const std::string alp = "articles. ";
	size_t at = log.find(alp);
	ASSERT_NE(at, std::string::npos);
	log.insert(at + alp.size(),
	    "\r\n    Fichier TSV   :\t c.ch.tsv :       7 lignes."
	    "\r\n    Fichier TSV   :\t c.x.tsv :       6 lignes."
	    "\r\n    Fichier TSV   :\t c.dic.tsv :      12 lignes.");
	EXPECT_EQ(ReadFile(all / "atrace.txt"), log);
}

// A new result file that cannot be created ends the run as the others do:
// status 255, one line on standard error, a message in the log, and none
// of the other results put in place. The tables are created before the
// dictionary, NAME.dic.tsv after the other files.
TEST(Table, FileNotCreated)
{
	struct Case {
		const char *option;
		const char *file;
		std::vector<std::string> left;
	};
	const Case cases[] = {
		{ "--table", "c.ch.tsv", { "atrace.txt", "c.ch.tsv", "c.txt", "d.txt" } },
		{ "--tsv", "c.dic.tsv", { "atrace.txt", "c.dic.tsv", "c.txt", "d.txt" } },
	};
	for (const Case &c : cases) {
		SCOPED_TRACE(c.option);
		TempDir d;
		Inputs(d, "c.txt", kParts);
		ASSERT_EQ(mkdir((d / c.file).c_str(), 0755), 0);
		std::vector<std::string> args = { c.option, "c.txt", "d.txt" };
		if (std::string(c.option) == "--table")
			args.insert(args.begin() + 1, "ch");
		Result r = Execute(kSegmauto, args, d.path());
		EXPECT_EQ(r.status, 255);
		EXPECT_EQ(r.out, "");
		EXPECT_EQ(r.err, "segmauto: " + std::string(c.file) + ": Is a directory\n");
		EXPECT_TRUE(EndsWith(ReadFile(d / "atrace.txt"),
		    "\r\n\"" + std::string(c.file) + "\": ne peut etre ouvert\r\n"));
		EXPECT_EQ(ListDir(d.path()), c.left);
	}
}

// With tag groups, the lemmas and the categories get tables of their own,
// by the same parts, with their ranks in the dictionary.
TEST(Table, TaggedCorpus)
{
	TempDir d;
	Inputs(d, "c.txt",
	    "<ch=1> Le [DET le] chien [NOM chien] dort [VER dormir] . [PUN .]\n"
	    "<ch=2> Le [DET le] chat [NOM chat] dort [VER dormir] . [PUN .]\n", ".\n");
	Result r = Execute(kSegmauto, { "--tags", "--table", "ch", "c.txt", "d.txt" }, d.path());
	EXPECT_EQ(r.status, 0);
	EXPECT_EQ(r.err, "");
	// Forms Le dort chat chien, the sign, the key type and contents, then
	// the lemmas from 8 and the categories from 13.
	EXPECT_EQ(ReadFile(d / "c.ch.tsv"), kHeader +
	    Row("1", 0, "Le", 1) + Row("1", 1, "dort", 1) + Row("1", 3, "chien", 1) +
	    Row("2", 0, "Le", 1) + Row("2", 1, "dort", 1) + Row("2", 2, "chat", 1));
	EXPECT_EQ(ReadFile(d / "c.ch.lemmas.tsv"), "part\trank\tlemma\tcount\n" +
	    Row("1", 8, ".", 1) + Row("1", 10, "chien", 1) + Row("1", 11, "dormir", 1) +
	    Row("1", 12, "le", 1) + Row("2", 8, ".", 1) + Row("2", 9, "chat", 1) +
	    Row("2", 11, "dormir", 1) + Row("2", 12, "le", 1));
	std::string categories = "part\trank\tcategory\tcount\n";
	for (const char *part : { "1", "2" })
		categories += Row(part, 13, "DET", 1) + Row(part, 14, "NOM", 1) +
		    Row(part, 15, "PUN", 1) + Row(part, 16, "VER", 1);
	EXPECT_EQ(ReadFile(d / "c.ch.categories.tsv"), categories);
}

// The README's example on the sample corpus: the first rows of the table
// by chapter, and the rows of one form.
TEST(Table, ReadmeExample)
{
	const std::string block = ReadmeBlock("table example");
	const std::string head = "$ head -n 6 conte.chapitre.tsv\n";
	const std::string grep = "$ grep -P '\\tpendule\\t' conte.chapitre.tsv\n";
	size_t h = block.find(head), g = block.find(grep);
	ASSERT_TRUE(h != std::string::npos && g != std::string::npos) << block;
	ASSERT_EQ(block.substr(0, h), "$ segmauto --table chapitre conte.txt delims.txt\n");

	TempDir d;
	for (const char *f : { "conte.txt", "delims.txt" })
		WriteFile(d / f, ReadFile(std::string(kSourceDir) + "/sample/" + f));
	Result r = Execute(kSegmauto, { "--table", "chapitre", "conte.txt", "delims.txt" },
	    d.path());
	ASSERT_EQ(r.status, 0);
	const std::string table = ReadFile(d / "conte.chapitre.tsv");
	size_t end = 0;
	for (int i = 0; i < 6; i++)
		end = table.find('\n', end) + 1;
	EXPECT_EQ(block.substr(h + head.size(), g - h - head.size()), table.substr(0, end));
	std::string rows;
	for (size_t at = 0; at < table.size(); at = table.find('\n', at) + 1) {
		std::string row = table.substr(at, table.find('\n', at) + 1 - at);
		if (row.find("\tpendule\t") != std::string::npos)
			rows += row;
	}
	EXPECT_EQ(block.substr(g + grep.size()), rows);
}

// Python's csv module, with the settings the README gives, reads both
// files whole, one row a line, on a corpus with keys, signs, a quote, a
// double quote and key parts that hold a tab.
TEST(Tsv, ReadByPythonCsv)
{
	TempDir d;
	Inputs(d, "c.txt", "<ty\tpe=a\tb> l'eau \"x\" <ty\tpe=c> \351t\351, l'eau.\n", ",.'\n");
	Result r = Execute(kSegmauto, { "--tsv", "--table", "ty\tpe", "c.txt", "d.txt" },
	    d.path());
	ASSERT_EQ(r.status, 0);
	// Each file's rows, fields separated by 0x1F, rows ended by 0x1E.
	const std::string script =
	    "import csv, sys\n"
	    "for path in sys.argv[1:]:\n"
	    "    with open(path, encoding='utf-8', newline='') as f:\n"
	    "        for row in csv.reader(f, delimiter='\\t', quoting=csv.QUOTE_NONE):\n"
	    "            sys.stdout.buffer.write(('\\x1f'.join(row) + '\\x1e').encode('utf-8'))\n";
	Result py = Execute("/usr/bin/env", { "python3", "-c", script, "c.dic.tsv", "c.ty\tpe.tsv" },
	    d.path());
	if (py.status == 127)
		GTEST_SKIP() << "no python3";
	ASSERT_EQ(py.status, 0) << py.err;
	// Ranks: eau and l twice, then "x" and été (whose accented initial
	// sorts after e); the signs ' , .; the key type; the key contents.
	const std::vector<std::vector<std::string>> rows = {
		{ "rank", "count", "alpha", "kind", "text" },
		{ "0", "2", "1", "form", "eau" },
		{ "1", "2", "3", "form", "l" },
		{ "2", "1", "0", "form", "\"x\"" },
		{ "3", "1", "2", "form", "\303\251t\303\251" },
		{ "4", "2", "4", "sign", "'" },
		{ "5", "1", "5", "sign", "," },
		{ "6", "1", "6", "sign", "." },
		{ "7", "2", "7", "key-type", "ty\\tpe" },
		{ "8", "1", "8", "key-content", "a\\tb" },
		{ "9", "1", "9", "key-content", "c" },
		{ "part", "rank", "form", "count" },
		{ "a\\tb", "0", "eau", "1" },
		{ "a\\tb", "1", "l", "1" },
		{ "a\\tb", "2", "\"x\"", "1" },
		{ "c", "0", "eau", "1" },
		{ "c", "1", "l", "1" },
		{ "c", "3", "\303\251t\303\251", "1" },
	};
	std::string want;
	for (const std::vector<std::string> &row : rows) {
		for (size_t i = 0; i < row.size(); i++)
			want += (i > 0 ? "\x1f" : "") + row[i];
		want += "\x1e";
	}
	EXPECT_EQ(py.out, want);
}

}  // namespace
