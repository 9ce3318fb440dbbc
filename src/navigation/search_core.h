#pragma once

#include "platform/text_reader.h"

#include <QStringView>

// The text search behind Find, Next and Previous. Positions are 1-based, as
// the search hands them around; 0 means nothing was found. Letter case is
// ignored for every letter, not only A to Z.
namespace search {

// Where what first occurs at or after position from (1-based); 0 when it does
// not, or when what is empty.
int findFrom(QStringView text, QStringView what, int from);

// How many times what occurs in text, overlapping occurrences counted
// separately ("aaa" occurs twice in "aaaa"); 0 for an empty what.
int countHits(QStringView text, QStringView what);

// The candidate scan of Previous: the candidates run backwards from
// q - length(what) + 1 down to 1, and the first that matches is returned; 0
// when none matches. q is the position the next forward search would start
// at, one past the current hit.
int previousFrom(QStringView text, QStringView what, int q);

// The same three over a text read a stretch at a time, such as a book field
// that keeps no copy of its text: the results are exactly those of the whole
// text, hits that run on across line breaks included.
int findFrom(const platform::TextReader& text, QStringView what, int from);
int countHits(const platform::TextReader& text, QStringView what);
int previousFrom(const platform::TextReader& text, QStringView what, int q);

} // namespace search
