// Test support: runs the real program in a temporary directory and reads
// back the files it leaves there.

#ifndef SEGM_TESTS_HARNESS_H
#define SEGM_TESTS_HARNESS_H

#include <string>
#include <vector>

// Paths of the program and of its copy with a low code limit (100 codes),
// set by the build.
extern const char *const kSegmauto;
extern const char *const kSegmautoLowLimit;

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

// Whole-file read and write, bytes unchanged. ReadFile fails the current
// test when the file cannot be read and returns "".
std::string ReadFile(const std::string &path);
void WriteFile(const std::string &path, const std::string &bytes);
bool Exists(const std::string &path);

// Names of the entries of dir, sorted, without "." and "..".
std::vector<std::string> ListDir(const std::string &dir);

// The little-endian 4-byte encoding of each code, concatenated.
std::string Codes(const std::vector<int> &codes);

#endif
