#pragma once
// Texts by resource id for widgetkit's boxes and dialogs: the front of the
// text pool (textpool/text_pool.h), where every library that owns texts
// registers its table. widgetkit keeps no table of its own.
// A text found nowhere reads "#<id>", so a missing text is visible in logs
// and never empty by accident.

#include "fndkit/tx_string.h"
#include "win32/win_types.h"

class TXResourceTexts {
 public:
  static TXString Get(UINT id);
  // False when no table has the id.
  static bool Find(UINT id, TXString* text);
  // A test text over the tables (TXTextPool::Set).
  static void Set(UINT id, const TXString& text);
  // Removes the test texts; registered tables stay (they are wiring).
  static void ResetForTests();
};
