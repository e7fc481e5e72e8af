#pragma once
// The small objects a section owns and stores without fields of their own:
// its background (TXSectionBkgdFmt), its page-throw list
// (TXSectionPageThrowList) and its note list (TXSectionNoteList). Each
// stores nothing and clones into a new empty object.

#include "fndkit/first.h"

class TXSectionBkgdFmt : public TXFirst {
  TX_DECLARE_DYNCREATE(TXSectionBkgdFmt)
 public:
  TXSectionBkgdFmt* Clone() const { return new TXSectionBkgdFmt(); }
  TXSuccess SerializeIn(TXArchiveIn&) override { return TXSuccess::Success(); }
  TXSuccess SerializeOut(TXArchiveOut&) override { return TXSuccess::Success(); }
};

class TXSectionPageThrowList : public TXFirst {
  TX_DECLARE_DYNCREATE(TXSectionPageThrowList)
 public:
  TXSectionPageThrowList* Clone() const { return new TXSectionPageThrowList(); }
  TXSuccess SerializeIn(TXArchiveIn&) override { return TXSuccess::Success(); }
  TXSuccess SerializeOut(TXArchiveOut&) override { return TXSuccess::Success(); }
};

class TXSectionNoteList : public TXFirst {
  TX_DECLARE_DYNCREATE(TXSectionNoteList)
 public:
  TXSectionNoteList* Clone() const { return new TXSectionNoteList(); }
  TXSuccess SerializeIn(TXArchiveIn&) override { return TXSuccess::Success(); }
  TXSuccess SerializeOut(TXArchiveOut&) override { return TXSuccess::Success(); }
};
