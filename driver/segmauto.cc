// segmauto: cuts a Latin-1 or UTF-8 corpus into forms, punctuation signs,
// line breaks and keys, and writes its dictionary, its numbered text and
// its parameters beside it (or in the current directory).
//
//   segmauto [--alp] [--tags] [--utf8] [--tsv] [--table TYPE]... CORPUS
//            DELIMITERS                     the run
//   segmauto --check [--tags] [--utf8] CORPUS [DELIMITERS]  the markup
//            check alone
//
// --alp adds NAME.alp; --tags reads a tag group after each word and sign;
// --utf8 reads and writes UTF-8; --tsv adds NAME.dic.tsv, and each --table
// TYPE the table NAME.TYPE.tsv of the forms by the parts that keys of type
// TYPE open.
//
// Options stand before the paths; "--" ends them. Exit status: 0 after a
// run or a clean check, 1 after the usage line or a check that found
// faults, -1 (255) when a file cannot be opened, read or written.

#include <cerrno>
#include <clocale>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include <fcntl.h>
#include <langinfo.h>
#include <sys/stat.h>
#include <unistd.h>

#include "check/verifcle.h"
#include "core/segmtext.h"
#include "core/globals.h"
#include "driver/segmprinc.h"
#include "driver/verrou.h"
#include "io/flux.h"
#include "io/progres.h"
#include "io/utf8.h"

static const char VERSION[] = "segmauto " SEGM_VERSION;

static const char AIDE[] =
    "\n"
    "Cuts CORPUS (Latin-1 text, or UTF-8 with --utf8; keys written\n"
    "<type=content>) into forms, punctuation signs, line breaks and keys,\n"
    "and writes, named after CORPUS without its extension, beside CORPUS\n"
    "when its path holds a '/', else in the current directory:\n"
    "  NAME.dic  the dictionary: count, alphabetical rank and text of each\n"
    "            article, most frequent forms first\n"
    "  NAME.num  the text as 32-bit ranks (line numbers of NAME.dic from 0);\n"
    "            4999742 is a line break, 4999999 - c the punctuation sign\n"
    "            of code c up to 255 (a sign beyond is a line of NAME.dic)\n"
    "  NAME.par  the base name, thirteen counters and a short report\n"
    "and appends its progress to atrace.txt. The first line of DELIMITERS\n"
    "lists the characters that end words besides blanks, '<' and '>'.\n"
    "\n"
    "Options, before the paths (\"--\" ends them):\n"
    "  --alp      also write NAME.alp, the dictionary by section in\n"
    "             alphabetical order\n"
    "  --tags     read a tag group after each word and sign, as in\n"
    "             \"chien [NOM chien]\": the category up to the space, the\n"
    "             lemma up to the ']'; NAME.dic gains the lemmas and the\n"
    "             categories, NAME.num their codes after each word and sign\n"
    "  --table TYPE  also write NAME.TYPE.tsv, the count of each form in\n"
    "             each part of CORPUS, a part running from a key of type\n"
    "             TYPE to the next (repeatable)\n"
    "  --tsv      also write NAME.dic.tsv, the dictionary as UTF-8\n"
    "             tab-separated values for R and pandas\n"
    "  --check    check the keys of CORPUS only: the report goes to a new\n"
    "             atrace.txt, the number of faults to standard output; with\n"
    "             --tags, the tag groups too (DELIMITERS, if given, tells\n"
    "             which characters are signs)\n"
    "  --utf8     read CORPUS and DELIMITERS as UTF-8 and write every text\n"
    "             file in UTF-8; lengths count characters\n"
    "  --help     print this help\n"
    "  --version  print the version\n"
    "\n"
    "Exit status: 0 after a run or a check without faults; 1 after the usage\n"
    "line or a check that found faults; 255 when a file cannot be opened,\n"
    "read or written, or is not UTF-8 in a --utf8 run.\n";

// A delimiter line longer than this is more likely a line of text.
static const size_t DELIMMAX = 64;

// The head of the corpus looked at for a line break or a blank: a whole
// number of the pieces it is read in.
static const size_t TETE = 1 << 20;

// True when a Latin-1 run warned that the delimiter line looks like UTF-8:
// its bytes then look like letters, and one warning says enough.
static bool delim8;

// Returns the first line of the delimiter file, without its line break and
// up to its first NUL byte, since every reader of the delimiter string
// stops there. A file that cannot be read gives an empty string, which the
// run may well not expect: it says so on standard error. In a UTF-8 run the
// line drops a byte-order mark, and ends the run when it is not UTF-8; in
// a Latin-1 run, a line that looks like UTF-8 is worth a warning.
static std::string
recupereDelimiteurs(const char *chemin)
{
	std::string ligne;
	Flux *f = flopen(chemin, "r");
	int c;

	if (f == nullptr) {
		fprintf(stderr, "segmauto: %s: %s (no delimiters)\n", chemin, strerror(errno));
		return ligne;
	}
	while ((c = flgetc(f)) != EOF && c != '\n' && c != 0)
		ligne.push_back(static_cast<char>(c));
	if (f->err != 0) {
		fprintf(stderr, "segmauto: %s: %s (no delimiters)\n", chemin, strerror(f->err));
		ligne.clear();
	}
	flclose(f);
	const unsigned char *p = reinterpret_cast<const unsigned char *>(ligne.c_str());
	if (!utf8) {
		delim8 = Averti8(chemin, p, ligne.size());
		return ligne;
	}
	size_t n = ligne.size();
	uint32_t cp;
	for (size_t i = 0; i < n; ) {
		int l = decode8(p + i, n - i, &cp);
		if (l < 0)
			Pas8Ici(chemin, 1, static_cast<long>(i) + 1);
		i += l;
	}
	if (ligne.compare(0, sizeof BOM, reinterpret_cast<const char *>(BOM), sizeof BOM) == 0)
		ligne.erase(0, sizeof BOM);
	return ligne;
}

// True for the letters of Latin-1: A to Z, a to z and 0xC0 to 0xFF but
// for the signs of multiplication (0xD7) and division (0xF7).
static bool
lettre(unsigned char c)
{
	return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') ||
	    (c >= 0xC0 && c != 0xD7 && c != 0xF7);
}

// Warns, and lets the run go on, when the delimiter line looks like text
// rather than a set of signs: the paths may have been given the wrong way
// round. In a UTF-8 run the line, checked already, is taken character by
// character; one beyond U+00FF counts as a sign.
static void
avertitDelimiteurs(const char *chemin, const std::string &delim)
{
	const unsigned char *p = reinterpret_cast<const unsigned char *>(delim.data());
	size_t lettres = 0, car = 0;

	if (delim8)
		return;
	for (size_t i = 0; i < delim.size(); car++) {
		uint32_t cp = p[i];
		int l = utf8 ? decode8(p + i, delim.size() - i, &cp) : 1;
		if (l <= 0)
			l = 1;	// past a byte 0, where the delimiters end
		lettres += cp < 256 && lettre(static_cast<unsigned char>(cp));
		i += l;
	}
	if (lettres > 0)
		fprintf(stderr, "segmauto: %s: warning: the delimiter line holds letters; "
		    "are the corpus and the delimiter file swapped?\n", chemin);
	else if (car > DELIMMAX)
		fprintf(stderr, "segmauto: %s: warning: the delimiter line is %zu %s long; "
		    "are the corpus and the delimiter file swapped?\n", chemin, car,
		    utf8 ? "characters" : "bytes");
}

// Warns, and lets the run go on, when the first megabyte of the corpus
// holds no line break and no blank: it is likely not text. Only a regular
// file of that size is looked at, by reads at its start that leave the
// pass to read it afresh. Anything else is not even opened: opening and
// closing a FIFO would cut off the writer at the other end. The head is
// read a piece at a time, up to the first line break or blank: reading
// the whole megabyte into fresh memory took 3.5 ms, a twentieth of a run
// of 20 MB, where text has its first blank in its first piece.
static void
avertitCorpus(const char *pn)
{
	struct stat st;
	char piece[16 * 1024];

	if (stat(pn, &st) != 0 || !S_ISREG(st.st_mode) || st.st_size < static_cast<off_t>(TETE))
		return;		// the pass says what is wrong, if anything
	int fd = open(pn, O_RDONLY | O_NONBLOCK | O_CLOEXEC);
	if (fd < 0)
		return;
	size_t lus = 0;
	for (; lus < TETE; lus += sizeof piece) {
		if (pread(fd, piece, sizeof piece, lus) != static_cast<ssize_t>(sizeof piece) ||
		    memchr(piece, '\n', sizeof piece) != nullptr ||
		    memchr(piece, '\r', sizeof piece) != nullptr ||
		    memchr(piece, ' ', sizeof piece) != nullptr ||
		    memchr(piece, '\t', sizeof piece) != nullptr)
			break;
	}
	if (lus == TETE)
		fprintf(stderr, "segmauto: %s: warning: no line break and no blank in the "
		    "first megabyte; is it a binary file?\n", pn);
	close(fd);
}

// The run: the warnings on its paths, the locks, then every stage.
static void
prepareSegmentation(const char *pn, const char *chemindelim, const Options &opt)
{
	std::string delim = recupereDelimiteurs(chemindelim);

	avertitDelimiteurs(chemindelim, delim);
	avertitCorpus(pn);
	ProgDebut(pn);
	verrouilleRun(pn, chemindelim, opt);
	SegmPrinc(pn, reinterpret_cast<const unsigned char *>(delim.c_str()), opt);
	ProgFin();
}

// An interrupted run removes the temporary files of the results it was
// writing and its progress line, then ends by the signal as it would have
// without the handler.
static void
interrompu(int sig)
{
	flabandon();
	ProgEfface();
	signal(sig, SIG_DFL);
	raise(sig);
}

// Sets the handler of the signals that stop a run, but for those the
// caller ignores: a run under nohup, or in the background of a script,
// goes on through a hang-up or an interrupt, as the caller asked.
static void
arrets()
{
	for (int sig : FLARRETS) {
		struct sigaction a;
		if (sigaction(sig, nullptr, &a) == 0 && a.sa_handler == SIG_IGN)
			continue;
		signal(sig, interrompu);
	}
}

// Opens /dev/null on each of the descriptors 0, 1 and 2 the caller left
// closed: the first file the run opens would take the lowest one, and the
// messages meant for standard error would go into a result.
static void
standards()
{
	for (int fd = 0; fd <= 2; fd++)
		if (fcntl(fd, F_GETFD) < 0 && errno == EBADF &&
		    open("/dev/null", fd == 0 ? O_RDONLY : O_WRONLY) != fd)
			_exit(255);
}

// Returns status, or -1 (255) after a message when what the program wrote
// on standard output did not all get there (a full disk, /dev/full).
static int
sortie(int status)
{
	int e = fflush(stdout) != 0 ? errno : ferror(stdout) ? EIO : 0;

	if (e == 0)
		return status;
	fprintf(stderr, "segmauto: standard output: %s\n", strerror(e));
	return 255;
}

// True, after a message, when two of the results that opt asks of a run
// on the corpus pn would have the same name: NAME.dic.tsv of --tsv is also
// the table of the type "dic", and with tag groups NAME.x.lemmas.tsv is
// both a table of "x" and the table of the type "x.lemmas". The second
// would replace the first.
static bool
doublon(const Options &opt, bool tags, const char *pn)
{
	std::vector<Resultat> r = Resultats(pn, opt, tags);

	for (size_t a = 0; a < r.size(); a++) {
		for (size_t b = a + 1; b < r.size(); b++) {
			if (r[a].nom != r[b].nom || r[a].option == r[b].option)
				continue;
			fprintf(stderr, "segmauto: %s and %s would both write %s\n",
			    r[a].option.c_str(), r[b].option.c_str(), r[a].nom.c_str());
			return true;
		}
	}
	return false;
}

// True when out is a terminal whose locale (LC_ALL, LC_CTYPE or LANG)
// encodes text in UTF-8. The locale is put back to "C" at once, so that
// nothing else in the run depends on it.
static bool
terminalUtf8(FILE *out)
{
	bool utf8 = false;

	if (isatty(fileno(out)) && setlocale(LC_CTYPE, "") != nullptr)
		utf8 = strcmp(nl_langinfo(CODESET), "UTF-8") == 0;
	setlocale(LC_CTYPE, "C");
	return utf8;
}

// Writes the program's own Latin-1 text s to out, in UTF-8 when out is a
// UTF-8 terminal, byte for byte anywhere else.
static void
ecritTexte(FILE *out, const char *s)
{
	fputs(terminalUtf8(out) ? latin8(s).c_str() : s, out);
}

// The program name as it was run, kept as given, then the arguments.
static void
usage(FILE *out, const char *prog)
{
	fputs(prog, out);
	ecritTexte(out, " NomFichierASegmenter NomDuFichierDesD\351limiteurs\n");
}

// Answers a command line that cannot run: the usage line on out, and on
// standard error where to read more. Returns the exit status, 1.
static int
refuse(FILE *out, const char *prog)
{
	usage(out, prog);
	fflush(out);
	fputs("Try 'segmauto --help' for more information.\n", stderr);
	return 1;
}

static int
principal(int argc, char **argv)
{
	const char *prog = argc > 0 ? argv[0] : "segmauto";
	Options opt;
	bool check = false, tags = false;
	int i;

	for (i = 1; i < argc && argv[i][0] == '-' && argv[i][1] != 0; i++) {
		const char *o = argv[i];
		if (strcmp(o, "--") == 0) {
			i++;
			break;
		} else if (strcmp(o, "--alp") == 0) {
			opt.alp = true;
		} else if (strcmp(o, "--tsv") == 0) {
			opt.tsv = true;
		} else if (strcmp(o, "--table") == 0) {
			if (i + 1 == argc) {
				fprintf(stderr, "segmauto: --table needs a TYPE\n");
				return refuse(stderr, prog);
			}
			opt.tables.push_back(argv[++i]);
		} else if (strcmp(o, "--check") == 0) {
			check = true;
		} else if (strcmp(o, "--tags") == 0) {
			tags = true;
		} else if (strcmp(o, "--utf8") == 0) {
			utf8 = true;
		} else if (strcmp(o, "--help") == 0) {
			usage(stdout, prog);
			ecritTexte(stdout, AIDE);
			return 0;
		} else if (strcmp(o, "--version") == 0) {
			puts(VERSION);	// plain ASCII on any terminal
			return 0;
		} else {
			fprintf(stderr, "segmauto: unknown option %s\n", o);
			return refuse(stderr, prog);
		}
	}
	const char *sortie = opt.alp ? "--alp" : opt.tsv ? "--tsv" :
	    !opt.tables.empty() ? "--table" : nullptr;
	if (check && sortie != nullptr) {
		fprintf(stderr, "segmauto: %s and --check cannot be combined\n", sortie);
		return refuse(stderr, prog);
	}

	// Tag groups come two to a word: a category and a lemma.
	if (tags)
		nbetiq = 2;
	int reste = argc - i;
	arrets();
	// A file-size limit reached or a reader of a result gone: the write
	// fails, and the run ends as after any other failed write.
	signal(SIGXFSZ, SIG_IGN);
	signal(SIGPIPE, SIG_IGN);
	if (check && reste >= 1) {
		ProgDebut(argv[i]);
		verrouille(nullptr);
		gardeEntrees({ argv[i] }, { "atrace.txt" });
		std::string delim = reste >= 2 ? recupereDelimiteurs(argv[i + 1]) : "";
		ProgEtape("checking the keys", true);
		int32_t fautes = VerifCle(argv[i],
		    reinterpret_cast<const unsigned char *>(delim.c_str()));
		ProgFin();
		printf("%ld\n", (long)fautes);
		return fautes == 0 ? 0 : 1;
	}
	if (check || reste < 2) {
		fprintf(stderr, "segmauto: missing operand\n");
		return refuse(stdout, prog);
	}
	if (doublon(opt, tags, argv[i]))
		return refuse(stderr, prog);
	prepareSegmentation(argv[i], argv[i + 1], opt);
	return 0;
}

int
main(int argc, char **argv)
{
	standards();
	return sortie(principal(argc, argv));
}
