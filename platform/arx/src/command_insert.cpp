// The host's INSERT of a drawing file: the file's model space becomes a block
// named after the file (unless the drawing has that block already) and one
// reference of it is placed. Arguments: the file path, taken whole (no
// "block=file" form, so no part of a path can name something else), the
// insertion point, then X scale, Y scale and rotation in degrees, each a
// number or an empty text for its default (1, the X scale, 0). Attributes take
// their default texts, as with ATTREQ 0.
#include <cmath>
#include <filesystem>

#include "arx/database.h"
#include "arx/dbobjects.h"
#include "host_internal.h"

namespace {

constexpr double PI = 3.141592653589793;

const resbuf* Next(const resbuf* rb) { return rb ? rb->rbnext : nullptr; }

// A number argument, or `fallback` for an empty text or a missing argument.
bool NumberArgument(const resbuf* rb, double fallback, double& value) {
  value = fallback;
  if (!rb || (rb->restype == RTSTR && rb->resval.rstring && !*rb->resval.rstring)) return true;
  if (rb->restype == RTREAL) value = rb->resval.rreal;
  else if (rb->restype == RTSHORT) value = rb->resval.rint;
  else return false;
  return true;
}

// The id of the block the file defines, defined from the file when the
// drawing lacks it.
Acad::ErrorStatus DefineFromFile(AcDbDatabase* drawing, const std::string& path, AcDbObjectId& blockId) {
  const std::string name = std::filesystem::path(path).stem().string();
  AcDbBlockTable* blocks = nullptr;
  Acad::ErrorStatus status = drawing->getBlockTable(blocks, AcDb::kForRead);
  if (status != Acad::eOk) return status;
  status = blocks->getAt(name.c_str(), blockId);
  blocks->close();
  if (status == Acad::eOk) return status;
  AcDbDatabase source(false);
  std::string error;
  if (!source.readDxf(path, &error)) {
    acutPrintf("\n\"%s\": %s", path.c_str(), error.c_str());
    return Acad::eInvalidInput;
  }
  status = drawing->insert(blockId, name.c_str(), &source);
  if (status != Acad::eOk) acutPrintf("\nInvalid block name \"%s\".", name.c_str());
  return status;
}

void AddDefaultAttributes(AcDbBlockReference& reference, AcDbObjectId blockId) {
  AcDbBlockTableRecord* block = nullptr;
  if (acdbOpenObject(block, blockId, AcDb::kForRead) != Acad::eOk) return;
  const AcGeMatrix3d transform = reference.blockTransform();
  AcDbBlockTableRecordIterator* it = nullptr;
  block->newIterator(it);
  for (; it && !it->done(); it->step()) {
    AcDbEntity* entity = nullptr;
    if (it->getEntity(entity, AcDb::kForRead) != Acad::eOk) continue;
    auto* definition = AcDbAttributeDefinition::cast(entity);
    if (definition && !definition->isConstant()) {
      auto* attribute = new AcDbAttribute(definition->position(), definition->textString().c_str(),
                                          definition->tag().c_str(), definition->textStyle());
      attribute->setPropertiesFrom(definition);
      attribute->setHeight(definition->height());
      attribute->setRotation(definition->rotation());
      attribute->setHorizontalMode(definition->horizontalMode());
      attribute->setVerticalMode(definition->verticalMode());
      attribute->setAlignmentPoint(definition->alignmentPoint());
      attribute->setInvisible(definition->isInvisible());
      attribute->transformBy(transform);
      if (reference.appendAttribute(attribute) == Acad::eOk) attribute->close();
      else delete attribute;
    }
    entity->close();
  }
  delete it;
  block->close();
}

}  // namespace

namespace arx::detail {

int InsertCommand(const resbuf* args) {
  AcDbDatabase* drawing = arx::CurrentDatabase();
  if (!drawing || !args || args->restype != RTSTR || !args->resval.rstring || !*args->resval.rstring) return RTERROR;
  const resbuf* at = Next(args);
  if (!at || (at->restype != RTPOINT && at->restype != RT3DPOINT)) return RTERROR;
  double xScale = 1, yScale = 1, degrees = 0;
  if (!NumberArgument(Next(at), 1, xScale) || !NumberArgument(Next(Next(at)), xScale, yScale) ||
      !NumberArgument(Next(Next(Next(at))), 0, degrees))
    return RTERROR;
  AcDbObjectId blockId;
  if (DefineFromFile(drawing, args->resval.rstring, blockId) != Acad::eOk) return RTERROR;
  const double* p = at->resval.rpoint;
  auto* reference = new AcDbBlockReference(AcGePoint3d(p[0], p[1], at->restype == RT3DPOINT ? p[2] : 0), blockId);
  reference->setRotation(degrees * PI / 180);
  reference->setScaleFactors(AcGeScale3d(xScale, yScale, 1));
  AddDefaultAttributes(*reference, blockId);
  AcDbBlockTable* blocks = nullptr;
  AcDbBlockTableRecord* model = nullptr;
  Acad::ErrorStatus status = drawing->getBlockTable(blocks, AcDb::kForRead);
  if (status == Acad::eOk) {
    status = blocks->getAt(ACDB_MODEL_SPACE, model, AcDb::kForWrite);
    blocks->close();
  }
  if (status == Acad::eOk) status = model->appendAcDbEntity(reference);
  if (model) model->close();
  if (status != Acad::eOk) {
    delete reference;
    return RTERROR;
  }
  reference->close();
  return RTNORM;
}

}  // namespace arx::detail
