// The trace log "atrace.txt" and the way a failed run ends.
//
// Each message is appended by opening the log in the current directory,
// writing that one message and closing it again, so the log is whole
// whenever the process stops. The log is Latin-1 text in text mode: each LF
// of a message is stored as CR LF. When the log cannot be opened (a
// directory of that name, a read-only directory) or is not a regular file
// (a symbolic link, a FIFO), the program warns once on standard error and
// goes on without it; a log that opens but cannot be written is a write
// error like any other.
//
// A failure ends the process with status -1, after one line on standard
// error, "segmauto: FILE: REASON", and after removing the temporary file of
// any result still being written and the progress line (io/progres.h). It
// ends at once, from whichever thread: no destructor of a static object
// runs.

#ifndef SEGM_IO_TRACE_H
#define SEGM_IO_TRACE_H

struct Flux;

// The log's stream while a message is being written, else null.
extern Flux *fz;

// Appends one printf-style message to the log.
void Trace(const char *fmt, ...) __attribute__((format(printf, 1, 2)));

// Starts the log afresh with one message.
void TraceNeuve(const char *fmt, ...) __attribute__((format(printf, 1, 2)));

// Ends a failed run: the line "segmauto: nom: raison" on standard error,
// the temporary files removed, exit status -1. The caller has written its
// trace message.
[[noreturn]] void Abandon(const char *nom, const char *raison);

// Ends the run after a failed write, close or rename of the file nom, err
// being the system's error number. Traces the failure unless the file is
// the log itself.
[[noreturn]] void EchecEcriture(const char *nom, int err);

// Ends the run when memory runs out.
[[noreturn]] void ManqueMemoire();

#endif
