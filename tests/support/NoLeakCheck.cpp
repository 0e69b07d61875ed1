// Linked into the test binaries that bring up GTK or the audio stack, whose
// process-long caches would read as leaks.
extern "C" const char* __asan_default_options() { return "detect_leaks=0"; }
