// The ODBC driver manager and the drivers keep their configuration caches
// for the life of the process; the leak checker is told so. The drivers are
// unloaded before the check, so their stacks are taken in full when the
// memory is allocated, for the suppression to recognise them.
extern "C" const char* __lsan_default_suppressions() {
  return "leak:libodbcinst.so\n"
         "leak:SQLDriverConnect\n"
         "leak:SQLConnect\n";
}

extern "C" const char* __asan_default_options() { return "fast_unwind_on_malloc=0"; }
