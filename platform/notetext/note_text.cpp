// notetext's table. The wording is ours: short and plain; "%s" marks where a
// caller puts a name.

#include "notetext/note_text.h"

namespace {

const TXTextEntry kMessageTexts[] = {
    // Closing a document while its engine works.
    {8528, "The document \"%s\" is busy. Wait until the current operation ends, then close it again."},
    {8529, "Document busy"},
    // Formula evaluation.
    {28652, "The dictionary cannot take a temporary variable."},
};

const bool kRegistered = TXTextPool::RegisterTable(TXNoteText::kOwner, kMessageTexts);

}  // namespace

bool TXNoteText::IsRegistered() { return kRegistered; }
