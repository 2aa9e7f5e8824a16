// Test support: runs the real program in a temporary directory and reads
// back the files it leaves there.

#ifndef SEGM_TESTS_HARNESS_H
#define SEGM_TESTS_HARNESS_H

#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

// Paths of the program and of its copy with a low code limit (100 codes),
// set by the build.
extern const char *const kSegmauto;
extern const char *const kSegmautoLowLimit;

// The top of the source tree, for the tests that read the README.
extern const char *const kSourceDir;

// The line that follows the usage line on standard error after a command
// line that cannot run.
inline const std::string kTryHelp = "Try 'segmauto --help' for more information.\n";

// A fresh directory under $TMPDIR (or /tmp), removed with its contents
// when the object goes.
class TempDir {
public:
	TempDir();
	~TempDir();
	TempDir(const TempDir &) = delete;
	TempDir &operator=(const TempDir &) = delete;

	const std::string &path() const { return path_; }
	// path() + "/" + name
	std::string operator/(const std::string &name) const;

private:
	std::string path_;
};

// What a finished process left: its exit status (0 to 255, or 128 + the
// signal number when a signal ended it) and what it printed.
struct Result {
	int status;
	std::string out;
	std::string err;
};

// Runs program with args (argv[0] is program itself) in directory dir,
// with standard input from /dev/null, and waits for it.
Result Execute(const std::string &program, const std::vector<std::string> &args,
    const std::string &dir);

// Runs program like Execute, but with standard input, output and error on
// one pseudo-terminal in raw mode (bytes pass unchanged), and with each
// "NAME=value" of env added to its environment. Returns in out all it
// wrote there; err stays empty. seen, when given, is called with all the
// output so far each time more arrives, and every 100 ms meanwhile. A run
// still going after 60 seconds is killed.
Result ExecuteTerminal(const std::string &program, const std::vector<std::string> &args,
    const std::string &dir, const std::vector<std::string> &env,
    const std::function<void(const std::string &)> &seen = nullptr);

// Whole-file read and write, bytes unchanged. ReadFile fails the current
// test when the file cannot be read and returns "".
std::string ReadFile(const std::string &path);
void WriteFile(const std::string &path, const std::string &bytes);
bool Exists(const std::string &path);

// Names of the entries of dir, sorted, without "." and "..".
std::vector<std::string> ListDir(const std::string &dir);

// The little-endian 4-byte encoding of each code, concatenated.
std::string Codes(const std::vector<int> &codes);

// The code of a line break in .num; 4999999 - b stands for the sign b.
const int kLine = 4999742;

// What follows the program's name on the usage line.
extern const std::string kUsage;

// s with each LF turned into CR LF, as text-mode files store it.
std::string Crlf(const std::string &s);

// The Latin-1 text s written in UTF-8.
std::string Utf8(const std::string &s);

// One line of the dictionary file: " %-7ld %7ld  %s" with the count, the
// alphabetical rank and the text, and its line end.
std::string Dic(long freq, long ralpha, const std::string &text);

// v right-justified in width columns.
std::string Right(long v, size_t width);

// What a run counts: the figures that reach .par and atrace.txt. A counter
// left out of a test's figures is 0.
struct Figures {
	long items = 0;		// codes written
	long nbitem = -1;	// text items, when tag groups make them differ from items
	long nbart = 0;		// highest article index
	long nbo = 0;		// word occurrences
	long nbf = 0;		// distinct forms
	long fmax = 0;		// highest form count
	long nhap = 0;		// forms seen once
	long nbartponct = 0;	// distinct signs
	long nbcle = 0;		// distinct key types
	long nbctnu = 0;	// distinct key contents
	long nblemm = 0;	// distinct lemmas
	long nbcatg = 0;	// distinct categories
};

// The parameter file of a run on base name bn with the delimiter string
// delim.
std::string Par(const std::string &bn, const std::string &delim, const Figures &f);

// Writes the corpus text into d / name and the delimiter file d / "d.txt".
void Inputs(const TempDir &d, const std::string &name, const std::string &text,
    const std::string &delims = ",.\n");

// Writes the corpus c.txt and the delimiter file d.txt into d, and runs
// the program on them there.
Result RunCorpus(const TempDir &d, const std::string &corpus,
    const std::string &delims = ",.\n");

// The rows of the tab-separated file at path, LF line ends, its header
// first: each field with \\, \t, \r and \n undone and converted from UTF-8
// to Latin-1. Fails the current test on a byte sequence that is not UTF-8
// of a Latin-1 character, on another escape, or on a missing last LF.
std::vector<std::vector<std::string>> ReadTsv(const std::string &path);

// Checks --tsv and --table on the inputs of the successful run made with
// args in d, whose result files are named after bn, by running the program
// there again: first with --tsv, then with a --table for each key type of
// the dictionary and for one that no key has. What they must give whatever
// the corpus: the three result files unchanged; one row of bn.dic.tsv per
// dictionary entry, which gives the entry back byte for byte; in each table
// (and with --tags in args, in those of the lemmas and the categories),
// the rows of a part together, parts named by a key content or empty,
// ranks in order with their dictionary text, and counts that add up to
// each one's count in the dictionary. Then removes the files these runs
// added; the trace log keeps their messages. err is what the run without
// these options says on standard error, and these runs say it too.
void ExpectTables(const TempDir &d, const std::vector<std::string> &args, const std::string &bn,
    const std::string &err = "");

// The text of the README's code block that follows the line
// "<!-- marker -->"; fails the current test and returns "" when there is
// none.
std::string ReadmeBlock(const std::string &marker);

// Runs the program with options on text, then on text repeated to fill
// whole buffers, and checks that the second run gives the codes of the
// first as many times over and each count of its dictionary multiplied as
// many times: a short text is read item by item, a long one by blocks.
void ExpectRepeatAgrees(const std::string &text, const std::string &delims,
    const std::vector<std::string> &options);

// Succeeds when s ends with tail; else shows the end of s.
testing::AssertionResult EndsWith(const std::string &s, const std::string &tail);

#endif
