// The run sequence and the base name of the result files.

#ifndef SEGM_DRIVER_SEGMPRINC_H
#define SEGM_DRIVER_SEGMPRINC_H

// Returns, in a new buffer the caller releases, the base name of pn: the
// file name after the last backslash, without its extension (the last dot
// of its last '/'-component, unless that dot opens the component). delim
// is only echoed in the trace log.
char *TraitPath(const char *pn, const unsigned char *delim);

// Runs every stage once on the corpus pn with the delimiter string delim,
// with a trace line after each; alp adds the alphabetical index file after
// the other result files. A stage that fails ends the process itself.
void SegmPrinc(const char *pn, const unsigned char *delim, bool alp);

#endif
