#pragma once
// Texts by resource id for widgetkit's boxes and dialogs. The libraries that
// own text tables (textpool, notetext) register a loader; texts may also be
// put into the local table directly (tests, or a library's own few texts).
// A text found nowhere reads "#<id>", so a missing text is visible in logs
// and never empty by accident.

#include <functional>

#include "fndkit/tx_string.h"
#include "win32/win_types.h"

class TXResourceTexts {
 public:
  // The loader answers true and fills the text when it has the id.
  using Loader = std::function<bool(UINT id, TXString* text)>;

  static TXString Get(UINT id);
  // False when neither the table nor a loader has the id.
  static bool Find(UINT id, TXString* text);
  static void Set(UINT id, const TXString& text);
  // Loaders are asked in the order they were added, after the table.
  static void AddLoader(Loader loader);
  // Empties the local table; loaders stay (they are wiring).
  static void ResetForTests();
};
