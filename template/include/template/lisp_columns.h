// Column definitions of object-data tables as the host hands them back in a
// LISP result list: ("colname" . "NAME") ("coldesc" . "text") ("coltype" .
// "character") ... for each column.
#pragma once

#include "arx/ads.h"
#include "mfc/collections.h"

// The first string element of `chain`, from its start, that equals `key`
// without regard to case; null when there is none.
const resbuf* FindLispString(const char* key, const resbuf* chain);

// For each column, three strings appended to `columns`: the name in upper
// case, the description trimmed (the name and ":" when it is empty) and the
// type "Char", "Int" or "Real". A key's value is the next string element,
// past at most one element of another kind (the dot of a dotted pair). The
// walk ends at the end of the chain or at a key that is missing or has no
// string value. Returns how many columns of another type were left out.
int ParseColumnDefinitions(const resbuf* chain, CStringList& columns);

// The text of a LISP variable that holds a string; the empty text otherwise.
CString LispString(const char* name);
