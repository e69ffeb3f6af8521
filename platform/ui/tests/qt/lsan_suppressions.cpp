// The leak checker's suppressions for these tests: the font configuration
// library that Qt reads the system fonts with keeps caches it never frees.
// Only leaks allocated inside that library are ignored.
extern "C" const char* __lsan_default_suppressions() { return "leak:libfontconfig.so\n"; }
