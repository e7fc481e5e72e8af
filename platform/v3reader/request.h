#pragma once
// The request of a version 3.1 query on a domain: its result objects,
// conditions, prompts and sorts, read from the query file's records
// (README.md, "Query file records").
//
//   TX31Request request;
//   bool dropPersonal = false;
//   if (TXConvert31Request(path, request, dropPersonal).Failed()) ...
//   TXArrayTXString names; ...
//   TXReqGetVariablesInfo(request, names, ids, kinds, lists);

#include <cstdint>
#include <span>
#include <vector>

#include "fndkit/containers.h"
#include "fndkit/success.h"
#include "fndkit/tx_string.h"

struct TX31Request {
  struct Object {
    TXString name;
    int32_t id = 0;
  };
  struct Condition {
    TXString object;
    int16_t op = 0;      // 1 "<", 2 "<=", 3 "=", 4 "<>", 5 ">", 6 ">="
    TXString constant;   // the value, or
    TXString prompt;     // the prompt that answers it
  };
  struct Prompt {
    TXString name;
    int16_t kind = 0;  // 0 text, 1 number, 2 date
    int16_t list = 0;
  };
  struct Sort {
    TXString object;
    int16_t descending = 0;
  };
  std::vector<Object> objects;
  std::vector<Condition> conditions;
  std::vector<Prompt> prompts;
  std::vector<Sort> sorts;
};

// Reads the request of the query file (its texts converted from the file's
// code page); `dropPersonal` is set when the file also names personal data
// that the domain query replaces. Failure on a damaged file (nothing kept).
TXSuccess TXConvert31Request(const TXString& queryFile, TX31Request& request, bool& dropPersonal);
TXSuccess TXConvert31RequestBytes(std::span<const uint8_t> bytes, TX31Request& request, bool& dropPersonal);

// The prompts: names, ids (their order), kinds (0 -> 2, 1 -> 1, other -> 0)
// and list flags.
void TXReqGetVariablesInfo(const TX31Request& request, TXArrayTXString& names, TXArrayULong& ids,
                           std::vector<uint16_t>& kinds, std::vector<uint16_t>& lists);
