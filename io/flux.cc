// Buffered file streams with text mode: see flux.h for the contract.

#include "io/flux.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <string>

#include <fcntl.h>
#include <pthread.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include "io/provisoire.h"
#include "io/trace.h"
#include "io/utf8.h"

// Big blocks (FLBLOC) for the corpus and the code files, small ones for
// the log.
static const size_t BLOCLOG = 1 << 12;

std::atomic<unsigned long long> fllus;

static Flux *
nouveau(int fd, const char *nom, bool texte, bool ecrit, size_t cap)
{
	Flux *f = static_cast<Flux *>(calloc(1, sizeof *f));
	if (f == nullptr || (f->buf = static_cast<unsigned char *>(malloc(cap))) == nullptr ||
	    (f->nom = strdup(nom)) == nullptr)
		ManqueMemoire();
	f->fd = fd;
	f->texte = texte;
	f->ecrit = ecrit;
	f->cap = cap;
	return f;
}

static void
libere(Flux *f)
{
	free(f->buf);
	free(f->nom);
	free(f);
}

// Looks up nom, the final name of a result: returns 1 when it exists,
// with what stat says of it in *st, 0 when it is free or a link that leads
// nowhere (to nothing, or to itself), which the result replaces, and -1
// with errno set when the system refuses the name (too long, or through a
// file). Such a name must fail before any result is written: at the
// rename, the results before it would be in place already.
static int
cherche(const char *nom, struct stat *st)
{
	if (stat(nom, st) == 0)
		return 1;
	return errno == ENOENT || lstat(nom, st) == 0 ? 0 : -1;
}

Flux *
flopen(const char *nom, const char *mode)
{
	struct stat st;
	int fd;

	if (mode[0] == 'r') {
		do
			fd = open(nom, O_RDONLY | O_CLOEXEC);
		while (fd < 0 && errno == EINTR);
		if (fd < 0)
			return nullptr;
		if (fstat(fd, &st) == 0 && S_ISDIR(st.st_mode)) {
			close(fd);
			errno = EISDIR;
			return nullptr;
		}
		return nouveau(fd, nom, mode[1] != 'b', false, FLBLOC);
	}
	if (mode[0] == 'a') {
		// Not through a link, and not waiting on a FIFO without reader.
		fd = open(nom, O_WRONLY | O_APPEND | O_CREAT | O_NOFOLLOW | O_NONBLOCK |
		    O_CLOEXEC, 0666);
		if (fd < 0)
			return nullptr;
		if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
			close(fd);
			errno = EPERM;
			return nullptr;
		}
		return nouveau(fd, nom, true, true, BLOCLOG);
	}

	bool texte = mode[1] != 'b';
	int existe = cherche(nom, &st);
	if (existe < 0)
		return nullptr;
	if (existe) {
		if (S_ISDIR(st.st_mode)) {
			errno = EISDIR;
			return nullptr;
		}
		if (access(nom, W_OK) != 0)
			return nullptr;
		if (!S_ISREG(st.st_mode)) {
			fd = ouvreplace(nom, &st);
			if (fd < 0)
				return nullptr;
			return nouveau(fd, nom, texte, true, FLBLOC);
		}
	}
	// The signals that run flabandon wait until the temporary file is
	// known to it: one arriving between its creation and retient would
	// leave it behind.
	sigset_t avant;
	retientarrets(&avant);
	char *tmp;
	fd = ouvretmp(nom, existe ? &st : nullptr, &tmp);
	Flux *f = nullptr;
	if (fd >= 0) {
		f = nouveau(fd, nom, texte, true, FLBLOC);
		f->tmp = tmp;
		retient(tmp, nom);
	}
	int e = errno;
	pthread_sigmask(SIG_SETMASK, &avant, nullptr);
	errno = e;
	return f;
}

Flux *
flbrouillon(const char *nom)
{
	size_t l = lrep(nom);
	char *rep = l > 0 ? strndup(nom, l) : strdup(".");
	if (rep == nullptr)
		ManqueMemoire();
	unlink(nom);
	int fd = open(rep, O_TMPFILE | O_RDWR | O_CLOEXEC, 0600);
	if (fd < 0 && (errno == EOPNOTSUPP || errno == EISDIR || errno == EINVAL)) {
		fd = open(nom, O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
		if (fd >= 0)
			unlink(nom);
	}
	int e = errno;
	free(rep);
	if (fd < 0) {
		errno = e;
		return nullptr;
	}
	Flux *f = nouveau(fd, nom, false, true, FLBLOC);
	f->brouillon = true;
	return f;
}

void
flrelit(Flux *f)
{
	if (f->ecrit)
		flflush(f);
	if (lseek(f->fd, 0, SEEK_SET) != 0)
		EchecEcriture(f->nom, errno);
	f->ecrit = false;
	f->eof = false;
	f->pos = f->len = 0;
}

bool
flnomme(Flux *f, const char *nom)
{
	struct stat st;

	int existe = cherche(nom, &st);
	if (existe < 0)
		return false;
	if (existe && (!S_ISREG(st.st_mode) || access(nom, W_OK) != 0))
		return false;
	if (f->ecrit)
		flflush(f);
	// As in flopen: the name is known to flabandon before a signal can
	// end the run.
	sigset_t avant;
	retientarrets(&avant);
	char *tmp;
	bool lie = lietmp(f->fd, nom, existe ? &st : nullptr, &tmp);
	if (lie) {
		retient(tmp, nom);
		free(f->nom);
		if ((f->nom = strdup(nom)) == nullptr)
			ManqueMemoire();
		f->tmp = tmp;
		f->brouillon = false;
		f->ecrit = true;
		f->eof = false;
		f->pos = f->len = 0;
	}
	pthread_sigmask(SIG_SETMASK, &avant, nullptr);
	return lie;
}

// Writes p[0..n) to the file, at offset debut unless it is negative, in
// order otherwise. Returns 0, or the errno of the failure.
static int
ecrit(Flux *f, const unsigned char *p, size_t n, int64_t debut)
{
	while (n > 0) {
		ssize_t w = debut < 0 ? write(f->fd, p, n) :
		    pwrite(f->fd, p, n, static_cast<off_t>(debut));
		if (w < 0 && errno == EINTR)
			continue;
		if (w <= 0)
			return w < 0 ? errno : ENOSPC;
		p += w;
		n -= w;
		if (debut >= 0)
			debut += w;
	}
	return 0;
}

// Writes p[0..n) at the end of the file; a failure ends the run.
static void
ajoute(Flux *f, const unsigned char *p, size_t n)
{
	int e = ecrit(f, p, n, -1);
	if (e != 0)
		EchecEcriture(f->nom, e);
}

int
flpread(Flux *f, void *p, size_t n, int64_t debut)
{
	unsigned char *d = static_cast<unsigned char *>(p);

	while (n > 0) {
		ssize_t r = pread(f->fd, d, n, static_cast<off_t>(debut));
		if (r < 0 && errno == EINTR)
			continue;
		if (r <= 0)
			return r < 0 ? errno : -1;
		d += r;
		n -= r;
		debut += r;
	}
	return 0;
}

int
flpwrite(Flux *f, const void *p, size_t n, int64_t debut)
{
	return ecrit(f, static_cast<const unsigned char *>(p), n, debut);
}

int
flajoute(Flux *f, const void *p, size_t n)
{
	return ecrit(f, static_cast<const unsigned char *>(p), n, -1);
}

// Folds each CR LF pair of b[0..n), in the buffer of f, into LF, in place,
// and returns the new length. A CR in the last byte is held back in f->cr
// unless the data has ended, since its LF may open the next block.
static size_t
replie(Flux *f, unsigned char *b, size_t n, bool fin)
{
	unsigned char *cr = static_cast<unsigned char *>(memchr(b, '\r', n));
	if (cr == nullptr)
		return n;

	// Move the runs between CRs down over the dropped CRs, one memmove
	// a run: j is where the next kept byte goes, i the CR at hand.
	size_t j = cr - b;
	for (size_t i = j; i < n; ) {
		if (i + 1 == n && !fin) {
			f->cr = true;
			break;
		}
		size_t debut = i;
		if (i + 1 < n && b[i + 1] == '\n')
			debut++;	// drop this CR
		unsigned char *suivant = static_cast<unsigned char *>(
		    memchr(b + i + 1, '\r', n - i - 1));
		size_t fin_run = suivant != nullptr ? suivant - b : n;
		memmove(b + j, b + debut, fin_run - debut);
		j += fin_run - debut;
		i = fin_run;
	}
	return j;
}

// Reads up to n bytes of the file into p with one read. Returns the count,
// 0 at the end of the data; an error is kept in `err` and read as the end.
static size_t
lit(Flux *f, unsigned char *p, size_t n)
{
	ssize_t r;

	do
		r = read(f->fd, p, n);
	while (r < 0 && errno == EINTR);
	if (r < 0) {
		f->err = errno;
		r = 0;
	}
	fllus.fetch_add(r, std::memory_order_relaxed);
	return static_cast<size_t>(r);
}

int
flfill(Flux *f)
{
	if (f->eof)
		return EOF;
	if (flremplit(f, 1) == 0) {
		f->eof = true;
		f->pos = f->len = 0;
		return EOF;
	}
	return f->buf[f->pos++];
}

size_t
flremplit(Flux *f, size_t n)
{
	while (f->len - f->pos < n && !f->eof) {
		size_t garde = f->len - f->pos;
		memmove(f->buf, f->buf + f->pos, garde);
		f->pos = 0;
		size_t debut = garde;
		if (f->cr) {
			f->buf[debut++] = '\r';
			f->cr = false;
		}
		size_t r = lit(f, f->buf + debut, f->cap - debut);
		size_t neuf = debut - garde + r;
		if (f->texte)
			neuf = replie(f, f->buf + garde, neuf, r == 0);
		f->len = garde + neuf;
		// The end of the data: the caller, or flfill, sees what is left.
		if (r == 0)
			break;
	}
	return f->len - f->pos;
}

size_t
flread(Flux *f, void *p, size_t n)
{
	unsigned char *d = static_cast<unsigned char *>(p);
	size_t lu = 0;

	while (lu < n) {
		if (f->pos == f->len) {
			// A binary stream reads a request of a whole buffer or more
			// straight into place rather than through the buffer.
			if (!f->texte && n - lu >= f->cap && !f->eof) {
				size_t r = lit(f, d + lu, n - lu);
				if (r == 0) {
					f->eof = true;
					break;
				}
				lu += r;
				continue;
			}
			if (flfill(f) == EOF)
				break;
			f->pos = 0;
		}
		size_t k = f->len - f->pos;
		if (k > n - lu)
			k = n - lu;
		memcpy(d + lu, f->buf + f->pos, k);
		f->pos += k;
		lu += k;
	}
	return lu;
}

void
flflush(Flux *f)
{
	ajoute(f, f->buf, f->len);
	f->len = 0;
}

void
flwrite(Flux *f, const void *data, size_t n)
{
	const unsigned char *p = static_cast<const unsigned char *>(data);

	// A binary stream writes a whole buffer or more straight from the
	// caller's memory.
	if (!f->texte && n >= f->cap) {
		flflush(f);
		ajoute(f, p, n);
		return;
	}
	while (n > 0) {
		if (f->cap - f->len < 3)
			flflush(f);
		size_t k = f->cap - f->len - 2;	// keeps room for a CR LF pair
		if (k > n)
			k = n;
		if (f->texte) {
			const void *lf = memchr(p, '\n', k);
			if (lf != nullptr)
				k = static_cast<const unsigned char *>(lf) - p;
		}
		memcpy(f->buf + f->len, p, k);
		f->len += k;
		p += k;
		n -= k;
		if (f->texte && n > 0 && *p == '\n') {
			f->buf[f->len++] = '\r';
			f->buf[f->len++] = '\n';
			p++;
			n--;
		}
	}
}

void
flvprintf(Flux *f, const char *fmt, va_list ap)
{
	char court[512];
	va_list ap2;
	std::string fmt8;

	// The format is the program's own Latin-1 text: see io/utf8.h.
	if (utf8) {
		fmt8 = texte8(fmt);
		fmt = fmt8.c_str();
	}
	va_copy(ap2, ap);
	int n = vsnprintf(court, sizeof court, fmt, ap);
	if (n < 0)
		abort();
	if (static_cast<size_t>(n) < sizeof court) {
		flwrite(f, court, n);
	} else {
		char *long_ = static_cast<char *>(malloc(n + 1));
		if (long_ == nullptr)
			ManqueMemoire();
		vsnprintf(long_, n + 1, fmt, ap2);
		flwrite(f, long_, n);
		free(long_);
	}
	va_end(ap2);
}

void
flprintf(Flux *f, const char *fmt, ...)
{
	va_list ap;

	va_start(ap, fmt);
	flvprintf(f, fmt, ap);
	va_end(ap);
}

// Flushes and closes the writing stream f; a failure ends the run.
static void
ferme(Flux *f)
{
	flflush(f);
	if (close(f->fd) != 0 && errno != EINTR)
		EchecEcriture(f->nom, errno);
}

void
flclose(Flux *f)
{
	if (f->brouillon || !f->ecrit) {
		close(f->fd);
	} else {
		ferme(f);
		if (f->tmp != nullptr)
			renommetmp(f->tmp);
	}
	libere(f);
}

void
flgarde(Flux *f)
{
	ferme(f);
	if (f->tmp != nullptr)
		fermetmp(f->tmp);
	libere(f);
}

int
flfil(pthread_t *t, void *(*fonction)(void *), void *arg)
{
	sigset_t avant;

	retientarrets(&avant);
	int e = pthread_create(t, nullptr, fonction, arg);
	pthread_sigmask(SIG_SETMASK, &avant, nullptr);
	return e;
}
