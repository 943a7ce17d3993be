// Fontconfig keeps its configuration and font caches for the life of the process and frees
// them only if someone calls FcFini, which Pango never does. The leak checker would blame
// every test that measures or draws text for them, so they are left out of its report. Only
// allocations made inside fontconfig itself are ignored; ours are still reported.
extern "C" const char* __lsan_default_suppressions()
{
    return "leak:libfontconfig.so\n";
}
