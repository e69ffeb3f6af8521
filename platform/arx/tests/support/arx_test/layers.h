// Layers that tests set up in the current drawing.
#pragma once

#include <gtest/gtest.h>

#include "arx/database.h"
#include "arx/dbobjects.h"
#include "arx/host.h"

namespace arx_test {

// A new layer of the current drawing, off and frozen as asked.
inline void MakeLayer(const char* name, bool off, bool frozen) {
  AcDbLayerTable* layers = nullptr;
  ASSERT_EQ(arx::CurrentDatabase()->getLayerTable(layers, AcDb::kForWrite), Acad::eOk);
  auto* record = new AcDbLayerTableRecord();
  record->setName(name);
  ASSERT_EQ(layers->add(record), Acad::eOk);
  layers->close();
  record->setIsOff(off);
  record->setIsFrozen(frozen);
  record->close();
}

}  // namespace arx_test
