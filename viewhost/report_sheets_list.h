#pragma once
// TXReportSheetsList: the report sheets of a document, in display order.
//
// Sheet numbers come from a counter that only grows, so a sheet's
// sub-storage name ("ReportSheet" + number) is never reused in a document.
// A stored list whose numbers or storage names repeat, or whose counter is
// not above every number, is refused: sheets must not share a report's
// frames or storage.
// A new sheet is named text 8511 ("Sheet") followed by the counter after its
// increment: the first sheet of a new document is number 0, "Sheet1".
//
//   TXReportSheetsList list(sheetsStorage, engine);
//   int i = list.AddSheet("Sales");              // -1 when its report cannot be made
//
// Stored form (stream "ReportSheetList" in "ReportSheets", header
// "Tessellographix 4.0.4 Report Sheet List", "V1.0.6", 1.06): the list as
// one object: the next sheet number (32 bits), then the sheets as an owning
// pointer array (count, then each sheet as an object of class
// "_TXReportSheet").

#include <cstdint>
#include <vector>

#include "fndkit/containers.h"
#include "fndkit/first.h"
#include "utilkit/ptr_array.h"
#include "viewhost/report_sheet.h"

class TXStorage;
class TXUserDocEngine;

// The header of "ReportSheetList".
TXArchiveHeader TXMakeSheetListHeader();

class TXReportSheetsList : public TXFirst {
  TX_DECLARE_DYNCREATE(TXReportSheetsList)
 public:
  static constexpr uint32_t kSheetNameText = 8511;

  TXReportSheetsList();
  TXReportSheetsList(TXStorage* sheetsStorage, TXUserDocEngine* engine);
  // Deletes every sheet (each releases its report).
  ~TXReportSheetsList() override;

  TXSuccess SerializeIn(TXArchiveIn& ar) override;
  TXSuccess SerializeOut(TXArchiveOut& ar) override;
  // Reads one list object; null (and the archive failed) otherwise.
  static TXReportSheetsList* ReadFromArchive(TXArchiveIn& ar);

  void Attach(TXStorage* sheetsStorage, TXUserDocEngine* engine);
  // Gives each sheet read from a list older than sheet numbers (number -1)
  // the next number of the counter: a report's frames are named after its
  // sheet's number, and two reports must not share them. Its storage name
  // stays as read.
  void NumberUnnumberedSheets();
  int AddSheet(const TXString& sourceText);
  // -1 when index > count; appends at index == count.
  int InsertSheet(const TXString& sourceText, int index, int obtain);
  // Obtains the sheet's report, releases the sheet and removes it.
  void RemoveSheet(int index);
  // Every sheet's SaveReport in order, with progress `step` (relative)
  // after each success; the first failure is the answer.
  TXSuccess SaveSheets(int32_t step);
  bool IsModified();

  int GetCount() const { return m_sheets.GetSize(); }
  _TXReportSheet* GetAt(int index) const { return m_sheets.GetAt(index); }
  _TXReportSheet* GetSheetByName(const TXString& name) const;
  _TXReportSheet* GetSheetByNumber(int32_t number) const;
  int IndexOf(const TXReportSheet* sheet) const;
  void CollectSheetNames(TXListTXString& names) const;
  // Puts the sheets in the order of `numbers`, which must name every sheet
  // exactly once; failure, with the order unchanged, otherwise.
  TXSuccess Reorder(const std::vector<int32_t>& numbers);
  // True when every sheet has its report.
  bool AllReportsLoaded() const;
  int32_t GetNextSheetNumber() const { return m_nNextNumber; }
  TXStorage* GetSheetsStorage() const { return m_pSheetsStorage; }

 private:
  bool StorageNameTaken(const TXString& name) const;

  int32_t m_nNextNumber = 0;
  TXOwnedPtrArrayOf<_TXReportSheet> m_sheets;
  TXStorage* m_pSheetsStorage = nullptr;
  TXUserDocEngine* m_pEngine = nullptr;
};
