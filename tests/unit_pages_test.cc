// Unit tests of the huge-page zones: their contents through growth.

#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>

#include "core/pages.h"

namespace {

// Growth keeps the bytes held and adds zeros behind them, whether the zone
// moves to a larger mapping or already had the room.
TEST(Pages, GrowthKeepsTheBytesAndAddsZeros)
{
	struct Step {
		size_t taille;
		bool moves;	// the new size needs more huge pages
	} steps[] = {
		{ 1000, false },
		{ 5000, false },
		{ 3 * ENORME + 7, true },
		{ 4 * ENORME, false },
		{ 9 * ENORME, true },
	};
	unsigned char *p = static_cast<unsigned char *>(PrendPages(steps[0].taille));
	size_t ancien = steps[0].taille;
	for (size_t i = 0; i < ancien; i++)
		ASSERT_EQ(p[i], 0) << i;
	for (size_t i = 0; i < ancien; i++)
		p[i] = static_cast<unsigned char>(i * 7 + 1);

	for (const Step &s : steps) {
		unsigned char *q = static_cast<unsigned char *>(AgranditPages(p, ancien, s.taille));
		EXPECT_EQ(reinterpret_cast<uintptr_t>(q) % ENORME, 0u);
		if (!s.moves) {
			EXPECT_EQ(q, p) << s.taille;
		}
		for (size_t i = 0; i < s.taille; i++) {
			unsigned char want = i < ancien ? static_cast<unsigned char>(i * 7 + 1) : 0;
			ASSERT_EQ(q[i], want) << s.taille << " at " << i;
		}
		for (size_t i = ancien; i < s.taille; i++)
			q[i] = static_cast<unsigned char>(i * 7 + 1);
		p = q;
		ancien = s.taille;
	}
	RendPages(p, ancien);
}

}  // namespace
