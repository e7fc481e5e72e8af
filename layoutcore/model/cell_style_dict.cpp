/*
 * Makes empty dictionaries and moves a formatter's single text to and from an archive.
 */
#include "layoutcore/model/cell_style_dict.h"

#include "fndkit/archive.h"

TX_IMPLEMENT_DYNCREATE(TXCellStyleDict, TXMapStringToDWord)

TXCellStyleDict::~TXCellStyleDict() = default;

TXCellStyleDict* TXCellStyleDict::CreateNew(const void*, const void*) const { return new TXCellStyleDict(); }

TX_IMPLEMENT_DYNCREATE(TXTextFormatter, TXFirst)

TXTextFormatter::~TXTextFormatter() = default;

TXSuccess TXTextFormatter::SerializeOut(TXArchiveOut& ar) {
  ar << m_text;
  return TXSuccess::From(ar.IsOk());
}

TXSuccess TXTextFormatter::SerializeIn(TXArchiveIn& ar) {
  TXString text;
  ar >> text;
  // The text goes into a local first, so a failed read leaves m_text as it was.
  if (!ar.IsValid()) return TXSuccess::Failure();
  m_text = text;
  return TXSuccess::Success();
}
