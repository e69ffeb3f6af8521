// The database work behind the maintenance commands of the utilities
// dialog. Each throws the database's CDaoException*; callers run it in a
// transaction where it changes more than one thing.
#pragma once

#include "dao/dao.h"
#include "mfc/cstring.h"

// Creates an empty output database at `path`: Jet 3.0 (Access 97) when
// `access97`, else Jet 4.0. It is made under a temporary name beside `path`
// and takes the place of a file there only once it exists, so a failed
// creation keeps the old file. False when the old file cannot be replaced.
bool CreateOutputDatabase(const CString& path, bool access97);

// Renames table `from` to `to` and writes `to` into GIS_KEY of every row; a
// GIS_KEY column that is missing or no text column becomes a text column.
void RenameFeatureTable(CDaoDatabase& database, const CString& from, const CString& to);

// Runs `work` in a transaction of `database`: committed when it returns,
// rolled back when it throws (the exception goes on).
template <class Work>
void RunInTransaction(CDaoDatabase& database, Work work) {
  database.BeginTrans();
  try {
    work();
  } catch (...) {
    try {
      database.Rollback();
    } catch (CDaoException* e) {
      e->Delete();
    }
    throw;
  }
  database.CommitTrans();
}
