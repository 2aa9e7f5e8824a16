// The progress line: see progres.h for the contract.

#include "io/progres.h"

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <ctime>

#include <pthread.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include "io/flux.h"

// A run shows its line only once it has lasted this long (seconds), and
// rewrites it this often (nanoseconds).
static const double DELAI = 1.0;
static const long PERIODE = 250000000;

static pthread_mutex_t pverrou = PTHREAD_MUTEX_INITIALIZER;
static pthread_cond_t pchange = PTHREAD_COND_INITIALIZER;	// signalled by ProgFin
static pthread_t fil;
static bool actif;			// the thread runs
static bool arret;			// ProgFin asks it to end
static const char *etape;		// the stage at hand, or null
static bool lecture;			// the stage reads the file
static long long taille = -1;		// bytes of the file, -1 unknown
static unsigned long long base;		// fllus when the stage began
static double debut, debetape;		// times of ProgDebut and ProgEtape

// Columns the line on the screen takes, 0 when there is none; read by
// ProgEfface in a signal handler.
static std::atomic<int> largeur;
static const char BLANCS[] = "                                                                                ";

static double
maintenant()
{
	struct timespec t;

	clock_gettime(CLOCK_MONOTONIC, &t);
	return t.tv_sec + t.tv_nsec / 1e9;
}

// Writes n bytes to standard error; the line is a courtesy, so a failed
// write is let go.
static void
montre(const char *s, size_t n)
{
	while (n > 0) {
		ssize_t w = write(STDERR_FILENO, s, n);
		if (w < 0 && errno == EINTR)
			continue;
		if (w <= 0)
			return;
		s += w;
		n -= w;
	}
}

// Covers the line on the screen with spaces, the cursor back at its start.
static void
efface()
{
	int l = largeur.exchange(0);

	if (l == 0)
		return;
	montre("\r", 1);
	montre(BLANCS, l);
	montre("\r", 1);
}

// Writes the line of the stage at hand over the one on the screen.
// Requires: pverrou held.
static void
dessine(double t)
{
	char ligne[sizeof BLANCS];
	int l = snprintf(ligne, sizeof ligne, "segmauto: %s", etape);

	if (lecture && l < static_cast<int>(sizeof ligne)) {
		unsigned long long lus = fllus.load(std::memory_order_relaxed) - base;
		double duree = t - debetape;
		double debit = duree > 0 ? lus / 1e6 / duree : 0;
		if (taille > 0)
			l += snprintf(ligne + l, sizeof ligne - l, ": %d%% of %.0f MB, %.1f MB/s",
			    static_cast<int>(100.0 * lus / taille), taille / 1e6, debit);
		else
			l += snprintf(ligne + l, sizeof ligne - l, ": %llu bytes read, %.1f MB/s",
			    lus, debit);
	}
	if (l >= static_cast<int>(sizeof ligne))
		l = sizeof ligne - 1;
	int avant = largeur.exchange(l);
	montre("\r", 1);
	montre(ligne, l);
	if (avant > l)
		montre(BLANCS, avant - l);	// what is left of a longer line
}

static void *
boucle(void *)
{
	struct timespec echeance;

	pthread_mutex_lock(&pverrou);
	clock_gettime(CLOCK_MONOTONIC, &echeance);
	while (!arret) {
		echeance.tv_nsec += PERIODE;
		if (echeance.tv_nsec >= 1000000000) {
			echeance.tv_sec++;
			echeance.tv_nsec -= 1000000000;
		}
		while (!arret && pthread_cond_clockwait(&pchange, &pverrou, CLOCK_MONOTONIC,
		    &echeance) != ETIMEDOUT)
			;
		double t = maintenant();
		if (!arret && etape != nullptr && t - debut > DELAI)
			dessine(t);
	}
	efface();
	pthread_mutex_unlock(&pverrou);
	return nullptr;
}

void
ProgDebut(const char *nom)
{
	struct stat st;

	if (!isatty(STDERR_FILENO))
		return;
	if (stat(nom, &st) == 0 && S_ISREG(st.st_mode))
		taille = st.st_size;
	debut = maintenant();

	// The signals that stop a run are left to the other threads, whose
	// handler removes the temporary files.
	sigset_t tous, avant;
	sigfillset(&tous);
	pthread_sigmask(SIG_BLOCK, &tous, &avant);
	actif = pthread_create(&fil, nullptr, boucle, nullptr) == 0;
	pthread_sigmask(SIG_SETMASK, &avant, nullptr);
}

void
ProgEtape(const char *e, bool l)
{
	pthread_mutex_lock(&pverrou);
	etape = e;
	lecture = l;
	base = fllus.load(std::memory_order_relaxed);
	debetape = maintenant();
	pthread_mutex_unlock(&pverrou);
}

void
ProgFin()
{
	pthread_mutex_lock(&pverrou);
	bool joindre = actif;
	actif = false;
	arret = true;
	pthread_cond_signal(&pchange);
	pthread_mutex_unlock(&pverrou);
	if (joindre)
		pthread_join(fil, nullptr);
}

void
ProgEfface()
{
	efface();
}
