// The lots between the two threads of the pass: see lots.h.

#include "core/lots.h"

#include <pthread.h>

#include "core/pages.h"
#include "io/flux.h"

static Lot *lots;		// NBLOTS lots, in one zone for the pass
Lot *courant;

// The turn of the ring. Lot k is lots[k % NBLOTS]: the reading thread
// fills lots remplis to vides + NBLOTS - 1, the main thread reads lots
// vides to remplis - 1.
static struct {
	pthread_mutex_t verrou;
	// Signalled when a lot is filled, or when the lots waiting fall to
	// half of them. Only one thread can be waiting at a time: the reader
	// when every lot is full, until half of them are free again, rather
	// than waking for each lot freed; the main thread when every lot is
	// empty.
	pthread_cond_t change;
	unsigned remplis;	// lots filled so far; under verrou, written by the reader
	unsigned vides;		// lots read so far; under verrou, written by the main thread
	bool fini;		// the reader has filled its last lot; under verrou
	int echec;		// errno of a failed write of codes; under verrou
} anneau = { PTHREAD_MUTEX_INITIALIZER, PTHREAD_COND_INITIALIZER, 0, 0, false, 0 };

// The main thread leaves the codes of a lot to the reading thread when it
// found more than this many full lots at LotPlein: the reading thread is
// ahead.
static const unsigned RETARD = NBLOTS / 4;
static bool retard;		// the main thread's: lots waited at its last LotPlein

// Writes the codes that lot holds, if any, in their place in the code
// file. Returns 0, or the errno of the failed write.
static int
ecritcodes(Lot *lot)
{
	int e = lot->codes == 0 ? 0 : flpwrite(ftnum, lot->octets, lot->codes, lot->debut);
	lot->codes = 0;
	return e;
}

void
OuvreLots()
{
	lots = static_cast<Lot *>(PrendPages(sizeof(Lot) * NBLOTS));
	anneau.remplis = anneau.vides = 0;
	anneau.fini = false;
	anneau.echec = 0;
	for (unsigned k = 0; k < NBLOTS; k++)
		lots[k].codes = 0;
	courant = &lots[0];
	courant->len = 0;
}

int
FinCodes()
{
	unsigned k = anneau.remplis > NBLOTS ? anneau.remplis - NBLOTS : 0;

	for (; k < anneau.remplis && anneau.echec == 0; k++)
		anneau.echec = ecritcodes(&lots[k % NBLOTS]);
	return anneau.echec;
}

void
FermeLots()
{
	RendPages(lots, sizeof(Lot) * NBLOTS);
	lots = nullptr;
	courant = nullptr;
}

void
passe()
{
	pthread_mutex_lock(&anneau.verrou);
	anneau.remplis++;
	pthread_cond_signal(&anneau.change);
	if (anneau.remplis - anneau.vides == NBLOTS)
		while (anneau.remplis - anneau.vides > NBLOTS / 2)
			pthread_cond_wait(&anneau.change, &anneau.verrou);
	courant = &lots[anneau.remplis % NBLOTS];
	pthread_mutex_unlock(&anneau.verrou);
	// After a failure the main thread stops at its next lot: the writes
	// until then may fail too, and only the first is kept.
	int e = ecritcodes(courant);
	if (e != 0) {
		pthread_mutex_lock(&anneau.verrou);
		if (anneau.echec == 0)
			anneau.echec = e;
		pthread_cond_signal(&anneau.change);
		pthread_mutex_unlock(&anneau.verrou);
	}
	courant->len = 0;
}

void
FinLots()
{
	pthread_mutex_lock(&anneau.verrou);
	anneau.remplis++;
	anneau.fini = true;
	pthread_cond_signal(&anneau.change);
	pthread_mutex_unlock(&anneau.verrou);
}

void
deposemot(size_t l, uint32_t h)
{
	if (TAILLELOT - courant->len < ENTREEMAX)
		passe();
	unsigned char *d = courant->octets + courant->len;
	memcpy(d + 8, ITEM, l);
	courant->len = entree(d, l, h) - courant->octets;
}

Lot *
LotPlein()
{
	pthread_mutex_lock(&anneau.verrou);
	while (anneau.vides == anneau.remplis && !anneau.fini && anneau.echec == 0)
		pthread_cond_wait(&anneau.change, &anneau.verrou);
	Lot *lot = anneau.vides == anneau.remplis || anneau.echec != 0 ? nullptr :
	    &lots[anneau.vides % NBLOTS];
	retard = anneau.remplis - anneau.vides > RETARD;
	pthread_mutex_unlock(&anneau.verrou);
	return lot;
}

int
LotLu(size_t k, int64_t debut)
{
	Lot *lot = &lots[anneau.vides % NBLOTS];

	lot->codes = k;
	lot->debut = debut;
	int e = retard ? 0 : ecritcodes(lot);
	pthread_mutex_lock(&anneau.verrou);
	anneau.vides++;
	if (anneau.remplis - anneau.vides == NBLOTS / 2)
		pthread_cond_signal(&anneau.change);
	pthread_mutex_unlock(&anneau.verrou);
	return e;
}

int
EchecCodes()
{
	pthread_mutex_lock(&anneau.verrou);
	int e = anneau.echec;
	pthread_mutex_unlock(&anneau.verrou);
	return e;
}
