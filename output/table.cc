// The tables by part and the dictionary for statistics packages: see
// table.h for their formats.
//
// A table counts the ranks of one segment, the stretch of codes between
// two keys of its type, by sorting them: it reads them into a buffer,
// sorts it by radix when the segment ends and takes the runs of equal
// ranks as the segment's (rank, count) pairs. A segment longer than the
// buffer has its pairs merged with those of each buffer sorted; the buffer
// grows to the number of its pairs, so that each merge is paid for by as
// many codes read. A chapter of the 200 MB bench corpus holds about 2,800
// codes of 1,400 forms spread over a dictionary of 400,000: counted in an
// array indexed by rank, each code waited for memory, and the counting
// took the main thread 0.40 s there; sorted, the ranks of a segment stay
// in the cache, and it takes 0.18 s.
//
// A part is complete once no key to come can have its content: each key
// content article has as many occurrences in the codes as its count, so a
// table keeps the occurrences still to come. Parts are written in the
// order of their first key as soon as they and every part before them are
// complete: when each key content names one part (chapters numbered in
// turn), each segment's rows go straight out to be written. A
// part that must wait keeps its counts as (rank, count) pairs; when it is
// met again its new pairs come behind the old ones, and they are sorted and
// merged whenever they have doubled since the last time, so that its
// memory stays within twice its distinct forms.
//
// The rows are formatted and written on a thread of their own while the
// main thread counts: at 200 MB by chapter, formatting 15 million rows
// costs more than counting the codes, and writing them (351 MB) costs the
// kernel as much again. The main thread hands over each part as it is
// written, as its (rank, count) pairs, numbered in the order of writing.
// The pairs handed over and not yet written are bounded: beyond that, and
// once every part is handed over, the main thread formats parts too rather
// than wait, so that neither core idles while rows remain to make. Each of
// the two workers formats a part into rows of its own, and the rows go to
// their files in the parts' order: the worker whose part is next writes
// its rows as they fill a block, then those of the parts after it that the
// other worker has finished; a worker that finishes a part out of turn
// leaves its rows to it. A failed write stops the writing; the main thread
// reports it at its next hand-over, or at the end, as any failed write.

#include "output/table.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <memory>

#include <pthread.h>

#include "core/globals.h"
#include "core/pages.h"
#include "io/coding.h"
#include "io/flux.h"
#include "io/trace.h"
#include "io/utf8.h"
#include "output/fichier.h"
#include "output/tsv.h"

// A rank and its count in a part.
struct Paire {
	int32_t rang;
	int32_t nb;
};

// A part: the rank of the key content that names it, -1 for the part
// with the empty name, and the pairs it keeps while it waits. The first
// `net` pairs are sorted by rank, with no rank twice; the others came
// after.
struct Partie {
	int32_t nom;
	size_t net;
	std::vector<Paire> paires;
};

struct Table {
	std::string type;		// as given
	int32_t rtype;			// rank of its key type; -1 when no key has it
	int32_t vide;			// rank of the empty key content, or -1
	bool attend;			// the last code was a key type of this table
	int32_t cour;			// the part of the current segment
	size_t ecrites;			// parts written, the first ones
	std::vector<uint32_t> lus;	// ranks of the current segment, the first nlus
	size_t nlus;			// not yet sorted; room for lus.size() - 1, and one more
	std::vector<uint32_t> tri;	// as much room, to sort them
	std::vector<Paire> seg;		// the pairs of the current segment so far, by rank
	std::vector<Paire> runs;	// room for those of a buffer sorted, kept
	std::vector<int32_t> partie;	// part of each key content (rank - debctnu), -1 before its first key
	std::vector<int32_t> reste;	// occurrences to come of each key content
	std::vector<Partie> parties;	// in order of first key; 0 has the empty name
	Sortie sorties[3];		// forms, lemmas, categories
};

// Ranks a segment's buffer holds at first: 256 KiB.
static const size_t LUS = size_t(1) << 16;

// The radix sort of a buffer takes digits of at most MAXCHIFFRE bits,
// whose counts for two passes (32 KiB) stay in the first-level cache, in at
// most MAXPASSES passes.
static const int MAXCHIFFRE = 12;
static const int MAXPASSES = 3;

const char *const EXTTABLE[3] = { ".tsv", ".lemmas.tsv", ".categories.tsv" };

// The header of each file of a table, in the order of EXTTABLE.
static const char *const ENTETES[3] = {
	"part\trank\tform\tcount\n",
	"part\trank\tlemma\tcount\n",
	"part\trank\tcategory\tcount\n",
};

static std::vector<Table> tables;

// "rank\ttext\t" of each rank r, as the rows of the tables repeat it, in
// a slot of PLACE bytes at rangees + r * PLACE: its length in the first
// byte and the text behind it when it has fewer than PLACE bytes; else a
// first byte of 0, its length as a uint32_t at byte 4 and its offset in
// longs as a uint64_t at byte 8. The ranks of a part are spread over the
// whole dictionary, so most rows wait for memory: with one slot to a rank
// a row waits for one line, where an offset table and the texts apart
// made it wait for two in turn. The formatter's time at 200 MB by chapter
// went from about 0.37 to 0.22 s. A slot of 64 bytes took as long: the
// size of the table does not matter, the number of waits does.
static const size_t PLACE = 32;
static unsigned char *rangees;
static std::string longs;

// Bytes of rangees: one slot more than the ranks, since copie reads past
// the last text.
static size_t
taillerangees()
{
	return static_cast<size_t>(n + 2) * PLACE;
}

// A part handed over: its pairs, by rank, and its place in the order of
// writing.
struct Envoi {
	Table *t;
	int32_t nom;			// as in Partie
	uint64_t num;			// parts handed over before it
	std::vector<Paire> paires;
};

// A part's rows, as a worker formats them: for each file of its table,
// forms, lemmas and categories, the bytes of its rows not yet written and
// their number.
struct Morceau {
	Envoi e;
	std::vector<char> lignes[3];
	size_t nl[3];
	int32_t nlig[3];
};

// At most this many pairs are handed over and not yet written: 1 MiB.
// With the main thread counting faster than the rows are made, the pairs
// waiting reach the bound, and they add to the peak memory.
static const size_t MAXATTENTE = size_t(1) << 17;

// The main thread signals the formatter once this many pairs are handed
// over, not at each part: the formatter, which keeps up, would be woken for
// each of the 10,800 chapters of the 200 MB bench corpus, and on a virtual
// machine a wake-up costs the main thread several microseconds.
static const size_t REVEIL = size_t(1) << 14;

// At most this many parts formatted out of turn wait to be written: a
// worker takes no part beyond that.
static const size_t MAXPRETS = 2;

// Shared by the two workers, under verrou; each waits on signale for the
// other.
static pthread_mutex_t verrou = PTHREAD_MUTEX_INITIALIZER;
static pthread_cond_t signale = PTHREAD_COND_INITIALIZER;
static std::deque<Envoi> envois;	// handed over, not yet taken
static uint64_t donnes;			// parts handed over
static uint64_t suivant;		// the part whose rows are written next
static size_t attente;			// pairs handed over and not yet written
static std::vector<Morceau *> prets;	// formatted out of turn
static std::vector<Morceau *> libres;	// for the next parts taken
static std::vector<std::unique_ptr<Morceau>> morceaux;	// all of them
static size_t muets;			// pairs handed over since the last signal
static bool textesprets;		// rangees and longs are built
static bool tout;			// every part handed over
static int echec;			// errno of the first failed write, or 0;
static const char *nomechec;		// its file
static pthread_t formateur;		// runs while a table is readied

// Sets *l to the Latin-1 form of s and returns true when s is UTF-8 text
// with at least one character from U+0080 to U+00FF and none above.
static bool
latin1(const std::string &s, std::string *l)
{
	const unsigned char *p = reinterpret_cast<const unsigned char *>(s.data());
	bool large = false;
	uint32_t cp;
	int k;

	l->clear();
	for (size_t i = 0; i < s.size(); i += k) {
		k = decode8(p + i, s.size() - i, &cp);
		if (k < 0 || cp > 0xFF)
			return false;
		l->push_back(static_cast<char>(cp));
		large |= cp >= 0x80;
	}
	return large;
}

// Returns the rank of the first article from debut to fin - 1 whose text
// is t, or -1.
static int32_t
cherche(int32_t debut, int32_t fin, const char *t)
{
	for (int32_t r = debut; r < fin; r++)
		if (strcmp(reinterpret_cast<const char *>(list1[r]->chaine), t) == 0)
			return r;
	return -1;
}

// Fills rangees and longs.
static void
preptextes()
{
	char buf[LIGNEMAX];

	// Huge pages, like the other tables of the size of the dictionary.
	rangees = static_cast<unsigned char *>(PrendPages(taillerangees()));
	longs.clear();
	for (int32_t r = 0; r <= n; r++) {
		devance(r, n + 1);
		size_t l = EcriDecimal(buf, r);
		buf[l++] = '\t';
		l += ecritexte(buf + l, list1[r]->chaine);
		buf[l++] = '\t';
		unsigned char *e = rangees + static_cast<size_t>(r) * PLACE;
		if (l < PLACE) {
			e[0] = static_cast<unsigned char>(l);
			memcpy(e + 1, buf, l);
		} else {
			uint32_t lg = static_cast<uint32_t>(l);
			uint64_t o = longs.size();
			e[0] = 0;
			memcpy(e + 4, &lg, sizeof lg);
			memcpy(e + 8, &o, sizeof o);
			longs.append(buf, l);
		}
	}
	longs.append(16, 0);	// room for copie
}

// Readies table t of key type t.type and opens its files.
static void
prepare(Table &t, const char *bn)
{
	std::string l;

	t.rtype = !utf8 && latin1(t.type, &l) ? cherche(debcle, debctnu, l.c_str()) : -1;
	if (t.rtype < 0)
		t.rtype = cherche(debcle, debctnu, t.type.c_str());
	if (t.rtype < 0)
		fprintf(stderr, "segmauto: %s.%s.tsv: no key has the type %s, "
		    "the table has one part\n", bn, t.type.c_str(), t.type.c_str());
	t.vide = cherche(debctnu, deblemm, "");
	t.attend = false;
	t.cour = 0;
	t.ecrites = 0;
	t.lus.resize(LUS + 1);
	t.tri.resize(LUS + 1);
	t.nlus = 0;
	t.partie.assign(deblemm - debctnu, -1);
	t.reste.resize(deblemm - debctnu);
	for (int32_t r = debctnu; r < deblemm; r++)
		t.reste[r - debctnu] = list1[r]->freq;
	// An empty key content names the part before the first key.
	if (t.vide >= 0)
		t.partie[t.vide - debctnu] = 0;
	t.parties.push_back(Partie{ -1, 0, {} });
	// Lemmas and categories only with tag groups.
	for (int k = 0; k < (etiquettes() ? 3 : 1); k++) {
		Sortie &s = t.sorties[k];
		ouvretsv(s, bn, "." + t.type + EXTTABLE[k], ENTETES[k]);
		// The rows go to the file straight, behind the header.
		int e = flajoute(s.f, s.lignes.data(), s.nl);
		if (e != 0)
			EchecEcriture(s.nom, e);
		s.nl = 0;
	}
}

// Writes the rows of m held so far to their files. Requires m's turn:
// its part is the next to write, and its worker alone writes. After a
// failed write the rows are dropped: the run ends when the main thread
// sees it.
static void
ecris(Morceau *m)
{
	pthread_mutex_lock(&verrou);
	bool ok = echec == 0;
	pthread_mutex_unlock(&verrou);
	for (int k = 0; k < 3; k++) {
		Sortie &s = m->e.t->sorties[k];
		int e = ok && m->nl[k] > 0 ? flajoute(s.f, m->lignes[k].data(), m->nl[k]) : 0;
		if (e != 0) {
			pthread_mutex_lock(&verrou);
			echec = e;
			nomechec = s.nom;
			pthread_mutex_unlock(&verrou);
			ok = false;
		}
		s.nlig += m->nlig[k];
		m->nl[k] = 0;
		m->nlig[k] = 0;
	}
}

// Returns whether the turn of m has come.
static bool
tour(const Morceau *m)
{
	pthread_mutex_lock(&verrou);
	bool r = m->e.num == suivant;
	pthread_mutex_unlock(&verrou);
	return r;
}

// Returns where the next row of file k of m goes, with room for LIGNEMAX
// bytes. Rows that fill a block go to the file on m's turn; before it,
// they are kept and the block grows.
static char *
place(Morceau *m, int k)
{
	std::vector<char> &v = m->lignes[k];

	if (m->nl[k] + LIGNEMAX > v.size()) {
		if (m->nl[k] > 0 && tour(m))
			ecris(m);
		else
			v.resize(std::max(2 * v.size(), FLBLOC + LIGNEMAX));
	}
	m->nlig[k]++;
	return v.data() + m->nl[k];
}

// Formats the rows of m's part.
static void
formate(Morceau *m)
{
	const Paire *v = m->e.paires.data();
	size_t k = m->e.paires.size();
	char nomp[LIGNEMAX];
	size_t lnomp = m->e.nom < 0 ? 0 : ecritexte(nomp, list1[m->e.nom]->chaine);

	nomp[lnomp++] = '\t';
	for (size_t i = 0; i < k; i++) {
		// Fetch the slots of the rows to come ahead of need.
		if (i + 16 < k)
			__builtin_prefetch(rangees + static_cast<size_t>(v[i + 16].rang) * PLACE);
		int32_t r = v[i].rang;
		int f = r < nbf ? 0 : r < debcatg ? 1 : 2;
		char *d = place(m, f);
		const unsigned char *e = rangees + static_cast<size_t>(r) * PLACE;
		const char *t = reinterpret_cast<const char *>(e + 1);
		size_t lt = e[0];
		if (lt == 0) {
			uint32_t lg;
			uint64_t o;
			memcpy(&lg, e + 4, sizeof lg);
			memcpy(&o, e + 8, sizeof o);
			lt = lg;
			t = longs.data() + o;
		}
		copie(d, nomp, lnomp);
		copie(d + lnomp, t, lt);
		size_t l = lnomp + lt;
		// Most counts of a part have one digit: the rare forms, which
		// come after the frequent ones.
		int32_t c = v[i].nb;
		if (c < 10)
			d[l++] = static_cast<char>('0' + c);
		else
			l += EcriDecimal(d + l, c);
		d[l++] = '\n';
		m->nl[f] += l;
	}
}

// Takes the next part handed over into a Morceau and returns it, or null
// when none is left to take, MAXPRETS parts wait for their turn, or the
// row texts are not built yet. Called with verrou held.
static Morceau *
prend()
{
	if (!textesprets || envois.empty() || prets.size() >= MAXPRETS)
		return nullptr;
	if (libres.empty()) {
		morceaux.push_back(std::make_unique<Morceau>());
		libres.push_back(morceaux.back().get());
	}
	Morceau *m = libres.back();
	libres.pop_back();
	m->e = std::move(envois.front());
	envois.pop_front();
	for (int k = 0; k < 3; k++)
		m->nl[k] = m->nlig[k] = 0;
	return m;
}

// Formats the part of m and writes its rows on its turn, then those of
// the parts formatted out of turn that follow it; before its turn, leaves
// them to the worker whose turn it is. Called with verrou held, which it
// lets go while it formats and writes.
static void
traite(Morceau *m)
{
	pthread_mutex_unlock(&verrou);
	formate(m);
	pthread_mutex_lock(&verrou);
	while (m->e.num == suivant) {
		pthread_mutex_unlock(&verrou);
		ecris(m);
		pthread_mutex_lock(&verrou);
		suivant++;
		attente -= m->e.paires.size();
		std::vector<Paire>().swap(m->e.paires);
		libres.push_back(m);
		pthread_cond_broadcast(&signale);
		auto p = std::find_if(prets.begin(), prets.end(),
		    [](const Morceau *q) { return q->e.num == suivant; });
		if (p == prets.end())
			return;
		m = *p;
		prets.erase(p);
	}
	prets.push_back(m);
}

// The formatter: builds the row texts, while the main thread writes bn.dic
// and starts to count, then formats the parts handed over, as they come,
// until every part is handed over and taken.
static void *
formateur1(void *)
{
	preptextes();
	pthread_mutex_lock(&verrou);
	textesprets = true;
	for (;;) {
		Morceau *m = prend();
		if (m != nullptr) {
			traite(m);
			continue;
		}
		if (tout && envois.empty())
			break;
		pthread_cond_wait(&signale, &verrou);
	}
	pthread_mutex_unlock(&verrou);
	return nullptr;
}

// Ends the run when a write has failed. Called with verrou held.
static void
verifie()
{
	if (echec != 0) {
		pthread_mutex_unlock(&verrou);
		EchecEcriture(nomechec, echec);
	}
}

// The main thread's turn at the rows: formats the next part handed over,
// or, when it may take none, wakes the formatter to the parts waiting and
// waits for a change. Called with verrou held.
static void
aide()
{
	Morceau *m = prend();

	if (m != nullptr) {
		traite(m);
		return;
	}
	pthread_cond_broadcast(&signale);
	pthread_cond_wait(&signale, &verrou);
}

// Hands the pairs of the part named nom over to the formatter, once fewer
// than MAXATTENTE pairs are handed over and not yet written; till then the
// main thread formats parts itself.
static void
envoie(Table &t, int32_t nom, std::vector<Paire> &&paires)
{
	pthread_mutex_lock(&verrou);
	for (;;) {
		verifie();
		if (attente < MAXATTENTE)
			break;
		aide();
	}
	attente += paires.size();
	muets += paires.size();
	envois.push_back(Envoi{ &t, nom, donnes++, std::move(paires) });
	if (muets >= REVEIL) {
		pthread_cond_broadcast(&signale);
		muets = 0;
	}
	pthread_mutex_unlock(&verrou);
}

// The digits of the radix sort: chiffre bits each, passes of them to the
// largest rank. Set by PrepTables.
static int passes, chiffre;

// Fewer ranks than this are sorted by std::sort, which then costs less
// than clearing the bucket counts of the radix sort.
static const size_t PETIT = 64;

// Sorts the k ranks at a, none above n, using the room for k more at b,
// and returns where the sorted ranks are, a or b. The radix sort takes the
// least significant digit first; the counts of all its digits are made in
// one read.
static uint32_t *
trierangs(uint32_t *a, uint32_t *b, size_t k)
{
	static_assert(MAXPASSES * MAXCHIFFRE >= 32, "any rank sorts");
	uint32_t nb[MAXPASSES][1 << MAXCHIFFRE];
	const uint32_t masque = (uint32_t(1) << chiffre) - 1;

	if (k < PETIT) {
		std::sort(a, a + k);
		return a;
	}
	for (int p = 0; p < passes; p++)
		memset(nb[p], 0, sizeof(uint32_t) << chiffre);
	for (size_t i = 0; i < k; i++)
		for (int p = 0; p < passes; p++)
			nb[p][a[i] >> (p * chiffre) & masque]++;
	for (int p = 0; p < passes; p++) {
		uint32_t somme = 0;
		for (uint32_t c = 0; c <= masque; c++) {
			uint32_t x = nb[p][c];
			nb[p][c] = somme;
			somme += x;
		}
		for (size_t i = 0; i < k; i++)
			b[nb[p][a[i] >> (p * chiffre) & masque]++] = a[i];
		std::swap(a, b);
	}
	return a;
}

// Merges the nb pairs b, by rank, into the pairs a, by rank, from the back;
// a rank in both gets the sum of its counts.
static void
fusionne(std::vector<Paire> &a, const Paire *b, size_t nb)
{
	size_t i = a.size(), j = nb, k = i + j;

	a.resize(k);
	while (j > 0) {
		if (i > 0 && a[i - 1].rang > b[j - 1].rang) {
			a[--k] = a[--i];
		} else if (i > 0 && a[i - 1].rang == b[j - 1].rang) {
			a[--k] = Paire{ a[i - 1].rang, a[i - 1].nb + b[j - 1].nb };
			i--;
			j--;
		} else {
			a[--k] = b[--j];
		}
	}
	// a[0, i) is in its place; the pairs merged start at k.
	a.erase(a.begin() + i, a.begin() + k);
}

// Sorts the ranks read into t.lus and adds them to the pairs of the
// segment, then makes room in lus for as many ranks as the segment has
// pairs.
static void
vide(Table &t)
{
	size_t m = t.nlus;
	uint32_t *r = trierangs(t.lus.data(), t.tri.data(), m);

	// The pairs are made in runs, which keeps its room from one buffer to
	// the next, and copied: made in place in seg, as long as the buffer,
	// the room was zero-filled for each segment, and allocated anew since
	// seg goes with its pairs to the formatter (0.03 s of the main thread
	// at 200 MB by chapter).
	//
	// The pair of a run is written at place k as the run goes, holding
	// the end of the run, and k moves on after its last rank: no branch
	// on the runs' lengths, one rank and then several, which no branch
	// could learn. A rank above any other ends the last run.
	r[m] = UINT32_MAX;
	if (t.runs.size() < m)
		t.runs.resize(m);
	Paire *p = t.runs.data();
	size_t k = 0;
	for (size_t i = 0; i < m; i++) {
		p[k] = Paire{ static_cast<int32_t>(r[i]), static_cast<int32_t>(i + 1) };
		k += r[i + 1] != r[i];
	}
	for (size_t j = k; j-- > 1; )
		p[j].nb -= p[j - 1].nb;
	t.nlus = 0;
	if (t.seg.empty())
		t.seg.assign(p, p + k);
	else
		fusionne(t.seg, p, k);
	if (t.seg.size() >= t.lus.size()) {
		t.lus.resize(t.seg.size() + 1);
		t.tri.resize(t.seg.size() + 1);
	}
}

// Sorts the pairs of p by rank and merges those of the same rank.
static void
compacte(Partie &p)
{
	std::vector<Paire> &v = p.paires;
	size_t k = 0;

	std::sort(v.begin(), v.end(),
	    [](const Paire &a, const Paire &b) { return a.rang < b.rang; });
	for (size_t i = 0; i < v.size(); i++) {
		if (k > 0 && v[k - 1].rang == v[i].rang)
			v[k - 1].nb += v[i].nb;
		else
			v[k++] = v[i];
	}
	v.resize(k);
	p.net = k;
}

// True when no key to come can have the content that names part q, or at
// the end of the codes (fin).
static bool
finie(const Table &t, const Partie &q, bool fin)
{
	int32_t c = q.nom < 0 ? t.vide : q.nom;
	return fin || c < 0 || t.reste[c - debctnu] == 0;
}

// Ends the current segment of t, the last one when fin: its counts go
// straight to the formatter when its part is complete and the next to
// write, else to its part. Then hands over the parts that have become
// ready. The key that ends the segment is not yet among those gone.
static void
clot(Table &t, bool fin)
{
	Partie &p = t.parties[t.cour];

	vide(t);
	bool direct = finie(t, p, fin) && static_cast<size_t>(t.cour) == t.ecrites &&
	    p.paires.empty();
	if (direct) {
		envoie(t, p.nom, std::move(t.seg));
		t.ecrites++;
	} else if (p.paires.empty()) {
		p.paires.swap(t.seg);
		p.net = p.paires.size();
	} else {
		p.paires.insert(p.paires.end(), t.seg.begin(), t.seg.end());
		if (p.paires.size() > 2 * p.net)
			compacte(p);
	}
	t.seg.clear();
	for (; t.ecrites < t.parties.size() && finie(t, t.parties[t.ecrites], fin); t.ecrites++) {
		Partie &q = t.parties[t.ecrites];
		if (q.paires.size() != q.net)
			compacte(q);
		envoie(t, q.nom, std::move(q.paires));
		std::vector<Paire>().swap(q.paires);
	}
}

// A key of the type of t with the content of rank r starts a segment.
static void
change(Table &t, int32_t r)
{
	clot(t, false);
	int32_t &p = t.partie[r - debctnu];
	if (p < 0) {
		p = static_cast<int32_t>(t.parties.size());
		t.parties.push_back(Partie{ r, 0, {} });
	}
	t.cour = p;
}

// Counts the k bytes of codes into t. Forms, lemmas and categories are
// read into the segment's buffer; a key type is followed by its content,
// which starts a segment when the type is that of t. Signs and line
// breaks, which fall among the forms in no pattern a branch could learn,
// are written into the buffer and not kept, without a branch; so are the
// signs above U+00FF of a UTF-8 run, coded by their ranks from nbf to
// debcle - 1. The buffer's cursor is kept in locals, handed back to t
// around the calls that change it: kept in t, each code's store of it
// waited for the last one, and the loop took twice the time.
static void
compte(Table &t, const unsigned char *codes, size_t k)
{
	const uint32_t cle = static_cast<uint32_t>(debcle);
	const uint32_t ctnu = static_cast<uint32_t>(debctnu);
	const uint32_t nbcles = static_cast<uint32_t>(deblemm - debcle);
	const uint32_t lignes = static_cast<uint32_t>(n + 1);
	const uint32_t signe = static_cast<uint32_t>(nbf);
	const uint32_t nbsignes = static_cast<uint32_t>(debcle - nbf);
	uint32_t *lus = t.lus.data();
	size_t nlus = t.nlus, cap = t.lus.size() - 1;

	for (size_t i = 0; i < k; i += 4) {
		uint32_t r = static_cast<uint32_t>(DecodeFixed32(codes + i));
		if (r - cle < nbcles) {
			if (r < ctnu) {
				t.attend = static_cast<int32_t>(r) == t.rtype;
				continue;
			}
			if (t.attend) {
				t.nlus = nlus;
				change(t, static_cast<int32_t>(r));
				lus = t.lus.data();
				nlus = t.nlus;
				cap = t.lus.size() - 1;
			}
			t.reste[r - ctnu]--;
			t.attend = false;
			continue;
		}
		lus[nlus] = r;
		nlus += (r < lignes) & (r - signe >= nbsignes);
		if (nlus == cap) {
			t.nlus = nlus;
			vide(t);
			lus = t.lus.data();
			nlus = t.nlus;
			cap = t.lus.size() - 1;
		}
	}
	t.nlus = nlus;
}

void
PrepTables(const char *bn, const std::vector<std::string> &types)
{
	tables.clear();
	for (const std::string &type : types) {
		if (std::any_of(tables.begin(), tables.end(),
		    [&](const Table &t) { return t.type == type; }))
			continue;
		tables.emplace_back();
		tables.back().type = type;
	}
	if (tables.empty())
		return;
	int bits = 32 - __builtin_clz(static_cast<uint32_t>(n) | 1);
	passes = (bits + MAXCHIFFRE - 1) / MAXCHIFFRE;
	chiffre = (bits + passes - 1) / passes;
	for (Table &t : tables)
		prepare(t, bn);
	envois.clear();
	donnes = suivant = 0;
	attente = muets = 0;
	textesprets = tout = false;
	echec = 0;
	int e = flfil(&formateur, formateur1, nullptr);
	if (e != 0)
		Abandon(tables[0].sorties[0].nom, strerror(e));
}

bool
TablesPretes()
{
	return !tables.empty();
}

void
CompteTables(const unsigned char *codes, size_t k)
{
	for (Table &t : tables)
		compte(t, codes, k);
}

void
EcriTables()
{
	if (tables.empty())
		return;
	for (Table &t : tables)
		clot(t, true);
	pthread_mutex_lock(&verrou);
	tout = true;
	pthread_cond_broadcast(&signale);
	while (!envois.empty())
		aide();
	pthread_mutex_unlock(&verrou);
	pthread_join(formateur, nullptr);
	// Every part is written now: the last worker to finish wrote the
	// rows left to it.
	pthread_mutex_lock(&verrou);
	verifie();
	pthread_mutex_unlock(&verrou);
	morceaux.clear();
	libres.clear();
	for (Table &t : tables)
		for (Sortie &s : t.sorties)
			if (s.f != nullptr)
				fermetsv(s);
	tables.clear();
	RendPages(rangees, taillerangees());
	rangees = nullptr;
	std::string().swap(longs);
}
