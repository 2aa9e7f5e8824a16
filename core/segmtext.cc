// The segmentation pass: see segmtext.h for the code file format.

#include "core/segmtext.h"

#include <cerrno>
#include <cstring>
#include <pthread.h>

#include "core/globals.h"
#include "core/index.h"
#include "core/lecteur.h"
#include "core/lots.h"
#include "io/coding.h"
#include "io/flux.h"
#include "io/trace.h"
#include "io/utf8.h"

// The corpus path, for the messages of a run that has to stop.
static const char *corpus;

void
PrepPolc(const unsigned char *delim)
{
	static const unsigned char accents[][2] = {
		{ 0xE0, 'a' }, { 0xE1, 'a' }, { 0xE2, 'a' }, { 0xE4, 'a' },
		{ 0xE5, 'a' }, { 0xE7, 'c' }, { 0xE8, 'e' }, { 0xE9, 'e' },
		{ 0xEA, 'e' }, { 0xEB, 'e' }, { 0xEC, 'i' }, { 0xED, 'i' },
		{ 0xEE, 'i' }, { 0xEF, 'i' }, { 0xF1, 'n' }, { 0xF2, 'o' },
		{ 0xF3, 'o' }, { 0xF4, 'o' }, { 0xF6, 'o' }, { 0xF9, 'u' },
		{ 0xFA, 'u' }, { 0xFB, 'u' }, { 0xFC, 'u' },
	};

	for (int b = 0; b <= 32; b++)
		type2[b] = '0';
	for (int b = 33; b < 256; b++)
		type2[b] = '1';
	type2[static_cast<unsigned char>('<')] = '0';
	type2[static_cast<unsigned char>('>')] = '0';
	if (utf8)
		memset(signe8, 0, sizeof signe8);
	size_t nd = strlen(reinterpret_cast<const char *>(delim));
	for (size_t i = 0; i < nd; ) {
		uint32_t cp = delim[i];
		int l = utf8 ? decode8(delim + i, nd - i, &cp) : 1;
		if (l < 0)
			l = 1;	// the driver lets no such line through
		if (cp < 256)
			type2[cp] = '0';
		else
			signe8[cp / 8] |= static_cast<unsigned char>(1 << cp % 8);
		i += l;
	}

	memset(diacr, '0', sizeof diacr);
	for (const auto &a : accents)
		diacr[a[0]] = a[1];
}

// The pass runs in two threads. The reading thread cuts the corpus into
// items and hands them over in lots, in corpus order; the main thread looks
// up each text, creates the articles and turns each lot into its codes,
// which the thread that waits for the other writes to "xxxx.txn". So the
// reading overlaps the look-ups, which on a large dictionary wait for
// memory, and the store, the index and every way a run can stop stay in
// the main thread.
//
// The reader is in lecteur.cc, the lots that carry the items in lots.cc,
// the look-ups in index.cc; this file holds the main thread's side.

void
SommePonct()
{
	for (int b = 0; b < 256; b++) {
		if (ponct[b] <= 0)
			continue;
		unsigned char signe[2 + OCTETS] = { MPONCT, static_cast<unsigned char>(b), 0 };
		if (utf8)
			signe[1 + encode8(b, signe + 1)] = 0;
		int32_t i = nouvart(signe);
		ptrzon2[i].freq = ponct[b];
	}
}

// On a large dictionary the look-up of a rare word misses the cache on its
// hash slot; one word at a time, the pass would spend most of its time
// waiting for memory. So the slot of each text is prefetched AVANCE entries
// before the text is looked up, and the misses of many words overlap.
// A code entry has no hash: the word read as its hash is the start of the
// next entry, or a byte of the lot past its entries, and fetches a slot
// for nothing. That costs less than a test of each entry, which the mix of
// texts and codes would often mispredict (a twentieth of the look-ups'
// time on the 200 MB bench corpus).
static const unsigned AVANCE = 16;

// Looks up the texts of a lot and puts its codes in their place in it, in
// order, then gives it back, its codes to be written to "xxxx.txn" (lots.h).
// The codes take the place of the entries, which are no longer needed.
static void
traite(Lot *lot)
{
	unsigned char *p = lot->octets;
	const unsigned char *fin = p + lot->len;
	const unsigned char *devant = p;	// the next entry to prefetch
	unsigned avance = 0;			// entries from p to devant
	unsigned char *d = lot->octets;

	while (p < fin) {
		for (; avance < AVANCE && devant < fin; avance++) {
			uint32_t h;
			memcpy(&h, devant + 4, 4);
			annonce(h);
			devant = suivante(devant);
		}
		int32_t v;
		uint32_t h;
		memcpy(&v, p, 4);
		unsigned char *q = p + (suivante(p) - p);
		if (v < 0) {
			memcpy(&h, p + 4, 4);
			v = CalCodNum(p + 8, -v, h);
		}
		EncodeFixed32(d, v);
		d += 4;
		p = q;
		avance--;
	}
	size_t k = (d - lot->octets) / 4;
	if (k > static_cast<size_t>(MAXCODES - nbitem2)) {
		Trace("\nTrop d'items : plus de %ld codes, segmentation arr\352t\351e !",
		    (long)MAXCODES);
		Abandon(corpus, "too many items for 32-bit counters");
	}
	int64_t debut = static_cast<int64_t>(nbitem2) * 4;
	nbitem2 += k;
	int e = LotLu(d - lot->octets, debut);
	if (e != 0)
		EchecEcriture(ftnum->nom, e);
}

// The main thread's loop: every lot the reader fills, in turn. A failed
// write of codes ends the run at once: the reading thread may be waiting
// for lots that will not come back.
static void
consomme()
{
	Lot *lot;

	while ((lot = LotPlein()) != nullptr)
		traite(lot);
	int e = EchecCodes();
	if (e != 0)
		EchecEcriture(ftnum->nom, e);
}

// Counts the articles of each category from their marks.
static void
recense()
{
	for (int32_t i = 0; i <= n; i++) {
		switch (ptrzon2[i].chaine[0]) {
		case MFORME:
			nbf++;
			if (ptrzon2[i].freq == 1)
				nhap++;
			break;
		case MPONCT:
			nbartponct++;
			break;
		case MTYPE:
			nbcle++;
			break;
		case MCTNU:
			nbctnu++;
			break;
		case MLEMME:
			nblemm++;
			break;
		case MCATG:
			nbcatg++;
			break;
		}
	}
}

// Fills list with the six sections in creation order, copies it into
// list1, and moves every text past its mark.
static void
groupe()
{
	int32_t cur[NBSECTIONS];

	for (int k = 0; k < NBSECTIONS; k++)
		cur[k] = debsection(MFORME + k);
	for (int32_t i = 0; i <= n; i++)
		list[cur[ptrzon2[i].chaine[0] - MFORME]++] = &ptrzon2[i];
	for (int32_t i = 0; i <= n; i++) {
		list1[i] = list[i];
		list1[i]->chaine++;
	}
}

void
SegmText(const char *pn, const unsigned char *delim)
{
	corpus = pn;
	Trace("\nD\351limiteurs : %s\n", delim);
	PrepPolc(delim);
	memset(ponct, 0, sizeof ponct);
	LIMD = 5000000;
	LIMD1 = LIMD - 1;
	LIMD2 = LIMD - 258;
	cdligne = LIMD2;
	OuvreIndex(pn);

	if ((fp = flopen(pn, "r")) == nullptr) {
		int e = errno;
		Trace("\nFichier %s pas ouvert !", pn);
		Abandon(pn, strerror(e));
	}
	Trace("\nFichier -- %s -- ouvert pour segmentation", pn);
	entree8(fp);
	if ((ftnum = flbrouillon(TXN)) == nullptr) {
		int e = errno;
		Trace("\n           %s pas ouvert !", TXN);
		Abandon(TXN, strerror(e));
	}
	Trace("\nFichier %s ouvert", TXN);
	n = -1;
	Trace("\nD\351limiteurs : %s\n", delim);

	OuvreLots();
	mal8 = false;
	// The reading thread holds back the signals that stop a run, so that
	// their handler runs here, on the thread that registers the
	// temporary files.
	pthread_t t;
	int e = flfil(&t, lecteur, nullptr);
	if (e != 0)
		Abandon(corpus, strerror(e));
	consomme();
	pthread_join(t, nullptr);
	if ((e = FinCodes()) != 0)
		EchecEcriture(ftnum->nom, e);
	FermeLots();
	if (fp->err != 0) {
		int e = fp->err;
		Trace("\nErreur de lecture du fichier %s !", pn);
		Abandon(pn, strerror(e));
	}
	if (mal8)
		Pas8(pn);
	flclose(fp);
	fp = nullptr;
	FermeIndex();

	if (!etiquettes())
		nbitem = nbitem2;
	SommePonct();
	nbart = n;
	recense();
	Trace("\n==  nbf= %ld, nhap= %ld, nbcle= %ld, nbctnu= %ld, nblemm=%ld, nbcatg= %ld\n",
	    (long)nbf, (long)nhap, (long)nbcle, (long)nbctnu, (long)nblemm,
	    (long)nbcatg);
	groupe();
}
