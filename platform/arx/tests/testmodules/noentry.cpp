// A shared library that is not a module: it has no acrxEntryPoint.
extern "C" int notAnEntryPoint() { return 0; }
