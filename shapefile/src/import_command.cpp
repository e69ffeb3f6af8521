// Operation 11: the import dialog, then the engine.
#include "shapefile/shp_import.h"

void ImportShpCommand() {}
