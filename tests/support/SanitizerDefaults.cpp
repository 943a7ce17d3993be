// Linked into every test program (not through the support library, whose unused objects the
// linker would drop), and into the sanitized client and demo server. Fontconfig keeps its
// configuration and font cache for the whole process and never frees them; OpenSSL keeps the
// start-up state it makes when the HTTP library (opened at first use) starts. The leak checker
// leaves out an allocation when any frame of its stack lies in a named library, so only those
// two are named: a library the client's own code is called from (GLib, whose loop runs every
// turn of the window's) would hide the client's own leaks too.
extern "C" const char* __lsan_default_suppressions()
{
    return "leak:libfontconfig\n"
           "leak:libcrypto\n";
}
