// Unit tests of the dictionary ordering: the alphabetical bucket sort with
// its accent folding on the first letter, and the ranking.

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include <unistd.h>

#include "core/globals.h"
#include "core/segmtext.h"
#include "order/travdic.h"
#include "tests/harness.h"

namespace {

// A store built by hand: texts past their marks, list and list1 holding
// the articles in creation order, as the segmentation pass leaves them.
// The ranking writes trace lines, so the fixture works in a temporary
// directory.
class Order : public ::testing::Test {
protected:
	void SetUp() override
	{
		ASSERT_EQ(getcwd(cwd_, sizeof cwd_), cwd_);
		ASSERT_EQ(chdir(dir_.path().c_str()), 0);
		PrepPolc(reinterpret_cast<const unsigned char *>(""));
	}

	void TearDown() override
	{
		ASSERT_EQ(chdir(cwd_), 0);
		ptrzon2 = nullptr;
		list = list1 = nullptr;
	}

	// Enters the articles, texts and counts in creation order.
	void Store(const std::vector<std::pair<std::string, int>> &arts)
	{
		texts_.clear();
		for (const auto &a : arts)
			texts_.push_back(a.first + '\0');
		arts_.assign(arts.size(), Article{});
		grouped_.clear();
		index_.clear();
		for (size_t i = 0; i < arts.size(); i++) {
			arts_[i].chaine = reinterpret_cast<unsigned char *>(&texts_[i][0]);
			arts_[i].freq = arts[i].second;
			arts_[i].code = static_cast<int32_t>(i);
			grouped_.push_back(&arts_[i]);
		}
		index_ = grouped_;
		ptrzon2 = arts_.data();
		list = grouped_.data();
		list1 = index_.data();
		n = static_cast<int32_t>(arts.size()) - 1;
	}

	// Sets the section sizes the pass would have counted: forms,
	// punctuation signs, key types and key contents; no lemmas or
	// categories.
	static void Sections(int32_t forms, int32_t signs, int32_t types, int32_t contents)
	{
		nbf = forms;
		nbartponct = signs;
		nbcle = types;
		nbctnu = contents;
		nblemm = nbcatg = 0;
	}

	// The texts of list1 from position start, count of them.
	std::vector<std::string> Section(int32_t start, int32_t count) const
	{
		std::vector<std::string> t;
		for (int32_t i = start; i < start + count; i++)
			t.push_back(reinterpret_cast<const char *>(list1[i]->chaine));
		return t;
	}

	TempDir dir_;
	char cwd_[4096];
	std::vector<std::string> texts_;
	std::vector<Article> arts_;
	std::vector<Article *> grouped_, index_;
};

using Texts = std::vector<std::string>;

TEST_F(Order, AlphabeticalFoldsOnlyTheFirstLowercaseAccent)
{
	struct Case {
		Texts in, out;
	} cases[] = {
		{ { "abri", "Zoo", "\351t\351", "etre", "\351lan", "fil", "2000" },
		  { "2000", "Zoo", "abri", "etre", "\351lan", "\351t\351", "fil" } },
		{ { "\340", "azur" }, { "azur", "\340" } },
		{ { "\311cole", "zut", "\373r", "abc" }, { "abc", "\373r", "zut", "\311cole" } },
		{ { "cot\351", "c\364te", "cote", "czar" }, { "cote", "cot\351", "czar", "c\364te" } },
		{ { "les", "le", "" }, { "", "le", "les" } },
		{ { "\343o", "ao", "\345o" }, { "ao", "\345o", "\343o" } },
	};
	for (const Case &c : cases) {
		std::vector<std::pair<std::string, int>> arts;
		for (const std::string &t : c.in)
			arts.push_back({ t, 1 });
		Store(arts);
		TriAlphaMorc(0, static_cast<int32_t>(arts.size()));
		EXPECT_EQ(Section(0, static_cast<int32_t>(arts.size())), c.out) << c.in[0];
	}
}

TEST_F(Order, AlphabeticalTouchesOnlyItsSectionAndReadsFromList)
{
	Store({ { "\377x", 1 }, { "b", 1 }, { "a", 1 }, { "\377", 1 }, { "z", 1 }, { "y", 1 } });
	// Scramble list1's section: the sort must rebuild it from list.
	std::swap(list1[3], list1[5]);
	TriAlphaMorc(3, 3);
	EXPECT_EQ(Section(0, 6), (Texts{ "\377x", "b", "a", "y", "z", "\377" }));
	for (int i = 0; i < 6; i++)
		EXPECT_EQ(list[i], &arts_[i]);

	TriAlphaMorc(1, 0);
	TriAlphaMorc(2, 1);
	EXPECT_EQ(Section(0, 6), (Texts{ "\377x", "b", "a", "y", "z", "\377" }));
}

// A section large enough for two threads to sort its buckets: every
// entry lands in its place, and the entries before it are left alone.
TEST_F(Order, AlphabeticalOfALargeSectionByTwoThreads)
{
	const std::string firsts = "abez\351\350E\300";
	std::vector<std::pair<std::string, int>> arts = { { "zz", 1 }, { "aa", 1 } };
	for (uint32_t i = 0, x = 7; i < 60000; i++) {
		x = x * 1103515245 + 12345;
		std::string t(1, firsts[x >> 16 & 7]);
		for (uint32_t k = i; k > 0 || t.size() < 3; k /= 26)
			t += static_cast<char>('a' + k % 26);
		arts.push_back({ t, 1 });
	}
	Store(arts);
	const int32_t count = static_cast<int32_t>(arts.size()) - 2;
	TriAlphaMorc(2, count);

	// The bucket of a text: its first letter, an accented lowercase one
	// as its base letter.
	auto casier = [](const std::string &t) {
		unsigned char c = static_cast<unsigned char>(t[0]);
		return c == 0xE9 || c == 0xE8 ? 'e' : static_cast<char>(c);
	};
	Texts expected;
	for (size_t i = 2; i < arts.size(); i++)
		expected.push_back(arts[i].first);
	std::sort(expected.begin(), expected.end(), [&](const std::string &a, const std::string &b) {
		unsigned char ca = casier(a), cb = casier(b);
		return ca != cb ? ca < cb : a < b;
	});
	EXPECT_TRUE(Section(2, count) == expected);
	EXPECT_EQ(Section(0, 2), (Texts{ "zz", "aa" }));
}

TEST_F(Order, RankingOrdersFormsByFrequencyThenAlphabet)
{
	// le chien, le chat. : three forms, then the comma and the full stop.
	Store({ { "le", 2 }, { "chien", 1 }, { "chat", 1 }, { ",", 1 }, { ".", 1 } });
	Sections(3, 2, 0, 0);
	TravDico();
	EXPECT_EQ(Section(0, 5), (Texts{ "le", "chat", "chien", ",", "." }));
	EXPECT_EQ(arts_[0].ralpha, 2);
	EXPECT_EQ(arts_[2].ralpha, 0);
	EXPECT_EQ(arts_[1].ralpha, 1);
	for (int32_t i = 0; i <= n; i++)
		EXPECT_EQ(list1[i]->rang, i);
	EXPECT_EQ(arts_[3].ralpha, 3);
	EXPECT_EQ(arts_[4].ralpha, 4);
	EXPECT_EQ(fmax, 2);
	EXPECT_EQ(debcle, 5);
	EXPECT_EQ(debctnu, 5);
	EXPECT_EQ(deblemm, 5);
	EXPECT_EQ(debcatg, 5);
}

TEST_F(Order, RankingAcrossCountedAndSortedFrequencies)
{
	// The ranking places low frequencies by counting and sorts high ones:
	// ties on both sides of the 4096 boundary, created out of order.
	Store({ { "k", 4096 }, { "b", 4095 }, { "j", 70000 }, { "a", 4096 }, { "h", 1 },
	    { "c", 4097 }, { "d", 4095 }, { "e", 70000 }, { "g", 1 } });
	Sections(9, 0, 0, 0);
	TravDico();
	EXPECT_EQ(Section(0, 9), (Texts{ "e", "j", "c", "a", "k", "b", "d", "g", "h" }));
	EXPECT_EQ(fmax, 70000);
}

TEST_F(Order, RankingSortsEverySectionButPunctuationAndMovesOnlyForms)
{
	// Forms with ties in creation order unlike the alphabet, punctuation
	// in byte order, two key types and two key contents.
	Store({ { "zebre", 3 }, { "ours", 3 }, { "abeille", 1 }, { "miel", 3 },
	    { "!", 4 }, { "?", 1 },
	    { "titre", 2 }, { "auteur", 1 },
	    { "Hugo", 1 }, { "", 2 } });
	Sections(4, 2, 2, 2);
	TravDico();
	EXPECT_EQ(Section(0, 10), (Texts{ "miel", "ours", "zebre", "abeille", "!", "?",
	    "auteur", "titre", "", "Hugo" }));
	// ralpha of the forms is their alphabetical rank; every other article
	// keeps its position as both ranks.
	EXPECT_EQ(list1[0]->ralpha, 1);
	EXPECT_EQ(list1[1]->ralpha, 2);
	EXPECT_EQ(list1[2]->ralpha, 3);
	EXPECT_EQ(list1[3]->ralpha, 0);
	for (int32_t i = 4; i <= n; i++) {
		EXPECT_EQ(list1[i]->ralpha, i);
		EXPECT_EQ(list1[i]->rang, i);
	}
	EXPECT_EQ(fmax, 3);
	EXPECT_EQ(debcle, 6);
	EXPECT_EQ(debctnu, 8);
	EXPECT_EQ(deblemm, 10);
}

TEST_F(Order, RankingWithoutFormsOrArticles)
{
	Store({ { ";", 5 }, { "t", 1 }, { "x", 1 } });
	Sections(0, 1, 1, 1);
	TravDico();
	EXPECT_EQ(fmax, 5);

	Store({});
	Sections(0, 0, 0, 0);
	TravDico();
	EXPECT_EQ(fmax, 0);
	EXPECT_EQ(debcatg, 0);
}

}  // namespace
