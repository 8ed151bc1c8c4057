// Leaks of third-party libraries that keep process-wide caches they never
// free; without these every test program that touches them would fail under
// LeakSanitizer. Compiled into every test program; only the libraries' own
// allocations are exempted.
extern "C" [[gnu::used]] const char* __lsan_default_suppressions() {
  return
      // Firebird client and engine: character-set converters, ICU tables.
      "leak:libfbclient.so\n"
      "leak:libEngine12.so\n"
      "leak:libicuuc.so\n"
      "leak:libicui18n.so\n"
      "leak:__gconv_open\n"
      "leak:__gconv_lookup_cache\n"
      // fontconfig's configuration cache, loaded by Qt.
      "leak:libfontconfig.so\n";
}
