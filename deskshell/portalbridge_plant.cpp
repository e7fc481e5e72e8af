// A stand-in portal bridge that says when it is initialised; tests plant it
// where the program must not look for the bridge.
#include <cstdio>

extern "C" __attribute__((visibility("default"))) void PORTALBRIDGE_Initialize() {
  std::fprintf(stderr, "portal bridge initialised\n");
}
