// A settlement library that lacks the settlement routine. Test support.
extern "C" __attribute__((visibility("default"))) int OutraRotina() { return 0; }
