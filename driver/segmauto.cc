// segmauto: cuts a Latin-1 corpus into forms, punctuation signs, line
// breaks and keys, and writes its dictionary, its numbered text and its
// parameters in the current directory.
//
//   segmauto [--alp] [--tags] CORPUS DELIMITERS   the run (--alp adds
//                                 CORPUS.alp; --tags reads a tag group
//                                 after each word and sign)
//   segmauto --check [--tags] CORPUS [DELIMITERS]  the markup check alone
//
// Options stand before the paths; "--" ends them. Exit status: 0 after a
// run or a clean check, 1 after the usage line or a check that found
// faults, -1 (255) when a file cannot be opened, read or written.

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <string>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include "check/verifcle.h"
#include "core/globals.h"
#include "driver/segmprinc.h"
#include "io/flux.h"

static const char VERSION[] = "segmauto " SEGM_VERSION;

static const char AIDE[] =
    "\n"
    "Cuts CORPUS (Latin-1 text, keys written <type=content>) into forms,\n"
    "punctuation signs, line breaks and keys, and writes in the current\n"
    "directory, named after CORPUS without its extension:\n"
    "  NAME.dic  the dictionary: count, alphabetical rank and text of each\n"
    "            article, most frequent forms first\n"
    "  NAME.num  the text as 32-bit ranks (line numbers of NAME.dic from 0);\n"
    "            4999742 is a line break, 4999999 - b the punctuation byte b\n"
    "  NAME.par  the base name, thirteen counters and a short report\n"
    "and appends its progress to atrace.txt. The first line of DELIMITERS\n"
    "lists the bytes that end words besides blanks, '<' and '>'.\n"
    "\n"
    "Options, before the paths (\"--\" ends them):\n"
    "  --alp      also write NAME.alp, the dictionary by section in\n"
    "             alphabetical order\n"
    "  --tags     read a tag group after each word and sign, as in\n"
    "             \"chien [NOM chien]\": the category up to the space, the\n"
    "             lemma up to the ']'; NAME.dic gains the lemmas and the\n"
    "             categories, NAME.num their codes after each word and sign\n"
    "  --check    check the keys of CORPUS only: the report goes to a new\n"
    "             atrace.txt, the number of faults to standard output; with\n"
    "             --tags, the tag groups too (DELIMITERS, if given, tells\n"
    "             which bytes are signs)\n"
    "  --help     print this help\n"
    "  --version  print the version\n"
    "\n"
    "Exit status: 0 after a run or a check without faults; 1 after the usage\n"
    "line or a check that found faults; 255 when a file cannot be opened,\n"
    "read or written.\n";

// Returns the first line of the delimiter file, without its line break; an
// empty string when the file cannot be read.
static std::string
recupereDelimiteurs(const char *chemin)
{
	std::string ligne;
	Flux *f = flopen(chemin, "r");
	int c;

	if (f == nullptr)
		return ligne;
	while ((c = flgetc(f)) != EOF && c != '\n')
		ligne.push_back(static_cast<char>(c));
	flclose(f);
	return ligne;
}

static void
prepareSegmentation(const char *pn, const char *chemindelim, bool alp)
{
	std::string delim = recupereDelimiteurs(chemindelim);

	SegmPrinc(pn, reinterpret_cast<const unsigned char *>(delim.c_str()), alp);
}

// Holds an exclusive lock on the current directory until the process ends,
// so that two runs in one directory do not share "atrace.txt" and
// "xxxx.txn": the second waits for the first.
static void
verrouille()
{
	int fd = open(".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
	int r;

	if (fd < 0) {
		fprintf(stderr, "segmauto: .: %s (running without a lock)\n", strerror(errno));
		return;
	}
	do
		r = flock(fd, LOCK_EX);
	while (r != 0 && errno == EINTR);
	if (r != 0)
		fprintf(stderr, "segmauto: .: %s (running without a lock)\n", strerror(errno));
}

// An interrupted run removes the temporary files of the results it was
// writing, then ends by the signal as it would have without the handler.
static void
interrompu(int sig)
{
	flabandon();
	signal(sig, SIG_DFL);
	raise(sig);
}

static void
usage(FILE *out, const char *prog)
{
	fprintf(out, "%s NomFichierASegmenter NomDuFichierDesD\351limiteurs\n", prog);
}

int
main(int argc, char **argv)
{
	const char *prog = argc > 0 ? argv[0] : "segmauto";
	bool alp = false, check = false, tags = false;
	int i;

	for (i = 1; i < argc && argv[i][0] == '-' && argv[i][1] != 0; i++) {
		const char *o = argv[i];
		if (strcmp(o, "--") == 0) {
			i++;
			break;
		} else if (strcmp(o, "--alp") == 0) {
			alp = true;
		} else if (strcmp(o, "--check") == 0) {
			check = true;
		} else if (strcmp(o, "--tags") == 0) {
			tags = true;
		} else if (strcmp(o, "--help") == 0) {
			usage(stdout, prog);
			fputs(AIDE, stdout);
			return 0;
		} else if (strcmp(o, "--version") == 0) {
			puts(VERSION);
			return 0;
		} else {
			fprintf(stderr, "segmauto: unknown option %s\n", o);
			usage(stderr, prog);
			return 1;
		}
	}
	if (alp && check) {
		fprintf(stderr, "segmauto: --alp and --check cannot be combined\n");
		usage(stderr, prog);
		return 1;
	}

	// Tag groups come two to a word: a category and a lemma.
	if (tags)
		nbetiq = 2;
	int reste = argc - i;
	for (int sig : FLARRETS)
		signal(sig, interrompu);
	if (check && reste >= 1) {
		verrouille();
		std::string delim = reste >= 2 ? recupereDelimiteurs(argv[i + 1]) : "";
		int32_t fautes = VerifCle(argv[i],
		    reinterpret_cast<const unsigned char *>(delim.c_str()));
		printf("%ld\n", (long)fautes);
		return fautes == 0 ? 0 : 1;
	}
	if (check || reste < 2) {
		usage(stdout, prog);
		return 1;
	}
	verrouille();
	prepareSegmentation(argv[i], argv[i + 1], alp);
	return 0;
}
