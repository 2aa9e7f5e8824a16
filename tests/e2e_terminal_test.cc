// End-to-end tests of what the program shows on a terminal, run through a
// pseudo-terminal: its own text in UTF-8 on a UTF-8 terminal.

#include <cstdlib>
#include <string>
#include <vector>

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
	};
	const Case cases[] = {
		{ { "--help" }, 0 },
		{ { "--version" }, 0 },
		{ {}, 1 },
		{ { "--bogus" }, 1 },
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

		Result utf8 = ExecuteTerminal(kSegmauto, c.args, d.path(), { "LC_ALL=C.UTF-8" });
		EXPECT_EQ(utf8.status, c.status);
		EXPECT_EQ(utf8.out, Utf8(pipe.out + pipe.err));

		Result latin1 = ExecuteTerminal(kSegmauto, c.args, d.path(), { "LC_ALL=C" });
		EXPECT_EQ(latin1.status, c.status);
		EXPECT_EQ(latin1.out, pipe.out + pipe.err);
		EXPECT_EQ(ListDir(d.path()), std::vector<std::string>{});
	}
	unsetenv("LC_ALL");
}

}  // namespace
