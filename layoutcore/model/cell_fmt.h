#pragma once
// TXCellFmt: a cell, the smallest positioned item of a report: one rectangle
// of a zone alternative's line that shows one value. It owns its cell style
// and its value creator (the source of the value) and lists the alerters
// that may restyle it or replace its value.
//
//   auto* cell = new TXCellFmt();
//   cell->Init(dictionary);                 // value creator and empty style
//   cell->SetVariable(revenue, false);      // shows the computed value
//   TXString text; TXColor colour; int colourFlag = 0, textual = 0;
//   cell->GetDisplayText(&computed, text, colour, colourFlag, row, column,
//                        TXAlerterItemInfo(), textual, nullptr);
//
// Flags: bits 0-3 the content kind (1 variable, 4 embedded object), bit 6 a
// cell the system filled, bits 9 and 10 two display options; Reset clears
// bits 6-10.
//
// Stored form: the positioned item, flags (32), value creator (object), cell
// style (object), and the alerters: their list's own form above version
// 1.012, a list of alerter ids (each with result index -1) up to it.

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "cubestore/typed_value.h"
#include "layoutaid/alerter_info.h"
#include "layoutcore/document/number_format.h"
#include "layoutcore/model/section_cap_item_fmt.h"
#include "win32/win_types.h"

class CGUIView;
class CTXOleClientItem;
class TXDrillObject;
class TXCellStyle;
class TXComputedBlock;
class TXDWordList;
class TXValueCreator;
class TXVariableDictionnary;
class TXVariableEntry;
class _TXAlerterManager;

class TXCellFmt : public TXSectionCapItemFmt {
  TX_DECLARE_DYNCREATE(TXCellFmt)
 public:
  static constexpr uint32_t kContentMask = 0x0F;
  static constexpr uint32_t kContentVariable = 1;
  static constexpr uint32_t kContentOle = 4;
  static constexpr uint32_t kFlagGenerated = 0x40;
  static constexpr uint32_t kFlagsClearedByReset = 0x7C0;  // bits 6-10

  // Resource texts shown instead of a value.
  static constexpr uint32_t kTextNoVariableValue = 20875;
  static constexpr uint32_t kTextPicture = 20876;
  static constexpr uint32_t kTextNoVariableName = 20881;
  static constexpr uint32_t kTextFormulaFunction = 28483;

  // Reads a computed value; the cell calls it for every value it shows.
  // Tests replace it to serve values without a calculator.
  using ValueReader = std::function<TXSuccess(const TXComputedBlock*, uint32_t variable, int32_t row,
                                              int32_t column, TXTypedValue& value, int32_t index)>;
  static void SetValueReaderForTests(ValueReader reader);
  static void ResetForTests();

  // First option word 1, item kind 1.
  TXCellFmt();
  ~TXCellFmt() override;
  TXCellFmt(const TXCellFmt&) = delete;
  TXCellFmt& operator=(const TXCellFmt&) = delete;

  // Creates the value creator and an empty style, binds the dictionary.
  // The dictionary is remembered even on failure.
  TXSuccess Init(TXVariableDictionnary* dictionary);
  // A new cell with this one's dictionary and a copy of everything (the
  // alerters only when asked); null on failure.
  virtual TXCellFmt* Clone(bool copyAlerters) const;
  // Attributes, flags, a copy of the value creator and of the style, and
  // the alerters when asked. Answers true.
  static bool CopyTo(const TXCellFmt& source, TXCellFmt& target, bool copyAlerters);
  // CopyTo with the target keeping its own value creator; false when the
  // held cell has none.
  static bool CopyFormatOnly(const TXCellFmt& held, TXCellFmt& target, bool copyAlerters);
  // Takes ownership; null changes nothing.
  void SetCellStyle(TXCellStyle* style);
  TXCellStyle* GetCellStyle() const { return m_pCellStyle.get(); }
  TXValueCreator* GetValueCreator() const { return m_pValueCreator.get(); }

  // ---- Content.
  // A null variable empties the cell; else kind 3 showing it. `outCode`,
  // when given, is set to 6. Failure without a value creator.
  TXSuccess SetVariable(uint32_t variable, bool updateBlock, int* outCode = nullptr);
  // Compiles the formula in the cell's dictionary and shows its variable;
  // failure (and an empty cell) when it does not compile.
  TXSuccess SetFormula(const TXString& formula);
  TXSuccess ClearContent();
  // Shows an embedded object: content kind 4, value kind 7, the value
  // creator counting one use of `item`. Failure without a value creator.
  TXSuccess SetOleObject(CTXOleClientItem* item);
  bool SetFormulaVariable(uint32_t variable);
  // A cell showing `from` shows `to`; one showing a formula that uses
  // `from` shows the formula that uses `to` instead. Nothing changes
  // without a variable, its entry or such a formula.
  void SubstituteVariable(uint32_t from, uint32_t to);
  bool ResetVariable(uint32_t variable, TXVariableDictionnary* dictionary);
  void SetVariableDictionary(TXVariableDictionnary* dictionary);
  TXVariableDictionnary* GetVariableDictionary() const { return m_pDictionary; }
  // The drill object of the cell's report; null without a report.
  TXDrillObject* GetDrillObject() const;
  bool Reset();
  TXSuccess InitWithVariable(uint32_t variable, int32_t width, int32_t height, const TXCellStyle* style);
  TXSuccess InitWithFormula(const TXString& formula, int32_t width, int32_t height, const TXCellStyle* style);
  TXSuccess ClearAs(int32_t width, int32_t height, const TXCellStyle* style);

  // The positioned item's setters; an embedded object is told of the resize.
  void SetHeight(int32_t height) override;
  void SetWidth(int32_t width) override;

  // ---- Queries.
  uint32_t GetContentKind() const { return m_nFlags & kContentMask; }
  uint32_t GetVariable() const;
  bool TryGetVariable(uint32_t& variable) const;
  const TXVariableEntry* ResolveVariable() const;
  int32_t GetVariableIndex() const;
  bool IsEmpty() const;
  // The cell's variable is an aggregate formula (entry kind 7, class 1);
  // of the source variable, and with that sub-id when one is given (> 0).
  bool HasKind7Variable() const;
  bool IsVariableOfReport(uint32_t source, int32_t subId) const;
  // The dictionary's tests A (a percentage of measure n, any for 0) and B
  // (the name of n, any for 0) on an entry of class 1.
  bool PassesTestA() const { return HasVariableOfType(0); }
  bool HasVariableOfType(uint32_t n) const;
  bool PassesTestB() const { return PassesTestBFor(0); }
  bool PassesTestBFor(uint32_t n) const;
  // A name cell, or a report constant that opens a line of the head
  // section's header band.
  bool IsHeaderLeadVariable() const;
  // A value that can stand as a column, level or object of a table or
  // crosstab: a provider, formula or function variable that is no aggregate
  // and no percentage; an aggregate only in the innermost row and column
  // sections.
  bool IsAggregatable() const;
  bool IsReplaceable() const;
  // The break variables of the cell's row section are exactly its variable.
  bool IsSectionVariable() const;
  // A value cell at a position whose variable groups rows: in a table,
  // crosstab or chart, or as its section's only break variable.
  bool IsGroupingCell(int32_t position) const;
  // For kinds 1, 3 and 5: whether there is a variable, and its role in
  // `qualification` when asked and known; false for other kinds.
  bool GetVariableKind(int32_t* qualification = nullptr) const;
  // The definition text of the cell's variable; true with an empty text for
  // an empty cell, false without a dictionary or entry.
  bool GetVariableText(TXVariableDictionnary* dictionary, TXString& text) const;

  // ---- Alerters.
  int GetAlerterCount() const { return m_alerters.GetCount(); }
  const TXAlerterInfo* GetAlerterInfo(int i) const { return m_alerters.GetAt(i); }
  const TXArrayAlerterInfo& GetAlerterList() const { return m_alerters; }
  void SetAlerterList(const TXArrayAlerterInfo& list) { m_alerters.Set(list); }
  void SetAlerterResultIndex(int i, int32_t index) { m_alerters.SetAlerterResultIndex(i, index); }
  void GetAlerterIds(TXDWordList& ids) const;
  void SetAlerters(const TXDWordList& ids);
  // Keeps exactly the listed alerters that still exist in the manager and
  // whose selection flag (by the alerter's position; 2 past the flags) is
  // not 0, then adds each alerter whose flag is 1 that the cell lacks.
  void SyncAlerters(const _TXAlerterManager& manager, const std::vector<int>& flags);
  // Evaluates the cell's alerters in order at the positions (each with its
  // entry's result index). `style` receives the matching items' styles laid
  // over each other (later alerters win; null when none matched, owned by
  // the caller) and `result` the replacement formula of the last matching
  // item that has one, with its index. True, with nothing, when the report's
  // alerter switch is off, without a computed block, alerters, manager, or
  // with the manager inactive; false (nothing kept) when an alerter cannot
  // be evaluated there.
  bool ApplyAlerters(const TXComputedBlock* computed, int32_t row, int32_t column, TXAlerterItemInfo& result,
                     TXCellStyle*& style) const;

  // ---- Texts.
  // The text the cell shows, from the alerter result's replacement variable
  // or the value creator; sets the last status to the kind of the value
  // read. Variables in `hiddenVariables` show nothing. Values are formatted
  // with the number format of the alerters' style when given, else the
  // cell's own.
  void GetDisplayText(const TXComputedBlock* computed, TXString& text, TXColor& colour, int& colourFlag,
                      int32_t row, int32_t column, const TXAlerterItemInfo& alerterResult, int& textual,
                      const std::vector<uint32_t>* hiddenVariables,
                      const TXCellStyle* alerterStyle = nullptr) const;
  // What the formula bar shows for the cell.
  void GetFormulaText(TXString& text, int32_t row, int32_t column) const;
  // The text of an error value, by its error code.
  static void GetErrorText(const TXTypedValue& value, TXString& text);
  // The selection mark of a cell at `rect`: unselected, the surface's plain
  // frame in its current line; selected, with t three pixels (4320 / dpi
  // twips on a scaled surface), mode 1 frames the rectangle shrunk by t / 2
  // with a black pen of width t, other modes invert the rectangle shrunk
  // by t.
  static void DrawSelectionFrame(CGUIView* surface, const RECT& rect, bool selected, int mode);
  int32_t GetLastStatus() const { return m_nLastStatus; }

  TXSuccess SerializeIn(TXArchiveIn& ar) override;
  TXSuccess SerializeOut(TXArchiveOut& ar) override;

  uint32_t m_nFlags = 0;

 private:
  TXVariableDictionnary* ReportDictionary() const;
  void FormatComputed(const TXTypedValue& value, const TXCellStyle* style, TXString& text, TXColor& colour,
                      int& colourFlag) const;

  std::unique_ptr<TXValueCreator> m_pValueCreator;
  std::unique_ptr<TXCellStyle> m_pCellStyle;
  TXArrayAlerterInfo m_alerters;
  TXVariableDictionnary* m_pDictionary = nullptr;
  mutable int32_t m_nLastStatus = 0;
};
