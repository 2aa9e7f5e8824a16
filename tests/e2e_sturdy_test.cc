// End-to-end tests of the failure paths: full disks, result names that
// cannot be created, corpora that are not regular files, concurrent runs
// in one directory and the capacity limits.

#include <algorithm>
#include <csignal>
#include <cstdio>
#include <fstream>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include "tests/harness.h"

namespace {

const char kDelims[] = ",.\n";
const char kSmall[] = "le chien, le chat.\n";

bool
IsLinkTo(const std::string &path, const std::string &target)
{
	char buf[256];
	ssize_t k = readlink(path.c_str(), buf, sizeof buf);
	return k >= 0 && std::string(buf, k) == target;
}

// What a run leaves behind: its status and its three result files and log.
struct Outputs {
	Result r;
	std::string dic, num, par, log;
};

Outputs
Collect(const TempDir &d, const std::string &base, const Result &r)
{
	return { r, ReadFile(d / (base + ".dic")), ReadFile(d / (base + ".num")),
		ReadFile(d / (base + ".par")), ReadFile(d / "atrace.txt") };
}

// A run on text alone in a fresh directory, the reference for the runs
// that share their directory or read from a pipe. corpus is BASE.txt.
Outputs
LoneRun(const std::string &base, const std::string &text)
{
	TempDir d;
	Inputs(d, base + ".txt", text);
	Result r = Execute(kSegmauto, { base + ".txt", "d.txt" }, d.path());
	EXPECT_EQ(r.status, 0) << r.err;
	return Collect(d, base, r);
}

void
ExpectSame(const Outputs &got, const Outputs &want)
{
	EXPECT_EQ(got.r.status, 0) << got.r.err;
	EXPECT_EQ(got.r.err, "");
	EXPECT_TRUE(got.dic == want.dic);
	EXPECT_TRUE(got.num == want.num);
	EXPECT_EQ(got.par, want.par);
}

// The k-th form of five lower-case letters: "aaaaa", "aaaab", ... Forms of
// one length sort in the order of k.
std::string
Form(long k)
{
	std::string s(5, 'a');
	for (int i = 4; i >= 0; i--, k /= 26)
		s[i] = 'a' + k % 26;
	return s;
}

// Forms 0 to count - 1, one per line, in the order of k.
std::string
FormLines(long count)
{
	std::string s(count * 6, '\n');
	for (long k = 0; k < count; k++)
		s.replace(k * 6, 5, Form(k));
	return s;
}

// The last n bytes of a file and its size: the largest result files are
// checked by their size and their end alone.
std::string
Tail(const std::string &path, size_t n, size_t *size)
{
	std::ifstream in(path, std::ios::binary | std::ios::ate);
	*size = in ? static_cast<size_t>(in.tellg()) : 0;
	std::string s(std::min(n, *size), 0);
	in.seekg(*size - s.size());
	in.read(&s[0], s.size());
	EXPECT_TRUE(in) << path;
	return s;
}

// Line i, counted from 0, of a text with CR LF line ends, without its end.
std::string
Line(const std::string &text, int i)
{
	size_t b = 0;
	while (i-- > 0)
		b = text.find("\r\n", b) + 2;
	return text.substr(b, text.find("\r\n", b) - b);
}

// A result file pointed at /dev/full (or the log itself) makes the run
// stop at the write: one stderr line, the "cannot be written" trace
// message, no temporary left and none of the later files written.
TEST(SturdyWrite, FullDisk)
{
	const std::string enospc = ": No space left on device\n";
	struct Case {
		const char *full;
		const char *before;	// the last trace message before the failure
		std::vector<std::string> after;
	} cases[] = {
		{ "c.dic", "\r\n--  Fin EcriDicNum        4 articles",
		    { "atrace.txt", "c.dic", "c.txt", "d.txt", "xxxx.txn" } },
		{ "c.num", "\r\n    Fichier Texte :\t c.num : ",
		    { "atrace.txt", "c.dic", "c.num", "c.txt", "d.txt", "xxxx.txn" } },
		{ "c.par", "\r\n    Fichier Param \t c.par  :",
		    { "atrace.txt", "c.dic", "c.num", "c.par", "c.txt", "d.txt", "xxxx.txn" } },
		{ "xxxx.txn", "\r\nD\351limiteurs : ,.\r\n",
		    { "atrace.txt", "c.txt", "d.txt", "xxxx.txn" } },
		{ "atrace.txt", nullptr, { "atrace.txt", "c.txt", "d.txt" } },
	};
	for (const Case &c : cases) {
		SCOPED_TRACE(c.full);
		TempDir d;
		Inputs(d, "c.txt", kSmall);
		ASSERT_EQ(symlink("/dev/full", (d / c.full).c_str()), 0);

		Result r = Execute(kSegmauto, { "c.txt", "d.txt" }, d.path());
		EXPECT_EQ(r.status, 255);
		EXPECT_EQ(r.err, "segmauto: " + std::string(c.full) + enospc);
		EXPECT_EQ(r.out, "");
		EXPECT_EQ(ListDir(d.path()), c.after);
		EXPECT_TRUE(IsLinkTo(d / c.full, "/dev/full"));
		if (c.before != nullptr) {
			EXPECT_TRUE(EndsWith(ReadFile(d / "atrace.txt"), c.before +
			    ("\r\n\"" + std::string(c.full) + "\": ne peut etre ecrit\r\n")));
		}
	}
}

// A failed run leaves an older result file intact unless it had completed
// that file; a result name that is a directory stops the run there.
TEST(SturdyNothingLost, OlderResultsKept)
{
	const std::string olddic = " 9        0  vieux\r\n", oldnum = Codes({ 7 }), oldpar = "vieux\r\n";
	const Outputs fresh = LoneRun("c", kSmall);
	struct Case {
		const char *dir;	// the result name made a directory
		bool dic_new, num_new;
	} cases[] = {
		{ "c.dic", false, false },
		{ "c.num", true, false },
		{ "c.par", true, true },
	};
	for (const Case &c : cases) {
		SCOPED_TRACE(c.dir);
		TempDir d;
		Inputs(d, "c.txt", kSmall);
		WriteFile(d / "c.dic", olddic);
		WriteFile(d / "c.num", oldnum);
		WriteFile(d / "c.par", oldpar);
		ASSERT_EQ(unlink((d / c.dir).c_str()), 0);
		ASSERT_EQ(mkdir((d / c.dir).c_str(), 0755), 0);

		Result r = Execute(kSegmauto, { "c.txt", "d.txt" }, d.path());
		EXPECT_EQ(r.status, 255);
		EXPECT_EQ(r.err, "segmauto: " + std::string(c.dir) + ": Is a directory\n");
		EXPECT_TRUE(EndsWith(ReadFile(d / "atrace.txt"),
		    "*****\r\n\r\n\"" + std::string(c.dir) + "\": ne peut etre ouvert\r\n"));
		EXPECT_EQ(ListDir(d.path()), std::vector<std::string>({ "atrace.txt", "c.dic",
		    "c.num", "c.par", "c.txt", "d.txt", "xxxx.txn" }));
		// The code file stays behind, complete, holding creation numbers.
		EXPECT_EQ(ReadFile(d / "xxxx.txn"),
		    Codes({ 0, 1, 4999955, 0, 2, 4999953, 4999742 }));
		const std::pair<std::string, std::string> kept[] = {
			{ "c.dic", c.dic_new ? fresh.dic : olddic },
			{ "c.num", c.num_new ? fresh.num : oldnum },
			{ "c.par", oldpar },
		};
		for (const auto &k : kept) {
			if (k.first != c.dir) {
				EXPECT_EQ(ReadFile(d / k.first), k.second) << k.first;
			}
		}
	}
}

TEST(SturdyNothingLost, SuccessReplacesAndCleansUp)
{
	const Outputs fresh = LoneRun("c", kSmall);
	TempDir d;
	Inputs(d, "c.txt", kSmall);
	WriteFile(d / "c.dic", "old\r\n");
	WriteFile(d / "c.num", Codes({ 1, 2, 3, 4, 5, 6, 7, 8, 9 }));
	WriteFile(d / "c.par", "old\r\nold\r\nold\r\nold\r\nold\r\nold\r\nold\r\nold\r\n");

	Outputs got = Collect(d, "c", Execute(kSegmauto, { "c.txt", "d.txt" }, d.path()));
	ExpectSame(got, fresh);
	EXPECT_EQ(got.log, fresh.log);
	EXPECT_EQ(ListDir(d.path()), std::vector<std::string>({ "atrace.txt", "c.dic", "c.num",
	    "c.par", "c.txt", "d.txt" }));
}

// Starts the program twice at once in dir, with arguments a and b.
std::pair<Result, Result>
Together(const std::vector<std::string> &a, const std::vector<std::string> &b,
    const std::string &dir)
{
	std::pair<Result, Result> r;
	std::thread ta([&] { r.first = Execute(kSegmauto, a, dir); });
	std::thread tb([&] { r.second = Execute(kSegmauto, b, dir); });
	ta.join();
	tb.join();
	return r;
}

// Two runs in one directory take turns: each log block is whole and each
// run's results are those it makes alone.
TEST(SturdyConcurrency, TwoRuns)
{
	std::string a = FormLines(300000);
	std::string b;
	for (long k = 0; k < 60000; k++)
		b += "le " + Form(k * 7 % 9000) + ", <p=" + Form(k % 40) + ">" + Form(k) + ".\n";
	const Outputs lone_a = LoneRun("a", a), lone_b = LoneRun("b", b);

	TempDir d;
	Inputs(d, "a.txt", a);
	WriteFile(d / "b.txt", b);
	auto r = Together({ "a.txt", "d.txt" }, { "b.txt", "d.txt" }, d.path());

	ExpectSame(Collect(d, "a", r.first), lone_a);
	ExpectSame(Collect(d, "b", r.second), lone_b);
	std::string log = ReadFile(d / "atrace.txt");
	EXPECT_TRUE(log == lone_a.log + lone_b.log || log == lone_b.log + lone_a.log) << log;
	EXPECT_EQ(ListDir(d.path()), std::vector<std::string>({ "a.dic", "a.num", "a.par",
	    "a.txt", "atrace.txt", "b.dic", "b.num", "b.par", "b.txt", "d.txt" }));
}

// A key check restarts the log: it holds the check's report, followed by
// the run's block if the run came second.
TEST(SturdyConcurrency, CheckBesideRun)
{
	std::string text = FormLines(200000) + "<t=x> <u=y\n";
	const Outputs lone = LoneRun("a", text);
	TempDir c;
	WriteFile(c / "a.txt", text);
	Result lone_check = Execute(kSegmauto, { "--check", "a.txt" }, c.path());
	ASSERT_EQ(lone_check.status, 1);
	const std::string check_log = ReadFile(c / "atrace.txt");

	TempDir d;
	Inputs(d, "a.txt", text);
	auto [rr, rc] = Together({ "a.txt", "d.txt" }, { "--check", "a.txt" }, d.path());

	ExpectSame(Collect(d, "a", rr), lone);
	EXPECT_EQ(rc.status, lone_check.status);
	EXPECT_EQ(rc.out, lone_check.out);
	EXPECT_EQ(rc.err, lone_check.err);
	std::string log = ReadFile(d / "atrace.txt");
	EXPECT_TRUE(log == check_log || log == check_log + lone.log) << log;
	EXPECT_EQ(ListDir(d.path()), std::vector<std::string>({ "a.dic", "a.num", "a.par",
	    "a.txt", "atrace.txt", "d.txt" }));
}

// A directory is not a text: the run stops where it opens the corpus. A
// trailing backslash leaves an empty base name.
TEST(SturdyCorpus, Directory)
{
	for (const std::string name : { "rep", "x\\" }) {
		SCOPED_TRACE(name);
		TempDir d;
		WriteFile(d / "d.txt", kDelims);
		ASSERT_EQ(mkdir((d / name).c_str(), 0755), 0);

		Result r = Execute(kSegmauto, { name, "d.txt" }, d.path());
		EXPECT_EQ(r.status, 255);
		EXPECT_EQ(r.err, "segmauto: " + name + ": Is a directory\n");
		std::string log = ReadFile(d / "atrace.txt");
		EXPECT_TRUE(EndsWith(log, "\r\nFichier " + name + " pas ouvert !"));
		std::string bn = name == "rep" ? "rep" : "";
		EXPECT_NE(log.find("\r\n\r\n*****FIN DE TraitPath : pn:" + name + " bn:" + bn +
		    "*****\r\n"), std::string::npos);
		EXPECT_EQ(ListDir(d.path()), std::vector<std::string>({ "atrace.txt", "d.txt", name }));
	}
}

TEST(SturdyCorpus, DevNull)
{
	TempDir d;
	WriteFile(d / "d.txt", kDelims);
	ASSERT_EQ(symlink("/dev/null", (d / "vide.txt").c_str()), 0);

	Result r = Execute(kSegmauto, { "vide.txt", "d.txt" }, d.path());
	EXPECT_EQ(r.status, 0);
	EXPECT_EQ(r.err, "");
	EXPECT_EQ(ReadFile(d / "vide.dic"), "");
	EXPECT_EQ(ReadFile(d / "vide.num"), "");
	EXPECT_EQ(ReadFile(d / "vide.par"),
	    "vide\r\n"
	    "0 0 -1 0 0 0 0 5000000 0 0 0 0 0\r\n"
	    "\r\n"
	    "*** R\351sultat de la segmentation du fichier: vide.TXT ***\r\n"
	    "D\351limiteurs ,.\r\n"
	    "\r\n"
	    " \tnombre des occurrences :           0\r\n"
	    " \tnombre des formes      :           0\r\n"
	    " \tfrequence maximale     :           0\r\n"
	    " \tnombre des hapax       :           0\r\n"
	    " \tnombre des cl\351s(type)  :           0\r\n"
	    " \tnombre des cl\351s(ctnu)  :           0\r\n"
	    "\r\n"
	    "*** Fin de la segmentation du fichier:      vide.TXT ***");
	EXPECT_TRUE(EndsWith(ReadFile(d / "atrace.txt"), "\r\n\r\n*****FIN DE EffaceTxn*****\r\n"));
	EXPECT_EQ(ListDir(d.path()), std::vector<std::string>({ "atrace.txt", "d.txt",
	    "vide.dic", "vide.num", "vide.par", "vide.txt" }));
}

// A FIFO delivers the text in pieces of any size, CR LF pairs cut in two
// among them; the results are those of the same text in a regular file.
TEST(SturdyCorpus, Fifo)
{
	std::string text;
	for (long k = 0; k < 30000; k++)
		text += Form(k % 700) + " le chien, <p=" + Form(k % 13) + "> " + Form(k) + ".\r\n";
	const Outputs lone = LoneRun("f", text);

	TempDir d;
	WriteFile(d / "d.txt", kDelims);
	ASSERT_EQ(mkfifo((d / "f.txt").c_str(), 0644), 0);
	std::string fifo = d / "f.txt";
	pid_t writer = fork();
	ASSERT_GE(writer, 0);
	if (writer == 0) {
		// Odd-sized pieces so that reads end inside CR LF pairs.
		int fd = open(fifo.c_str(), O_WRONLY);
		for (size_t i = 0; fd >= 0 && i < text.size(); i += 4093) {
			size_t k = std::min<size_t>(4093, text.size() - i);
			if (write(fd, text.data() + i, k) != (ssize_t)k)
				_exit(1);
		}
		_exit(fd >= 0 && close(fd) == 0 ? 0 : 1);
	}
	Outputs got = Collect(d, "f", Execute(kSegmauto, { "f.txt", "d.txt" }, d.path()));
	// A writer still blocked on its open means the run never read the FIFO.
	kill(writer, SIGKILL);
	int st;
	ASSERT_EQ(waitpid(writer, &st, 0), writer);
	EXPECT_TRUE(WIFEXITED(st) && WEXITSTATUS(st) == 0);

	ExpectSame(got, lone);
	EXPECT_EQ(got.log, lone.log);
	EXPECT_EQ(ListDir(d.path()), std::vector<std::string>({ "atrace.txt", "d.txt", "f.dic",
	    "f.num", "f.par", "f.txt" }));
}

// A run stopped by a signal removes its temporary files and ends by that
// signal. It is stopped while it waits for more corpus from a FIFO, its
// code file half written.
TEST(SturdyInterrupt, SignalRemovesTemporaries)
{
	for (int sig : { SIGINT, SIGTERM }) {
		TempDir d;
		WriteFile(d / "d.txt", kDelims);
		ASSERT_EQ(mkfifo((d / "f.txt").c_str(), 0644), 0);
		pid_t run = fork();
		ASSERT_GE(run, 0);
		if (run == 0) {
			int null = open("/dev/null", O_RDWR);
			if (null < 0 || chdir(d.path().c_str()) != 0)
				_exit(127);
			dup2(null, 1);
			dup2(null, 2);
			execl(kSegmauto, kSegmauto, "f.txt", "d.txt", (char *)nullptr);
			_exit(127);
		}
		int fd = open((d / "f.txt").c_str(), O_WRONLY);
		ASSERT_GE(fd, 0);
		std::string text = FormLines(1000);
		ASSERT_EQ(write(fd, text.data(), text.size()), (ssize_t)text.size());
		auto writing = [&] {
			for (const std::string &e : ListDir(d.path()))
				if (e.compare(0, 9, "xxxx.txn.") == 0)
					return true;
			return false;
		};
		for (int i = 0; i < 1000 && !writing(); i++)
			usleep(10000);
		EXPECT_TRUE(writing());
		kill(run, sig);
		int st;
		ASSERT_EQ(waitpid(run, &st, 0), run);
		close(fd);
		EXPECT_TRUE(WIFSIGNALED(st) && WTERMSIG(st) == sig) << st;
		EXPECT_EQ(ListDir(d.path()), std::vector<std::string>({ "atrace.txt", "d.txt", "f.txt" }));
	}
}

// The code counter stops the run at its limit, lowered to 100 codes here,
// whatever item would write the code past it.
TEST(SturdyCounter, LowLimit)
{
	std::string lines;
	for (int i = 0; i < 49; i++)
		lines += "a\n";
	struct Case {
		std::string text;
		bool fits;
	} cases[] = {
		{ lines + "a\n", true },
		{ lines + "a\nb", false },
		{ lines + "a\n,", false },
		{ lines + "<t=x>", true },
		{ lines + "<t=x><u=y>", false },
		{ lines + "<t=x>\n", false },
	};
	for (const Case &c : cases) {
		SCOPED_TRACE(c.text.substr(98));
		TempDir d;
		Inputs(d, "c.txt", c.text);
		Result r = Execute(kSegmautoLowLimit, { "c.txt", "d.txt" }, d.path());
		std::string log = ReadFile(d / "atrace.txt");
		if (c.fits) {
			EXPECT_EQ(r.status, 0);
			EXPECT_EQ(r.err, "");
			EXPECT_EQ(ReadFile(d / "c.num").size(), 400u);
			EXPECT_EQ(Line(ReadFile(d / "c.par"), 1).substr(0, 4), "100 ");
			EXPECT_EQ(ListDir(d.path()), std::vector<std::string>({ "atrace.txt", "c.dic",
			    "c.num", "c.par", "c.txt", "d.txt" }));
			continue;
		}
		EXPECT_EQ(r.status, 255);
		EXPECT_EQ(r.err, "segmauto: c.txt: too many items for 32-bit counters\n");
		EXPECT_TRUE(EndsWith(log,
		    "\r\nTrop d'items : plus de 100 codes, segmentation arr\352t\351e !"));
		EXPECT_EQ(ListDir(d.path()), std::vector<std::string>({ "atrace.txt", "c.txt", "d.txt" }));
	}
}

// A million distinct forms in a scrambled order, three of them repeated.
TEST(SturdyCapacity, MillionForms)
{
	const long n = 1000000, step = 7919;	// step is prime to n
	std::string text;
	text.reserve(6 * n + 64);
	for (long i = 0; i < n; i++)
		text += Form(i * step % n) + "\n";
	const long repeated[] = { 123456, 500000, 777777 };
	for (std::string extra : { Form(777777), Form(777777), Form(777777), Form(777777),
	    Form(500000), Form(500000), Form(123456), Form(123456) })
		text += extra + "\n";
	TempDir d;
	Inputs(d, "m.txt", text);

	Result r = Execute(kSegmauto, { "m.txt", "d.txt" }, d.path());
	ASSERT_EQ(r.status, 0) << r.err;
	EXPECT_EQ(r.err, "");
	std::string dic = ReadFile(d / "m.dic");
	EXPECT_EQ(std::count(dic.begin(), dic.end(), '\n'), n);
	// Every line is 25 bytes long, so line i starts at byte 25 i.
	ASSERT_EQ(dic.size(), 25u * n);
	EXPECT_EQ(dic.substr(0, 100), Dic(5, 777777, Form(777777)) +
	    Dic(3, 123456, Form(123456)) + Dic(3, 500000, Form(500000)) +
	    Dic(1, 0, Form(0)));
	for (long k : { 1L, 123455L, 123457L, 499999L, 654321L, 777778L, 999999L }) {
		long before = std::count_if(std::begin(repeated), std::end(repeated),
		    [k](long x) { return x < k; });
		EXPECT_EQ(dic.substr(25 * (3 + k - before), 25), Dic(1, k, Form(k))) << k;
	}
	EXPECT_EQ(Line(ReadFile(d / "m.par"), 1),
	    "2000016 2000016 999999 1000008 1000000 5 999997 5000000 0 0 0 0 0");
	std::string num = ReadFile(d / "m.num");
	EXPECT_EQ(num.size(), 8u * (n + 8));
	EXPECT_EQ(num.substr(0, 16), Codes({ 3, 4999742, 3 + step, 4999742 }));
	EXPECT_EQ(num.substr(num.size() - 8), Codes({ 1, 4999742 }));
	EXPECT_EQ(ListDir(d.path()), std::vector<std::string>({ "atrace.txt", "d.txt", "m.dic",
	    "m.num", "m.par", "m.txt" }));
}

// Article codes run from 0 to 4999741, just below the line-break code: a
// corpus of 4999742 articles on 4999742 lines fills the code space. The
// dictionary lines of the forms are all 25 bytes long, that of a sign 21.
const long kArticles = 4999742;

void
ExpectFull(const std::string &text, const std::string &par2, size_t dic_size,
    const std::string &dic_tail, const std::string &num_tail)
{
	TempDir d;
	Inputs(d, "b.txt", text);
	Result r = Execute(kSegmauto, { "b.txt", "d.txt" }, d.path());
	ASSERT_EQ(r.status, 0) << r.err;
	EXPECT_EQ(r.err, "");
	size_t size;
	EXPECT_EQ(Tail(d / "b.dic", dic_tail.size(), &size), dic_tail);
	EXPECT_EQ(size, dic_size);
	EXPECT_EQ(Line(ReadFile(d / "b.par"), 1), par2);
	EXPECT_TRUE(Tail(d / "b.num", num_tail.size(), &size) == num_tail);
	EXPECT_EQ(size, 8u * kArticles);
	EXPECT_EQ(ListDir(d.path()), std::vector<std::string>({ "atrace.txt", "b.dic", "b.num",
	    "b.par", "b.txt", "d.txt" }));
}

TEST(SturdyCapacity, LastFormFits)
{
	const long n = kArticles;
	ExpectFull(FormLines(n),
	    "9999484 9999484 4999741 4999742 4999742 1 4999742 5000000 0 0 0 0 0", 25 * n,
	    Dic(1, n - 2, Form(n - 2)) + Dic(1, n - 1, Form(n - 1)),
	    Codes({ n - 2, 4999742, n - 1, 4999742 }));
}

// The punctuation articles, made after the pass, count too.
TEST(SturdyCapacity, LastSignFits)
{
	const long n = kArticles;
	ExpectFull(FormLines(n - 1) + ",\n",
	    "9999484 9999484 4999741 4999741 4999741 1 4999741 5000000 1 0 0 0 0",
	    25 * (n - 1) + 21, Dic(1, n - 2, Form(n - 2)) + Dic(1, n - 1, ","),
	    Codes({ n - 2, 4999742, 4999955, 4999742 }));
}

// One article past the code space stops the run before any result file.
void
ExpectTooMany(const std::string &text)
{
	TempDir d;
	Inputs(d, "b.txt", text);
	Result r = Execute(kSegmauto, { "b.txt", "d.txt" }, d.path());
	EXPECT_EQ(r.status, 255);
	EXPECT_EQ(r.err, "segmauto: b.txt: too many distinct items for the code space "
	    "(at most 4999742 articles)\n");
	EXPECT_TRUE(EndsWith(ReadFile(d / "atrace.txt"),
	    "\r\nTrop d'articles : plus de 4999742, segmentation arr\352t\351e !"));
	EXPECT_EQ(ListDir(d.path()), std::vector<std::string>({ "atrace.txt", "b.txt", "d.txt" }));
}

TEST(SturdyCapacity, OneFormTooMany)
{
	ExpectTooMany(FormLines(kArticles + 1));
}

// The punctuation articles are made, and the limit met, after the code
// file is complete: it goes too.
TEST(SturdyCapacity, OneSignTooMany)
{
	ExpectTooMany(FormLines(kArticles) + ",\n");
}

}  // namespace
