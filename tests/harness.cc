// Test support: see harness.h.

#include "tests/harness.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <set>
#include <sstream>

#include <dirent.h>
#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <termios.h>
#include <time.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include "io/coding.h"

// Runs the program under test in child processes and checks the files it leaves behind. Execute
// and ExecuteTerminal fork a child that Lance turns into the program. The parent drains the
// child's output until end of file, from two polled pipes or one pseudo-terminal master, and only
// then lets Attend reap it. Small builders make the expected bytes (Codes, Crlf, Utf8, Dic, Par),
// and ReadTsv parses the program's tables. ExpectTables and ExpectRepeatAgrees combine these
// steps: write the inputs, run, read the results back and compare them with an earlier run.
const char *const kSegmauto = SEGMAUTO_BIN;
const char *const kSegmautoLowLimit = SEGMAUTO_LOWLIMIT_BIN;
const char *const kSourceDir = SEGM_SOURCE_DIR;

TempDir::TempDir()
{
	const char *base = getenv("TMPDIR");
	// mkdtemp rewrites the trailing XXXXXX in place, so the template needs a writable,
	// NUL-terminated buffer rather than the string's own data.
	std::string tmpl = std::string(base != nullptr ? base : "/tmp") + "/segmtest.XXXXXX";
	std::vector<char> buf(tmpl.begin(), tmpl.end());
	buf.push_back(0);
	// A test cannot run without its directory, so a failure aborts the whole test binary instead
	// of failing one test.
	if (mkdtemp(buf.data()) == nullptr)
		abort();
	path_ = buf.data();
}

TempDir::~TempDir()
{
	// Directories made read-only by a test must be writable to be removed.
	std::string cmd = "chmod -R u+rwx '" + path_ + "' 2>/dev/null; rm -rf '" + path_ + "'";
	if (system(cmd.c_str()) != 0)
		fprintf(stderr, "could not remove %s\n", path_.c_str());
}

std::string
TempDir::operator/(const std::string &name) const
{
	return path_ + "/" + name;
}

// Returns the exit status of pid as Result has it, once it has ended.
static int
Attend(pid_t pid)
{
	int st;
	// Retries waitpid when a signal interrupts it, so st is only read after the child has really
	// ended.
	while (waitpid(pid, &st, 0) < 0 && errno == EINTR)
		;
	// An exit with status 3 gives 3, and a process ended by SIGKILL (9) gives 128 + 9 = 137.
	return WIFEXITED(st) ? WEXITSTATUS(st) : 128 + WTERMSIG(st);
}

// In a child process: runs program with args in dir, or ends with
// status 127.
[[noreturn]] static void
Lance(const std::string &program, const std::vector<std::string> &args, const std::string &dir)
{
	// The directory changes before exec, so relative arguments such as "c.txt" resolve inside dir.
	if (chdir(dir.c_str()) != 0)
		_exit(127);
	std::vector<char *> argv;
	argv.push_back(const_cast<char *>(program.c_str()));
	for (const std::string &a : args)
		argv.push_back(const_cast<char *>(a.c_str()));
	argv.push_back(nullptr);
	// execv does not search PATH, so program must be a path; it is also passed as argv[0].
	execv(program.c_str(), argv.data());
	// Only reached when execv fails, and Attend then reports 127.
	_exit(127);
}

Result
Execute(const std::string &program, const std::vector<std::string> &args, const std::string &dir)
{
	int out[2], err[2];
	if (pipe(out) != 0 || pipe(err) != 0)
		abort();

	pid_t pid = fork();
	if (pid < 0)
		abort();
	if (pid == 0) {
		// With standard input on /dev/null, a program that reads input sees end of file at once
		// instead of waiting.
		int null = open("/dev/null", O_RDONLY);
		dup2(null, 0);
		dup2(out[1], 1);
		dup2(err[1], 2);
		close(out[0]);
		close(err[0]);
		Lance(program, args, dir);
	}
	// The parent must drop its copies of the write ends, or reads would never see end of file
	// while the parent itself still held a writer.
	close(out[1]);
	close(err[1]);

	Result r;
	// Both pipes are polled together and read as data arrives, so a child blocked on a full stderr
	// pipe cannot stall a parent that is waiting on stdout.
	struct pollfd fds[2] = { { out[0], POLLIN, 0 }, { err[0], POLLIN, 0 } };
	std::string *dest[2] = { &r.out, &r.err };
	int open_fds = 2;
	while (open_fds > 0) {
		if (poll(fds, 2, -1) < 0 && errno != EINTR)
			abort();
		for (int i = 0; i < 2; i++) {
			// A retired stream has fd -1, and poll ignores negative descriptors.
			if (fds[i].fd < 0 || fds[i].revents == 0)
				continue;
			char buf[4096];
			ssize_t k = read(fds[i].fd, buf, sizeof buf);
			if (k > 0) {
				dest[i]->append(buf, k);
			} else if (k == 0 || errno != EINTR) {
				close(fds[i].fd);
				fds[i].fd = -1;
				open_fds--;
			}
		}
	}
	// The child is reaped only after both pipes have closed, so none of its output is lost.
	r.status = Attend(pid);
	return r;
}

Result
ExecuteTerminal(const std::string &program, const std::vector<std::string> &args,
    const std::string &dir, const std::vector<std::string> &env,
    const std::function<void(const std::string &)> &seen)
{
	int master;
	// forkpty gives the child a new session whose standard input, output and error are the
	// terminal's slave side, and gives the parent the master.
	pid_t pid = forkpty(&master, nullptr, nullptr, nullptr);
	if (pid < 0)
		abort();
	if (pid == 0) {
		struct termios t;
		// Raw mode turns off echo and the LF to CR LF mapping on output, so the bytes the program
		// writes arrive unchanged.
		if (tcgetattr(0, &t) == 0) {
			cfmakeraw(&t);
			tcsetattr(0, TCSANOW, &t);
		}
		for (const std::string &e : env)
			putenv(const_cast<char *>(e.c_str()));
		Lance(program, args, dir);
	}

	// The master reads EIO once the program has ended and the terminal
	// has no process left.
	Result r;
	time_t fin = time(nullptr) + 60;
	for (;;) {
		struct pollfd fd = { master, POLLIN, 0 };
		// The 100 ms timeout lets seen and the deadline run even while the program is silent.
		int k = poll(&fd, 1, 100);
		if (k < 0 && errno != EINTR)
			abort();
		if (k > 0) {
			char buf[4096];
			ssize_t n = read(master, buf, sizeof buf);
			// End of file, or an error such as EIO once no process holds the terminal, ends the
			// loop; EINTR is retried.
			if (n <= 0 && !(n < 0 && errno == EINTR))
				break;
			if (n > 0)
				r.out.append(buf, n);
		}
		if (seen)
			seen(r.out);
		if (time(nullptr) > fin) {
			ADD_FAILURE() << program << " still running after 60 s";
			// Attend then reaps the killed child and reports 137.
			kill(pid, SIGKILL);
			break;
		}
	}
	close(master);
	r.status = Attend(pid);
	return r;
}

std::string
ReadFile(const std::string &path)
{
	std::ifstream in(path, std::ios::binary);
	// A missing file fails the test but still returns "", so the caller's comparisons go on.
	if (!in) {
		ADD_FAILURE() << "cannot read " << path;
		return "";
	}
	std::ostringstream s;
	s << in.rdbuf();
	return s.str();
}

void
WriteFile(const std::string &path, const std::string &bytes)
{
	std::ofstream out(path, std::ios::binary | std::ios::trunc);
	out << bytes;
	if (!out)
		abort();
}

bool
Exists(const std::string &path)
{
	struct stat st;
	// lstat does not follow links, so a dangling symbolic link counts as existing.
	return lstat(path.c_str(), &st) == 0;
}

std::vector<std::string>
ListDir(const std::string &dir)
{
	std::vector<std::string> names;
	DIR *d = opendir(dir.c_str());
	if (d == nullptr)
		return names;
	while (struct dirent *e = readdir(d))
		if (strcmp(e->d_name, ".") != 0 && strcmp(e->d_name, "..") != 0)
			names.push_back(e->d_name);
	closedir(d);
	// readdir order is unspecified; sorting makes listings comparable.
	std::sort(names.begin(), names.end());
	return names;
}

std::string
Codes(const std::vector<int> &codes)
{
	std::string s;
	for (int c : codes) {
		unsigned char b[4];
		EncodeFixed32(b, c);
		// Each code takes four bytes, so { 1, 2 } gives an 8-byte string.
		s.append(reinterpret_cast<char *>(b), 4);
	}
	return s;
}

const std::string kUsage = " NomFichierASegmenter NomDuFichierDesD\351limiteurs\n";

std::string
Crlf(const std::string &s)
{
	std::string t;
	// "a\nb" becomes "a\r\nb"; a CR already there is kept, so "\r\n" becomes "\r\r\n".
	for (char c : s) {
		if (c == '\n')
			t += '\r';
		t += c;
	}
	return t;
}

std::string
Utf8(const std::string &s)
{
	std::string t;
	for (char c : s) {
		unsigned char b = static_cast<unsigned char>(c);
		// Bytes below 0x80 are copied as they are; 0xE9 becomes 0xC0|3 = 0xC3, then 0x80|0x29 =
		// 0xA9.
		if (b < 0x80) {
			t += c;
		} else {
			t += static_cast<char>(0xC0 | b >> 6);
			t += static_cast<char>(0x80 | (b & 0x3F));
		}
	}
	return t;
}

std::string
Dic(long freq, long ralpha, const std::string &text)
{
	char buf[64];
	// With freq 3 and ralpha 12, this gives a space, "3" followed by six spaces, a space, five
	// spaces and "12", then two spaces before the text.
	snprintf(buf, sizeof buf, " %-7ld %7ld  ", freq, ralpha);
	return Crlf(buf + text + "\n");
}

void
Inputs(const TempDir &d, const std::string &name, const std::string &text,
    const std::string &delims)
{
	WriteFile(d / name, text);
	WriteFile(d / "d.txt", delims);
}

Result
RunCorpus(const TempDir &d, const std::string &corpus, const std::string &delims)
{
	Inputs(d, "c.txt", corpus, delims);
	// Relative names work because Execute runs the program inside d.
	return Execute(kSegmauto, { "c.txt", "d.txt" }, d.path());
}

std::vector<std::vector<std::string>>
ReadTsv(const std::string &path)
{
	std::string s = ReadFile(path);
	std::vector<std::vector<std::string>> rows;
	// Each row starts with one empty field, so a line without tabs gives one field and an empty
	// line gives { "" }.
	std::vector<std::string> row(1);

	EXPECT_TRUE(s.empty() || s.back() == '\n') << path;
	for (size_t i = 0; i < s.size(); i++) {
		unsigned char c = s[i];
		if (c == '\n') {
			rows.push_back(row);
			row.assign(1, "");
		} else if (c == '\t') {
			row.emplace_back();
		} else if (c == '\\' && i + 1 < s.size()) {
			char e = s[++i];
			// An unknown escape maps to 0, which fails the test and appends a NUL byte. A
			// backslash that is the file's last byte falls through to the plain-byte branch.
			char v = e == '\\' ? '\\' : e == 't' ? '\t' : e == 'r' ? '\r' : e == 'n' ? '\n' : 0;
			EXPECT_NE(v, 0) << path << ": escape \\" << e;
			row.back() += v;
		} else if (c < 0x80) {
			row.back() += static_cast<char>(c);
		} else {
			// Undoes Utf8: 0xC3 0xA9 gives (3 << 6) | 0x29 = 0xE9. A lead byte at the very end
			// pairs with 0 and fails the check.
			unsigned char d = i + 1 < s.size() ? s[++i] : 0;
			EXPECT_TRUE((c == 0xC2 || c == 0xC3) && (d & 0xC0) == 0x80)
			    << path << ": not UTF-8 of Latin-1 at byte " << i;
			row.back() += static_cast<char>((c & 3) << 6 | (d & 0x3F));
		}
	}
	return rows;
}

// Checks the table file at path, whose rows are of the kind of article
// kind (its header's third column), against the rows dic of bn.dic.tsv,
// then removes it: see ExpectTables.
static void
ExpectTable(const std::string &path, const std::string &kind,
    const std::vector<std::vector<std::string>> &dic, const std::set<std::string> &contents,
    bool absent)
{
	SCOPED_TRACE(path);
	const std::vector<std::vector<std::string>> rows = ReadTsv(path);
	ASSERT_FALSE(rows.empty());
	EXPECT_EQ(rows[0], (std::vector<std::string>{ "part", "rank", kind, "count" }));
	// The sums are indexed by rank; dic[0] is the header, so rank r is dic[r + 1].
	std::vector<long> sums(dic.size() - 1);
	std::set<std::string> parts;
	long last = -1;
	for (size_t i = 1; i < rows.size(); i++) {
		const std::vector<std::string> &row = rows[i];
		ASSERT_EQ(row.size(), 4u) << i;
		// A part starts wherever the first column changes, so a name seen a second time means that
		// part's rows were split.
		if (i == 1 || row[0] != rows[i - 1][0]) {
			EXPECT_TRUE(parts.insert(row[0]).second) << "part " << row[0] << " split";
			EXPECT_TRUE(contents.count(row[0])) << "part " << row[0] << " not a key content";
			last = -1;
		}
		long rank = std::stol(row[1]);
		EXPECT_GT(rank, last) << "rows of part " << row[0] << " not in rank order";
		last = rank;
		ASSERT_LT(static_cast<size_t>(rank), sums.size());
		EXPECT_EQ(dic[rank + 1][3], kind);
		EXPECT_EQ(row[2], dic[rank + 1][4]);
		EXPECT_GT(std::stol(row[3]), 0);
		sums[rank] += std::stol(row[3]);
	}
	for (size_t k = 1; k < dic.size(); k++) {
		if (dic[k][3] == kind) {
			EXPECT_EQ(sums[k - 1], std::stol(dic[k][1])) << kind << " " << dic[k][4];
		}
	}
	if (absent) {
		// For a type no key has, the only part allowed is the empty one.
		EXPECT_LE(parts, std::set<std::string>{ "" });
	}
	std::remove(path.c_str());
}

void
ExpectTables(const TempDir &d, const std::vector<std::string> &args, const std::string &bn,
    const std::string &err)
{
	// The result files are read before the extra runs, so the code can later show those runs left
	// them unchanged.
	const std::string results[] = { bn + ".dic", bn + ".num", bn + ".par" };
	std::vector<std::string> before;
	for (const std::string &f : results)
		before.push_back(ReadFile(d / f));

	std::vector<std::string> a = { "--tsv" };
	a.insert(a.end(), args.begin(), args.end());
	Result r = Execute(kSegmauto, a, d.path());
	ASSERT_EQ(r.status, 0);
	EXPECT_EQ(r.err, err);
	const std::vector<std::vector<std::string>> dic = ReadTsv(d / (bn + ".dic.tsv"));
	ASSERT_FALSE(dic.empty());
	EXPECT_EQ(dic[0], (std::vector<std::string>{ "rank", "count", "alpha", "kind", "text" }));
	const char *const kinds[] = { "form", "sign", "key-type", "key-content", "lemma", "category" };
	size_t kind = 0;
	std::string lines;
	std::vector<std::string> types;
	// "" is allowed because a part may be named by no key content.
	std::set<std::string> contents = { "" };
	for (size_t i = 1; i < dic.size(); i++) {
		const std::vector<std::string> &row = dic[i];
		ASSERT_EQ(row.size(), 5u) << i;
		EXPECT_EQ(row[0], std::to_string(i - 1));
		// The kind only moves forward, so the dictionary must list its kinds in this order; a kind
		// may be missing.
		while (kind < 6 && row[3] != kinds[kind])
			kind++;
		ASSERT_LT(kind, 6u) << "kind out of order on row " << i;
		// Rebuilding each text line from its TSV row checks that bn.dic.tsv gives back the .dic
		// file byte for byte.
		lines += Dic(std::stol(row[1]), std::stol(row[2]), row[4]);
		if (kind == 2)
			types.push_back(row[4]);
		if (kind == 3)
			contents.insert(row[4]);
	}
	EXPECT_EQ(lines, before[0]);
	std::remove((d / (bn + ".dic.tsv")).c_str());

	types.push_back("absent");
	a.clear();
	for (const std::string &t : types) {
		a.push_back("--table");
		a.push_back(t);
	}
	a.insert(a.end(), args.begin(), args.end());
	r = Execute(kSegmauto, a, d.path());
	ASSERT_EQ(r.status, 0);
	EXPECT_EQ(r.err, err + "segmauto: " + bn + ".absent.tsv: no key has the type absent, "
	    "the table has one part\n");
	for (size_t k = 0; k < 3; k++)
		EXPECT_EQ(ReadFile(d / results[k]), before[k]) << results[k];
	bool tags = std::find(args.begin(), args.end(), "--tags") != args.end();
	for (const std::string &t : types) {
		const std::string table = d / (bn + "." + t);
		ExpectTable(table + ".tsv", "form", dic, contents, t == "absent");
		if (tags) {
			ExpectTable(table + ".lemmas.tsv", "lemma", dic, contents, t == "absent");
			ExpectTable(table + ".categories.tsv", "category", dic, contents,
			    t == "absent");
		}
	}
}

void
ExpectRepeatAgrees(const std::string &text, const std::string &delims,
    const std::vector<std::string> &options)
{
	SCOPED_TRACE(testing::PrintToString(text));
	std::vector<std::string> args = options;
	args.insert(args.end(), { "c.txt", "d.txt" });
	TempDir one, many;
	Inputs(one, "c.txt", text, delims);
	ASSERT_EQ(Execute(kSegmauto, args, one.path()).status, 0);
	// The repeated corpus goes past 300000 bytes: a 1000-byte text gives 301 copies, 301000 bytes.
	const size_t reps = 300000 / text.size() + 1;
	std::string corpus;
	for (size_t k = 0; k < reps; k++)
		corpus += text;
	Inputs(many, "c.txt", corpus, delims);
	ASSERT_EQ(Execute(kSegmauto, args, many.path()).status, 0);

	std::string num, codes = ReadFile(one / "c.num");
	for (size_t k = 0; k < reps; k++)
		num += codes;
	EXPECT_TRUE(ReadFile(many / "c.num") == num);

	// " %-7ld %7ld  %s": the count fills columns 1 to 7.
	std::string dic, lines = ReadFile(one / "c.dic");
	for (size_t at = 0, eol; at < lines.size(); at = eol + 2) {
		eol = lines.find("\r\n", at);
		// With 301 copies, a count of 2 becomes "602" padded to seven columns; everything from
		// column 8 onward is kept unchanged.
		std::string count = std::to_string(std::stol(lines.substr(at + 1, 7)) * reps);
		count.resize(7, ' ');
		dic += " " + count + lines.substr(at + 8, eol + 2 - (at + 8));
	}
	EXPECT_EQ(ReadFile(many / "c.dic"), dic);
}

std::string
ReadmeBlock(const std::string &marker)
{
	std::string readme = ReadFile(std::string(kSourceDir) + "/README.md");
	// The marker must sit on its own line, directly followed by the opening fence line.
	size_t at = readme.find("<!-- " + marker + " -->\n```\n");
	if (at == std::string::npos) {
		ADD_FAILURE() << "no " << marker << " in the README";
		return "";
	}
	// Skips the opening fence line; the block ends at the next fence.
	at = readme.find("```\n", at) + 4;
	return readme.substr(at, readme.find("```", at) - at);
}

testing::AssertionResult
EndsWith(const std::string &s, const std::string &tail)
{
	if (s.size() >= tail.size() && s.compare(s.size() - tail.size(), tail.size(), tail) == 0)
		return testing::AssertionSuccess();
	return testing::AssertionFailure() << "does not end with \"" << tail << "\"; last bytes: \""
	    << s.substr(s.size() > 2 * tail.size() ? s.size() - 2 * tail.size() : 0) << "\"";
}

std::string
Right(long v, size_t width)
{
	std::string s = std::to_string(v);
	// Right(42, 5) gives "   42"; a number wider than width is not cut, so Right(123456, 3) gives
	// "123456".
	return std::string(s.size() < width ? width - s.size() : 0, ' ') + s;
}

std::string
Par(const std::string &bn, const std::string &delim, const Figures &f)
{
	// Each figure is followed by a space, except nbcatg, which ends the line.
	auto n = [](long v) { return std::to_string(v) + " "; };
	return Crlf(bn + "\n" +
	    n(f.items) + n(f.nbitem < 0 ? f.items : f.nbitem) + n(f.nbart) + n(f.nbo) +
	    n(f.nbf) + n(f.fmax) + n(f.nhap) + "5000000 " + n(f.nbartponct) + n(f.nbcle) +
	    n(f.nbctnu) + n(f.nblemm) + std::to_string(f.nbcatg) + "\n" +
	    "\n*** R\351sultat de la segmentation du fichier: " + bn + ".TXT ***" +
	    "\nD\351limiteurs " + delim + "\n" +
	    "\n \tnombre des occurrences :  " + Right(f.nbo, 10) +
	    "\n \tnombre des formes      :  " + Right(f.nbf, 10) +
	    "\n \tfrequence maximale     :  " + Right(f.fmax, 10) +
	    "\n \tnombre des hapax       :  " + Right(f.nhap, 10) +
	    "\n \tnombre des cl\351s(type)  :  " + Right(f.nbcle, 10) +
	    "\n \tnombre des cl\351s(ctnu)  :  " + Right(f.nbctnu, 10) +
	    "\n\n*** Fin de la segmentation du fichier:      " + bn + ".TXT ***");
}
