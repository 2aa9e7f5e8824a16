// The trace log and failure exits: see trace.h for the contract.

#include "io/trace.h"

#include <cerrno>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include <sys/stat.h>
#include <unistd.h>

#include "io/flux.h"
#include "io/progres.h"

Flux *fz;

static bool averti;		// the log could not be opened, and we said so
static bool entrace;		// a message is being written to the log

// Says once on standard error that the run goes without its log, and why.
static void
sanslog(const char *raison)
{
	if (!averti)
		fprintf(stderr, "segmauto: atrace.txt: %s (no trace log)\n", raison);
	averti = true;
}

static void
ecrit(const char *mode, const char *fmt, va_list ap)
{
	struct stat st;

	// The log is a regular file of its own or nothing: a symbolic link
	// planted under its name would send a run's log, as root perhaps,
	// into any file, and a FIFO would hold the run until a reader came.
	if (lstat("atrace.txt", &st) == 0 && !S_ISREG(st.st_mode)) {
		sanslog("not a regular file");
		return;
	}
	fz = flopen("atrace.txt", mode);
	if (fz == nullptr) {
		sanslog(strerror(errno));
		return;
	}
	entrace = true;
	flvprintf(fz, fmt, ap);
	flclose(fz);
	entrace = false;
	fz = nullptr;
}

void
Trace(const char *fmt, ...)
{
	va_list ap;

	va_start(ap, fmt);
	ecrit("at", fmt, ap);
	va_end(ap);
}

void
TraceNeuve(const char *fmt, ...)
{
	va_list ap;

	va_start(ap, fmt);
	ecrit("wt", fmt, ap);
	va_end(ap);
}

// Ends the process with status -1 at once, without the destructors of
// static objects: another thread of the run (the reader of the pass, the
// helper that translates bn.num, the formatter of the tables) may still
// be using what they would free, or waiting on what they would destroy,
// which would then wait for it for ever.
[[noreturn]] static void
termine()
{
	fflush(stdout);
	_exit(-1);
}

void
Abandon(const char *nom, const char *raison)
{
	flabandon();
	ProgFin();
	fprintf(stderr, "segmauto: %s: %s\n", nom, raison);
	termine();
}

void
EchecEcriture(const char *nom, int err)
{
	if (!entrace)
		Trace("\n\"%s\": ne peut etre ecrit\n", nom);
	Abandon(nom, strerror(err));
}

void
ManqueMemoire()
{
	flabandon();
	ProgFin();
	fprintf(stderr, "segmauto: %s\n", strerror(ENOMEM));
	termine();
}
