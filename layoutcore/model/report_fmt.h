#pragma once
// TXReportFmt: the format root of a report, the free-form block that holds
// the report's sections, zones and blocks, and its page format.
//
// Being a block, it is where change levels raised anywhere in the tree end:
// a block placed in the root's zones finds the root as its enclosing block.
// It also holds the owning report, the page format (owned), an option word,
// an embedded object of its own (shared with copies, counted), the root
// calculation structure and the block-number counter. Read it with fndkit's
// typed reader (`ar >> root`), which refuses any other class.
//
//   auto* root = new TXReportFmt();
//   root->SetPageFormat(new TXReportPageFmt());
//   root->Init(report);
//   root->PropagateChangeLevel(6);

#include <memory>

#include "fndkit/containers.h"
#include "fndkit/tx_string.h"
#include "layoutcore/model/ff_table_block_fmt.h"

class CTXOleClientItem;
class TXReportPageFmt;
class TXPageCapFmt;
class TXBlockDescr;
class TXReportInterface;
class TXStorage;

class TXReportFmt : public TXFFTableBlockFmt {
  TX_DECLARE_DYNCREATE(TXReportFmt)
 public:
  TXReportFmt();
  // Gives back the embedded object's use.
  ~TXReportFmt() override;
  TXReportFmt(const TXReportFmt&) = delete;
  TXReportFmt& operator=(const TXReportFmt&) = delete;

  // Binds the root to its report for a new report, drops the option word
  // and the embedded object, and builds its free-form frame (one header
  // band per axis, one zone, a default break per axis); keeps the page
  // format.
  TXSuccess Init(TXReportInterface* report);

  TXReportInterface* GetReport() const { return m_pReport; }
  void SetReport(TXReportInterface* report) { m_pReport = report; }

  // The page format (owned); setting one deletes the previous one.
  TXReportPageFmt* GetPageFormat() const { return m_pPageFmt.get(); }
  // The page format's captions; null without page format.
  TXPageCapFmt* GetPageHeader() const;
  TXPageCapFmt* GetPageFooter() const;
  void SetPageFormat(TXReportPageFmt* pageFmt);

  uint32_t GetOptionWord() const { return m_nOptionWord; }
  void SetOptionWord(uint32_t word) { m_nOptionWord = word; }
  // How the embedded object is drawn as the page background: centred once
  // (1) or tiled (0). The flag is bit 0 of the option word, so it is stored
  // with it: roots written before it existed hold 0 there and stay tiled.
  static constexpr uint32_t kBackgroundCentred = 0x1;
  int GetBackgroundCentred() const { return (m_nOptionWord & kBackgroundCentred) ? 1 : 0; }
  void SetBackgroundCentred(int centred) {
    m_nOptionWord = centred ? (m_nOptionWord | kBackgroundCentred) : (m_nOptionWord & ~kBackgroundCentred);
  }
  // The report's own embedded object: setting one counts a use of it and
  // gives back the use of the previous one (deleted when none is left).
  CTXOleClientItem* GetOleItem() const { return m_pOleItem; }
  void SetOleItem(CTXOleClientItem* item);
  void ReleaseOleItem() { SetOleItem(nullptr); }
  // The embedded object becomes a clone of itself owned by the report, in
  // the document of a load in progress (`useLoadDocument`) or of the
  // report's document engine; the root holds none when the clone fails.
  void RecreateOleItem(bool useLoadDocument);

  // Raises the root's level (levels only grow between two refreshes: 0
  // none ... 6 data); the block walk, so it ends here.
  void PropagateChangeLevel(int level) { TXBlockFmt::PropagateChangeLevel(this, level); }
  // Clears the levels of the root and of every block in its zones.
  void ResetChangeLevel() { ClearChangeLevel(); }

  // The root's calculation structure for the calculator (owned by the
  // root), which the page captions share; an empty one while the root has
  // no block structure.
  TXBlockDescr* BuildCalcStructure() override;
  // A structure replaced or cleared is also taken from the page captions
  // that share it, which would otherwise keep it after it is deleted.
  void SetCalcStruct(TXBlockDescr* structure) override;

  // The process's model units per pixel for border drawing: 144000 / dots
  // per inch (100 without a resolution) / zoom (a zoom of 0 or less counts
  // as 100), and half of it.
  static void SetPrintScale(int dotsPerInch, int16_t zoomPercent);
  static int GetModelUnitsPerPixel();
  static int GetHalfPixel();

  // Removes the variables from the tree: success for none; failure for
  // any until the blocks' variable removal exists.
  TXSuccess RemoveVariables(const TXArrayULong& variables);
  // Runs after a load: clears the change levels of the whole tree.
  void AfterLoad();
  // A copy for `report`, owned by the caller: the block with its chains,
  // zones and their content, the page format, the option word and the
  // shared embedded object; null when a part cannot be copied.
  TXReportFmt* Clone(TXReportInterface* report) const override;

  // The root alone, as an object, in the storage's stream "ReportFmt" (made
  // when missing), under the report format's header; failure when the
  // stream, the archive, the write or the close fails.
  TXSuccess SaveToStorage(TXStorage* storage);
  // Reads the root of stream "ReportFmt" for its report (the report being
  // read and its dictionary registered first) and takes it whole; failure,
  // with the root as it was, without the stream or on a refused or damaged
  // one.
  TXSuccess LoadFromStorage(TXStorage* storage);

  // The block part, the page format as an owned object, the option word
  // (16), the embedded object's name, a 16-bit flag and, when it is 1, the
  // embedded object as one byte block.
  TXSuccess SerializeIn(TXArchiveIn& ar) override;
  TXSuccess SerializeOut(TXArchiveOut& ar) override;

 private:
  TXReportInterface* m_pReport = nullptr;
  std::unique_ptr<TXReportPageFmt> m_pPageFmt;
  std::unique_ptr<TXBlockDescr> m_pCalcStructure;
  uint32_t m_nOptionWord = 0;
  TXString m_itemText;                     // the item's name when last written
  CTXOleClientItem* m_pOleItem = nullptr;  // shared, counted
};
