# Prints a shapefile set as GDAL reads it, one fact a line:
#   type <geometry type>
#   field <name> <type> <width> <precision>
#   feature <fid> <WKT>
#   value <fid> <name>=<value>
#   srs <authority name of the set's coordinate system, or none>
import sys
from osgeo import gdal, ogr

gdal.UseExceptions()
source = ogr.Open(sys.argv[1])
layer = source.GetLayer(0)
print("type", ogr.GeometryTypeToName(layer.GetGeomType()))
definition = layer.GetLayerDefn()
for i in range(definition.GetFieldCount()):
    f = definition.GetFieldDefn(i)
    print("field", f.GetName(), f.GetTypeName(), f.GetWidth(), f.GetPrecision())
for feature in layer:
    geometry = feature.GetGeometryRef()
    print("feature", feature.GetFID(), geometry.ExportToIsoWkt() if geometry else "EMPTY")
    for i in range(definition.GetFieldCount()):
        name = definition.GetFieldDefn(i).GetName()
        value = feature.GetField(i) if feature.IsFieldSet(i) and not feature.IsFieldNull(i) else ""
        print("value", feature.GetFID(), "%s=%s" % (name, value))
srs = layer.GetSpatialRef()
print("srs", (srs.GetAuthorityCode(None) or srs.GetName()) if srs else "none")
