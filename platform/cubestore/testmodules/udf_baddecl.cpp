// A user-function library whose second declaration text is malformed.
#include "cubestore/user_function_host.h"

extern "C" __attribute__((visibility("default"))) void Fine() { TXReturnLong(1); }

extern "C" __attribute__((visibility("default"))) int OnInit() {
  TXDeclareUserFunction(&Fine, "Numeric Fine()");
  return TXDeclareUserFunction(&Fine, "Integer Broken(Numeric V)");
}
