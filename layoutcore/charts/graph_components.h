#pragma once
// The non-data parts of a chart block: legend, title, walls, chart and plot
// area, and the marker, label and axis-title value types.
//
// Each component keeps its drawing attributes in a shared graphic context
// (one reference held), knows its chart block (the owner) and tells it of
// every change with a change kind (1-4 legend, 5-8 title, 9-12 plot):
//
//   auto* legend = new TXGraphLegendFormat;
//   legend->Init(chart);                 // owner, then the default format
//   legend->SetPosition(4);              // chart->NotifyChange(4)
//
// A component without owner changes itself and tells nobody. Stored forms:
// the owner as an object reference, then each class's fields (see the
// classes). Contexts read from an archive gain one reference for the reader.

#include <cstdint>
#include <unordered_set>

#include "fndkit/first.h"
#include "fndkit/tx_string.h"
#include "layoutaid/font.h"
#include "layoutaid/number_format_index.h"
#include "layoutaid/rpt_color.h"
#include "widgetkit/color.h"
#include "win32/win_types.h"

class GRABorder;
class GRAInterior;
class TXContextGraphic;
class TXGraphBlockFmt;
class TXGraphAxisFormat;

namespace txcharts {
// The objects a failed read created; links into them are dropped, links to
// older objects released.
using FreshSet = std::unordered_set<const TXFirst*>;

// A context slot shares `source` (one reference taken, the old one released).
void ShareContext(TXContextGraphic*& slot, TXContextGraphic* source);
// Reads a context reference into the slot (the old one released) and takes
// a reference for it; failure leaves the slot empty.
bool ReadContext(TXArchiveIn& ar, TXContextGraphic*& slot);
// Drops a context link after a failed read: a fresh context is the archive's
// to delete, an older one gives its reference back.
void ForgetContext(TXContextGraphic*& slot, const FreshSet& fresh);
void WriteRect(TXArchiveOut& ar, const RECT& r);
bool ReadRect(TXArchiveIn& ar, RECT& r);
// The rectangle test: left <= right and top <= bottom.
bool IsValidRect(const RECT& r);
// An unsigned 16-bit stored field.
int32_t ReadU16(TXArchiveIn& ar);
TXSuccess Status(const TXArchiveIn& ar);
TXSuccess Status(const TXArchiveOut& ar);
// A line or fill with its automatic flag set.
GRABorder AutoLine();
GRAInterior AutoFill();
// The default line: solid, width code 1, both colours `color`.
GRABorder DefaultLine(const TXColor& color);
// Before drawing: an automatic line becomes the default black line; an
// automatic fill takes `fill` in every channel (-1: the fill goes); with
// `text` an automatic text colour becomes the automatic text colour. Only
// for a context with attributes.
void ResolveAutomatic(TXContextGraphic* c, int fill, bool text);
// An automatic line, fill and text colour (legend and title defaults).
void SetAutomaticLook(TXContextGraphic& c);
}  // namespace txcharts

class TXGraphFormatCompoment : public TXFirst {
  TX_DECLARE_DYNCREATE(TXGraphFormatCompoment)
 public:
  TXGraphFormatCompoment() = default;
  ~TXGraphFormatCompoment() override = default;
  TXGraphFormatCompoment(const TXGraphFormatCompoment&) = delete;
  TXGraphFormatCompoment& operator=(const TXGraphFormatCompoment&) = delete;

  void Init(TXGraphBlockFmt* owner) { m_pOwner = owner; }
  TXGraphBlockFmt* GetOwner() const { return m_pOwner; }
  void SetOwner(TXGraphBlockFmt* owner) { m_pOwner = owner; }
  // Tells the owner of a change kind; nothing without owner.
  void Notify(int kind) const;

  // After a failed read: every link into `fresh` is dropped unreleased.
  virtual void ForgetLinks(const txcharts::FreshSet& fresh);

  // Reads the fields; a failure drops every link first (ReadFields).
  TXSuccess SerializeIn(TXArchiveIn& ar) final;
  TXSuccess SerializeOut(TXArchiveOut& ar) override;

 protected:
  // The class's own stored fields after the owner reference.
  virtual TXSuccess ReadFields(TXArchiveIn& ar);

 public:

 private:
  TXGraphBlockFmt* m_pOwner = nullptr;
};

// A component drawn with one graphic context, made on first use. The
// change kinds of its attribute setters are the class's (0: none).
class TXGraphContextCompoment : public TXGraphFormatCompoment {
 public:
  struct Kinds {
    int format;     // fill and line
    int font;
    int textColor;
  };
  explicit TXGraphContextCompoment(Kinds kinds) : m_kinds(kinds) {}
  ~TXGraphContextCompoment() override;

  TXContextGraphic* GetContext() const { return m_pContext; }
  // The context, made (without line, fill or font) when there is none.
  TXContextGraphic* Context();
  void ShareContextOf(const TXGraphContextCompoment& other);

  // 1 and a copy when the context has one; 0 otherwise.
  int GetInterior(GRAInterior& out) const;
  int GetBorder(GRABorder& out) const;
  virtual void SetInterior(const GRAInterior& fill);
  virtual void SetBorder(const GRABorder& line);
  virtual void SetNoInterior();
  virtual void SetNoBorder();
  // Filled only when the context has a font.
  void GetFont(TXFont& out) const;
  void SetFont(const TXFont& font);
  TXRptColor GetTextColor() const;
  void SetTextColor(const TXRptColor& color);
  // Public alignment codes (horizontal 2, 4, 3 and 5 for another; vertical
  // 1, 2 and 3) over the context's 0, 1, 2; setting tells the format kind.
  int GetHorizontalAlignment() const;
  void SetHorizontalAlignment(int code);
  int GetVerticalAlignment() const;
  void SetVerticalAlignment(int code);

  void ForgetLinks(const txcharts::FreshSet& fresh) override;

 protected:
  void NotifyKind(int kind) const {
    if (kind) Notify(kind);
  }
  TXContextGraphic*& ContextSlot() { return m_pContext; }
  Kinds m_kinds;

 private:
  TXContextGraphic* m_pContext = nullptr;
};

class TXGraphMarker {
 public:
  // Automatic, no style yet (-1).
  TXGraphMarker() = default;
  bool IsAutomatic() const { return m_automatic != 0; }
  int32_t GetStyleIndex() const { return m_styleIndex; }
  void SetStyleIndex(int32_t index) {
    m_automatic = 0;
    m_styleIndex = index;
  }
  void ResetFormat() { m_automatic = 1; }
  // An automatic marker takes the next process-wide style (0-3).
  TXSuccess Compute();
  bool operator==(const TXGraphMarker&) const = default;
  // One signed 16-bit word: -2 automatic, else the style index.
  void Write(TXArchiveOut& ar) const;
  void Read(TXArchiveIn& ar);

  int32_t m_automatic = 1;
  int32_t m_styleIndex = -1;
};

class TXGraphLegendFormat : public TXGraphContextCompoment {
  TX_DECLARE_DYNCREATE(TXGraphLegendFormat)
 public:
  TXGraphLegendFormat() : TXGraphContextCompoment({1, 4, 1}) {}
  ~TXGraphLegendFormat() override;

  void Init(TXGraphBlockFmt* owner);
  void ResetFormat();
  TXSuccess Compute();
  const char* GetName() const { return "Legend"; }

  // 0 bottom, 1 top, 2 left, 3 right, 4 custom.
  int32_t GetPosition() const { return m_position; }
  void SetPosition(int32_t code);
  void GetBounds(RECT& out) const { out = m_rect; }
  // Failure and no change for a rectangle that fails the rectangle test.
  TXSuccess SetBounds(const RECT& r);
  void MoveBy(int32_t dx, int32_t dy);
  TXSuccess SetSize(int32_t width, int32_t height);
  // The laid-out legend left nothing of its custom rectangle: it is
  // emptied (no change told), so the next layout falls back to the right.
  void ClearBounds() {
    m_rect = RECT{};
    m_refit = false;
  }
  // A legend placed by hand that now lists other entries (the chart
  // became a pie or stopped being one) is sized to them by the next
  // layout, which keeps its place and hands the rectangle back (no change
  // told). Not stored: a layout follows the change. A size or position
  // the user gives takes its place.
  void RequestRefit() { m_refit = m_position == 4; }
  bool IsRefitPending() const { return m_refit; }
  void TakeFittedBounds(const RECT& r) {
    m_rect = r;
    m_refit = false;
  }
  void CopyFrom(const TXGraphLegendFormat& other);

  TXSuccess ReadFields(TXArchiveIn& ar) override;
  TXSuccess SerializeOut(TXArchiveOut& ar) override;

 private:
  int32_t m_position = 2;
  RECT m_rect{};
  bool m_refit = false;
};

class TXGraphTitleFormat : public TXGraphContextCompoment {
  TX_DECLARE_DYNCREATE(TXGraphTitleFormat)
 public:
  TXGraphTitleFormat() : TXGraphContextCompoment({5, 7, 5}) {}
  ~TXGraphTitleFormat() override;

  void Init(TXGraphBlockFmt* owner);
  // Default look; the formula shows the block's name (text 21056 without one).
  void ResetFormat();
  TXSuccess Compute();
  const char* GetName() const { return "Chart Title"; }

  // Compiles `text` as a text constant into a formula variable of the
  // block's dictionary and shows it; nothing without a dictionary.
  void SetFormula(const TXString& text);
  // The caller's variable comes with its reference; 0 releases the old one.
  void SetFormulaVariable(uint32_t id);
  uint32_t GetFormulaVariable() const { return m_nFormulaVariable; }
  int32_t GetColumnIndex() const { return m_nColumnIndex; }
  void SetColumnIndex(int32_t c) { m_nColumnIndex = c; }
  const TXNumberFormatIndex& GetNumberFormat() const { return m_numberFormat; }
  void SetNumberFormat(const TXNumberFormatIndex& f);
  int32_t GetOrientation() const;
  void SetOrientation(int32_t code);
  int32_t GetAutoPosition() const { return m_nAutoPosition; }
  void SetAutoPosition(int32_t flag);
  void GetBounds(RECT& out) const { out = m_rect; }
  void SetBounds(const RECT& r);
  void MoveBy(int32_t dx, int32_t dy);
  void SetSize(int32_t width, int32_t height);
  void CopyFrom(const TXGraphTitleFormat& other);

  void ForgetLinks(const txcharts::FreshSet& fresh) override;
  TXSuccess ReadFields(TXArchiveIn& ar) override;
  TXSuccess SerializeOut(TXArchiveOut& ar) override;

 private:
  uint32_t m_nFormulaVariable = 0;
  int32_t m_nColumnIndex = -1;
  TXNumberFormatIndex m_numberFormat;
  RECT m_rect{};
  int32_t m_nAutoPosition = 1;
};

class TXGraphWallFormat : public TXGraphContextCompoment {
  TX_DECLARE_DYNCREATE(TXGraphWallFormat)
 public:
  TXGraphWallFormat() : TXGraphContextCompoment({9, 0, 0}) {}
  ~TXGraphWallFormat() override;

  void Init(TXGraphBlockFmt* owner, int32_t index);
  void ResetFormat();
  TXSuccess Compute();
  TXString GetName() const;
  int32_t GetIndex() const { return m_nIndex; }
  void CopyFrom(const TXGraphWallFormat& other) { ShareContextOf(other); }

  TXSuccess ReadFields(TXArchiveIn& ar) override;
  TXSuccess SerializeOut(TXArchiveOut& ar) override;

 private:
  int32_t m_nIndex = 0;
};

class TXGraphLabelFormat : public TXFirst {
  TX_DECLARE_DYNCREATE(TXGraphLabelFormat)
 public:
  TXGraphLabelFormat() = default;
  TXString m_text;
  RECT m_rect{};
  virtual void CopyFrom(const TXGraphLabelFormat& other) {
    m_text = other.m_text;
    m_rect = other.m_rect;
  }
  TXSuccess SerializeIn(TXArchiveIn& ar) override;
  TXSuccess SerializeOut(TXArchiveOut& ar) override;
};

class TXGraphAxisTitleFormat : public TXGraphLabelFormat {
  TX_DECLARE_DYNCREATE(TXGraphAxisTitleFormat)
 public:
  TXGraphAxisTitleFormat() = default;
  ~TXGraphAxisTitleFormat() override;
  void Init(TXGraphAxisFormat* axis) { m_pAxis = axis; }
  TXGraphAxisFormat* GetAxis() const { return m_pAxis; }
  void SetAxis(TXGraphAxisFormat* axis) { m_pAxis = axis; }
  void CopyFrom(const TXGraphLabelFormat&) override {}
  TXSuccess SerializeIn(TXArchiveIn& ar) override;
  TXSuccess SerializeOut(TXArchiveOut& ar) override;

 private:
  TXGraphAxisFormat* m_pAxis = nullptr;
};

// The chart area tells nobody of its changes; the plot area tells 9 for its
// formats, 10 for moves and 11 for new bounds or sizes.
class TXGraphAreaFormat : public TXGraphContextCompoment {
  TX_DECLARE_DYNCREATE(TXGraphAreaFormat)
 public:
  TXGraphAreaFormat() : TXGraphContextCompoment({0, 0, 0}) {}
  void Init(TXGraphBlockFmt* owner);
  void ResetFormat();
  TXSuccess Compute();
  void GetBounds(RECT& out) const { out = m_rect; }
  void SetBounds(const RECT& r);
  void MoveTo(int32_t x, int32_t y);
  void MoveBy(int32_t dx, int32_t dy);
  void SetSize(int32_t width, int32_t height);
  void CopyFrom(const TXGraphAreaFormat& other);

  TXSuccess ReadFields(TXArchiveIn& ar) override;
  TXSuccess SerializeOut(TXArchiveOut& ar) override;

 protected:
  explicit TXGraphAreaFormat(Kinds kinds, int moveKind, int sizeKind)
      : TXGraphContextCompoment(kinds), m_moveKind(moveKind), m_sizeKind(sizeKind) {}

 private:
  int m_moveKind = 0;
  int m_sizeKind = 0;
  RECT m_rect{};
};

class TXGraphPlotAreaFormat : public TXGraphAreaFormat {
  TX_DECLARE_DYNCREATE(TXGraphPlotAreaFormat)
 public:
  TXGraphPlotAreaFormat() : TXGraphAreaFormat({9, 0, 0}, 10, 11) {}
};

class TXGraphChartAreaFormat : public TXGraphAreaFormat {
  TX_DECLARE_DYNCREATE(TXGraphChartAreaFormat)
 public:
  TXGraphChartAreaFormat() : TXGraphAreaFormat({0, 0, 0}, 0, 0) {}
};
