#pragma once
// The text pool: texts by resource id, gathered from one table per owning
// library. Each library that owns texts registers its table once, at load
// (a static initialiser), and every part of the program looks texts up by
// id without knowing which library owns them:
//
//   static const TXTextEntry kTexts[] = {{8511, "Sheet"}, {8512, "Summary"}};
//   static const bool registered = TXTextPool::RegisterTable("textpool", kTexts);
//
//   TXString name = TXTextPool::Get(8511) + TXString::FromLong(n);
//   TXString msg = TXTextPool::Format(8528, {docName});   // "%s" -> docName
//
// One source defines each text: an id that another table already owns is
// refused (and the refusal recorded), so two libraries cannot silently
// disagree about a text. Tests may put texts over the tables with Set;
// ResetForTests removes those again.
//
// A text found nowhere reads "#<id>", so a missing text shows in logs and is
// never empty by accident.

#include <cstdint>
#include <initializer_list>
#include <span>
#include <vector>

#include "fndkit/tx_string.h"

struct TXTextEntry {
  uint32_t id;
  const char* text;
};

class TXTextPool {
 public:
  // Registers `owner`'s table. Entries whose id another table (or an
  // earlier entry) already has are skipped and recorded in Conflicts().
  // Registering the same owner again adds its new ids. Answers true when
  // every entry was taken.
  static bool RegisterTable(const char* owner, std::span<const TXTextEntry> entries);

  // False (and *text untouched) when no table has the id.
  static bool Find(uint32_t id, TXString* text);
  static TXString Get(uint32_t id);
  // The text with each "%s" replaced by the next argument (a missing one
  // by nothing) and "%%" by "%". Arguments are never read as formats, so
  // a name holding "%s" stays as it is.
  static TXString Format(uint32_t id, std::initializer_list<TXString> args);
  static TXString FormatText(const TXString& pattern, std::initializer_list<TXString> args);
  // The owner whose table holds the id; empty when none does (or a test
  // text covers it: "test").
  static TXString GetOwner(uint32_t id);
  // Number of texts an owner registered.
  static int GetTableSize(const char* owner);
  // "owner: id" for every refused entry, in the order they were refused.
  static std::vector<TXString> Conflicts();

  // A test text over the tables.
  static void Set(uint32_t id, const TXString& text);
  // Removes the test texts; the registered tables stay (they are wiring).
  static void ResetForTests();
};
