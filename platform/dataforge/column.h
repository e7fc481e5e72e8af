#pragma once
// TXColumn: a typed column of a frame of the local result store, and
// TXColumnFormula, the formula object of a calculated (on-the-fly) column.
//
// A frame owns its columns. A column is one of:
//  - a data column made from a TXColumnRequest, whose values the caller
//    writes with SetValue;
//  - a calculated column: a data column whose formula text was set; the
//    frame evaluates the formula over its rows when the text is set, when
//    the frame is computed and when its calculated columns are refreshed.
//    Values written with SetValue hold until the next evaluation;
//  - an engine column ("Index", "Index1", "Index2", a projection's keys, a
//    join's outputs) that computing the frame's script fills; writes hold
//    until the frame is computed again;
//  - a view: a column of a source frame shown through a derived frame's
//    index (FindColumn makes it; it is read-only and not counted among the
//    frame's columns).
//
//   TXColumn* c = frame->CreateColumn(TXColumnRequest("P_Proj", 1, 0, 0, 1, 0));
//   c->GetFormula()->SetText("PROJECTOR(Proj/Index)");
//   int64_t group = c->GetInteger(3);

#include <cstdint>
#include <memory>
#include <string_view>
#include <vector>

#include "cubestore/typed_value.h"
#include "dataforge/column_data.h"
#include "dataforge/script_parser.h"
#include "fndkit/success.h"
#include "fndkit/tx_string.h"

class TXColumn;
class TXFrame;

class TXColumnFormula {
 public:
  explicit TXColumnFormula(TXColumn* column) : m_column(column) {}

  const TXString& GetText() const { return m_text; }
  // Parses the text (a row expression, README.md) and evaluates it over the
  // frame's rows, computing the frame first when it is out of date. Failure
  // (with the column's frame's GetLastError()) on a malformed text, an
  // unknown frame or column, or a failed evaluation; the text is kept and the
  // column is calculated in any case when the text is not empty.
  TXSuccess SetText(std::string_view text);

 private:
  friend class TXColumn;
  friend class TXFrame;
  friend class TXScriptInterpreter;
  friend class TXLocalResultStore;
  TXColumn* m_column;
  TXString m_text;
  TXScriptNode m_tree;
  bool m_parsed = false;
  // A formula that calls functions (CALL) is evaluated again at every read:
  // its functions answer for the moment they are read (the page being drawn).
  bool m_volatile = false;
};

class TXColumn {
 public:
  TXColumn(const TXColumn&) = delete;
  TXColumn& operator=(const TXColumn&) = delete;
  ~TXColumn();

  const TXString& GetName() const { return m_name; }
  TXFrame* GetFrame() const { return m_frame; }
  // True when the column has a formula with a text (an on-the-fly column).
  bool IsCalculated() const;
  // The formula object, made on first request. Null for a view.
  TXColumnFormula* GetFormula();
  // True when a script or a calculated column of some frame of the store
  // refers to this column.
  bool IsInUse() const;
  bool IsView() const { return m_view; }
  bool IsEngineColumn() const { return m_engine; }
  // Codes 1 and 2 of the request (engine columns: 1 row index / 8 values, 0).
  int32_t GetValueType() const { return m_valueType; }
  int32_t GetStorage() const { return m_storage; }

  // Number of rows: the frame's row count.
  int64_t GetRowCount() const;
  // The value at a row. A row outside [0, GetRowCount()) gives an empty value
  // and failure.
  TXSuccess GetValue(int64_t row, TXTypedValue& out) const;
  TXTypedValue GetValue(int64_t row) const;
  // Asks the processor to bring the storage of the row's value closer, for a
  // reader that is about to read it (a table read row after row); no effect
  // on the column.
  void Prefetch(int64_t row) const;
  // The value at a row as an integer; -1 when the row is outside the column or
  // its value is not an integer (empty included).
  int64_t GetInteger(int64_t row) const;
  // Writes a value. Failure for a view and for a row outside the column.
  TXSuccess SetValue(int64_t row, const TXTypedValue& value);
  // SetValue of a kind-5 integer, without a typed value.
  TXSuccess SetInteger(int64_t row, int32_t value);
  // Replaces the rows by rows[i] of the column itself (empty where rows[i]
  // is outside it), as one copy of payloads: texts are not copied again.
  // The frame's row count is the caller's to set. Failure for a view.
  TXSuccess GatherRows(const std::vector<int64_t>& rows);
  // Replaces the rows by kind-5 integers. Failure for a view.
  TXSuccess AssignIntegers(std::vector<int32_t>&& values);

 private:
  friend class TXFrame;
  friend class TXColumnFormula;
  friend class TXScriptInterpreter;
  friend class TXLocalResultStore;
  TXColumn(TXFrame* frame, const TXString& name, int32_t valueType, int32_t storage);
  // Values are stored as the value type asks: a row index column keeps
  // integers (-1 for none).
  TXTypedValue Coerce(const TXTypedValue& v) const;
  // True when a value is stored as it is (no coercion).
  bool KeepsAsIs(const TXTypedValue& v) const;

  TXFrame* m_frame;
  TXString m_name;
  int32_t m_valueType;
  int32_t m_storage;
  bool m_view = false;
  bool m_engine = false;
  TXColumnData m_data;
  std::unique_ptr<TXColumnFormula> m_formula;
};
