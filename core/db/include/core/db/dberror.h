// How the database commands show a database error to the user.
#pragma once

#include "dao/dao.h"

// The error's description in the "Error" box owned by the host's document
// window; the exception is deleted.
void ShowDaoError(CDaoException* e);
