// The run sequence and the base name of the result files.

#ifndef SEGM_DRIVER_SEGMPRINC_H
#define SEGM_DRIVER_SEGMPRINC_H

#include <string>
#include <vector>

// The result files a run writes besides bn.dic, bn.num and bn.par.
struct Options {
	bool alp = false;			// bn.alp
	bool tsv = false;			// bn.dic.tsv
	std::vector<std::string> tables;	// bn.TYPE.tsv for each TYPE
};

// Returns, in a new buffer the caller releases, the base name of pn: the
// file name after the last backslash, without its extension (the last dot
// of its last '/'-component, unless that dot opens the component).
char *BaseNom(const char *pn);

// A file a run writes: its name, and the option that asks for it, "" for
// the three every run writes.
struct Resultat {
	std::string nom;
	std::string option;
};

// The result files of a run on the corpus pn with opt: bn.dic, bn.num and
// bn.par, then the files opt asks for; the lemmas' and the categories'
// tables only when lemmes is true.
std::vector<Resultat> Resultats(const char *pn, const Options &opt, bool lemmes);

// BaseNom(pn), after the trace lines of that stage; delim is only echoed
// in the trace log.
char *TraitPath(const char *pn, const unsigned char *delim);

// Runs every stage once on the corpus pn with the delimiter string delim,
// with a trace line after each; the files that opt asks for come after the
// other result files, and the result files are put in place together once
// all are written. A stage that fails ends the process itself.
void SegmPrinc(const char *pn, const unsigned char *delim, const Options &opt);

#endif
