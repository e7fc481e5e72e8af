#pragma once
// TXCellStyleDict: the cell-style dictionary every report owns and stores in
// its stream: text keys to 32-bit values (utilkit's dictionary), plus a back
// link to the owning report, which the report sets after creating or
// reading it. The link is not stored.
//
//   auto* dict = new TXCellStyleDict();
//   dict->SetReport(report);
//   dict->SetAt("Title", 3);
//   ar >> dict;                           // class-checked read
//
// TXTextFormatter holds one text and stores it as a string.

#include "fndkit/first.h"
#include "fndkit/tx_string.h"
#include "utilkit/map_string_to_dword.h"

class TXReportInterface;

class TXCellStyleDict : public TXMapStringToDWord {
  TX_DECLARE_DYNCREATE(TXCellStyleDict)
 public:
  TXCellStyleDict() = default;
  explicit TXCellStyleDict(TXReportInterface* report) : m_pReport(report) {}
  ~TXCellStyleDict() override;

  TXReportInterface* GetReport() const { return m_pReport; }
  void SetReport(TXReportInterface* report) { m_pReport = report; }
  // A new, empty dictionary without a report link, owned by the caller (a
  // copied report starts with an empty dictionary). Both arguments are
  // ignored.
  TXCellStyleDict* CreateNew(const void* = nullptr, const void* = nullptr) const;

 private:
  TXReportInterface* m_pReport = nullptr;
};

class TXTextFormatter : public TXFirst {
  TX_DECLARE_DYNCREATE(TXTextFormatter)
 public:
  TXTextFormatter() = default;
  ~TXTextFormatter() override;

  // Success.
  TXSuccess Init() { return TXSuccess::Success(); }
  void SetText(const TXString& text) { m_text = text; }
  TXString GetText() const { return m_text; }

  TXSuccess SerializeIn(TXArchiveIn& ar) override;
  TXSuccess SerializeOut(TXArchiveOut& ar) override;

 private:
  TXString m_text;
};
