// End-to-end tests of the failure paths: full disks, result names that
// cannot be created, corpora that are not regular files, concurrent runs
// in one directory and the capacity limits.

#include <algorithm>
#include <csignal>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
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
	EXPECT_EQ(got.r.err, want.r.err);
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
// message, no temporary left and none of the other files put in place.
TEST(SturdyWrite, FullDisk)
{
	const std::string enospc = ": No space left on device\n";
	struct Case {
		const char *full;
		const char *before;	// the last trace message before the failure
		std::vector<std::string> after;
	} cases[] = {
		{ "c.dic", "\r\n--  Fin EcriDicNum        4 articles",
		    { "atrace.txt", "c.dic", "c.txt", "d.txt" } },
		{ "c.num", "\r\n    Fichier Texte :\t c.num : ",
		    { "atrace.txt", "c.num", "c.txt", "d.txt" } },
		{ "c.par", "\r\n    Fichier Param \t c.par  :",
		    { "atrace.txt", "c.par", "c.txt", "d.txt" } },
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
		EXPECT_TRUE(EndsWith(ReadFile(d / "atrace.txt"), c.before +
		    ("\r\n\"" + std::string(c.full) + "\": ne peut etre ecrit\r\n")));
	}
}

// A failed run leaves the older result files intact, as a set, even those
// it had completed; a result name that is a directory stops the run there.
TEST(SturdyNothingLost, OlderResultsKept)
{
	const std::string olddic = " 9        0  vieux\r\n", oldnum = Codes({ 7 }), oldpar = "vieux\r\n";
	for (const char *dir : { "c.dic", "c.num", "c.par" }) {	// made a directory
		SCOPED_TRACE(dir);
		TempDir d;
		Inputs(d, "c.txt", kSmall);
		WriteFile(d / "c.dic", olddic);
		WriteFile(d / "c.num", oldnum);
		WriteFile(d / "c.par", oldpar);
		ASSERT_EQ(unlink((d / dir).c_str()), 0);
		ASSERT_EQ(mkdir((d / dir).c_str(), 0755), 0);

		Result r = Execute(kSegmauto, { "c.txt", "d.txt" }, d.path());
		EXPECT_EQ(r.status, 255);
		EXPECT_EQ(r.err, "segmauto: " + std::string(dir) + ": Is a directory\n");
		EXPECT_TRUE(EndsWith(ReadFile(d / "atrace.txt"),
		    "*****\r\n\r\n\"" + std::string(dir) + "\": ne peut etre ouvert\r\n"));
		// Neither the code file nor a temporary stays behind.
		EXPECT_EQ(ListDir(d.path()), std::vector<std::string>({ "atrace.txt", "c.dic",
		    "c.num", "c.par", "c.txt", "d.txt" }));
		const std::pair<std::string, std::string> kept[] = {
			{ "c.dic", olddic }, { "c.num", oldnum }, { "c.par", oldpar },
		};
		for (const auto &k : kept) {
			if (k.first != dir) {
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

// Starts the program in dir on corpus and d.txt, its standard output
// thrown away and its standard error sent to the file err; the child sets
// its file-size limit to fsize bytes first, unless 0.
pid_t
Start(const std::string &dir, const std::string &corpus, rlim_t fsize = 0,
    const std::string &err = "/dev/null")
{
	pid_t run = fork();
	if (run == 0) {
		int null = open("/dev/null", O_RDWR);
		int e = open(err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
		if (null < 0 || e < 0 || chdir(dir.c_str()) != 0)
			_exit(127);
		dup2(null, 1);
		dup2(e, 2);
		struct rlimit lim = { fsize, fsize }, nocore = { 0, 0 };
		if ((fsize != 0 && setrlimit(RLIMIT_FSIZE, &lim) != 0) ||
		    setrlimit(RLIMIT_CORE, &nocore) != 0)
			_exit(127);
		execl(kSegmauto, kSegmauto, corpus.c_str(), "d.txt", (char *)nullptr);
		_exit(127);
	}
	return run;
}

// Waits until the log in d holds mark, then sends sig to the run and
// returns its wait status.
int
StopAt(const TempDir &d, pid_t run, const std::string &mark, int sig)
{
	auto there = [&] {
		std::ifstream in(d / "atrace.txt", std::ios::binary);
		std::string log((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
		return log.find(mark) != std::string::npos;
	};
	for (int i = 0; i < 1000 && !there(); i++)
		usleep(10000);
	EXPECT_TRUE(there()) << mark;
	kill(run, sig);
	int st = 0;
	EXPECT_EQ(waitpid(run, &st, 0), run);
	return st;
}

// A run stopped by a signal removes its temporary files and ends by that
// signal; its code file goes with it. It is stopped while it waits for
// more corpus from a FIFO, its code file half written, and while it waits
// to open its parameter file, a FIFO, the other two results written. Even
// a run killed outright leaves no code file.
TEST(SturdyInterrupt, SignalRemovesTemporaries)
{
	for (int sig : { SIGINT, SIGTERM, SIGHUP, SIGKILL }) {
		SCOPED_TRACE(sig);
		TempDir d;
		WriteFile(d / "d.txt", kDelims);
		ASSERT_EQ(mkfifo((d / "f.txt").c_str(), 0644), 0);
		pid_t run = Start(d.path(), "f.txt");
		ASSERT_GE(run, 0);
		int fd = open((d / "f.txt").c_str(), O_WRONLY);
		ASSERT_GE(fd, 0);
		std::string text = FormLines(1000);
		ASSERT_EQ(write(fd, text.data(), text.size()), (ssize_t)text.size());
		int st = StopAt(d, run, "Fichier xxxx.txn ouvert", sig);
		close(fd);
		EXPECT_TRUE(WIFSIGNALED(st) && WTERMSIG(st) == sig) << st;
		EXPECT_EQ(ListDir(d.path()), std::vector<std::string>({ "atrace.txt", "d.txt", "f.txt" }));
	}
	for (int sig : { SIGINT, SIGTERM, SIGHUP, SIGQUIT, SIGALRM, SIGXCPU, SIGUSR1 }) {
		SCOPED_TRACE(sig);
		TempDir d;
		Inputs(d, "f.txt", FormLines(1000));
		WriteFile(d / "f.dic", "vieux\r\n");
		ASSERT_EQ(mkfifo((d / "f.par").c_str(), 0644), 0);
		pid_t run = Start(d.path(), "f.txt");
		ASSERT_GE(run, 0);
		int st = StopAt(d, run, "FIN DE EcriTexNum", sig);
		EXPECT_TRUE(WIFSIGNALED(st) && WTERMSIG(st) == sig) << st;
		EXPECT_EQ(ListDir(d.path()), std::vector<std::string>({ "atrace.txt", "d.txt", "f.dic",
		    "f.par", "f.txt" }));
		EXPECT_EQ(ReadFile(d / "f.dic"), "vieux\r\n");
	}
}

// A signal that the caller ignores stays ignored (nohup, a background job
// of a script): the run, sent a hang-up and an interrupt while it waits
// for more corpus, goes on to its end.
TEST(SturdyInterrupt, IgnoredSignalsStayIgnored)
{
	const std::string text = FormLines(1000);
	const Outputs lone = LoneRun("f", text);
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
		signal(SIGHUP, SIG_IGN);
		signal(SIGINT, SIG_IGN);
		execl(kSegmauto, kSegmauto, "f.txt", "d.txt", (char *)nullptr);
		_exit(127);
	}
	int fd = open((d / "f.txt").c_str(), O_WRONLY);
	ASSERT_GE(fd, 0);
	ASSERT_EQ(write(fd, text.data(), text.size() / 2), (ssize_t)(text.size() / 2));
	for (int i = 0; i < 1000 && ReadFile(d / "atrace.txt").find("Fichier xxxx.txn ouvert") ==
	    std::string::npos; i++)
		usleep(10000);
	kill(run, SIGHUP);
	kill(run, SIGINT);
	usleep(100000);
	// A run that the signals ended would fail this write, not end the test.
	void (*avant)(int) = signal(SIGPIPE, SIG_IGN);
	const size_t rest = text.size() - text.size() / 2;
	EXPECT_EQ(write(fd, text.data() + text.size() / 2, rest), (ssize_t)rest);
	signal(SIGPIPE, avant);
	close(fd);
	int st;
	ASSERT_EQ(waitpid(run, &st, 0), run);
	EXPECT_TRUE(WIFEXITED(st) && WEXITSTATUS(st) == 0) << st;
	EXPECT_EQ(ReadFile(d / "f.dic"), lone.dic);
	EXPECT_EQ(ReadFile(d / "f.num"), lone.num);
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

// An input that is also a file the run writes or removes (by any name or
// link) stops the run before it writes anything.
TEST(SturdyInputs, InputIsAResult)
{
	struct Case {
		std::vector<std::string> args;
		const char *input, *result;	// as the stderr line names them
	} cases[] = {
		{ { "x.num", "d.txt" }, "x.num", "x.num" },
		{ { "xxxx.txn", "d.txt" }, "xxxx.txn", "xxxx.txn" },
		{ { "atrace.txt", "d.txt" }, "atrace.txt", "atrace.txt" },
		{ { "c.txt", "./c.par" }, "./c.par", "c.par" },
		{ { "lien.txt", "d.txt" }, "lien.txt", "lien.dic" },
		{ { "--alp", "c.alp", "d.txt" }, "c.alp", "c.alp" },
		{ { "--check", "atrace.txt" }, "atrace.txt", "atrace.txt" },
	};
	for (const Case &c : cases) {
		SCOPED_TRACE(c.args[0]);
		TempDir d;
		Inputs(d, "c.txt", kSmall);
		// c.par serves as a delimiter file: signs only, or the run warns.
		for (const char *f : { "x.num", "xxxx.txn", "atrace.txt", "c.alp", "lien.txt" })
			WriteFile(d / f, kSmall);
		WriteFile(d / "c.par", kDelims);
		ASSERT_EQ(link((d / "lien.txt").c_str(), (d / "lien.dic").c_str()), 0);
		const std::vector<std::string> before = ListDir(d.path());

		Result r = Execute(kSegmauto, c.args, d.path());
		EXPECT_EQ(r.status, 255);
		EXPECT_EQ(r.out, "");
		EXPECT_EQ(r.err, "segmauto: " + std::string(c.input) + ": is also " + c.result +
		    ", which the run replaces or removes\n");
		EXPECT_EQ(ListDir(d.path()), before);
		for (const std::string &f : before)
			if (f != "d.txt" && f != "c.par") {
				EXPECT_EQ(ReadFile(d / f), kSmall) << f;
			}
		EXPECT_EQ(ReadFile(d / "c.par"), kDelims);
	}
	// Without --alp the run writes no .alp: that corpus is safe.
	TempDir d;
	Inputs(d, "c.alp", kSmall);
	EXPECT_EQ(Execute(kSegmauto, { "c.alp", "d.txt" }, d.path()).status, 0);
}

// Results replace earlier files under the same permission bits; a new
// file gets those of a plain creation.
TEST(SturdyNothingLost, PermissionsKept)
{
	TempDir d;
	Inputs(d, "c.txt", kSmall);
	const std::pair<const char *, mode_t> kept[] = {
		{ "c.dic", 0600 }, { "c.num", 0640 }, { "c.par", 0604 },
	};
	for (const auto &k : kept) {
		WriteFile(d / k.first, "vieux");
		ASSERT_EQ(chmod((d / k.first).c_str(), k.second), 0);
	}
	Result r = Execute(kSegmauto, { "--alp", "c.txt", "d.txt" }, d.path());
	ASSERT_EQ(r.status, 0) << r.err;
	for (const auto &k : kept) {
		struct stat st;
		ASSERT_EQ(stat((d / k.first).c_str(), &st), 0);
		EXPECT_EQ(st.st_mode & 07777, k.second) << k.first;
		EXPECT_NE(ReadFile(d / k.first), "vieux");
	}
	mode_t masque = umask(0);
	umask(masque);
	struct stat st;
	ASSERT_EQ(stat((d / "c.alp").c_str(), &st), 0);
	EXPECT_EQ(st.st_mode & 07777, 0666 & ~masque);
}

// A run writes as many results as it is asked for, all put in place at
// the end: here twelve tables besides the three usual files.
TEST(SturdyNothingLost, ManyResults)
{
	TempDir d;
	Inputs(d, "c.txt", "<t0=a> le chien, le chat.\n");
	std::vector<std::string> args, want = { "atrace.txt", "c.dic", "c.num", "c.par" };
	for (int i = 0; i < 12; i++) {
		args.push_back("--table");
		args.push_back("t" + std::to_string(i));
		want.push_back("c.t" + std::to_string(i) + ".tsv");
	}
	std::sort(want.begin(), want.end());
	want.insert(want.end(), { "c.txt", "d.txt" });
	args.insert(args.end(), { "c.txt", "d.txt" });
	Result r = Execute(kSegmauto, args, d.path());
	EXPECT_EQ(r.status, 0) << r.err;
	EXPECT_EQ(ListDir(d.path()), want);
}

// Every name the system accepts can be a result: the temporaries have
// short names of their own.
TEST(SturdyNothingLost, LongestNames)
{
	const std::string base(251 - 4, 'n');
	const Outputs fresh = LoneRun("c", kSmall);
	TempDir d;
	Inputs(d, base + ".txt", kSmall);
	Result r = Execute(kSegmauto, { base + ".txt", "d.txt" }, d.path());
	EXPECT_EQ(r.status, 0) << r.err;
	EXPECT_EQ(ReadFile(d / (base + ".dic")), fresh.dic);
	EXPECT_EQ(ReadFile(d / (base + ".num")), fresh.num);
	EXPECT_EQ(ListDir(d.path()), std::vector<std::string>({ "atrace.txt", "d.txt",
	    base + ".dic", base + ".num", base + ".par", base + ".txt" }));
}

// A result whose name the system refuses stops the run before any result
// is renamed into place: the dictionary's name fits, a longer one does not.
TEST(SturdyNothingLost, NameRefusedBeforeAnyRename)
{
	struct Case {
		std::vector<std::string> options;
		size_t length;		// of the base name
		std::string refused;	// the suffix of the name too long
	} cases[] = {
		{ { "--tsv" }, 255 - 7, ".dic.tsv" },
		{ { "--table", "t" }, 255 - 5, ".t.tsv" },
	};
	for (const Case &c : cases) {
		SCOPED_TRACE(c.refused);
		const std::string base(c.length, 'n');
		TempDir d;
		Inputs(d, base + ".txt", "<t=a> le chien, le chat.\n");
		for (const char *ext : { ".dic", ".num", ".par" })
			WriteFile(d / (base + ext), "vieux");
		std::vector<std::string> args = c.options;
		args.insert(args.end(), { base + ".txt", "d.txt" });
		Result r = Execute(kSegmauto, args, d.path());
		EXPECT_EQ(r.status, 255);
		EXPECT_EQ(r.err, "segmauto: " + base + c.refused + ": File name too long\n");
		EXPECT_EQ(ListDir(d.path()), std::vector<std::string>({ "atrace.txt", "d.txt",
		    base + ".dic", base + ".num", base + ".par", base + ".txt" }));
		for (const char *ext : { ".dic", ".num", ".par" })
			EXPECT_EQ(ReadFile(d / (base + ext)), "vieux") << ext;
	}
	// A link that leads to itself is a name stat refuses too, but one a
	// result replaces, as it replaces a link to nothing.
	const Outputs fresh = LoneRun("c", kSmall);
	TempDir d;
	Inputs(d, "c.txt", kSmall);
	ASSERT_EQ(symlink("c.dic", (d / "c.dic").c_str()), 0);
	ASSERT_EQ(symlink("c.num", (d / "c.num").c_str()), 0);
	EXPECT_EQ(Execute(kSegmauto, { "c.txt", "d.txt" }, d.path()).status, 0);
	EXPECT_EQ(ReadFile(d / "c.dic"), fresh.dic);
	EXPECT_EQ(ReadFile(d / "c.num"), fresh.num);
}

// The codes of the pass become .num in place when the results go to the
// file system of the current directory, where the code file is made, and
// are copied into .num when they go to another one (a tmpfs at /dev/shm,
// when it is one); either way .num holds the ranks and no temporary is
// left. The forms come in a scrambled order, so that every rank differs
// from its code, and fill several blocks of translation.
TEST(SturdyNothingLost, NumInPlaceOrCopied)
{
	const long n = 600000, step = 7919;	// step is prime to n
	std::string text, num;
	text.reserve(6 * n);
	for (long i = 0; i < n; i++) {
		text += Form(i * step % n) + "\n";
		num += Codes({ static_cast<int>(i * step % n), kLine });
	}
	TempDir top;
	struct stat ici, shm;
	ASSERT_EQ(stat(top.path().c_str(), &ici), 0);
	char autre[] = "/dev/shm/segm-XXXXXX";
	bool ailleurs = stat("/dev/shm", &shm) == 0 && shm.st_dev != ici.st_dev &&
	    mkdtemp(autre) != nullptr;
	ASSERT_EQ(mkdir((top / "sub").c_str(), 0755), 0);
	WriteFile(top / "d.txt", kDelims);
	// The current directory last: its results would be listed in the
	// others' runs.
	std::vector<std::string> dirs = { top / "sub" };
	if (ailleurs)
		dirs.push_back(autre);
	dirs.push_back(top.path());
	for (const std::string &dir : dirs) {
		SCOPED_TRACE(dir);
		WriteFile(dir + "/c.txt", text);
		std::string pn = dir == top.path() ? "c.txt" : dir + "/c.txt";
		Result r = Execute(kSegmauto, { pn, "d.txt" }, top.path());
		EXPECT_EQ(r.status, 0) << r.err;
		EXPECT_TRUE(ReadFile(dir + "/c.num") == num);
		EXPECT_EQ(ReadFile(dir + "/c.dic").size(), 25u * n);
		std::vector<std::string> after = { "atrace.txt", "c.dic", "c.num", "c.par",
			"c.txt", "d.txt", "sub" };
		if (dir != top.path()) {
			EXPECT_EQ(ListDir(dir), std::vector<std::string>({ "c.dic", "c.num",
			    "c.par", "c.txt" }));
			after = { "atrace.txt", "d.txt", "sub" };
		}
		EXPECT_EQ(ListDir(top.path()), after);
	}
	if (!ailleurs)
		GTEST_SKIP() << "no other file system at /dev/shm";
	for (const char *f : { "c.dic", "c.num", "c.par", "c.txt" })
		unlink((std::string(autre) + "/" + f).c_str());
	rmdir(autre);
}

// A file-size limit makes a write fail like a full disk: status 255, one
// stderr line, no temporary left, the earlier results kept. The limit
// stops the log, the code file or the dictionary (three times the size of
// the codes), whichever reaches it first. The code file is written during
// the pass by either of its threads, and its last blocks after the pass:
// the small corpus may fail on either thread, the larger one on both.
TEST(SturdySignals, FileSizeLimit)
{
	struct Case {
		long forms;
		rlim_t limit;
		const char *stopped;
	} cases[] = {
		{ 10, 100, "atrace.txt" },
		{ 40000, 64 << 10, "xxxx.txn" },
		{ 10000, 64 << 10, "xxxx.txn" },
		{ 20000, 300 << 10, "c.dic" },
	};
	for (const Case &c : cases) {
		SCOPED_TRACE(c.stopped);
		TempDir d, err;
		Inputs(d, "c.txt", FormLines(c.forms));
		WriteFile(d / "c.num", "vieux");
		pid_t run = Start(d.path(), "c.txt", c.limit, err / "err");
		ASSERT_GE(run, 0);
		int st;
		ASSERT_EQ(waitpid(run, &st, 0), run);
		EXPECT_TRUE(WIFEXITED(st) && WEXITSTATUS(st) == 255) << st;
		EXPECT_EQ(ReadFile(err / "err"),
		    "segmauto: " + std::string(c.stopped) + ": File too large\n");
		EXPECT_EQ(ListDir(d.path()), std::vector<std::string>({ "atrace.txt", "c.num",
		    "c.txt", "d.txt" }));
		EXPECT_EQ(ReadFile(d / "c.num"), "vieux");
	}
}

// A result written into a pipe whose reader has gone fails like any
// other write. The dictionary is larger than a pipe holds, so the run
// writes into the pipe after its reader has gone.
TEST(SturdySignals, ReaderGone)
{
	TempDir d;
	Inputs(d, "c.txt", FormLines(20000));
	ASSERT_EQ(mkfifo((d / "tube").c_str(), 0644), 0);
	ASSERT_EQ(symlink("tube", (d / "c.dic").c_str()), 0);
	std::thread reader([&] {
		// A read without a writer finds the end of the data; once the
		// run holds the pipe open it finds no data yet, or some. The
		// run must not inherit this end of the pipe.
		int fd = open((d / "tube").c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
		char b;
		for (int i = 0; fd >= 0 && i < 1000 && read(fd, &b, 1) == 0; i++)
			usleep(10000);
		close(fd);
	});
	Result r = Execute(kSegmauto, { "c.txt", "d.txt" }, d.path());
	reader.join();
	EXPECT_EQ(r.status, 255);
	EXPECT_EQ(r.err, "segmauto: c.dic: Broken pipe\n");
	EXPECT_EQ(ListDir(d.path()), std::vector<std::string>({ "atrace.txt", "c.dic", "c.txt",
	    "d.txt", "tube" }));
}

// The last lines of the log go before the results are renamed into
// place: a log that cannot take them (a file-size limit just below its
// length) stops the run with the older results kept.
TEST(SturdyLog, LastLinesBeforeResults)
{
	TempDir first;
	Inputs(first, "c.txt", kSmall);
	ASSERT_EQ(Execute(kSegmauto, { "c.txt", "d.txt" }, first.path()).status, 0);
	const rlim_t log = ReadFile(first / "atrace.txt").size();

	TempDir d, err;
	Inputs(d, "c.txt", kSmall);
	for (const char *ext : { ".dic", ".num", ".par" })
		WriteFile(d / (std::string("c") + ext), "vieux");
	pid_t run = Start(d.path(), "c.txt", log - 10, err / "err");
	ASSERT_GE(run, 0);
	int st;
	ASSERT_EQ(waitpid(run, &st, 0), run);
	EXPECT_TRUE(WIFEXITED(st) && WEXITSTATUS(st) == 255) << st;
	EXPECT_EQ(ReadFile(err / "err"), "segmauto: atrace.txt: File too large\n");
	EXPECT_EQ(ListDir(d.path()), std::vector<std::string>({ "atrace.txt", "c.dic", "c.num",
	    "c.par", "c.txt", "d.txt" }));
	for (const char *ext : { ".dic", ".num", ".par" })
		EXPECT_EQ(ReadFile(d / (std::string("c") + ext)), "vieux") << ext;
}

// Standard input, output and error closed by the caller: the files the run
// opens do not take their places, and the results are those of a run with
// the three open, though its warning is lost.
TEST(SturdyLog, StandardDescriptorsClosed)
{
	const std::string text = "le chien, <a=b\nc> le chat.\n";
	const Outputs lone = LoneRun("c", text);
	ASSERT_NE(lone.r.err, "");
	TempDir d;
	Inputs(d, "c.txt", text);
	Result r = Execute("/bin/sh", { "-c", "exec \"$0\" c.txt d.txt <&- >&- 2>&-", kSegmauto },
	    d.path());
	EXPECT_EQ(r.status, 0);
	EXPECT_EQ(ReadFile(d / "c.dic"), lone.dic);
	EXPECT_EQ(ReadFile(d / "c.num"), lone.num);
	EXPECT_EQ(ReadFile(d / "c.par"), lone.par);
}

// The log is never written through a symbolic link nor waited on as a
// FIFO: the run, or the check, says so once and goes on without it.
TEST(SturdyLog, OnlyARegularFile)
{
	const std::string warning = "segmauto: atrace.txt: not a regular file (no trace log)\n";
	const Outputs fresh = LoneRun("c", kSmall);
	for (int check = 0; check < 2; check++) {
		for (const char *kind : { "link", "dangling link", "fifo" }) {
			SCOPED_TRACE(std::string(kind) + (check ? " --check" : ""));
			TempDir d;
			Inputs(d, "c.txt", kSmall);
			WriteFile(d / "cible", "cible\r\n");
			std::string k = kind;
			if (k == "fifo")
				ASSERT_EQ(mkfifo((d / "atrace.txt").c_str(), 0644), 0);
			else
				ASSERT_EQ(symlink(k == "link" ? "cible" : "rien",
				    (d / "atrace.txt").c_str()), 0);
			std::vector<std::string> after = { "atrace.txt", "c.txt", "cible", "d.txt" };

			if (check) {
				Result r = Execute(kSegmauto, { "--check", "c.txt" }, d.path());
				EXPECT_EQ(r.status, 0);
				EXPECT_EQ(r.out, "0\n");
				EXPECT_EQ(r.err, warning);
			} else {
				Result r = Execute(kSegmauto, { "c.txt", "d.txt" }, d.path());
				EXPECT_EQ(r.err, warning);
				r.err = "";
				// Collect would read the log, and wait on the FIFO.
				ExpectSame({ r, ReadFile(d / "c.dic"), ReadFile(d / "c.num"),
					ReadFile(d / "c.par"), "" }, fresh);
				after = { "atrace.txt", "c.dic", "c.num", "c.par", "c.txt", "cible",
					"d.txt" };
			}
			EXPECT_EQ(ReadFile(d / "cible"), "cible\r\n");
			EXPECT_EQ(ListDir(d.path()), after);
			struct stat st;
			ASSERT_EQ(lstat((d / "atrace.txt").c_str(), &st), 0);
			EXPECT_EQ(S_ISFIFO(st.st_mode), k == "fifo");
		}
	}
}

// A result name that leads to a device is written in place only through a
// link of the running user, and never when the device is a block device.
// Links of other users and device nodes need root to make.
TEST(SturdyLinks, Devices)
{
	if (geteuid() != 0)
		GTEST_SKIP() << "needs root";
	const std::string eperm = ": Operation not permitted\n";
	struct Case {
		const char *name;
		bool ok;
	} cases[] = {
		{ "own link to /dev/null", true },
		{ "foreign link to /dev/null", false },
		{ "link to a block device", false },
		{ "block device", false },
	};
	for (const Case &c : cases) {
		SCOPED_TRACE(c.name);
		TempDir d;
		Inputs(d, "c.txt", kSmall);
		std::string n = c.name;
		// A loop device of a number no system sets up: even a write
		// that got through would find no device behind it.
		if (n == "block device") {
			ASSERT_EQ(mknod((d / "c.dic").c_str(), S_IFBLK | 0600, makedev(7, 250)), 0);
		} else if (n == "link to a block device") {
			ASSERT_EQ(mknod((d / "disque").c_str(), S_IFBLK | 0600, makedev(7, 250)), 0);
			ASSERT_EQ(symlink("disque", (d / "c.dic").c_str()), 0);
		} else {
			ASSERT_EQ(symlink("/dev/null", (d / "c.dic").c_str()), 0);
			if (n == "foreign link to /dev/null") {
				ASSERT_EQ(lchown((d / "c.dic").c_str(), 65534, 65534), 0);
			}
		}
		Result r = Execute(kSegmauto, { "c.txt", "d.txt" }, d.path());
		if (c.ok) {
			EXPECT_EQ(r.status, 0) << r.err;
			EXPECT_TRUE(IsLinkTo(d / "c.dic", "/dev/null"));
			continue;
		}
		EXPECT_EQ(r.status, 255);
		EXPECT_EQ(r.err, "segmauto: c.dic" + eperm);
		EXPECT_TRUE(EndsWith(ReadFile(d / "atrace.txt"), "\"c.dic\": ne peut etre ouvert\r\n"));
		EXPECT_FALSE(Exists(d / "c.num"));
	}
}

// A run that writes its results through sub/ waits for the lock of the
// results' directory, which another run in another directory may hold,
// before it writes anything.
TEST(SturdyConcurrency, ResultsDirectoryLocked)
{
	TempDir top;
	ASSERT_EQ(mkdir((top / "r").c_str(), 0755), 0);
	ASSERT_EQ(mkdir((top / "p").c_str(), 0755), 0);
	ASSERT_EQ(symlink("../r", (top / "p/sub").c_str()), 0);
	WriteFile(top / "r/c.txt", kSmall);
	WriteFile(top / "p/d.txt", kDelims);

	// Not handed down to the run, which would then hold the lock itself.
	int lock = open((top / "r").c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
	ASSERT_GE(lock, 0);
	ASSERT_EQ(flock(lock, LOCK_EX), 0);
	pid_t run = Start(top / "p", "sub/c.txt");
	ASSERT_GE(run, 0);
	int st;
	pid_t w = 0;
	for (int i = 0; i < 30 && (w = waitpid(run, &st, WNOHANG)) == 0; i++)
		usleep(10000);
	EXPECT_EQ(w, 0) << "the run did not wait for the lock";
	EXPECT_EQ(ListDir(top / "r"), std::vector<std::string>{ "c.txt" });
	close(lock);
	if (w == 0) {
		ASSERT_EQ(waitpid(run, &st, 0), run);
	}
	EXPECT_TRUE(WIFEXITED(st) && WEXITSTATUS(st) == 0) << st;
	EXPECT_EQ(ListDir(top / "r"), std::vector<std::string>({ "c.dic", "c.num", "c.par",
	    "c.txt" }));
}

}  // namespace
