// End-to-end tests of what the program shows on a terminal: its own text
// in UTF-8 on a UTF-8 terminal, and the progress line of a long run, run
// through a pseudo-terminal; and that nothing of it reaches a pipe.

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include "tests/harness.h"

namespace {

std::string
Utf8(const std::string &latin1)
{
	std::string s;
	for (unsigned char c : latin1)
		if (c < 0x80) {
			s += static_cast<char>(c);
		} else {
			s += static_cast<char>(0xC0 | c >> 6);
			s += static_cast<char>(0x80 | (c & 0x3F));
		}
	return s;
}

// --help, --version and the usage line reach a UTF-8 terminal in UTF-8,
// and any other terminal, or a pipe whatever the locale, in their Latin-1
// bytes.
TEST(Terminal, OwnTextInUtf8)
{
	struct Case {
		std::vector<std::string> args;
		int status;
		std::string first;	// the line on standard error before the rest
	};
	const Case cases[] = {
		{ { "--help" }, 0, "" },
		{ { "--version" }, 0, "" },
		{ {}, 1, "segmauto: missing operand\n" },
		{ { "--bogus" }, 1, "" },
	};
	setenv("LC_ALL", "C.UTF-8", 1);
	for (const Case &c : cases) {
		SCOPED_TRACE(c.args.empty() ? "(none)" : c.args[0]);
		TempDir d;
		Result pipe = Execute(kSegmauto, c.args, d.path());
		ASSERT_EQ(pipe.status, c.status);
		if (c.args.empty() || c.args[0] != "--version") {
			EXPECT_NE((pipe.out + pipe.err).find("D\351limiteurs"), std::string::npos);
		}
		ASSERT_EQ(pipe.err.substr(0, c.first.size()), c.first);
		const std::string shown = c.first + pipe.out + pipe.err.substr(c.first.size());

		Result utf8 = ExecuteTerminal(kSegmauto, c.args, d.path(), { "LC_ALL=C.UTF-8" });
		EXPECT_EQ(utf8.status, c.status);
		EXPECT_EQ(utf8.out, Utf8(shown));

		Result latin1 = ExecuteTerminal(kSegmauto, c.args, d.path(), { "LC_ALL=C" });
		EXPECT_EQ(latin1.status, c.status);
		EXPECT_EQ(latin1.out, shown);
		EXPECT_EQ(ListDir(d.path()), std::vector<std::string>{});
	}
	unsetenv("LC_ALL");
}

// The corpus a FIFO gives a line at a time over two seconds, so that a run
// lasts long enough to show its progress line.
const std::vector<std::string> kSlowLines = {
	"le chat, le chien.\n", "<p=1> un chat\n", "vu, vu.\n", "le chien\n",
	"un <p=2> chat\n", "fin.\n", "le chat.\n",
};

// Starts a thread that writes kSlowLines into the FIFO fifo, one every
// 300 ms.
std::thread
SlowWriter(const std::string &fifo)
{
	return std::thread([fifo] {
		int fd = open(fifo.c_str(), O_WRONLY);
		if (fd < 0)
			return;
		for (const std::string &l : kSlowLines) {
			usleep(300000);
			if (write(fd, l.data(), l.size()) != static_cast<ssize_t>(l.size()))
				break;
		}
		close(fd);
	});
}

std::string
Joined()
{
	std::string s;
	for (const std::string &l : kSlowLines)
		s += l;
	return s;
}

// The result files and log of a run of the same corpus from a regular file.
void
ExpectSameAsPlainRun(const TempDir &d)
{
	TempDir plain;
	WriteFile(plain / "c.txt", Joined());
	WriteFile(plain / "d.txt", ",.\n");
	ASSERT_EQ(Execute(kSegmauto, { "c.txt", "d.txt" }, plain.path()).status, 0);
	for (const char *f : { "c.dic", "c.num", "c.par", "atrace.txt" })
		EXPECT_EQ(ReadFile(d / f), ReadFile(plain / f)) << f;
}

// Returns the bytes read that a drawn progress line shows, 0 for the line
// of another stage of a run, -1 for anything else. Spaces may follow it.
long
BytesShown(std::string l)
{
	l.erase(l.find_last_not_of(' ') + 1);
	const std::string reading = "segmauto: reading the corpus: ";
	if (l.compare(0, reading.size(), reading) == 0) {
		long n;
		double rate;
		char rest[8];
		if (sscanf(l.c_str() + reading.size(), "%ld bytes read, %lf MB/%7s", &n, &rate,
		    rest) == 3 && strcmp(rest, "s") == 0)
			return n;
		return -1;
	}
	for (const char *stage : { "allocating the tables", "ordering the dictionary",
	    "writing the results", "releasing the tables" })
		if (l == std::string("segmauto: ") + stage)
			return 0;
	return -1;
}

// A long run on a terminal shows, after a second, the stage and the bytes
// read from the pipe, rewritten in place, and blanks the line out at the
// end; the results are those of the same run anywhere else.
TEST(Progress, SlowPipeOnTerminal)
{
	TempDir d;
	WriteFile(d / "d.txt", ",.\n");
	ASSERT_EQ(mkfifo((d / "c.txt").c_str(), 0644), 0);
	std::thread writer = SlowWriter(d / "c.txt");
	Result r = ExecuteTerminal(kSegmauto, { "c.txt", "d.txt" }, d.path(), {});
	writer.join();
	EXPECT_EQ(r.status, 0);

	// "\r" then a line, as many times as it was drawn, then "\r", spaces
	// over the last line and "\r" again.
	ASSERT_GE(r.out.size(), 2u);
	EXPECT_EQ(r.out.front(), '\r');
	EXPECT_EQ(r.out.back(), '\r');
	EXPECT_EQ(r.out.find('\n'), std::string::npos);
	std::vector<std::string> drawn;
	size_t i = 1;
	for (size_t j; (j = r.out.find('\r', i)) != std::string::npos; i = j + 1)
		drawn.push_back(r.out.substr(i, j - i));
	ASSERT_GE(drawn.size(), 2u) << r.out;
	EXPECT_EQ(drawn.back().find_first_not_of(' '), std::string::npos) << r.out;
	EXPECT_GE(drawn.back().size(), drawn[drawn.size() - 2].size());
	long most = 0;
	for (size_t k = 0; k + 1 < drawn.size(); k++) {
		long n = BytesShown(drawn[k]);
		ASSERT_GE(n, 0) << drawn[k];
		EXPECT_TRUE(n == 0 || n >= most) << drawn[k];
		most = std::max(most, n);
	}
	EXPECT_GT(most, 0) << r.out;
	ExpectSameAsPlainRun(d);
}

// The same long run with standard error on a pipe writes nothing there.
TEST(Progress, SlowPipeSilentOffTerminal)
{
	TempDir d;
	WriteFile(d / "d.txt", ",.\n");
	ASSERT_EQ(mkfifo((d / "c.txt").c_str(), 0644), 0);
	std::thread writer = SlowWriter(d / "c.txt");
	Result r = Execute(kSegmauto, { "c.txt", "d.txt" }, d.path());
	writer.join();
	EXPECT_EQ(r.status, 0);
	EXPECT_EQ(r.out, "");
	EXPECT_EQ(r.err, "");
	ExpectSameAsPlainRun(d);
}

// A run of less than a second shows nothing, even on a terminal.
TEST(Progress, ShortRunShowsNothing)
{
	TempDir d;
	WriteFile(d / "c.txt", Joined());
	WriteFile(d / "d.txt", ",.\n");
	Result r = ExecuteTerminal(kSegmauto, { "c.txt", "d.txt" }, d.path(), {});
	EXPECT_EQ(r.status, 0);
	EXPECT_EQ(r.out, "");
	ExpectSameAsPlainRun(d);
}

// A run that waits for another one's lock on the directory says so on a
// terminal, then goes on once the lock is free.
TEST(Progress, WaitingForLock)
{
	TempDir d;
	WriteFile(d / "c.txt", Joined());
	WriteFile(d / "d.txt", ",.\n");
	int lock = open(d.path().c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
	ASSERT_GE(lock, 0);
	ASSERT_EQ(flock(lock, LOCK_EX), 0);
	const std::string waiting =
	    "\rsegmauto: waiting for the other run in this directory to end";
	bool said = false;
	Result r = ExecuteTerminal(kSegmauto, { "c.txt", "d.txt" }, d.path(), {},
	    [&](const std::string &out) {
		if (lock >= 0 && out.find(waiting) != std::string::npos) {
			said = true;
			EXPECT_FALSE(Exists(d / "atrace.txt"));
			close(lock);
			lock = -1;
		}
	});
	if (lock >= 0)
		close(lock);
	EXPECT_TRUE(said) << r.out;
	EXPECT_EQ(r.status, 0);
	EXPECT_EQ(r.out.back(), '\r');
	EXPECT_EQ(r.out.substr(r.out.rfind('\r', r.out.size() - 2) + 1).find_first_not_of(" \r"),
	    std::string::npos) << r.out;
	ExpectSameAsPlainRun(d);
}

}  // namespace
