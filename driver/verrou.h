// The locks that make runs take turns, and the guard that keeps a run
// from writing over its own inputs.

#ifndef SEGM_DRIVER_VERROU_H
#define SEGM_DRIVER_VERROU_H

#include <string>
#include <vector>

#include "driver/segmprinc.h"

// Holds an exclusive lock on the current directory, and on the directory
// of the results when given and other, until the process ends: two runs
// that share "atrace.txt" and "xxxx.txn", or their results through a
// directory such as sub/, take turns. Every run takes the two locks in the
// order of the directories' device and inode numbers, so two runs never
// each hold the lock the other waits for. A results' directory that
// cannot be opened is not locked: the run fails when it writes there.
void verrouille(const char *resultats);

// Takes the locks of a run on the corpus pn, then checks its inputs
// against the files it writes. A table is looked for under its type as
// given.
// Stops the run before it writes anything when the corpus or the
// delimiter file is one of the files the run would replace or remove.
void verrouilleRun(const char *pn, const char *chemindelim, const Options &opt);

// Stops the run before it writes anything when an input (the corpus or the
// delimiter file) is one of the files the run would replace or remove,
// named in sorties: the same regular file, by device and inode, so links
// and other spellings of a name count too. Such a run would destroy its
// own input, or read its own log.
void gardeEntrees(const std::vector<const char *> &entrees,
    const std::vector<std::string> &sorties);

#endif
