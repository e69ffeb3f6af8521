// The framework in one include.
#pragma once

#include "mfc/collections.h"
#include "mfc/cstring.h"
#include "mfc/types.h"
#include "mfc/winapp.h"
