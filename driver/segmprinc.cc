// The run sequence: each stage once, in a fixed order, with its trace line.

#include "driver/segmprinc.h"

#include <cstdlib>
#include <cstring>

#include "check/clesligne.h"
#include "core/segmtext.h"
#include "core/store.h"
#include "io/flux.h"
#include "io/progres.h"
#include "io/trace.h"
#include "order/travdic.h"
#include "output/numdeft.h"
#include "output/table.h"
#include "output/tsv.h"

char *
BaseNom(const char *pn)
{
	// Only the backslash ends a directory part: the result files go to
	// the current directory, or below it when the name holds slashes.
	// The extension is looked for in the last slash-separated component
	// only, so that a dot in a directory name never counts.
	const char *nomfic = strrchr(pn, '\\');
	nomfic = nomfic != nullptr ? nomfic + 1 : pn;
	const char *comp = strrchr(nomfic, '/');
	comp = comp != nullptr ? comp + 1 : nomfic;
	const char *point = strrchr(comp, '.');
	size_t l = point != nullptr && point > comp ?
	    static_cast<size_t>(point - nomfic) : strlen(nomfic);

	char *bn = static_cast<char *>(malloc(l + 1));
	if (bn == nullptr)
		ManqueMemoire();
	memcpy(bn, nomfic, l);
	bn[l] = 0;
	return bn;
}

std::vector<Resultat>
Resultats(const char *pn, const Options &opt, bool lemmes)
{
	char *bn = BaseNom(pn);
	const std::string b = bn;
	free(bn);
	std::vector<Resultat> r = { { b + ".dic", "" }, { b + ".num", "" }, { b + ".par", "" } };

	if (opt.alp)
		r.push_back({ b + ".alp", "--alp" });
	if (opt.tsv)
		r.push_back({ b + EXTDICTSV, "--tsv" });
	for (const std::string &t : opt.tables)
		for (int k = 0; k < (lemmes ? 3 : 1); k++)
			r.push_back({ b + "." + t + EXTTABLE[k], "--table " + t });
	return r;
}

char *
TraitPath(const char *pn, const unsigned char *delim)
{
	// The delimiter line four times, as the log of a run has always
	// shown it.
	for (int i = 0; i < 4; i++)
		Trace("\nD\351limiteurs : %s\n", delim);
	return BaseNom(pn);
}

void
SegmPrinc(const char *pn, const unsigned char *delim, const Options &opt)
{
	Trace("\n\n*****D\351but SegmPrinc*****\n");
	char *bn = TraitPath(pn, delim);
	Trace("\n\n*****FIN DE TraitPath : pn:%s bn:%s*****\n", pn, bn);
	ProgEtape("allocating the tables", false);
	AllocTab();
	Trace("\n\n*****FIN DE AllocTab*****\n");
	ProgEtape("reading the corpus", true);
	SegmText(pn, delim);
	SignaleClesLigne(pn);
	Trace("\n\n*****FIN DE SegmText*****\n");
	ProgEtape("ordering the dictionary", false);
	TravDico();
	Trace("\n\n*****FIN DE TravDico*****\n");
	ProgEtape("writing the results", false);
	PrepTables(bn, opt.tables);
	NumeDefT(bn, delim);
	Trace("\n\n*****FIN DE NumeDefT*****\n");
	if (opt.alp) {
		ProgEtape("writing the alphabetical index", false);
		ImpAlpha(bn);
	}
	EcriTables();
	if (opt.tsv) {
		ProgEtape("writing the dictionary as tab-separated values", false);
		EcriDicTsv(bn);
	}
	ProgEtape("releasing the tables", false);
	DesAlloc();
	Trace("\n\n*****FIN DE Desalloc*****\n");
	EffaceTxn();
	Trace("\n\n*****FIN DE EffaceTxn*****\n");
	// The results go into place last: a failure after it, a line of the
	// log that cannot be written, would report a failed run with its
	// results in place.
	flvalide();
	free(bn);
}
