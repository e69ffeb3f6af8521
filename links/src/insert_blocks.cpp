/*
 * Places block references in model space for the pairs of point and attribute values that the
 * dialog collected from a database table and a coordinate file. InsertBlocksFromGisData drives it:
 * it shows the window, loads a drawing file and shows the window again as long as one is asked
 * for, then prepares the layer, inserts the pairs and offers links. Dialog and command share the
 * g_insertBlocks globals, so the pairs must stay untouched until insertion is over. The remaining
 * functions turn the remembered choices into one line of text and back, and copy attribute
 * definitions onto a reference.
 */
#include "links/insert_blocks.h"

#include <cstdlib>
#include <string>

#include "core/dialogs/common_dialogs.h"
#include "core/dispatch.h"
#include "core/drawing_names.h"
#include "link_entities.h"
#include "links/links_from_blocks.h"

namespace {

constexpr const char* FIELD_SEPARATOR = "||";
constexpr double PI = 3.141592653589793;
constexpr const char* LINK_QUESTION = "You want to create GIS links for these new blocks?";
constexpr const char* LAYER_UNUSABLE = "\nCannot create entities in selected layer!";
constexpr const char* NO_POINT_IN_TABLE = "\nCannot find any valid point in selected table!";
constexpr const char* NO_POINT_IN_CRD = "\nCannot find any valid point in selected CRD file!";
// The countdown overwrites itself; the last line clears it.
constexpr const char* COUNTDOWN_PADDING =
    "                                                                            ";
constexpr const char* CLEAR_LINE =
    "\r                                                                                  ";

// Takes the text before the first "||" of `rest` into `field`; false when
// `rest` holds none.
bool TakeField(CString& rest, CString& field) {
  const int at = rest.Find(FIELD_SEPARATOR);
  if (at < 0) return false;
  field = rest.Left(at);
  // The 2 is the length of FIELD_SEPARATOR and must change with it.
  rest = rest.Mid(at + 2);
  return true;
}

// The tag ends at the first blank, so a field name may hold blanks but a tag may not: "name Owner
// Name" gives the tag NAME and the field OWNER NAME. An item with no blank, or with one in front,
// is dropped.
void AddMapping(InsertBlocksState& state, CString item) {
  item.MakeUpper();
  const int blank = item.Find(' ');
  if (blank > 0) state.mappings.emplace_back(item.Left(blank), item.Mid(blank + 1));
}

// ---- loading a drawing file as a block ---------------------------------------------------------

bool LastEntity(ads_name entity) { return acdbEntLast(entity) == RTNORM; }

// Runs the host's INSERT on the file with ATTREQ 0 and erases the reference
// it placed, so that only the definition stays.
void LoadBlockFile(const CString& path) {
  // Remembers the newest entity so that the erase below can tell whether INSERT placed anything.
  // Without the comparison a failed INSERT would cost the drawing an entity that was there before.
  ads_name before = {0, 0};
  const bool hadLast = LastEntity(before);
  resbuf attreq;
  const short former = acedGetVar("ATTREQ", &attreq) == RTNORM && attreq.restype == RTSHORT ? attreq.resval.rint : 0;
  attreq.restype = RTSHORT;
  attreq.resval.rint = 0;
  if (acedSetVar("ATTREQ", &attreq) == RTNORM) {
    const ads_point origin = {0, 0, 0};
    // The three empty answers accept the prompts' defaults after the insertion point. With ATTREQ
    // at 0 no attribute prompts follow, which would otherwise need answers of their own.
    acedCommand(RTSTR, "_.INSERT", RTSTR, path.GetString(), RT3DPOINT, origin, RTSTR, "", RTSTR, "", RTSTR, "", RTNONE);
    ads_name after;
    if (LastEntity(after) && (!hadLast || after[0] != before[0] || after[1] != before[1])) acdbEntDel(after);
  }
  attreq.restype = RTSHORT;
  attreq.resval.rint = former;
  acedSetVar("ATTREQ", &attreq);
}

// ---- inserting ------------------------------------------------------------------------------------

// The name of the chosen layer as the drawing holds it, created first when
// new; empty when it cannot be used. Erased layers do not count.
CString PrepareLayer(const CInsertBlocksDlg& dialog) {
  if (dialog.m_layerIsNew && CreateLayer(dialog.m_layerName) != Acad::eOk) return CString();
  AcDbLayerTable* layers = nullptr;
  if (acdbHostApplicationServices()->workingDatabase()->getLayerTable(layers, AcDb::kForRead) != Acad::eOk)
    return CString();
  AcDbLayerTableRecord* record = nullptr;
  const bool found = layers->getAt(dialog.m_layerName, record, AcDb::kForRead) == Acad::eOk;
  layers->close();
  if (!found) return CString();
  // Takes the spelling stored in the drawing, since a name picked from the dialog's list is in
  // capitals. It is read while the record is still open.
  const CString name = record->getName().c_str();
  record->close();
  return name;
}

struct InsertionChoice {
  AcDbObjectId blockId;
  CString layer;
  double rotation = 0;  // radians
  double symbolScale = 1;
  double attributeScale = 1;
};

bool FindBlockId(const CString& name, AcDbObjectId& id) {
  AcDbBlockTable* blocks = nullptr;
  if (acdbHostApplicationServices()->workingDatabase()->getBlockTable(blocks, AcDb::kForRead) != Acad::eOk)
    return false;
  const bool found = blocks->getAt(name, id) == Acad::eOk;
  blocks->close();
  return found;
}

// On true the database owns the entity, which is still open and must be closed by the caller. On
// false the caller still owns it and must delete it.
bool AppendToModelSpace(AcDbEntity* entity, AcDbObjectId& id) {
  AcDbBlockTable* blocks = nullptr;
  AcDbBlockTableRecord* model = nullptr;
  if (acdbHostApplicationServices()->workingDatabase()->getBlockTable(blocks, AcDb::kForRead) != Acad::eOk)
    return false;
  const bool opened = blocks->getAt(ACDB_MODEL_SPACE, model, AcDb::kForWrite) == Acad::eOk;
  blocks->close();
  if (!opened) return false;
  const bool appended = model->appendAcDbEntity(id, entity) == Acad::eOk;
  model->close();
  return appended;
}

// The reference is built whole before it joins model space, so a refusal
// leaves nothing behind; `entity` names the new reference itself.
bool InsertReference(const InsertionPair& pair, const InsertionChoice& choice, ads_name& entity) {
  auto* reference = new AcDbBlockReference(AcGePoint3d(pair.x, pair.y, 0), choice.blockId);
  AcDbObjectId id;
  // The order matters. The rotation is set first because the attributes are placed through the
  // block transform. The scale factors are set after the attributes, so the two scales do not
  // multiply: with symbol scale 5 and attribute scale 2, a text of height 0.1 becomes 0.2, not
  // 1.0. Appending comes last, so that a failure before it leaves an object that can simply be
  // deleted.
  const bool built =
      reference->setRotation(choice.rotation) == Acad::eOk && reference->setLayer(choice.layer, false) == Acad::eOk &&
      AddAttributesFromDefinitions(choice.blockId, reference, pair.values, choice.attributeScale) == Acad::eOk &&
      reference->setScaleFactors(AcGeScale3d(choice.symbolScale, choice.symbolScale, 1.0)) == Acad::eOk &&
      AppendToModelSpace(reference, id);
  if (!built) {
    delete reference;
    return false;
  }
  reference->close();
  return acdbGetAdsName(entity, id) == Acad::eOk;
}

// A pair that cannot be inserted is skipped and counted.
void InsertPairs(const CInsertBlocksDlg& dialog, const CString& layer) {
  InsertionChoice choice;
  choice.layer = layer;
  // The dialog holds degrees and the reference wants radians: 90 becomes about 1.5708.
  choice.rotation = dialog.m_rotation * PI / 180;
  choice.symbolScale = dialog.m_symbolScale;
  choice.attributeScale = dialog.m_attributeScale;
  const long count = static_cast<long>(g_insertBlocksPairs.size());
  // Looked up once for the whole run. When the block is missing, every pair counts as failed and
  // the closing message says so.
  const bool blockFound = FindBlockId(dialog.m_blockName, choice.blockId);
  long failed = 0;
  for (long index = 0; index < count; ++index) {
    ads_name entity;
    ads_name result;
    if (blockFound && InsertReference(g_insertBlocksPairs[index], choice, entity))
      acedSSAdd(entity, g_selectionSet, result);
    else ++failed;
    // Counts down from the number of pairs to 1. The padding wipes the digits left over when the
    // number gets shorter, as from 100 to 99.
    acutPrintf("\rCreating block : %ld%s", count - index, COUNTDOWN_PADDING);
  }
  acutPrintf("%s", CLEAR_LINE);
  if (failed) acutPrintf("\n%ld of %ld blocks could not be created.", failed, count);
}

void OfferLinks() {
  // Starts at 0 so that a failed length query reads as an empty set, for which no question is
  // asked.
  long length = 0;
  acedSSLength(g_selectionSet, &length);
  acutPrintf("\n");
  if (length == 0) return;
  CAlertDlg question(CWnd::FromHandle(adsw_acadMainWnd()));
  question.m_message = LINK_QUESTION;
  const INT_PTR answer = question.DoModal();
  if (answer == -1) acutPrintf("%s", CANNOT_CREATE_DIALOG);
  else if (answer == IDOK) CreateLinksFromBlocks();
}

}  // namespace

// Writes seven fixed fields in the order that ParseInsertBlocksState reads them, then one "TAG
// FIELD" item per mapping, such as "VALVE||WATER||1.000||1.000||0.000||a.mdb||POINTS||NO CODE".
// The `fields` count is not written, as parsing works it out again.
CString FormatInsertBlocksState(const InsertBlocksState& state) {
  CString text = state.block;
  for (const CString* field :
       {&state.layer, &state.symbolScale, &state.attributeScale, &state.rotation, &state.database, &state.table})
    text += FIELD_SEPARATOR + *field;
  for (const auto& [tag, field] : state.mappings) text += FIELD_SEPARATOR + tag + " " + field;
  return text;
}

// Reads as far as the text goes and reports in `fields` how many leading fields it got, so that a
// short text restores only those. "A||B||1" gives block A, layer B and a count of 2: the 1 has no
// separator after it and is not taken.
InsertBlocksState ParseInsertBlocksState(const CString& text) {
  InsertBlocksState state;
  CString rest = text;
  for (CString* field :
       {&state.block, &state.layer, &state.symbolScale, &state.attributeScale, &state.rotation, &state.database}) {
    if (!TakeField(rest, *field)) return state;
    ++state.fields;
  }
  // The table counts as the seventh field even without a separator after it, because it ends the
  // text when there are no mappings.
  ++state.fields;
  if (!TakeField(rest, state.table)) {
    state.table = rest;
    return state;
  }
  for (CString item; TakeField(rest, item);) AddMapping(state, item);
  if (!rest.IsEmpty()) AddMapping(state, rest);
  return state;
}

// Reads the number at the start of the text and ignores what follows: "2.5x" gives 2.5. Text with
// no number gives 0, which OnDraw replaces by 1 for the scales.
double LeadingNumber(const CString& text) { return std::strtod(text.GetString(), nullptr); }

// Needs a reference that is open for write and already has its position and rotation, since its
// transform is read once at the start. The first failing attribute ends the loop and its status is
// returned; attributes appended before it stay on the reference.
Acad::ErrorStatus AddAttributesFromDefinitions(AcDbObjectId blockId, AcDbBlockReference* reference,
                                               const TagValues& values, double attributeScale) {
  if (!reference || !reference->isWriteEnabled()) return Acad::eNotOpenForWrite;
  const AcGeMatrix3d transform = reference->blockTransform();
  AcDbBlockTableRecord* block = nullptr;
  if (Acad::ErrorStatus status = acdbOpenObject(block, blockId, AcDb::kForRead); status != Acad::eOk) return status;
  AcDbBlockTableRecordIterator* it = nullptr;
  block->newIterator(it);
  Acad::ErrorStatus status = Acad::eOk;
  for (; it && !it->done() && status == Acad::eOk; it->step()) {
    AcDbEntity* entity = nullptr;
    if (it->getEntity(entity, AcDb::kForRead) != Acad::eOk) continue;
    const auto* definition = AcDbAttributeDefinition::cast(entity);
    // Constant attributes are shown by the block definition itself and get no copy on the
    // reference.
    if (definition && !definition->isConstant()) {
      auto* attribute = new AcDbAttribute();
      attribute->setPropertiesFrom(definition);
      attribute->setInvisible(definition->isInvisible());
      attribute->setHeight(definition->height() * attributeScale);
      attribute->setRotation(definition->rotation());
      attribute->setOblique(definition->oblique());
      attribute->setThickness(definition->thickness());
      attribute->setWidthFactor(definition->widthFactor());
      attribute->setTextStyle(definition->textStyle());
      attribute->setFieldLength(definition->fieldLength());
      const CString tag = definition->tag().c_str();
      CString value;
      // Tags are compared without regard to case, and the first match wins when a tag occurs
      // twice.
      for (const auto& [valueTag, text] : values) {
        if (valueTag.CompareNoCase(tag) != 0) continue;
        value = text;
        break;
      }
      attribute->setTag(tag);
      // An empty or unmapped value falls back to the default text of the definition.
      attribute->setTextString(value.IsEmpty() ? definition->textString().c_str() : value.GetString());
      attribute->setHorizontalMode(definition->horizontalMode());
      attribute->setVerticalMode(definition->verticalMode());
      const AcGePoint3d position = definition->position(), alignment = definition->alignmentPoint();
      // Scales the place about the block's origin while still in block coordinates: (2, 1) at
      // scale 3 becomes (6, 3). The transform below then turns it and moves it to the insertion
      // point, so the two steps cannot be swapped.
      attribute->setPosition({position.x * attributeScale, position.y * attributeScale, 0});
      attribute->setAlignmentPoint({alignment.x * attributeScale, alignment.y * attributeScale, 0});
      attribute->transformBy(transform);
      status = reference->appendAttribute(attribute);
      // Once appended, the attribute belongs to the reference and is only closed; a refused one is
      // still owned here.
      if (status == Acad::eOk) attribute->close();
      else delete attribute;
    }
    entity->close();
  }
  delete it;
  block->close();
  return status;
}

void InsertBlocksFromGisData() {
  CResourceHandleOverride resources(GetModuleInstance());
  // One dialog object serves all passes of the loop, so its folder of block files survives from
  // one showing to the next.
  CInsertBlocksDlg dialog(CWnd::FromHandle(adsw_acadMainWnd()));
  dialog.m_blockFolder.Empty();
  g_insertBlocksCarry.RemoveAll();
  INT_PTR result = -1;
  // INSERT runs between two showings, after the window has ended. The next showing reads the block
  // table anew and finds the loaded block.
  for (;;) {
    result = dialog.DoModal();
    if (result == -1) {
      acutPrintf("%s", CANNOT_CREATE_DIALOG);
      break;
    }
    if (!dialog.m_blockFileRequested) break;
    LoadBlockFile(dialog.m_blockFilePath);
  }
  g_insertBlocksCarry.RemoveAll();
  if (result != -1 && dialog.m_drawRequested) {
    const CString layer = PrepareLayer(dialog);
    const bool layerUsable = !layer.IsEmpty();
    if (layerUsable && !g_insertBlocksPairs.empty()) {
      InsertPairs(dialog, layer);
    } else {
      if (!layerUsable) acutPrintf("%s", LAYER_UNUSABLE);
      // With no pairs, m_recordsFound tells the two causes apart: records were read but none
      // matched a point of the coordinate file, or the table gave no records.
      if (g_insertBlocksPairs.empty()) acutPrintf("%s", dialog.m_recordsFound ? NO_POINT_IN_CRD : NO_POINT_IN_TABLE);
    }
  }
  g_insertBlocksPairs.clear();
  g_insertBlocksCatalogue.clear();
  if (result != -1) OfferLinks();
}
