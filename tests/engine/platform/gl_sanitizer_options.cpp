// Mesa's GL drivers keep one-time allocations until exit, in a driver module that is unloaded by
// then and built without frame pointers, so LeakSanitizer can neither name nor suppress them.
// Binaries that open a window therefore skip the leak check; AddressSanitizer's other checks stay,
// and the render code without GL is leak-checked in test_engine_render.

extern "C" const char* __asan_default_options() { return "detect_leaks=0"; }
