// The tables by part and the dictionary for statistics packages: see
// table.h for their formats.
//
// A table counts the ranks of one segment, the stretch of codes between
// two keys of its type, in a dense array indexed by rank, and marks each
// rank in a byte map. When the segment ends the map gives its ranks in
// order, its counts go to the segment's part, and the array is cleared
// through those ranks alone.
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
// kernel a third as much again. The main thread hands over each part as it is
// written, as its (rank, count) pairs; the formatter appends each full
// block of rows to its file, straight to the descriptor. A failed write
// stops its writing; the main thread reports it at its next hand-over, or
// at the end, as any failed write. The pairs waiting are bounded, the main
// thread waiting for the formatter beyond that.

#include "output/table.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <deque>

#include <pthread.h>

#include "core/globals.h"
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
	std::vector<int32_t> nb;	// count of each rank in the current segment, and a spare
	std::vector<uint8_t> vu;	// 1 for each rank counted there
	std::vector<uint8_t> groupe;	// 1 for each 64 bytes of vu not all 0
	std::vector<int32_t> vus;	// those ranks in order: the first nvus
	size_t nvus;
	std::vector<int32_t> partie;	// part of each key content (rank - debctnu), -1 before its first key
	std::vector<int32_t> reste;	// occurrences to come of each key content
	std::vector<Partie> parties;	// in order of first key; 0 has the empty name
	Sortie sorties[3];		// forms, lemmas, categories
	char nomp[LIGNEMAX];		// "name\t" of the part being written
	size_t lnomp;
};

// The files of a table: the ranks from debut to fin - 1 of each.
struct Section {
	const char *ext;	// after bn.TYPE
	const char *entete;
	int32_t debut, fin;
};

static std::vector<Table> tables;

// "rank\ttext\t" of each rank r, from debuts[r] to debuts[r + 1] in textes,
// as the rows of the tables repeat them.
static std::string textes;
static std::vector<uint32_t> debuts;

// A part's rows, for the formatter.
struct Envoi {
	Table *t;
	int32_t nom;			// as in Partie
	std::vector<Paire> paires;	// by rank
};

// At most this many pairs wait for the formatter: 8 MiB.
static const size_t MAXATTENTE = size_t(1) << 20;

// Shared by the two threads, under verrou; each waits on signale for the
// other.
static pthread_mutex_t verrou = PTHREAD_MUTEX_INITIALIZER;
static pthread_cond_t signale = PTHREAD_COND_INITIALIZER;
static std::deque<Envoi> envois;
static size_t attente;			// pairs in envois
static bool tout;			// every part handed over
static bool formate;			// the formatter is done
static int echec;			// errno of the formatter's failed write, or 0;
static const char *nomechec;		// its file: both set by the formatter only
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

// Fills textes and debuts.
static void
preptextes()
{
	char buf[LIGNEMAX];

	textes.clear();
	textes.reserve(static_cast<size_t>(n + 1) * 20);
	debuts.assign(n + 2, 0);
	for (int32_t r = 0; r <= n; r++) {
		devance(r, n + 1);
		debuts[r] = static_cast<uint32_t>(textes.size());
		size_t l = EcriDecimal(buf, r);
		buf[l++] = '\t';
		l += ecritexte(buf + l, list1[r]->chaine);
		buf[l++] = '\t';
		textes.append(buf, l);
	}
	debuts[n + 1] = static_cast<uint32_t>(textes.size());
	textes.append(16, 0);	// room for copie
}

// Readies table t of key type t.type and opens its files.
static void
prepare(Table &t, const char *bn)
{
	const Section sections[] = {
		{ ".tsv", "part\trank\tform\tcount\n", 0, nbf },
		{ ".lemmas.tsv", "part\trank\tlemma\tcount\n", deblemm, debcatg },
		{ ".categories.tsv", "part\trank\tcategory\tcount\n", debcatg, n + 1 },
	};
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
	t.nb.assign(n + 2, 0);
	t.vus.assign(n + 2, 0);
	t.nvus = 0;
	t.groupe.assign((static_cast<size_t>(n + 1) / 64 / 8 + 1) * 8, 0);
	t.vu.assign(t.groupe.size() * 64, 0);
	t.partie.assign(deblemm - debctnu, -1);
	t.reste.resize(deblemm - debctnu);
	for (int32_t r = debctnu; r < deblemm; r++)
		t.reste[r - debctnu] = list1[r]->freq;
	// An empty key content names the part before the first key.
	if (t.vide >= 0)
		t.partie[t.vide - debctnu] = 0;
	t.parties.push_back(Partie{ -1, 0, {} });
	// Lemmas and categories only with tag groups.
	for (int k = 0; k < (etiquettes() ? 3 : 1); k++)
		ouvretsv(t.sorties[k], bn, "." + t.type + sections[k].ext, sections[k].entete);
}

// Returns the bytes p[0..7], each 0 or 1, as the bits 0 to 7 of a byte:
// the product adds byte i, shifted, into bit 56 + i, and no two terms meet.
static uint64_t
octetsbits(const uint8_t *p)
{
	uint64_t w = 0;

	for (int i = 0; i < 8; i++)
		w |= static_cast<uint64_t>(p[i]) << (8 * i);
	return (w * 0x0102040810204080) >> 56;
}

// Lists in t.vus, in ascending order, the ranks counted in the current
// segment, reading the byte maps and clearing them; drops the spare rank.
// The map of groups is read eight bytes at a time: a segment costs a few
// hundred words more than its ranks, whatever the size of the dictionary.
static void
releve(Table &t)
{
	size_t k = 0;
	uint8_t *groupe = t.groupe.data();
	uint8_t *vu = t.vu.data();

	for (size_t s = 0; s < t.groupe.size(); s += 8) {
		for (uint64_t a = octetsbits(groupe + s); a != 0; a &= a - 1) {
			size_t g = s + __builtin_ctzll(a);
			uint8_t *v = vu + 64 * g;
			uint64_t b = 0;
			for (int i = 0; i < 8; i++)
				b |= octetsbits(v + 8 * i) << (8 * i);
			for (; b != 0; b &= b - 1)
				t.vus[k++] = static_cast<int32_t>(g << 6 | __builtin_ctzll(b));
			memset(v, 0, 64);
			groupe[g] = 0;
		}
	}
	if (k > 0 && t.vus[k - 1] == n + 1) {
		t.nb[n + 1] = 0;
		k--;
	}
	t.nvus = k;
}

// As placetsv, on the formatter: returns where the next row of s goes,
// appending its rows to its file once they fill a block. After a failed
// write, the rows are dropped: the run ends when the main thread sees it.
static char *
place(Sortie &s)
{
	if (s.nl >= FLBLOC) {
		int e = echec != 0 ? 0 : flajoute(s.f, s.lignes.data(), s.nl);
		if (e != 0) {
			pthread_mutex_lock(&verrou);
			echec = e;
			nomechec = s.nom;
			pthread_mutex_unlock(&verrou);
		}
		s.nl = 0;
	}
	s.nlig++;
	return s.lignes.data() + s.nl;
}

// Formats the row of rank r, counted nb times, of the part whose "name\t"
// is in t.nomp.
static void
ecrirang(Table &t, int32_t r, int32_t nb)
{
	Sortie &s = t.sorties[r < nbf ? 0 : r < debcatg ? 1 : 2];
	char *d = place(s);
	size_t lt = debuts[r + 1] - debuts[r];
	copie(d, t.nomp, t.lnomp);
	copie(d + t.lnomp, textes.data() + debuts[r], lt);
	size_t l = t.lnomp + lt;
	l += EcriDecimal(d + l, nb);
	d[l++] = '\n';
	s.nl += l;
}

// Formats the rows of e, on the formatter.
static void
formate1(Envoi &e)
{
	Table &t = *e.t;
	const Paire *v = e.paires.data();
	size_t k = e.paires.size();

	t.lnomp = e.nom < 0 ? 0 : ecritexte(t.nomp, list1[e.nom]->chaine);
	t.nomp[t.lnomp++] = '\t';
	for (size_t i = 0; i < k; i++) {
		// The ranks of a part are spread over the whole dictionary:
		// fetch the row texts of those to come ahead of need, their
		// offsets further ahead.
		if (i + 32 < k)
			__builtin_prefetch(&debuts[v[i + 32].rang]);
		if (i + 16 < k)
			__builtin_prefetch(textes.data() + debuts[v[i + 16].rang]);
		ecrirang(t, v[i].rang, v[i].nb);
	}
}

// The formatter: formats the parts handed over, in turn, until the last.
static void *
formateur1(void *)
{
	pthread_mutex_lock(&verrou);
	for (;;) {
		while (envois.empty() && !tout)
			pthread_cond_wait(&signale, &verrou);
		if (envois.empty())
			break;
		Envoi e = std::move(envois.front());
		envois.pop_front();
		attente -= e.paires.size();
		pthread_cond_broadcast(&signale);
		pthread_mutex_unlock(&verrou);
		formate1(e);
		pthread_mutex_lock(&verrou);
	}
	formate = true;
	pthread_cond_broadcast(&signale);
	pthread_mutex_unlock(&verrou);
	return nullptr;
}

// Ends the run when a write of the formatter has failed. Called with
// verrou held.
static void
verifie()
{
	if (echec != 0) {
		pthread_mutex_unlock(&verrou);
		EchecEcriture(nomechec, echec);
	}
}

// Hands the pairs of the part named nom over to the formatter, once fewer
// than MAXATTENTE pairs wait.
static void
envoie(Table &t, int32_t nom, std::vector<Paire> &&paires)
{
	pthread_mutex_lock(&verrou);
	for (;;) {
		verifie();
		if (attente < MAXATTENTE)
			break;
		pthread_cond_wait(&signale, &verrou);
	}
	attente += paires.size();
	envois.push_back(Envoi{ &t, nom, std::move(paires) });
	pthread_cond_broadcast(&signale);
	pthread_mutex_unlock(&verrou);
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

	releve(t);
	bool direct = finie(t, p, fin) && static_cast<size_t>(t.cour) == t.ecrites &&
	    p.paires.empty();
	std::vector<Paire> paires;
	std::vector<Paire> &v = direct ? paires : p.paires;
	bool vide = p.paires.empty();
	v.reserve(v.size() + t.nvus);
	for (size_t i = 0; i < t.nvus; i++) {
		int32_t r = t.vus[i];
		v.push_back(Paire{ r, t.nb[r] });
		t.nb[r] = 0;
	}
	t.nvus = 0;
	if (direct) {
		envoie(t, p.nom, std::move(paires));
		t.ecrites++;
	} else if (vide) {
		p.net = p.paires.size();
	} else if (p.paires.size() > 2 * p.net) {
		compacte(p);
	}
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
// counted; a key type is followed by its content, which starts a segment
// when the type is that of t. Signs and line breaks, which fall among the
// forms in no pattern a branch could learn, are counted without a branch
// at the spare rank n + 1, which releve drops; so are the signs above
// U+00FF of a UTF-8 run, coded by their ranks from nbf to debcle - 1.
// The ranks seen are marked in the byte maps rather than tested: the
// counts are spread over the whole dictionary, and a test on each would
// make every code wait for memory. A byte is stored, where a bit would be
// read, set and written back, each code waiting on the last one of the
// same word: the byte maps halved the counting's cycles.
// For the same reason the count of the code 16 ahead is fetched while this
// one is counted: on the 200 MB bench corpus, by chapter, the counting
// went from 12% of the run's cycles to 9%.
static void
compte(Table &t, const unsigned char *codes, size_t k)
{
	const uint32_t cle = static_cast<uint32_t>(debcle);
	const uint32_t ctnu = static_cast<uint32_t>(debctnu);
	const uint32_t nbcles = static_cast<uint32_t>(deblemm - debcle);
	const uint32_t rechange = static_cast<uint32_t>(n + 1);
	const uint32_t signe = static_cast<uint32_t>(nbf);
	const uint32_t nbsignes = static_cast<uint32_t>(debcle - nbf);
	int32_t *nb = t.nb.data();
	uint8_t *vu = t.vu.data();
	uint8_t *groupe = t.groupe.data();

	for (size_t i = 0; i < k; i += 4) {
		if (i + 64 < k) {
			uint32_t a = static_cast<uint32_t>(DecodeFixed32(codes + i + 64));
			__builtin_prefetch(&nb[a < rechange ? a : rechange], 1);
		}
		uint32_t r = static_cast<uint32_t>(DecodeFixed32(codes + i));
		if (r - cle < nbcles) {
			if (r < ctnu) {
				t.attend = static_cast<int32_t>(r) == t.rtype;
				continue;
			}
			if (t.attend)
				change(t, static_cast<int32_t>(r));
			t.reste[r - ctnu]--;
			t.attend = false;
			continue;
		}
		uint32_t j = r < rechange && r - signe >= nbsignes ? r : rechange;
		nb[j]++;
		vu[j] = 1;
		groupe[j >> 6] = 1;
	}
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
	preptextes();
	for (Table &t : tables)
		prepare(t, bn);
	envois.clear();
	attente = 0;
	tout = formate = false;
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
	while (!formate)
		pthread_cond_wait(&signale, &verrou);
	verifie();
	pthread_mutex_unlock(&verrou);
	pthread_join(formateur, nullptr);
	for (Table &t : tables)
		for (Sortie &s : t.sorties)
			if (s.f != nullptr)
				fermetsv(s);
	tables.clear();
	std::string().swap(textes);
	std::vector<uint32_t>().swap(debuts);
}
