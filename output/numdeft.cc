// The result files: see numdeft.h for their formats.

#include "output/numdeft.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdlib>
#include <cstring>

#include <pthread.h>

#include "core/globals.h"
#include "core/pages.h"
#include "core/segmtext.h"
#include "io/coding.h"
#include "io/flux.h"
#include "io/trace.h"
#include "output/fichier.h"
#include "output/table.h"

// The ranks by code, in a table of their own: a fifth the size of the
// articles, it stays in the cache where the articles would not. Entry der
// (nbart + 1) serves the special codes, whose value is kept: the loop then
// picks each result without a branch, since the special codes fall among
// the others in no pattern a branch could learn.
static int32_t *rangs;
static uint32_t der;

// Writes the entry line of an article, as printf's " %-Gld %Dld  %s\n"
// would: x left-justified in g columns, y right-justified in d columns,
// two spaces and the text. The dictionary can have millions of lines, so
// they are formatted here rather than through printf, which costs more
// than all the rest of the writing.
static void
ligne(Flux *f, int32_t x, int g, int32_t y, int d, const Article *a)
{
	// Two numbers of at most 11 characters, padded to at most 7, four
	// spaces, a text of up to MAXPART characters and the line break.
	char buf[288];
	static_assert(sizeof buf >= 1 + 11 + 1 + 11 + 2 + OCTETS * MAXPART + 1, "a line fits");
	char chiffres[12];
	int l = 0;

	buf[l++] = ' ';
	int k = EcriDecimal(buf + l, x);
	l += k;
	for (; k < g; k++)
		buf[l++] = ' ';
	buf[l++] = ' ';
	k = EcriDecimal(chiffres, y);
	for (int i = k; i < d; i++)
		buf[l++] = ' ';
	memcpy(buf + l, chiffres, k);
	l += k;
	buf[l++] = ' ';
	buf[l++] = ' ';
	const char *t = reinterpret_cast<const char *>(a->chaine);
	size_t lt = strlen(t);
	memcpy(buf + l, t, lt);
	l += lt;
	buf[l++] = '\n';
	flwrite(f, buf, l);
}

// Writes the lines of bn.dic, open in fpd, and closes it.
static void
EcriDicNum()
{
	for (int32_t i = 0; i <= n; i++) {
		devance(i, n + 1);
		ligne(fpd, list1[i]->freq, 7, list1[i]->ralpha, 7, list1[i]);
	}
	Trace("\n--  Fin EcriDicNum  %7ld articles", (long)n);
	flgarde(fpd);
	fpd = nullptr;
}

// Replaces each article code of k bytes of codes by its rank, in place.
// The codes of rare words fall anywhere in rangs, past the cache once the
// dictionary has a few hundred thousand articles: the rank of the code 16
// ahead is fetched while this one is translated, which took the
// translation of the 200 MB bench corpus from 116 ms of cycles to 83.
static void
traduit(unsigned char *codes, size_t k)
{
	for (size_t i = 0; i < k; i += 4) {
		if (i + 64 < k) {
			uint32_t a = static_cast<uint32_t>(DecodeFixed32(codes + i + 64));
			__builtin_prefetch(&rangs[a < der ? a : der]);
		}
		uint32_t c = static_cast<uint32_t>(DecodeFixed32(codes + i));
		uint32_t article = -static_cast<uint32_t>(c < der);
		uint32_t r = static_cast<uint32_t>(rangs[c < der ? c : der]);
		EncodeFixed32(codes + i, static_cast<int32_t>((r & article) | (c & ~article)));
	}
}

// The code file translated in place, a block of FLBLOC bytes at a time,
// the block as large as the streams' buffers: with no table to count the
// codes in order, by the main thread and a helper together, each taking
// the next block not taken, so that the helper translates alone while the
// main thread writes bn.dic. The helper keeps its failure for the main
// thread, which alone may end the run.
static int64_t total;			// bytes of codes
static size_t taillerangs;		// bytes of rangs
static std::atomic<int64_t> prochain;	// the next block to take
static pthread_t aide;
static bool aidee;			// the helper runs
static unsigned char *blocs;		// the two threads' blocks, in one zone
static int echecaide;			// what traduitplace returned to it
static bool luaide;			// and whether the read failed

// Returns the bytes of the block that starts at byte debut.
static size_t
longueur(int64_t debut)
{
	return static_cast<size_t>(std::min<int64_t>(total - debut, FLBLOC));
}

// Translates the k bytes of codes of a block and counts them into the
// tables when they are readied, the main thread alone then taking the
// blocks, in order.
static void
traduitbloc(unsigned char *bloc, size_t k)
{
	traduit(bloc, k);
	CompteTables(bloc, k);
}

// Translates the block that starts at byte debut in place, through bloc.
// Returns 0, or the value of the failed flpread (*lecture set) or flpwrite.
static int
traduitplace(unsigned char *bloc, int64_t debut, bool *lecture)
{
	size_t k = longueur(debut);
	int e = flpread(ftnum, bloc, k, debut);
	*lecture = e != 0;
	if (e != 0)
		return e;
	traduitbloc(bloc, k);
	return flpwrite(ftnum, bloc, k, debut);
}

static void *
aideur(void *)
{
	int64_t b;

	while (echecaide == 0 && (b = prochain++) * static_cast<int64_t>(FLBLOC) < total)
		echecaide = traduitplace(blocs + FLBLOC, b * FLBLOC, &luaide);
	return nullptr;
}

// Ends the run on the failure e of the translation of a block.
[[noreturn]] static void
echoue(int e, bool lecture)
{
	if (!lecture)
		EchecEcriture(ftnum->nom, e);
	Trace("\n\"%s\": ne peut etre lu\n", TXN);
	Abandon(TXN, e > 0 ? strerror(e) : "fewer codes than the segmentation wrote");
}

// Makes the code file, open in ftnum, the temporary file of nom where it
// can (flnomme), builds rangs, and starts the helper when the translation
// in place is not to feed the tables. Returns whether the codes become
// nom in place.
static bool
PrepTexNum(const char *nom)
{
	flrelit(ftnum);
	bool place = flnomme(ftnum, nom);
	der = static_cast<uint32_t>(nbart + 1);
	taillerangs = sizeof(int32_t) * (static_cast<size_t>(der) + 1);
	rangs = static_cast<int32_t *>(PrendPages(taillerangs));
	for (uint32_t c = 0; c < der; c++)
		rangs[c] = ptrzon2[c].rang;
	rangs[der] = 0;
	total = static_cast<int64_t>(nbitem2) * 4;
	prochain = 0;
	echecaide = 0;
	aidee = false;
	// One zone for both blocks: a zone takes a huge page, which a block
	// of its own would add to the peak memory.
	blocs = static_cast<unsigned char *>(PrendPages(2 * FLBLOC));
	// Without a helper the main thread does it all.
	if (place && !TablesPretes())
		aidee = flfil(&aide, aideur, nullptr) == 0;
	return place;
}

// Writes nom from the code file: translates what the helper has not taken,
// in place, or copies the file into nom translated when place is false,
// handing the codes to CompteTables in order. The stream copy moves the
// codes from the file into the block and back out without going through
// the streams' buffers.
static void
EcriTexNum(const char *nom, bool place)
{
	unsigned char *bloc = blocs;
	int64_t b;
	bool lecture;

	ftnum2 = place ? ftnum : CreeFic(nom, "wb");
	Trace("\n    Fichier Texte :\t %s : ", nom);
	while ((b = prochain++) * static_cast<int64_t>(FLBLOC) < total) {
		int64_t debut = b * FLBLOC;
		if (place) {
			int e = traduitplace(bloc, debut, &lecture);
			if (e != 0)
				echoue(e, lecture);
			continue;
		}
		size_t k = longueur(debut);
		if (flread(ftnum, bloc, k) != k)
			echoue(ftnum->err != 0 ? ftnum->err : -1, true);
		traduitbloc(bloc, k);
		flwrite(ftnum2, bloc, k);
	}
	if (aidee) {
		pthread_join(aide, nullptr);
		aidee = false;
		if (echecaide != 0)
			echoue(echecaide, luaide);
	}
	RendPages(blocs, 2 * FLBLOC);
	if (place)
		ftnum = nullptr;
	RendPages(rangs, taillerangs);
	rangs = nullptr;
	flgarde(ftnum2);
	ftnum2 = nullptr;
	Trace(" %7ld items.", (long)nbitem2);
}

void
EcriParam(const char *bn, const unsigned char *delim)
{
	char *nom = NomFic(bn, ".par");

	fpd = CreeFic(nom, "w");
	Trace("\n    Fichier Param \t %s  :", nom);
	flprintf(fpd, "%s\n", bn);
	flprintf(fpd, "%ld %ld %ld %ld %ld %ld %ld %ld %ld %ld %ld %ld %ld\n",
	    (long)nbitem2, (long)nbitem, (long)nbart, (long)nbo, (long)nbf,
	    (long)fmax, (long)nhap, (long)LIMD, (long)nbartponct, (long)nbcle,
	    (long)nbctnu, (long)nblemm, (long)nbcatg);
	flprintf(fpd, "\n*** R\351sultat de la segmentation du fichier: %s.TXT ***", bn);
	flprintf(fpd, "\nD\351limiteurs %s", delim);
	flprintf(fpd, "\n");
	flprintf(fpd, "\n \tnombre des occurrences :  %10ld", (long)nbo);
	flprintf(fpd, "\n \tnombre des formes      :  %10ld", (long)nbf);
	flprintf(fpd, "\n \tfrequence maximale     :  %10ld", (long)fmax);
	flprintf(fpd, "\n \tnombre des hapax       :  %10ld", (long)nhap);
	flprintf(fpd, "\n \tnombre des cl\351s(type)  :  %10ld", (long)nbcle);
	flprintf(fpd, "\n \tnombre des cl\351s(ctnu)  :  %10ld", (long)nbctnu);
	flprintf(fpd, "\n\n*** Fin de la segmentation du fichier:      %s.TXT ***", bn);
	flgarde(fpd);
	fpd = nullptr;
	free(nom);
}

void
NumeDefT(const char *bn, const unsigned char *delim)
{
	char *dic = NomFic(bn, ".dic");
	char *num = NomFic(bn, ".num");

	fpd = CreeFic(dic, "w");
	Trace("\n    Fichier Dict  :\t %s :", dic);
	bool place = PrepTexNum(num);
	EcriDicNum();
	Trace("\n\n*****FIN DE EcriDicNum*****\n");
	EcriTexNum(num, place);
	Trace("\n\n*****FIN DE EcriTexNum*****\n");
	free(dic);
	free(num);
	EcriParam(bn, delim);
	Trace("\n\n*****FIN DE EcriParam*****\n");
	Trace("\n\n*****FIN DE LA SEGMENTATION*****\n");
}

// Writes the entries of list1 from position debut to fin - 1.
static void
section(int32_t debut, int32_t fin)
{
	for (int32_t i = debut; i < fin; i++) {
		devance(i, fin);
		ligne(fpa, list1[i]->ralpha, 6, list1[i]->freq, 5, list1[i]);
	}
}

void
ImpAlpha(const char *bn)
{
	char *nom = NomFic(bn, ".alp");

	Trace("\npathnam1 = %s", nom);
	fpa = CreeFic(nom, "wt");
	Trace("\n--  Stockage de l'index alpha   %s  ", nom);
	flprintf(fpa, "----   Liste alphab\351tique des formes du corpus %s (%ld formes) ----\n",
	    bn, (long)nbf);
	section(0, nbf);
	flprintf(fpa, "----   Signes de ponctuation ----\n");
	section(nbf, debcle);
	flprintf(fpa, "----   Index alphab\351tique des Clefs (types) ---- \n");
	section(debcle, debctnu);
	flprintf(fpa, "----   Liste alphab\351tique des contenus de Clef (contenus)  --- \n");
	section(debctnu, deblemm);
	if (etiquettes()) {
		flprintf(fpa, "\n\n----   Liste des lemmes   ----\n\n");
		section(deblemm, debcatg);
		flprintf(fpa, "\n\n----   Liste des categories grammaticales   ----\n");
		section(debcatg, n + 1);
	}
	flgarde(fpa);
	fpa = nullptr;
	Trace("%7ld articles. ", (long)n);
	free(nom);
}
