// Linked into every test program (not through the support library, whose unused objects the
// linker would drop). Font and text libraries keep process-wide caches that they never free;
// the leak checker is told to leave those out, while our own allocations are still checked.
extern "C" const char* __lsan_default_suppressions()
{
    return "leak:libfontconfig\n"
           "leak:libpango\n"
           "leak:libpangoft2\n"
           "leak:libpangocairo\n"
           "leak:libharfbuzz\n"
           "leak:libglib\n"
           "leak:libgobject\n"
           "leak:libcairo\n"
           "leak:libicuuc\n"
           // OpenSSL's start-up state, made when the HTTP library (opened at first use) starts.
           "leak:libcrypto\n"
           "leak:libssl\n";
}
