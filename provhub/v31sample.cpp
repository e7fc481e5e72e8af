// v31sample: writes the sample version 3.1 document set (SALES.REQ,
// SALES.ASC, SALES.E01, SALES.M02, SALES.G01, SALES.VAR) into a folder:
//   v31sample samples/v31
#include <cstdio>

#include "provhub/v31_writer.h"

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: v31sample <folder>\n");
    return 1;
  }
  if (tx31w::WriteSet(tx31w::SalesSet(), argv[1]).Failed()) {
    std::fprintf(stderr, "v31sample: %s could not be written\n", argv[1]);
    return 1;
  }
  return 0;
}
