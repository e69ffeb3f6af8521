// Import of a shapefile set (operation 11): its points into the current
// coordinate file or its arcs and polygons as linked polylines, and its
// records as rows of a table of the output database keyed by PT_ID.
#pragma once

#include <string>

#include "mfc/cstring.h"

// The choices of the import dialog, read by the engine.
extern CString g_importTemplateDb;
extern CString g_importOutputDb;
extern CString g_importShpPath;
extern CString g_importCrdPath;
extern CString g_importTable;
extern CString g_importLayer;      // "-" for a point import
extern CString g_importShapeType;  // "POINT", "POINTZ", "ARC", "ARCZ", "POLYGON", "POLYGONZ"
extern CString g_importShpFolder;
extern int g_importOverwritePoints;
// 1 when the coordinate file is to be made anew: the user chose to replace it
// or chose a new file. It is replaced when the import opens it, not before.
extern int g_importReplaceCrd;

// The name of a shape type code: "POINT", "ARC", ... or "UNKNOWN".
const char* ShapeTypeName(int shapeType);
bool IsPointTypeName(const CString& type);
bool IsPolylineTypeName(const CString& type);

// The engine: the geometry pass, the records pass, then the closing question.
// `elevationField`: the .dbf field that gives elevations, -1 for none.
void ImportShapefile(int elevationField, int createLayer);

// Operation 11: the import dialog, then the engine when every choice is there.
void ImportShpCommand();

// The text of an attribute as it goes into its row, by the field's kind
// (DbfFieldType): numbers lose leading zeros and trailing decimal zeros but
// keep "0"; dates of 8 or 6 digits become y/m/d or m/d/y when the whole
// candidate is a valid date; others stay.
std::string NormaliseAttributeText(const std::string& text, int kind);
