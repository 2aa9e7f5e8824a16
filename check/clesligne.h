// Keys that hold a line break.
//
// A key part keeps every byte up to its '=' or '>', line breaks too, and
// the dictionary file writes each text as it is: a key part that holds a
// line break spans several lines of the dictionary, which then has more
// lines than articles. The run does not change the text; it says so once
// on standard error, with the corpus line on which the first such key
// opens and the number of such keys.

#ifndef SEGM_CHECK_CLESLIGNE_H
#define SEGM_CHECK_CLESLIGNE_H

// Looks for keys holding a line break in the corpus pn and, if there are
// any, writes one line on standard error. Requires: the segmentation pass
// has run, its code file is still open in ftnum and the articles are
// indexed by their codes in ptrzon2. The code file is read only when a key
// part holds a line break; ftnum then reads from its first code.
void SignaleClesLigne(const char *pn);

#endif
