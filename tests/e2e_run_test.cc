// End-to-end tests of the complete run.

#include <gtest/gtest.h>

#include "tests/harness.h"

namespace {

TEST(Run, WorkedExample)
{
	TempDir d;
	WriteFile(d / "c.txt", "le chien, le chat.\n");
	WriteFile(d / "d.txt", ",.\n");
	Result r = Execute(kSegmauto, { "c.txt", "d.txt" }, d.path());
	EXPECT_EQ(r.status, 0);
	EXPECT_EQ(ReadFile(d / "c.num"), Codes({ 0, 2, 4999955, 0, 1, 4999953, 4999742 }));
}

}  // namespace
