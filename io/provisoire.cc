// The temporary files of the results: see provisoire.h.

#include "io/provisoire.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include <fcntl.h>
#include <pthread.h>
#include <unistd.h>

#include "io/flux.h"
#include "io/trace.h"

// Temporary files not yet renamed, for flvalide and flabandon: a list in
// the order of their creation, since a run may write any number of tables.
// Each holds the name it will take, and whether its stream is closed.
struct Attente {
	char *tmp;
	char *nom;
	bool ferme;
	Attente *suiv;
};
static Attente *attentes;
static Attente **queue = &attentes;	// the link to fill next

void
retient(char *tmp, const char *nom)
{
	Attente *a = static_cast<Attente *>(calloc(1, sizeof *a));
	if (a == nullptr || (a->nom = strdup(nom)) == nullptr)
		ManqueMemoire();
	a->tmp = tmp;
	*queue = a;
	queue = &a->suiv;
}

static Attente *
attente(const char *tmp)
{
	for (Attente *a = attentes; a != nullptr; a = a->suiv)
		if (a->tmp == tmp)
			return a;
	abort();
}

// Drops the record of a temporary file that has been renamed. The handler
// of the FLARRETS signals reads the list: the entry leaves it before it is
// released.
static void
oublie(Attente *a)
{
	Attente **p = &attentes;

	while (*p != a)
		p = &(*p)->suiv;
	*p = a->suiv;
	if (queue == &a->suiv)
		queue = p;
	free(a->tmp);
	free(a->nom);
	free(a);
}

// Renames the temporary file of a over its final name; a failure ends the
// run.
static void
renomme(Attente *a)
{
	if (rename(a->tmp, a->nom) != 0)
		EchecEcriture(a->nom, errno);
	oublie(a);
}

void
renommetmp(const char *tmp)
{
	renomme(attente(tmp));
}

void
fermetmp(const char *tmp)
{
	attente(tmp)->ferme = true;
}

void
retientarrets(sigset_t *avant)
{
	sigset_t arret;

	sigemptyset(&arret);
	for (int sig : FLARRETS)
		sigaddset(&arret, sig);
	pthread_sigmask(SIG_BLOCK, &arret, avant);
}

size_t
lrep(const char *nom)
{
	const char *slash = strrchr(nom, '/');

	return slash != nullptr ? static_cast<size_t>(slash - nom + 1) : 0;
}

// The permission bits of a result that replaces old, or of a new one
// when old is null.
static mode_t
modetmp(const struct stat *old)
{
	if (old != nullptr)
		return old->st_mode & 0777;
	mode_t masque = umask(0);
	umask(masque);
	return 0666 & ~masque;
}

int
ouvretmp(const char *nom, const struct stat *old, char **tmp)
{
	static const char modele[] = "segmauto-XXXXXX";
	size_t l = lrep(nom);
	char *t = static_cast<char *>(malloc(l + sizeof modele));
	if (t == nullptr)
		ManqueMemoire();
	memcpy(t, nom, l);
	memcpy(t + l, modele, sizeof modele);
	int fd = mkstemp(t);
	if (fd < 0) {
		int e = errno;
		free(t);
		errno = e;
		return -1;
	}
	fchmod(fd, modetmp(old));
	*tmp = t;
	return fd;
}

bool
lietmp(int fd, const char *nom, const struct stat *old, char **tmp)
{
	char lien[32];

	snprintf(lien, sizeof lien, "/proc/self/fd/%d", fd);
	// A name that mkstemp found free, taken back at once: another
	// process may take it in between, and then another name is tried.
	for (int essai = 0; essai < 10; essai++) {
		char *t;
		int k = ouvretmp(nom, old, &t);
		if (k < 0)
			return false;
		close(k);
		unlink(t);
		if (linkat(AT_FDCWD, lien, AT_FDCWD, t, AT_SYMLINK_FOLLOW) == 0) {
			fchmod(fd, modetmp(old));
			*tmp = t;
			return true;
		}
		int e = errno;
		free(t);
		errno = e;
		if (e != EEXIST)
			return false;
	}
	return false;
}

int
ouvreplace(const char *nom, const struct stat *st)
{
	struct stat lien, ouvert;

	if (S_ISBLK(st->st_mode) || lstat(nom, &lien) != 0 ||
	    (S_ISLNK(lien.st_mode) && lien.st_uid != geteuid())) {
		errno = EPERM;
		return -1;
	}
	int fd = open(nom, O_WRONLY | O_TRUNC | O_CLOEXEC);
	if (fd < 0)
		return -1;
	// The name may have changed between the look and the open.
	if (fstat(fd, &ouvert) != 0 || ouvert.st_dev != st->st_dev ||
	    ouvert.st_ino != st->st_ino) {
		close(fd);
		errno = EPERM;
		return -1;
	}
	return fd;
}

void
flvalide()
{
	sigset_t avant;

	// An interrupt waits until the whole set is in place: between two
	// renames it would leave a mixed one.
	retientarrets(&avant);
	for (Attente *a = attentes, *suiv; a != nullptr; a = suiv) {
		suiv = a->suiv;
		if (a->ferme)
			renomme(a);
	}
	pthread_sigmask(SIG_SETMASK, &avant, nullptr);
}

void
flabandon()
{
	// The entries stay as they are: the process ends next, and a signal
	// handler may not release memory.
	for (const Attente *a = attentes; a != nullptr; a = a->suiv)
		unlink(a->tmp);
}
