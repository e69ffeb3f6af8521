// The state of the prompting dialog that its parts share: the current names,
// the database flags and the per-row lists. Entry r-1 of a per-row list
// belongs to grid row r; g_promptSpecialCells and g_promptImageLabels hold
// pairs. All are empty while no dialog runs.
#pragma once

#include <vector>

#include "mfc/collections.h"
#include "mfc/cstring.h"

extern CString g_currentGisName;      // the template feature chosen in the feature list
extern CString g_currentFeatureName;  // the output table that receives the record
extern CString g_currentImagePath;    // the image in the picture frame
extern int g_daoReady;                // 1 while the dialog owns its database object
extern int g_templateTableCount;      // 2: the template has both of its tables
extern int g_imageDisplayEnabled;     // 1: a check box switched on shows its image
extern CString g_lastEquation;        // the expression last evaluated

extern CStringArray g_promptFieldNames;         // one per field row
extern std::vector<int> g_promptFieldTypes;     // one per field row: FieldType
extern std::vector<int> g_promptFieldRequired;  // one per field row: 1 required
extern CStringArray g_promptImagePaths;         // one per grid row: "" for a field row
extern CStringArray g_promptSpecialCells;       // pairs: row number, DEFAULT_VALUE
extern CStringArray g_promptImageLabels;        // pairs: image label, label text

// Empties all six per-row lists.
void ClearPromptRowLists();

// The position of an image label in g_promptImageLabels, -1 when absent.
int ImageLabelIndex(const CString& label);
// The text after `label` becomes `text`; with `addMissing` a label not yet
// listed is appended with it.
void SetImageLabelText(const CString& label, const CString& text, bool addMissing);

// The text the image rows show for a slot without an image.
inline constexpr const char* NO_IMAGE_TEXT = "No image!";

// Column 1 of an image row: the mark and the image's number (IMAGE_KGIS/1).
inline constexpr const char* IMAGE_LABEL_MARK = "IMAGE_KGIS/";
inline constexpr int IMAGE_LABEL_MARK_LENGTH = 11;
