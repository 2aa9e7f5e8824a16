// The locks of a run and the guard of its inputs: see verrou.h.

#include "driver/verrou.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include "core/segmtext.h"
#include "io/progres.h"

// A directory to lock: its name, its descriptor (-1 if none) and its
// identity.
struct Rep {
	const char *nom;
	int fd;
	struct stat st;
};

static void
ouvrerep(Rep *r, const char *nom)
{
	r->nom = nom;
	r->fd = open(nom, O_RDONLY | O_DIRECTORY | O_CLOEXEC);
	if (r->fd >= 0 && fstat(r->fd, &r->st) != 0) {
		close(r->fd);
		r->fd = -1;
	}
}

static bool
avant(const Rep &a, const Rep &b)
{
	return a.st.st_dev != b.st.st_dev ? a.st.st_dev < b.st.st_dev : a.st.st_ino < b.st.st_ino;
}

// Takes the lock of r, saying on the progress line when another run holds
// it.
static void
bloque(const Rep &r)
{
	int e;

	if (flock(r.fd, LOCK_EX | LOCK_NB) == 0)
		return;
	ProgEtape("waiting for the other run in this directory to end", false);
	do
		e = flock(r.fd, LOCK_EX);
	while (e != 0 && errno == EINTR);
	if (e != 0)
		fprintf(stderr, "segmauto: %s: %s (running without a lock)\n", r.nom,
		    strerror(errno));
}

void
verrouille(const char *resultats)
{
	Rep reps[2];

	ouvrerep(&reps[0], ".");
	if (reps[0].fd < 0)
		fprintf(stderr, "segmauto: .: %s (running without a lock)\n", strerror(errno));
	reps[1].fd = -1;
	if (resultats != nullptr)
		ouvrerep(&reps[1], resultats);
	if (reps[0].fd >= 0 && reps[1].fd >= 0) {
		if (!avant(reps[0], reps[1]) && !avant(reps[1], reps[0])) {
			close(reps[1].fd);
			reps[1].fd = -1;
		} else if (avant(reps[1], reps[0])) {
			std::swap(reps[0], reps[1]);
		}
	}
	for (const Rep &r : reps)
		if (r.fd >= 0)
			bloque(r);
}

void
gardeEntrees(const std::vector<const char *> &entrees, const std::vector<std::string> &sorties)
{
	struct stat se, ss;

	for (const char *e : entrees) {
		if (stat(e, &se) != 0 || !S_ISREG(se.st_mode))
			continue;
		for (const std::string &s : sorties)
			if (stat(s.c_str(), &ss) == 0 && ss.st_dev == se.st_dev &&
			    ss.st_ino == se.st_ino) {
				ProgFin();
				fprintf(stderr, "segmauto: %s: is also %s, which the run replaces "
				    "or removes\n", e, s.c_str());
				exit(-1);
			}
	}
}

void
verrouilleRun(const char *pn, const char *chemindelim, const Options &opt)
{
	char *bn = BaseNom(pn);
	std::string b = bn;
	free(bn);
	size_t slash = b.rfind('/');
	std::string rep = slash != std::string::npos ? b.substr(0, slash + 1) : "";

	verrouille(rep.empty() ? nullptr : rep.c_str());
	// Every table's files, with tag groups or not: an input never takes
	// one of those names.
	std::vector<Resultat> r = Resultats(pn, opt, true);
	std::vector<std::string> sorties = { r[0].nom, r[1].nom, r[2].nom, TXN, "atrace.txt" };
	for (size_t k = 3; k < r.size(); k++)
		sorties.push_back(r[k].nom);
	gardeEntrees({ pn, chemindelim }, sorties);
}
