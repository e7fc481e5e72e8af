/*
 * Checks that the message table sits in the text pool under its own owner name, that lookup and
 * "%s" replacement work, and that the pool reports no conflicts.
 */
#include "notetext/note_text.h"

#include <gtest/gtest.h>

namespace {

TEST(NoteTextTest, MessageTextsArePoolTextsOwnedByNotetext) {
  ASSERT_TRUE(TXNoteText::IsRegistered());
  EXPECT_EQ(TXTextPool::GetOwner(8528), TXNoteText::kOwner);
  EXPECT_EQ(TXNoteText::Get(8529), "Document busy");
  EXPECT_EQ(TXNoteText::Format(8528, {"Q3 Sales"}),
            "The document \"Q3 Sales\" is busy. Wait until the current operation ends, then close it again.");
  // The resource texts of textpool stay textpool's.
  EXPECT_EQ(TXTextPool::GetOwner(8511), "textpool");
  EXPECT_TRUE(TXTextPool::Conflicts().empty());
}

}  // namespace
