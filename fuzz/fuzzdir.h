// Support shared by the fuzz targets: a private working directory and
// whole-file reads and writes in it.
//
// A run writes atrace.txt, xxxx.txn and its result files in the current
// directory, so each fuzzing process works in a directory of its own,
// made under $TMPDIR (or /tmp) and removed when the process ends normally.

#ifndef SEGM_FUZZ_FUZZDIR_H
#define SEGM_FUZZ_FUZZDIR_H

#include <cstddef>
#include <cstdint>
#include <string>

// Makes the paths of the command line absolute (libFuzzer reads them only
// after this call), gives crash reports the starting directory as their
// default place, then enters a new private directory. Called once, from
// LLVMFuzzerInitialize. libFuzzer forbids changing argv[0], so -fork and
// -jobs, which start the program again by that name, need it absolute.
void EntreRepertoirePrive(int *argc, char ***argv);

// Writes size bytes to the file nom, replacing it; aborts on failure.
void EcritFichier(const char *nom, const uint8_t *data, size_t size);

// Returns the bytes of the file nom; aborts when it cannot be read.
std::string LitFichier(const char *nom);

// Returns the Latin-1 text s written in UTF-8.
std::string EnUtf8(const std::string &s);

// True when s ends with fin.
bool FinitPar(const std::string &s, const std::string &fin);

// Aborts, naming the broken invariant, unless ok: libFuzzer then saves
// the input as a crash.
void Exige(bool ok, const char *quoi);

#endif
