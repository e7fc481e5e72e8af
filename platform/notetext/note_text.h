#pragma once
// notetext: the suite's message texts (what message boxes say and the error
// texts operations hand back), by id. Its table is registered into the text
// pool (textpool/text_pool.h) when the library loads, so message texts are
// looked up like any other text; this header adds the message-shaped calls.
//
//   TXString text = TXNoteText::Format(8528, {engine->GetDocumentName()});
//   TXString title = TXNoteText::Get(8529);

#include <initializer_list>

#include "fndkit/tx_string.h"
#include "textpool/text_pool.h"

class TXNoteText {
 public:
  // The owner name under which the table is registered.
  static constexpr const char* kOwner = "notetext";

  // The message text of the id ("#<id>" when no table has it).
  static TXString Get(uint32_t id) { return TXTextPool::Get(id); }
  // The text with its "%s" replaced by the arguments (TXTextPool::Format).
  static TXString Format(uint32_t id, std::initializer_list<TXString> args) {
    return TXTextPool::Format(id, args);
  }
  // True once notetext's table is in the pool (always, after load).
  static bool IsRegistered();
};
