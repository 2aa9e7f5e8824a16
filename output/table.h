// The lexical tables by part, for statistics packages.
//
// bn.TYPE.tsv  the lexical table of the parts that the keys of type TYPE
//              cut the corpus into: "part\trank\tform\tcount", one row for
//              each form that occurs in a part, giving the part's name, the
//              form's rank (its line in bn.dic), its text and its count in
//              that part. A part runs from a key of type TYPE to the next
//              one and is named by the key's content; keys with the same
//              content make one part. What comes before the first such key
//              belongs to the part with the empty name, as a key with an
//              empty content does; that part comes first, the others in
//              the order of their first key, forms within a part by rank.
//              The counts of a form over all the parts add up to its count
//              in bn.dic.
//              With tag groups (nbetiq above 1), bn.TYPE.lemmas.tsv and
//              bn.TYPE.categories.tsv hold the lemmas and the categories
//              the same way, their header saying "lemma" or "category"
//              in place of "form".
//
// The rows and their texts are written as output/tsv.h says.
//
// The tables are counted from the codes of bn.num, in corpus order, as
// they are written, in memory that grows with the number of distinct (part, form)
// pairs, not with the length of the corpus.

#ifndef SEGM_OUTPUT_TABLE_H
#define SEGM_OUTPUT_TABLE_H

#include <cstddef>
#include <string>
#include <vector>

// The ends of the names of a table's files, after bn.TYPE: the forms,
// then, with tag groups, the lemmas and the categories.
extern const char *const EXTTABLE[3];

// Readies one table for each distinct type of types, forgetting those of
// an earlier run, and creates its files. A type is matched against the key
// types as given, and, in a Latin-1 run, when it reads as UTF-8 text of
// Latin-1 characters (as a UTF-8 terminal types it), in its Latin-1 form
// first. A type that
// no key has gets a table of the one empty-named part and a line on
// standard error. Requires the ordering done.
void PrepTables(const char *bn, const std::vector<std::string> &types);

// Returns whether a table is readied.
bool TablesPretes();

// Counts k bytes of codes, 4 bytes each with ranks as in bn.num, into
// every table readied; the codes of a run come in corpus order, one block
// after the other. Does nothing when no table is readied.
void CompteTables(const unsigned char *codes, size_t k);

// Ends the files of every table readied, with a trace line each, then
// forgets the tables. Requires every code of the run counted and the store
// not released.
void EcriTables();

#endif
