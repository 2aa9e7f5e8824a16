// corpusgen: writes a synthetic Latin-1 corpus for the benchmark.
//
//   corpusgen BYTES FORMS SEED OUT
//
// The text looks like French prose to segmauto: a vocabulary of FORMS
// invented words (a few real function words first) drawn with Zipf-like
// frequencies, sentences with punctuation inside and outside the benchmark's
// delimiter set (.,;:!?()"'), lines of about seventy bytes ended by CR LF,
// blank lines between paragraphs and a key <chapitre=N> every few hundred
// lines. Writing stops at the first line end past BYTES bytes. The same
// SEED gives the same file on every machine: the generator uses its own
// random numbers and no library distribution.

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <unordered_set>
#include <vector>

// splitmix64: small, fast and the same everywhere.
static uint64_t etat;

static uint64_t
alea()
{
	uint64_t z = (etat += 0x9e3779b97f4a7c15ULL);
	z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ULL;
	z = (z ^ (z >> 27)) * 0x94d049bb133111ebULL;
	return z ^ (z >> 31);
}

// A number from 0 to n - 1.
static unsigned
tirage(unsigned n)
{
	return (unsigned)(alea() % n);
}

// A number in [0, 1).
static double
uniforme()
{
	return (double)(alea() >> 11) * 0x1.0p-53;
}

static bool
chance(double p)
{
	return uniforme() < p;
}

template <size_t N>
static const char *
choix(const char *const (&t)[N])
{
	return t[tirage(N)];
}

// The most frequent forms, in order of rank.
static const char *const OUTILS[] = {
	"de", "la", "le", "et", "les", "des", "\340", "en", "un", "une",
	"du", "que", "qui", "dans", "il", "est", "pas", "pour", "au", "ne",
	"se", "sur", "par", "plus", "ce", "elle", "son", "sa", "avec", "mais",
	"on", "ou", "comme", "nous", "tout", "ses", "aux", "cette", "fait",
	"sont", "bien", "\351t\351", "y", "lui", "leur", "si", "sans",
	"m\352me", "je", "vous",
};

static const char *const ATTAQUES[] = {
	"b", "c", "d", "f", "g", "j", "l", "m", "n", "p", "r", "s", "t", "v",
	"ch", "br", "cr", "dr", "fr", "gr", "pr", "tr", "bl", "cl", "fl", "pl",
	"qu", "gu", "",
};

static const char *const VOYELLES[] = {
	"a", "e", "i", "o", "u", "ou", "ai", "au", "eu", "oi", "an", "en",
	"on", "in", "\351", "\350", "\352",
};

static const char *const CODAS[] = {
	"", "", "", "", "", "", "r", "s", "l", "n", "t",
};

static const char *const FINALES[] = {
	"tion", "ment", "ette", "eur", "ier", "age", "ais", "oir", "ure",
	"esse", "ique", "eau",
};

// Accented initials, as single Latin-1 bytes: \351 \340 \347 \350 \352 \356 \364.
static const char *const INITIALES[] = {
	"\351", "\340", "\347", "\350", "\352", "\356", "\364",
};

static const char *const PRONOMS[] = {
	"il", "elle", "on", "ils", "nous", "vous", "t-il",
};

static const char *const ELISIONS[] = {
	"l", "d", "qu", "n", "s", "j", "c",
};

// An invented word for rank r: frequent ranks get short words.
static std::string
invente(size_t r)
{
	unsigned syl = 1 + (r > 300) + (r > 20000) + tirage(2);
	std::string m;

	if (chance(0.05))
		m = choix(INITIALES);
	for (unsigned i = 0; i < syl; i++) {
		m += choix(ATTAQUES);
		m += choix(VOYELLES);
		if (i + 1 < syl || chance(0.5))
			m += choix(CODAS);
	}
	if (r > 100 && chance(0.3))
		m += choix(FINALES);
	return m;
}

static std::vector<std::string>
vocabulaire(size_t nformes)
{
	std::vector<std::string> voc;
	std::unordered_set<std::string> vus;

	for (const char *o : OUTILS) {
		voc.push_back(o);
		vus.insert(o);
	}
	while (voc.size() < nformes) {
		std::string m = invente(voc.size());
		if (m.size() <= 59 && vus.insert(m).second)
			voc.push_back(m);
	}
	return voc;
}

// Cumulative Zipf-Mandelbrot weights 1 / (r + 2.7), normalised to 1.
static std::vector<double>
cumul(size_t nformes)
{
	std::vector<double> c(nformes);
	double s = 0;

	for (size_t r = 0; r < nformes; r++) {
		s += 1.0 / ((double)r + 2.7);
		c[r] = s;
	}
	for (double &x : c)
		x /= s;
	return c;
}

// A rank drawn from the cumulative weights, below `borne`.
static size_t
rang(const std::vector<double> &c, size_t borne)
{
	double u = uniforme() * c[borne - 1];
	return (size_t)(std::upper_bound(c.begin(), c.begin() + borne, u) -
	    c.begin());
}

// Latin-1 lower case to upper case, for the first word of a sentence.
static void
majuscule(std::string &m)
{
	unsigned char c = (unsigned char)m[0];

	if ((c >= 'a' && c <= 'z') || (c >= 0xe0 && c != 0xf7 && c != 0xff))
		m[0] = (char)(c - 0x20);
}

struct Sortie {
	FILE *f;
	std::string tampon;
	std::string ligne;
	uint64_t ecrits = 0;
	unsigned lignes = 0;
};

static void
finligne(Sortie &s)
{
	s.tampon += s.ligne;
	s.tampon += "\r\n";
	s.ecrits += s.ligne.size() + 2;
	s.lignes++;
	s.ligne.clear();
	if (s.tampon.size() >= (1 << 20)) {
		fwrite(s.tampon.data(), 1, s.tampon.size(), s.f);
		s.tampon.clear();
	}
}

// Appends one token to the current line, wrapping it at about 70 bytes.
static void
pose(Sortie &s, const std::string &t)
{
	if (s.ligne.size() + t.size() >= 70)
		finligne(s);
	if (!s.ligne.empty())
		s.ligne += ' ';
	s.ligne += t;
}

// One word of a sentence, with what may stick to it.
static std::string
mot(const std::vector<std::string> &voc, const std::vector<double> &c,
    bool premier)
{
	size_t r = rang(c, premier ? 1000 : voc.size());
	std::string m = voc[r];

	if (premier)
		majuscule(m);
	else if (chance(0.03))
		m = std::string(choix(ELISIONS)) + "'" + m;
	if (r < 500 && chance(0.02))
		m += std::string("-") + choix(PRONOMS);
	if (chance(0.005))
		m = std::to_string(1 + tirage(2000));
	return m;
}

static void
phrase(Sortie &s, const std::vector<std::string> &voc,
    const std::vector<double> &c)
{
	unsigned nmots = 4 + tirage(21);

	for (unsigned i = 0; i < nmots; i++) {
		std::string m = mot(voc, c, i == 0);
		if (i + 1 < nmots) {
			double u = uniforme();
			if (u < 0.08)
				m += ",";
			else if (u < 0.09)
				m += " ;";
			else if (u < 0.10)
				m += " :";
			else if (u < 0.105)
				m = "(" + m + ")";
			else if (u < 0.11)
				m = "\"" + m + "\"";
			else if (u < 0.115)
				m = "\253 " + m + " \273";
			else if (u < 0.118)
				m += " -";
		}
		pose(s, m);
	}
	double u = uniforme();
	s.ligne += u < 0.80 ? "." : u < 0.88 ? "?" : u < 0.95 ? "!" : "...";
}

int
main(int argc, char *argv[])
{
	if (argc != 5) {
		fprintf(stderr, "usage: corpusgen BYTES FORMS SEED OUT\n");
		return 1;
	}
	uint64_t taille = strtoull(argv[1], nullptr, 10);
	size_t nformes = strtoull(argv[2], nullptr, 10);
	etat = strtoull(argv[3], nullptr, 10);
	if (nformes < 1000) {
		fprintf(stderr, "corpusgen: FORMS must be at least 1000\n");
		return 1;
	}
	Sortie s;
	s.f = fopen(argv[4], "wb");
	if (s.f == nullptr) {
		perror(argv[4]);
		return 1;
	}

	std::vector<std::string> voc = vocabulaire(nformes);
	std::vector<double> c = cumul(nformes);
	unsigned chapitre = 1;
	unsigned prochecle = 0;

	s.ligne = "<titre=Corpus synth\351tique>";
	finligne(s);
	while (s.ecrits < taille) {
		if (s.lignes >= prochecle) {
			if (!s.ligne.empty())
				finligne(s);
			s.ligne = "<chapitre=" + std::to_string(chapitre++) + ">";
			finligne(s);
			prochecle = s.lignes + 200 + tirage(200);
		}
		unsigned nphrases = 3 + tirage(8);
		if (chance(0.3))
			s.ligne = "\t";
		for (unsigned i = 0; i < nphrases; i++)
			phrase(s, voc, c);
		finligne(s);
		finligne(s);
	}
	fwrite(s.tampon.data(), 1, s.tampon.size(), s.f);
	if (fclose(s.f) != 0) {
		perror(argv[4]);
		return 1;
	}
	return 0;
}
