// Fuzz target for a whole run: the segmentation pass, the ordering and
// every result file, the alphabetical index included, in this process.
// Each input is run twice: as plain text, then with a tag group read after
// each word and sign. An input of odd length also asks for corpus.dic.tsv
// and the tables of the type of the corpus's first key, or of the type t
// that no key has. Each of these runs is made again in UTF-8 (--utf8) on
// the UTF-8 encoding of the input, when the input holds neither 0x85 nor
// 0xA0 (which are blanks in UTF-8), and must then give the same .num and
// corpus.dic.tsv (UTF-8 already) and the other files in UTF-8; and once
// more on the input as it is when that is UTF-8 with a character of
// several bytes.
//
// Input: the delimiter string (the bytes up to the first LF, which is not
// part of it; a byte 0 ends it early), then the corpus (every byte after
// that LF). The corpus is written to corpus.txt in the private directory,
// so the results are corpus.dic, corpus.num, corpus.par and corpus.alp.
//
// After each run the target checks what the result files must agree on
// and aborts when they do not.

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include <unistd.h>

#include "core/globals.h"
#include "driver/segmprinc.h"
#include "fuzz/fuzzdir.h"
#include "io/coding.h"
#include "io/utf8.h"

// Everything a run leaves, removed before the next one: a file that a run
// failed to write must not pass for its result, and the log, which every
// run appends to, must not fill the disk.
static const char *const fichiers[] = {
	"atrace.txt", "xxxx.txn", "corpus.dic", "corpus.num", "corpus.par", "corpus.alp",
	"corpus.dic.tsv",
};

extern "C" int
LLVMFuzzerInitialize(int *argc, char ***argv)
{
	EntreRepertoirePrive(argc, argv);
	// A store this small at the start makes short inputs grow the article
	// table and the string pool too.
	MAXART = 8;
	return 0;
}

// A process makes one run, so the pass and the ranking only ever add to
// these counters from their start values: put those back.
static void
remetcompteurs()
{
	nbitem2 = nbitem = nbo = nbart = nbartponct = nbf = nhap = 0;
	nbcle = nbctnu = nblemm = nbcatg = 0;
	fmax = 0;
	n = -1;
}

// The occurrences found in the numbered text.
struct Releve {
	std::vector<int32_t> rang;	// of each rank
	int32_t ponct[256];		// of each punctuation byte
	int32_t lignes;			// line breaks
};

// The section of a value of corpus.num.
enum Sorte { LIGNE, SIGNE, FORME, TYPE, CONTENU, LEMME, CATEGORIE };

static Sorte
sorte(int32_t c)
{
	if (c == cdligne)
		return LIGNE;
	if (c >= LIMD1 - 255 && c <= LIMD1 - 0x21)
		return SIGNE;
	Exige(c >= 0 && c <= n, ".num value out of range");
	// Only a sign above U+00FF, in a UTF-8 run, is coded by its rank.
	Exige(c < nbf || c >= debcle || utf8, "punctuation article coded by its rank");
	return c < nbf ? FORME : c < debcle ? SIGNE : c < debctnu ? TYPE :
	    c < deblemm ? CONTENU : c < debcatg ? LEMME : CATEGORIE;
}

// Reads corpus.num: every value is a rank, a line break or a punctuation
// byte; no punctuation article is coded by its rank; each key type is
// followed by a key content, and with tag groups each form and sign by a
// category and a lemma; nothing else is followed by those.
static Releve
releve()
{
	std::string num = LitFichier("corpus.num");
	Releve r{std::vector<int32_t>(n + 1), {}, 0};
	std::vector<Sorte> attendues;	// the sections the next values must be of

	Exige(num.size() == 4 * static_cast<size_t>(nbitem2), ".num length is not 4 * nbitem2");
	for (size_t k = 0; k < num.size(); k += 4) {
		int32_t c = DecodeFixed32(reinterpret_cast<const unsigned char *>(&num[k]));
		Sorte s = sorte(c);
		if (!attendues.empty()) {
			Exige(s == attendues.back(), "codes that must follow each other do not");
			attendues.pop_back();
		} else {
			Exige(s != CONTENU && s != LEMME && s != CATEGORIE,
			    "key content, lemma or category out of place");
			if (s == TYPE)
				attendues = { CONTENU };
			if ((s == FORME || s == SIGNE) && etiquettes())
				attendues = { LEMME, CATEGORIE };
		}
		if (s == LIGNE)
			r.lignes++;
		else if (s == SIGNE && c > n)
			r.ponct[LIMD1 - c]++;
		else
			r.rang[c]++;
	}
	Exige(attendues.empty(), "codes cut short at the end");
	return r;
}

// The counters against each other and against the numbered text.
static void
compte(const Releve &r)
{
	int32_t signes = 0, distincts = 0;
	for (int32_t k : r.ponct) {
		signes += k;
		distincts += k > 0;
	}
	for (int32_t i = nbf; i < debcle; i++) {
		signes += r.rang[i];
		distincts += r.rang[i] > 0;
	}
	if (etiquettes()) {
		Exige(nbitem2 == nbitem + 2 * (nbo + signes), "two codes in a group");
	} else {
		Exige(nbitem == nbitem2, "nbitem differs from nbitem2 without tag groups");
		Exige(nblemm == 0 && nbcatg == 0, "lemmas or categories without tag groups");
	}
	Exige(nbart == n, "nbart differs from n");
	Exige(nbf + nbartponct + nbcle + nbctnu + nblemm + nbcatg == n + 1,
	    "sections do not add up to the articles");
	Exige(debcle == nbf + nbartponct && debctnu == debcle + nbcle &&
	    deblemm == debctnu + nbctnu && debcatg == deblemm + nblemm, "section starts");

	int32_t occ = 0, hapax = 0;
	for (int32_t i = 0; i < nbf; i++) {
		Exige(r.rang[i] > 0, "form that never occurs");
		Exige(i == 0 || r.rang[i - 1] >= r.rang[i], "forms not in descending frequency");
		occ += r.rang[i];
		hapax += r.rang[i] == 1;
	}
	Exige(occ == nbo, "form occurrences differ from nbo");
	Exige(hapax == nhap, "forms seen once differ from nhap");
	Exige(nbf == 0 ? n >= 0 || fmax == 0 : fmax == r.rang[0], "fmax");
	for (int32_t i = debcle; i <= n; i++)
		Exige(r.rang[i] > 0, "key part, lemma or category that never occurs");
	Exige(distincts == nbartponct, "punctuation signs differ from nbartponct");
}

// Checks corpus.dic line by line: the format, each count against the
// numbered text, and the alphabetical ranks. Only for a corpus without
// keys: a key part may hold line breaks, which split its line.
static void
dictionnaire(const std::string &dic, const Releve &r)
{
	std::vector<bool> vu(nbf);
	size_t pos = 0;

	for (int32_t i = 0; i <= n; i++) {
		size_t fin = dic.find("\r\n", pos);
		Exige(fin != std::string::npos, "dictionary line missing");
		std::string ligne = dic.substr(pos, fin - pos);
		pos = fin + 2;

		char *q;
		long freq = strtol(ligne.c_str(), &q, 10);
		long ralpha = strtol(q, &q, 10);
		char tete[64];
		int l = snprintf(tete, sizeof tete, " %-7ld %7ld  ", freq, ralpha);
		Exige(ligne.compare(0, l, tete) == 0 && ligne.size() > static_cast<size_t>(l),
		    "dictionary line out of format");
		if (i < nbf) {
			Exige(freq == r.rang[i], "form count differs from its occurrences");
			Exige(ralpha >= 0 && ralpha < nbf && !vu[ralpha], "form ralpha not a permutation");
			vu[ralpha] = true;
		} else {
			const unsigned char *t =
			    reinterpret_cast<const unsigned char *>(ligne.c_str()) + l;
			uint32_t cp = t[0];
			int k = utf8 ? decode8(t, ligne.size() - l, &cp) : 1;
			Exige(ralpha == i, "punctuation ralpha differs from its line");
			Exige(ligne.size() == static_cast<size_t>(l + k) &&
			    freq == (cp < 256 ? r.ponct[cp] : r.rang[i]),
			    "punctuation count differs from its occurrences");
		}
	}
	Exige(pos == dic.size(), "dictionary longer than its articles");
}

// The rows of the tab-separated file nom, header included; aborts unless
// every row has k fields and ends with LF.
static std::vector<std::vector<std::string>>
lignestsv(const std::string &nom, size_t k)
{
	std::string s = LitFichier(nom.c_str());
	std::vector<std::vector<std::string>> lignes;
	std::vector<std::string> ligne(1);

	Exige(s.empty() || s.back() == '\n', "tsv file without its last LF");
	for (char c : s) {
		if (c == '\n') {
			Exige(ligne.size() == k, "tsv row with a wrong number of fields");
			lignes.push_back(ligne);
			ligne.assign(1, "");
		} else if (c == '\t') {
			ligne.emplace_back();
		} else {
			ligne.back() += c;
		}
	}
	return lignes;
}

// Checks corpus.dic.tsv, one row per article in rank order with the kind
// of its section and, but for signs, the count of the numbered text; and
// returns the text column by rank.
static std::vector<std::string>
dictsv(const Releve &r)
{
	static const char *const sortes[] = {
		"", "sign", "form", "key-type", "key-content", "lemma", "category",
	};
	std::vector<std::vector<std::string>> l = lignestsv("corpus.dic.tsv", 5);
	std::vector<std::string> textes;

	Exige(l.size() == static_cast<size_t>(n) + 2, "dic.tsv rows differ from the articles");
	for (int32_t i = 0; i <= n; i++) {
		const std::vector<std::string> &c = l[i + 1];
		bool signe = i >= nbf && i < debcle;
		Exige(c[0] == std::to_string(i), "dic.tsv rank differs from its row");
		Exige(c[3] == sortes[signe ? SIGNE : sorte(i)], "dic.tsv kind");
		Exige(signe || c[1] == std::to_string(r.rang[i]),
		    "dic.tsv count differs from the occurrences");
		textes.push_back(c[4]);
	}
	return textes;
}

// Checks the table nom of the ranks debut to fin - 1: the rows of a part
// together and in rank order, the texts of the dictionary, and the counts
// of each rank adding up to its occurrences.
static void
table(const std::string &nom, int32_t debut, int32_t fin, const Releve &r,
    const std::vector<std::string> &textes)
{
	std::vector<std::vector<std::string>> l = lignestsv(nom, 4);
	std::vector<int64_t> sommes(n + 1);
	std::vector<std::string> parties;

	Exige(!l.empty() && l[0][0] == "part" && l[0][1] == "rank" && l[0][3] == "count",
	    "table header");
	int32_t der = -1;
	for (size_t i = 1; i < l.size(); i++) {
		const std::vector<std::string> &c = l[i];
		if (i == 1 || c[0] != l[i - 1][0]) {
			Exige(std::find(parties.begin(), parties.end(), c[0]) == parties.end(),
			    "table part split");
			parties.push_back(c[0]);
			der = -1;
		}
		int32_t rang = static_cast<int32_t>(strtol(c[1].c_str(), nullptr, 10));
		Exige(rang > der && rang >= debut && rang < fin,
		    "table ranks out of order or out of their section");
		der = rang;
		Exige(c[2] == textes[rang], "table text differs from the dictionary");
		int32_t nb = static_cast<int32_t>(strtol(c[3].c_str(), nullptr, 10));
		Exige(nb > 0, "table count not above 0");
		sommes[rang] += nb;
	}
	for (int32_t i = debut; i < fin; i++)
		Exige(sommes[i] == r.rang[i], "table counts differ from the occurrences");
	unlink(nom.c_str());
}

static void
verifie(const std::string &corpus, const Options &opt)
{
	Exige(access("xxxx.txn", F_OK) != 0, "xxxx.txn left behind");
	Exige(FinitPar(LitFichier("atrace.txt"), "\r\n\r\n*****FIN DE EffaceTxn*****\r\n"),
	    "trace log does not end the run");
	Exige(LitFichier("corpus.par").compare(0, 8, "corpus\r\n") == 0,
	    "parameter file does not start with the base name");

	Releve r = releve();
	compte(r);
	if (opt.tsv) {
		std::vector<std::string> textes = dictsv(r);
		for (const std::string &t : opt.tables) {
			table("corpus." + t + ".tsv", 0, nbf, r, textes);
			if (etiquettes()) {
				table("corpus." + t + ".lemmas.tsv", deblemm, debcatg, r, textes);
				table("corpus." + t + ".categories.tsv", debcatg, n + 1, r, textes);
			}
		}
	}

	// Lines of the dictionary and of the index: one per article, and
	// four headings in the index.
	std::string dic = LitFichier("corpus.dic");
	std::string alp = LitFichier("corpus.alp");
	size_t ldic = std::count(dic.begin(), dic.end(), '\n');
	size_t lalp = std::count(alp.begin(), alp.end(), '\n');
	size_t nart = static_cast<size_t>(n + 1);
	// Keys and tag groups may hold line breaks, which split their lines.
	if (corpus.find('<') != std::string::npos || etiquettes()) {
		Exige(ldic >= nart && lalp >= nart + 4, "too few dictionary or index lines");
		return;
	}
	Exige(ldic == nart && lalp == nart + 4, "dictionary or index lines differ from the articles");
	Exige(r.lignes == std::count(corpus.begin(), corpus.end(), '\n'),
	    "line-break codes differ from the line breaks");
	dictionnaire(dic, r);
}

// The type of the first key of the corpus, near enough to give a table
// with parts: the bytes from its '<' to its '=', without spaces, cut as
// the reader cuts a key part (which keeps its file name short enough).
static std::string
premiertype(const std::string &corpus)
{
	std::string type;
	size_t i = corpus.find('<');

	if (i == std::string::npos)
		return "t";
	for (i++; i < corpus.size() && corpus[i] != '=' && corpus[i] != '>'; i++)
		if (corpus[i] != ' ' && type.size() < MAXPART)
			type += corpus[i];
	return type;
}

// Runs the corpus with the delimiter string delim and the options opt in
// the encoding u, and checks its results.
static void
lance(const std::string &corpus, const std::string &delim, const Options &opt, bool u)
{
	for (const char *f : fichiers)
		unlink(f);
	for (const std::string &t : opt.tables)
		for (const char *ext : { ".tsv", ".lemmas.tsv", ".categories.tsv" })
			unlink(("corpus." + t + ext).c_str());
	EcritFichier("corpus.txt", reinterpret_cast<const uint8_t *>(corpus.data()), corpus.size());
	remetcompteurs();
	utf8 = u;
	SegmPrinc("corpus.txt", reinterpret_cast<const unsigned char *>(delim.c_str()), opt);
	verifie(corpus, opt);
}

// True when the l bytes at p are UTF-8; sets *multi when they hold a
// character of several bytes.
static bool
valide8(const char *p, size_t l, bool *multi)
{
	const unsigned char *u = reinterpret_cast<const unsigned char *>(p);
	uint32_t cp;

	for (size_t i = 0; i < l; ) {
		int k = decode8(u + i, l - i, &cp);
		if (k < 0)
			return false;
		*multi |= k > 1;
		i += k;
	}
	return true;
}

// The result files of the last run but the numbered text, which a UTF-8
// run must write in UTF-8.
static const char *const textes[] = { "atrace.txt", "corpus.dic", "corpus.par", "corpus.alp" };

extern "C" int
LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
	const char *debut = reinterpret_cast<const char *>(data);
	const char *lf = static_cast<const char *>(memchr(debut, '\n', size));
	std::string delim(debut, lf != nullptr ? lf : debut + size);
	std::string corpus(lf != nullptr ? lf + 1 : debut + size, debut + size);
	bool latin = std::string(debut, size).find_first_of("\x85\xA0") == std::string::npos;
	// The delimiter string ends at its first byte 0.
	bool multi = false;
	bool brut8 = valide8(corpus.data(), corpus.size(), &multi) &&
	    valide8(delim.c_str(), strlen(delim.c_str()), &multi) && multi;

	Options opt;
	opt.alp = true;
	if (size % 2 == 1) {
		// A type holding '/' or a byte 0 would not name a file here.
		std::string type = premiertype(corpus);
		opt.tsv = true;
		if (type.find_first_of(std::string("/\0", 2)) == std::string::npos)
			opt.tables.push_back(type);
	}
	// The same in UTF-8, the types written in UTF-8 too.
	Options opt8 = opt;
	for (std::string &t : opt8.tables)
		t = EnUtf8(t);
	for (int32_t etiq : { 0, 2 }) {
		nbetiq = etiq;
		lance(corpus, delim, opt, false);
		if (latin) {
			std::string num = LitFichier("corpus.num");
			std::string tsv = opt.tsv ? LitFichier("corpus.dic.tsv") : "";
			std::vector<std::string> vus;
			for (const char *f : textes)
				vus.push_back(EnUtf8(LitFichier(f)));
			lance(EnUtf8(corpus), EnUtf8(delim), opt8, true);
			Exige(LitFichier("corpus.num") == num, "UTF-8 run: another .num");
			Exige(!opt.tsv || LitFichier("corpus.dic.tsv") == tsv,
			    "UTF-8 run: another .dic.tsv");
			for (size_t k = 0; k < vus.size(); k++)
				Exige(LitFichier(textes[k]) == vus[k], "UTF-8 run: another text file");
		}
		if (brut8)
			lance(corpus, delim, opt, true);
	}
	utf8 = false;
	return 0;
}
