// The progress line of a run whose standard error is a terminal.
//
// Once the run has lasted more than a second, a thread of its own shows
// one line on standard error: "segmauto: " and the stage at hand and,
// while the stage reads the file named to ProgDebut, the share of it read
// and the rate ("42% of 1234 MB, 310.5 MB/s"), or the bytes read when its
// size is unknown, as for a pipe ("12345 bytes read, 0.1 MB/s"). The line is
// rewritten in place, by a carriage return and spaces, four times a second,
// and blanked out when the run ends or fails. When standard error is not a
// terminal, no thread starts and nothing is ever written.
//
// The bytes read are those the streams count in fllus (io/flux.h), a whole
// buffer at a time, so the line costs the reading nothing.

#ifndef SEGM_IO_PROGRES_H
#define SEGM_IO_PROGRES_H

// Starts the line of a run that reads the file nom; its size, when nom is
// a regular file, gives the share read. Does nothing unless standard
// error is a terminal. Requires: called once, before any other Prog call.
void ProgDebut(const char *nom);

// Names the stage at hand. Requires: etape lives until the run ends.
// lecture: the stage reads the file named to ProgDebut, and its share and
// rate are counted from now.
void ProgEtape(const char *etape, bool lecture);

// Blanks the line out and stops its thread. Harmless when there is none,
// or when called again.
void ProgFin();

// Blanks the line out from a signal handler: only async-signal-safe calls.
void ProgEfface();

#endif
