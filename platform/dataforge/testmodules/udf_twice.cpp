// A user-function library for the engine's CALL: Twice(V) = 2 V.
#include "cubestore/user_function_host.h"

extern "C" __attribute__((visibility("default"))) void Twice() {
  double v = 0;
  TXGetDoubleArgument(&v);
  TXReturnDouble(2 * v);
}

extern "C" __attribute__((visibility("default"))) int OnInit() {
  return TXDeclareUserFunction(&Twice, "Numeric Twice(Numeric V)");
}
