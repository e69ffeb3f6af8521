// Operation 19: records appended to tables of a database file from LISP.
#pragma once

#include "arx/ads.h"

// `args`: the items after the operation number: the file, then groups of a
// short, a table name and pairs of column name and value texts. An item
// that should be a text and is not counts as an empty text. Results: 1.0
// done, 0.0 nothing to do or no engine, -1.0 no arguments, -2.0 no such
// file, -3.0 out of memory, -4.0 a database error (after its box).
double AppendRecordFromLisp(const resbuf* args);
