// Buffered file streams with the text mode the program's files need.
//
// Modes, as in the streams the file formats were defined for:
//   "r"  read, text mode      "rb" read, binary
//   "w", "wt" write, text     "wb" write, binary
//   "at" append, text
// Text mode reads each CR LF pair as one LF and writes each LF as CR LF; a
// lone CR passes unchanged both ways. Binary mode passes every byte as is.
//
// "w", "wt" and "wb" replace their file whole: the bytes go to a temporary
// file of a short name of its own ("segmauto-XXXXXX") beside it, which
// flclose renames over the final name once everything is written, or
// flgarde leaves for flvalide to rename together with the other results.
// So a failed run never leaves a partial file nor spoils an earlier one,
// and the new file keeps the permission bits of the file it replaces.
// When the final name is an existing character device or pipe (say a link
// to /dev/null) the stream writes to it in place, but never through a
// symbolic link that belongs to another user, and never to a block device:
// those fail with EPERM. "at" always writes in place, and only to a
// regular file that is not a symbolic link.
//
// Every write error is fatal: the stream calls EchecEcriture (io/trace.h),
// which reports it and ends the process. A read error ends the stream as if
// at end of file and is kept in `err`.
//
// The streams and the trace log need each other: a failed write must reach
// the log and end the run, which removes the temporary files of the
// streams, and the log itself is written through a stream; in a UTF-8 run
// the streams write the program's own texts in UTF-8, and the decoder reads
// through a stream. So flux.cc, provisoire.cc (the temporary files),
// trace.cc and utf8.cc call each other: they are one layer in four files.
//
// A reading stream's buffer may be scanned in place: buf[pos, len) holds
// the bytes not yet read, already folded in text mode, and a reader may
// take them by moving pos forward up to len, then call flgetc, which
// refills the buffer when pos reaches len. Only flungetc moves pos back.

#ifndef SEGM_IO_FLUX_H
#define SEGM_IO_FLUX_H

#include <atomic>
#include <cstdarg>
#include <csignal>
#include <cstddef>
#include <cstdint>
#include <cstdio>

#include <pthread.h>

struct Flux {
	int fd;
	bool texte;		// CR LF translation on
	bool ecrit;		// opened for writing
	bool eof;		// a read found no more data (or failed)
	bool cr;		// text read: a CR ended the last block, its LF not yet seen
	int err;		// errno of a read error, 0 if none
	unsigned char *buf;
	size_t pos;		// reading: next byte of buf
	size_t len;		// reading: bytes in buf; writing: bytes waiting
	size_t cap;
	bool brouillon;		// a scratch file without a name: see flbrouillon
	char *nom;		// the name given to flopen
	char *tmp;		// temporary file renamed over nom later, or null
};

// Opens nom with one of the modes above. Returns the stream, or null with
// errno set. A directory is never opened: reading or writing one fails with
// EISDIR. Writing also fails when nom exists and may not be written, and
// when stat refuses the name other than for its absence (a name too long,
// a path through a file) unless it is a link that leads nowhere: the
// result set is renamed into place only once every result is written, and
// a rename failing then would leave it mixed.
Flux *flopen(const char *nom, const char *mode);

// Creates a binary scratch file for writing, then reading back through
// flrelit, in the directory of nom. The file has no name: it goes when the
// process ends, however it ends. Where the system cannot make a file
// without a name, the file is made as nom, whose name is removed at once.
// Either way a file nom that a killed run left behind is removed first;
// nom serves in messages. Returns the stream, or null with errno set.
Flux *flbrouillon(const char *nom);

// Turns the scratch stream f into a stream that reads the bytes written
// to it from the first. May be called again to read them once more.
void flrelit(Flux *f);

// Gives the scratch file of f the place of the result nom, where
// flopen(nom, "wb") would write it: the file gets a temporary name of its
// own beside nom, which flgarde then flvalide rename over nom with the
// other results, and f becomes the writing stream of nom, nothing waiting
// in its buffer, its bytes those the scratch file holds: flpread and
// flpwrite change them in place. So a result made of the scratch file's
// bytes is never copied. Returns false, changing nothing, when nom is to
// be written otherwise: an existing file that is not a regular file, or
// that may not be written, a name that stat refuses (too long, or through
// a file) unless it is a link that leads nowhere, or a scratch file that
// cannot be given a name
// there (another file system, no /proc); flopen then does as it always
// does, failures included.
bool flnomme(Flux *f, const char *nom);

// Reads n bytes at offset debut of the file of f into p, around the
// buffer. Returns 0, or the errno of a failed read, or -1 when the data
// ends first. Reads nothing of f but its descriptor and changes nothing
// of it, so threads may share the stream, each with bytes of its own.
int flpread(Flux *f, void *p, size_t n, int64_t debut);

// Writes the n bytes at p at offset debut of the file of f, around the
// buffer, over the bytes there or past them. Returns 0, or the errno of
// the failure, which the caller reports (EchecEcriture, io/trace.h); as
// flpread, it may run on any thread.
int flpwrite(Flux *f, const void *p, size_t n, int64_t debut);

// Appends the n bytes at p to the file of the binary writing stream f,
// straight, around the buffer: requires nothing waiting in it. Returns 0,
// or the errno of the failure, which the caller reports. Touches nothing
// of f but its descriptor, so one thread may append while the thread that
// owns the stream does other work; flclose and flgarde end it as usual.
int flajoute(Flux *f, const void *p, size_t n);

// Refills the buffer of a reading stream. Returns the next byte, or EOF and
// sets `eof`. Called by flgetc only.
int flfill(Flux *f);

// Returns the next byte (0 to 255), or EOF at the end of the data.
inline int flgetc(Flux *f)
{
	return f->pos < f->len ? f->buf[f->pos++] : flfill(f);
}

// Pushes back the byte that the last flgetc returned. Requires: that call
// returned a byte, not EOF, and nothing was read since.
inline void flungetc(Flux *f)
{
	f->pos--;
}

// Makes buf[pos, len) hold at least n bytes, n <= FLBLOC, reading more of
// the file behind those it holds, unless the data ends first. Returns the
// number of bytes it holds. So a reader can look a few bytes ahead without
// taking them.
size_t flremplit(Flux *f, size_t n);

// True once a read has found the end of the data.
inline bool fleof(const Flux *f)
{
	return f->eof;
}

// The buffer size of the streams of the corpus and the code files. A
// binary stream moves a flread or flwrite of that many bytes or more
// straight between the file and the caller's memory.
const size_t FLBLOC = 1 << 18;

// Bytes read so far by every reading stream, counted once per read of the
// file (a buffer or more), for the progress line (io/progres.h).
extern std::atomic<unsigned long long> fllus;

// Reads up to n bytes into p. Returns the number read: fewer than n only
// at the end of the data or on a read error (then `err` is set).
size_t flread(Flux *f, void *p, size_t n);

// Writes the waiting bytes to the file.
void flflush(Flux *f);

// Appends n bytes, translated in text mode.
void flwrite(Flux *f, const void *p, size_t n);

// Appends a formatted text, translated in text mode. In a UTF-8 run the
// format, a Latin-1 text of the program's own, is written in UTF-8 and
// the arguments as they are (io/utf8.h).
void flprintf(Flux *f, const char *fmt, ...) __attribute__((format(printf, 2, 3)));
void flvprintf(Flux *f, const char *fmt, va_list ap) __attribute__((format(printf, 2, 0)));

// Closes the stream and releases it. A writing stream is flushed and its
// temporary file renamed over the final name; any failure is fatal. A
// scratch stream is closed without being flushed: its bytes go with it.
void flclose(Flux *f);

// Closes the writing stream f as flclose does, but leaves its temporary
// file under its own name until flvalide.
void flgarde(Flux *f);

// Renames every temporary file left by flgarde over its final name, in
// the order the streams were opened: a run that fails before this call
// leaves every earlier file of those names as it was. A failure is fatal.
void flvalide();

// The signals that stop a run: their handler may call flabandon, since
// flopen holds them back while it creates a temporary file and registers
// it. That hold covers the calling thread only: a thread of the program
// that runs beside the one that opens files must hold them back for its
// whole life, so that the handler never runs while a file is half
// registered. Those a user or a limit sends to end a process, whose
// default is to end it: a hang-up, an interrupt, a quit, a plain kill, a
// timer, a CPU-time limit, the two user signals.
constexpr int FLARRETS[] = { SIGHUP, SIGINT, SIGQUIT, SIGTERM, SIGALRM, SIGVTALRM,
	SIGXCPU, SIGUSR1, SIGUSR2 };

// Starts fonction(arg) on a new thread, in *t, with the FLARRETS signals
// held back in it for its whole life. Returns 0, or the error number of
// pthread_create.
int flfil(pthread_t *t, void *(*fonction)(void *), void *arg);

// Removes the temporary files of every stream still open for writing
// and of every stream closed by flgarde and not yet renamed. Called on
// the way out of a failed run, and from the handler of the FLARRETS
// signals; the process must end next.
void flabandon();

#endif
