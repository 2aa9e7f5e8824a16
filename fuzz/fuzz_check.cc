// Fuzz target for the markup check: the input is the corpus, written to
// corpus.txt in the private directory and checked in this process, once
// for its keys alone, then with its tag groups (the comma and the full
// stop being the signs).
//
// After each check the target compares the fault count and the line
// counter with what the input allows, and aborts when they disagree.

#include <algorithm>
#include <cstdint>

#include "check/verifcle.h"
#include "core/globals.h"
#include "fuzz/fuzzdir.h"

extern "C" int
LLVMFuzzerInitialize(int *argc, char ***argv)
{
	EntreRepertoirePrive(argc, argv);
	return 0;
}

extern "C" int
LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
	EcritFichier("corpus.txt", data, size);
	for (int32_t etiq : { 0, 2 }) {
		// The line counter starts at 1 in a fresh process and is never
		// reset.
		nblig = 1;
		nbetiq = etiq;
		int32_t fautes = VerifCle("corpus.txt", reinterpret_cast<const unsigned char *>(",."));

		// A key draws at most three counted reports, a tag group one,
		// and every line break is counted once, inside keys or outside.
		long cles = std::count(data, data + size, '<');
		long lignes = std::count(data, data + size, '\n');
		long groupes = etiq == 0 ? 0 : static_cast<long>(size);
		Exige(fautes >= 0 && fautes <= 3 * cles + groupes, "fault count out of bounds");
		Exige(nblig == 1 + lignes, "line counter differs from the line breaks");
		Exige(fp == nullptr, "corpus stream left open");
		Exige(FinitPar(LitFichier("atrace.txt"), "\r\n*****Fin de la v\351rification******"),
		    "trace log does not end the check");
	}
	return 0;
}
