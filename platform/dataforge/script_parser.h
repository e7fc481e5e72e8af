#pragma once
// The parser of the engine's script language (README.md in this folder gives
// the grammar). A script is one expression: a literal, a column reference or
// a call. TXParseScript turns a text into a tree of TXScriptNode or fails with
// a message that names the offset of the fault.
//
//   TXScriptNode root;
//   TXString error;
//   if (!TXParseScript("SORT(S,S/R,'A',S/V1)", root, error).Succeeded()) ...
//   root.function;          // "SORT"
//   root.args[3].column;    // "V1"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "cubestore/typed_value.h"
#include "fndkit/success.h"
#include "fndkit/tx_string.h"

struct TXScriptNode {
  enum Type : uint8_t {
    kLiteral,  // a number, "text" (kind 4) or 'c' (kind 3) in `literal`
    kRef,      // a column reference: F/C, /C, C, each optionally with [] or [e]
    kCall,     // function(args...)
  };
  // For a reference: none, `[]` (the current row) or `[e]` (row e, args[0]).
  enum Index : uint8_t { kNoIndex, kCurrentRow, kRowExpr };

  Type type = kLiteral;
  TXTypedValue literal;
  // Literals: true for a double-quoted text.
  bool quoted = false;
  // References: frame (empty for `/C` and `C`), whether a '/' was written,
  // and the column name. A bare `C` has frame empty and slash false.
  std::string frame;
  bool slash = false;
  std::string column;
  Index index = kNoIndex;
  // Calls: the function name and its arguments; references with `[e]`: e.
  std::string function;
  std::vector<TXScriptNode> args;
  // Byte offset of the node in the script, for messages.
  int32_t offset = 0;

  bool IsBareName() const { return type == kRef && !slash && index == kNoIndex; }
  // A whole-column argument: F/C or /C without an index.
  bool IsColumnArg() const { return type == kRef && slash && index == kNoIndex; }
};

// Limits: a script longer than kTXMaxScriptLength bytes or nested deeper than
// kTXMaxScriptDepth levels fails.
inline constexpr size_t kTXMaxScriptLength = 16 * 1024 * 1024;
inline constexpr int kTXMaxScriptDepth = 200;

// Parses `text`. On failure `out` is unspecified and `error` says why, with
// the offset: "offset 12: expected ')'".
TXSuccess TXParseScript(std::string_view text, TXScriptNode& out, TXString& error);

// True when `text` reads as exactly one name (the rule a frame or column
// name written into a script unquoted must follow).
bool TXIsScriptName(std::string_view text);

// True when the tree calls `function` anywhere.
bool TXScriptCalls(const TXScriptNode& tree, std::string_view function);

// Calls `visit` for every reference node of the tree (depth first).
template <class F>
void TXVisitScriptRefs(const TXScriptNode& n, F&& visit) {
  if (n.type == TXScriptNode::kRef) visit(n);
  for (const TXScriptNode& a : n.args) TXVisitScriptRefs(a, visit);
}
