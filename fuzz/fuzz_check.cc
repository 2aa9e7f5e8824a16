// Fuzz target for the markup check: the input is the corpus, written to
// corpus.txt in the private directory and checked in this process, once
// for its keys alone, then with its tag groups (the comma and the full
// stop being the signs).
//
// After each check the target compares the fault count and the line
// counter with what the input allows, and aborts when they disagree.
// Each check is made again in UTF-8 (--utf8) on the UTF-8 encoding of the
// input, when it holds neither 0x85 nor 0xA0, and must then give the same
// count and the same report in UTF-8.

#include <algorithm>
#include <cstdint>
#include <string>

#include "check/verifcle.h"
#include "core/globals.h"
#include "fuzz/fuzzdir.h"
#include "io/utf8.h"

extern "C" int
LLVMFuzzerInitialize(int *argc, char ***argv)
{
	EntreRepertoirePrive(argc, argv);
	return 0;
}

// Checks corpus.txt in the encoding u, with etiq tags a word.
static int32_t
verifie(int32_t etiq, bool u)
{
	// The line counter starts at 1 in a fresh process and is never reset.
	nblig = 1;
	nbetiq = etiq;
	utf8 = u;
	return VerifCle("corpus.txt", reinterpret_cast<const unsigned char *>(",."));
}

extern "C" int
LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
	std::string texte(reinterpret_cast<const char *>(data), size);
	bool latin = texte.find_first_of("\x85\xA0") == std::string::npos;
	std::string texte8 = EnUtf8(texte);
	for (int32_t etiq : { 0, 2 }) {
		EcritFichier("corpus.txt", data, size);
		int32_t fautes = verifie(etiq, false);

		// A key draws at most three counted reports, a tag group one,
		// and every line break is counted once, inside keys or outside.
		long cles = std::count(data, data + size, '<');
		long lignes = std::count(data, data + size, '\n');
		long groupes = etiq == 0 ? 0 : static_cast<long>(size);
		Exige(fautes >= 0 && fautes <= 3 * cles + groupes, "fault count out of bounds");
		Exige(nblig == 1 + lignes, "line counter differs from the line breaks");
		Exige(fp == nullptr, "corpus stream left open");
		std::string rapport = LitFichier("atrace.txt");
		Exige(FinitPar(rapport, "\r\n*****Fin de la v\351rification******"),
		    "trace log does not end the check");

		if (!latin)
			continue;
		EcritFichier("corpus.txt", reinterpret_cast<const uint8_t *>(texte8.data()),
		    texte8.size());
		Exige(verifie(etiq, true) == fautes, "UTF-8 check: another count");
		Exige(nblig == 1 + lignes, "UTF-8 check: another line count");
		Exige(LitFichier("atrace.txt") == EnUtf8(rapport), "UTF-8 check: another report");
	}
	utf8 = false;
	return 0;
}
