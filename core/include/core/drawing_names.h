// Names of the drawing's symbols: the check a layer, feature or table name
// must pass, and the creation of a layer.
#pragma once

#include <string>

// 1 when `name`, upper-cased and trimmed, has 1 to 63 characters, each a digit,
// a letter A-Z, "_", "#", "-", "$", a blank, "(", ")" or ":"; else 0.
int IsValidObjectName(std::string name);

// Adds a layer of that name with default properties to the working
// database's layer table. The host status: 0 (success) when the layer was
// added; otherwise nothing is added and the refusal's status is returned
// (a name the table holds already is a duplicate key).
int CreateLayer(const char* name);
