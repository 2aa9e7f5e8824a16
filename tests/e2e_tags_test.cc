// End-to-end tests of tagged corpora (--tags): a category and a lemma read
// after every word and sign, their sections in the dictionary and the
// index, their codes in the numbered text, their counters, their check.

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "tests/harness.h"

namespace {

// Runs segmauto with options then c.txt and d.txt in d.
Result
RunTagged(const TempDir &d, const std::string &corpus, const std::string &delims,
    const std::vector<std::string> &options = { "--tags" })
{
	Inputs(d, "c.txt", corpus, delims);
	std::vector<std::string> args = options;
	args.insert(args.end(), { "c.txt", "d.txt" });
	return Execute(kSegmauto, args, d.path());
}

// One line of the alphabetical index: " %-6ld %5ld  %s".
std::string
Alp(long ralpha, long freq, const std::string &text)
{
	char buf[64];
	snprintf(buf, sizeof buf, " %-6ld %5ld  ", ralpha, freq);
	return Crlf(buf + text + "\n");
}

// The README's example, two times over: every result file, and the lines of
// the log that carry the new counts.
TEST(Tags, ReadmeExample)
{
	const std::string line = ReadmeBlock("tags example");
	ASSERT_EQ(line, "Le [DET le] chien [NOM chien] dort [VER dormir] . [PUN .]\n");
	TempDir d;
	Result r = RunTagged(d, line + line, ".\n", { "--tags", "--alp" });
	EXPECT_EQ(r.status, 0);
	EXPECT_EQ(r.err, "");
	ExpectTables(d, { "--tags", "c.txt", "d.txt" }, "c");
	// Forms (equal counts, so alphabetical), the sign, the lemmas and the
	// categories, each section alphabetical.
	const std::vector<std::pair<std::string, int>> lines = {
		{ "Le", 0 }, { "chien", 1 }, { "dort", 2 }, { ".", 3 },
		{ ".", 4 }, { "chien", 5 }, { "dormir", 6 }, { "le", 7 },
		{ "DET", 8 }, { "NOM", 9 }, { "PUN", 10 }, { "VER", 11 },
	};
	std::string dic;
	for (const auto &l : lines)
		dic += Dic(2, l.second, l.first);
	EXPECT_EQ(ReadFile(d / "c.dic"), dic);

	// Each word and sign, then its category and its lemma.
	const std::vector<int> sentence = { 0, 8, 7, 1, 9, 5, 2, 11, 6, 4999953, 10, 4, kLine };
	std::vector<int> num = sentence;
	num.insert(num.end(), sentence.begin(), sentence.end());
	EXPECT_EQ(ReadFile(d / "c.num"), Codes(num));

	const Figures f = { .items = 26, .nbitem = 10, .nbart = 11, .nbo = 6, .nbf = 3,
	    .fmax = 2, .nbartponct = 1, .nblemm = 4, .nbcatg = 4 };
	EXPECT_EQ(ReadFile(d / "c.par"), Par("c", ".", f));

	auto alp = [&](int from, int to) {
		std::string s;
		for (int i = from; i < to; i++)
			s += Alp(lines[i].second, 2, lines[i].first);
		return s;
	};
	EXPECT_EQ(ReadFile(d / "c.alp"),
	    "----   Liste alphab\351tique des formes du corpus c (3 formes) ----\r\n" +
	    alp(0, 3) + "----   Signes de ponctuation ----\r\n" + alp(3, 4) +
	    "----   Index alphab\351tique des Clefs (types) ---- \r\n"
	    "----   Liste alphab\351tique des contenus de Clef (contenus)  --- \r\n"
	    "\r\n\r\n----   Liste des lemmes   ----\r\n\r\n" + alp(4, 8) +
	    "\r\n\r\n----   Liste des categories grammaticales   ----\r\n" + alp(8, 12));

	const std::string log = ReadFile(d / "atrace.txt");
	EXPECT_NE(log.find("\r\n==  nbf= 3, nhap= 0, nbcle= 0, nbctnu= 0, nblemm=4, nbcatg= 4\r\n"),
	    std::string::npos);
	EXPECT_NE(log.find("\r\n--  Fin EcriDicNum       11 articles"), std::string::npos);
	EXPECT_NE(log.find("\r\n    Fichier Texte :\t c.num :       26 items."), std::string::npos);
	EXPECT_NE(log.find("\r\n--  Stockage de l'index alpha   c.alp       11 articles. "),
	    std::string::npos);
}

// Groups after signs, the stray '>' among them, none after keys and line
// breaks; a category cut at 62 bytes, a lemma with spaces; a group cut by
// the end of the file still gives its two codes.
TEST(Tags, SignsKeysLongPartsAndTheEnd)
{
	const std::string c62(62, 'C');
	TempDir d;
	Result r = RunTagged(d,
	    "<t=x> un [D un], [P ,] > [S >]\n"
	    "mot [" + c62 + "CCCCCCCC long lemme]\n"
	    "fin [NO", ",.\n");
	EXPECT_EQ(r.status, 0);
	EXPECT_EQ(r.err, "");
	// Forms, signs, key type, key content, lemmas (the empty one that the
	// end of the file left first), categories.
	EXPECT_EQ(ReadFile(d / "c.dic"),
	    Dic(1, 0, "fin") + Dic(1, 1, "mot") + Dic(1, 2, "un") +
	    Dic(1, 3, ",") + Dic(1, 4, ">") +
	    Dic(1, 5, "t") + Dic(1, 6, "x") +
	    Dic(1, 7, "") + Dic(1, 8, ",") + Dic(1, 9, ">") + Dic(1, 10, "long lemme") +
	    Dic(1, 11, "un") +
	    Dic(1, 12, c62) + Dic(1, 13, "D") + Dic(1, 14, "NO") + Dic(1, 15, "P") +
	    Dic(1, 16, "S"));
	EXPECT_EQ(ReadFile(d / "c.num"), Codes({
	    5, 6, 2, 13, 11, 4999955, 15, 8, 4999937, 16, 9, kLine,
	    1, 12, 10, kLine,
	    0, 14, 7 }));
	EXPECT_EQ(ReadFile(d / "c.par"), Par("c", ",.", { .items = 19, .nbitem = 9, .nbart = 16,
	    .nbo = 3, .nbf = 3, .fmax = 1, .nhap = 3, .nbartponct = 2, .nbcle = 1, .nbctnu = 1,
	    .nblemm = 5, .nbcatg = 5 }));
}

// A word that ends the file has a group with nothing in it: two empty
// texts, so that every word is still followed by two codes.
TEST(Tags, WordAtTheEnd)
{
	TempDir d;
	Result r = RunTagged(d, "a [X b] c", "");
	EXPECT_EQ(r.status, 0);
	EXPECT_EQ(ReadFile(d / "c.dic"),
	    Dic(1, 0, "a") + Dic(1, 1, "c") + Dic(1, 2, "") + Dic(1, 3, "b") +
	    Dic(1, 4, "") + Dic(1, 5, "X"));
	EXPECT_EQ(ReadFile(d / "c.num"), Codes({ 0, 5, 3, 1, 4, 2 }));
}

// --check --tags reports each malformed group with the line where its
// reading ended, and counts it like a key fault.
TEST(Tags, Check)
{
	const std::string head =
	    "\r\n*****COMPTE-RENDU DE LA SEGMENTATION*****\r\n\r\n"
	    "Fichier -- k.txt -- ouvert pour v\351rification";
	const std::string end = "\r\n*****Fin de la v\351rification******";
	auto report = [](int line, const std::string &fault, const std::string &text) {
		char num[16];
		snprintf(num, sizeof num, "%5d", line);
		return "\r\nL" + std::string(num) + " \311tiquettes incorrectes (" + fault + ") : " +
		    text;
	};
	const std::string w60(60, 'w');
	struct Case {
		std::string corpus;
		std::string reports;
		int faults;
	};
	const Case cases[] = {
		{ "Le [DET le] chien [NOM le chien] . [PUN .]\n<t=x> a [B c]\n> [S >]\n",
		  "\r\nL    3 Cl\351 incorrecte \t\t\t\t\t\t\t\t: "
		  "Mauvais emplacement de balise de fermeture", 0 },
		{ "chien NOM chien] x [A b]\n",
		  report(1, "pas de \" [\"", "chien NOM chien]"), 1 },
		{ "chien [NOM\nchien] x [A b]\n",
		  report(2, "cat\351gorie coup\351e", "chien [NOM\r\nchien] x [A b]"), 1 },
		{ "chien [NOM]x y] z [A b]",
		  report(1, "cat\351gorie coup\351e", "chien [NOM]x y]"), 1 },
		{ "a [B c]\nchien [NOM ch\nien] x [A b]",
		  report(3, "lemme coup\351", "chien [NOM ch\r\nien]"), 1 },
		{ "chien [NOM chi", report(1, "fin du fichier", "chien [NOM chi"), 1 },
		{ "x [A b] chien", report(1, "fin du fichier", "chien"), 1 },
		// The pass cuts a word at 59 bytes and drops the 60th, so the
		// group is read right after it.
		{ w60 + "w [A b]\n", report(1, "pas de \" [\"", w60 + " [A b]"), 1 },
	};
	for (const Case &c : cases) {
		SCOPED_TRACE(c.corpus);
		TempDir d;
		WriteFile(d / "k.txt", c.corpus);
		WriteFile(d / "d.txt", ".\n");
		Result r = Execute(kSegmauto, { "--check", "--tags", "k.txt", "d.txt" }, d.path());
		EXPECT_EQ(r.status, c.faults == 0 ? 0 : 1);
		EXPECT_EQ(r.out, std::to_string(c.faults) + "\n");
		EXPECT_EQ(ReadFile(d / "atrace.txt"), head + c.reports + end);
	}
}

// The README's recipe turns a tagger's output, one token a line, into a
// corpus that --tags reads.
TEST(Tags, TaggerRecipe)
{
	const std::string recipe = ReadmeBlock("tagger recipe");
	ASSERT_NE(recipe, "");
	TempDir d;
	WriteFile(d / "tagged.tsv",
	    "Le\tDET\tle\nchat\tNOM\tchat\ndort\tVER\tdormir\n.\tPUN\t.\n\n"
	    "Il\tPRO\til\nr\352ve\tVER\tr\352ver\n.\tPUN\t.\n\n");
	Result a = Execute("/bin/sh", { "-c", recipe }, d.path());
	ASSERT_EQ(a.status, 0) << a.err;
	EXPECT_EQ(ReadFile(d / "corpus.txt"),
	    "Le [DET le] chat [NOM chat] dort [VER dormir] . [PUN .] \n"
	    "Il [PRO il] r\352ve [VER r\352ver] . [PUN .] \n");
	WriteFile(d / "d.txt", ".\n");
	Result r = Execute(kSegmauto, { "--tags", "corpus.txt", "d.txt" }, d.path());
	EXPECT_EQ(r.status, 0) << r.err;
	EXPECT_EQ(ReadFile(d / "corpus.dic"),
	    Dic(1, 0, "Il") + Dic(1, 1, "Le") + Dic(1, 2, "chat") + Dic(1, 3, "dort") +
	    Dic(1, 4, "r\352ve") + Dic(2, 5, ".") +
	    Dic(2, 6, ".") + Dic(1, 7, "chat") + Dic(1, 8, "dormir") + Dic(1, 9, "il") +
	    Dic(1, 10, "le") + Dic(1, 11, "r\352ver") +
	    Dic(1, 12, "DET") + Dic(1, 13, "NOM") + Dic(1, 14, "PRO") + Dic(2, 15, "PUN") +
	    Dic(2, 16, "VER"));
}

}  // namespace
