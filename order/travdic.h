// Ordering of the dictionary.
//
// list1 holds the articles in six sections: forms, punctuation signs, key
// types, key contents, lemmas, categories. Every section but the
// punctuation is put in alphabetical order: bytes compared as unsigned
// values, except that a lowercase accented first letter counts as its base
// letter when the bucket is chosen. Each article's position then becomes
// its `ralpha`. The form section is next ordered by descending frequency,
// equal frequencies by ascending `ralpha`, and each article's final
// position becomes its `rang`: its line in the dictionary file.

#ifndef SEGM_ORDER_TRAVDIC_H
#define SEGM_ORDER_TRAVDIC_H

#include <cstdint>

struct Article;

// Puts positions start to start + length - 1 of list1 in alphabetical
// order, reading the section from the same positions of list. Requires
// diacr filled and every text past its mark.
void TriAlphaMorc(int32_t start, int32_t length);

// Sorts count entries into ascending byte order of their texts.
void Tri5(Article **entries, int32_t count);

// Sorts count entries by descending freq, equal freq by ascending ralpha,
// then writes its trace line. Requires the entries in ascending ralpha, as
// TravDico numbers them just before. Every freq is at least 0.
void sorth(Article **entries, int32_t count);

// The whole ordering: alphabetical sorts, ralpha, frequency sort, fmax,
// rang and the section starts.
void TravDico();

#endif
