#pragma once
// The graphic attributes chart parts are drawn with.
//
// GRABorder is a line, GRAInterior a fill; TXContextGraphic bundles a font,
// a text colour, alignment and placement codes, a draw mode and an optional
// line and fill, counts its own changes (drawing caches compare counters),
// is shared by a reference count and hands everything to a chart surface in
// one call. TXScaledContextGraphic mirrors another context with its fill's
// fore colour darkened or lightened by a factor (shaded 3-D faces).
// TXPoint3D is the point of the 3-D chart geometry.
//
//   auto* ctx = new TXContextGraphic(1, 1, 1);   // line, fill, font; count 1
//   ctx->SetHorzAlignment(2);                    // counted
//   TXChartSurface surface(&recording);
//   ctx->ApplyTo(surface, 1, 1, 1);
//   TXContextGraphic::Release(ctx);              // the creator's reference
//
// References: a new context holds one, its creator's. A holder that takes
// its own (AddReference) lets the creator release its one. A context read
// from an archive holds none; its reader adds one. Release deletes a
// context with its last reference.
//
// Stored forms (the change counter is not stored):
//   GRABorder: flag, dash, width code (16 bits each), fore and back colour.
//   GRAInterior: flag (16), fore and back colour, style (16).
//   TXContextGraphic: font (name, size, style); vertical and horizontal
//     alignment, placement, position, font flag (16 each); text colour;
//     draw mode (16); line and fill as objects (null allowed); reference
//     count (16, read and then dropped to 0).
// A failed read leaves the object as it was.

#include <cstdint>
#include <memory>

#include "fndkit/first.h"
#include "layoutaid/font.h"
#include "layoutaid/rpt_color.h"
#include "widgetkit/color.h"

class TXChartSurface;

class GRABorder : public TXFirst {
  TX_DECLARE_DYNCREATE(GRABorder)
 public:
  GRABorder() = default;

  // Non-zero when the line is drawn.
  int32_t GetFlag() const { return m_flag; }
  void SetFlag(int32_t flag) { m_flag = flag; }
  // 0 solid, 1-3 the dash patterns.
  int32_t GetDash() const { return m_dash; }
  void SetDash(int32_t dash) { m_dash = dash; }
  uint16_t GetWidthCode() const { return m_widthCode; }
  void SetWidthCode(uint16_t code) { m_widthCode = code; }
  const TXColor& GetForeColor() const { return m_fore; }
  void SetForeColor(const TXColor& c) { m_fore = c; }
  const TXColor& GetBackColor() const { return m_back; }
  void SetBackColor(const TXColor& c) { m_back = c; }

  // The Format dialog's line list: 1 changes nothing; 3-5 width 20 with
  // dash 1-3 and no back colour; 6-8 widths 40, 60, 80 solid; the rest
  // width 20 solid.
  void SetStyleIndex(int index);
  // 3-5 and 6-8 for those lines, 2 for any other.
  int GetStyleIndex() const;

  void CopyFrom(const GRABorder& source);
  void Reset();

  TXSuccess SerializeIn(TXArchiveIn& ar) override;
  TXSuccess SerializeOut(TXArchiveOut& ar) override;

 private:
  int32_t m_flag = 0;
  int32_t m_dash = 0;
  uint16_t m_widthCode = 1;
  TXColor m_fore;
  TXColor m_back = TXColor::Unset();
};

class GRAInterior : public TXFirst {
  TX_DECLARE_DYNCREATE(GRAInterior)
 public:
  GRAInterior() = default;

  int32_t GetFlag() const { return m_flag; }
  void SetFlag(int32_t flag) { m_flag = flag; }
  const TXColor& GetForeColor() const { return m_fore; }
  void SetForeColor(const TXColor& c) { m_fore = c; }
  const TXColor& GetBackColor() const { return m_back; }
  void SetBackColor(const TXColor& c) { m_back = c; }
  // A TXGUIPattern code.
  int32_t GetStyle() const { return m_style; }
  void SetStyle(int32_t style) { m_style = style; }

  void CopyFrom(const GRAInterior& source);
  void Reset();

  TXSuccess SerializeIn(TXArchiveIn& ar) override;
  TXSuccess SerializeOut(TXArchiveOut& ar) override;

 private:
  int32_t m_flag = 0;
  TXColor m_fore = TXColor::Unset();
  TXColor m_back = TXColor::Unset();
  int32_t m_style = kTXGUIPatternForeColor;
};

class TXContextGraphic : public TXFirst {
  TX_DECLARE_DYNCREATE(TXContextGraphic)
 public:
  // With a line, a fill and the default font as the flags say (1 or 0).
  explicit TXContextGraphic(int lineFlag = 0, int fillFlag = 0, int fontFlag = 0);
  TXContextGraphic(const TXContextGraphic& source);
  TXContextGraphic& operator=(const TXContextGraphic&) = delete;
  ~TXContextGraphic() override;

  // Codes 0, 4, 0 for alignment, placement and position, draw mode 0, the
  // automatic text colour; a line and a fill at their defaults or none, the
  // default font or none, as the flags say. Counted once (and the font).
  void Reset(int lineFlag, int fillFlag, int fontFlag);
  // Every attribute but the reference count and the change counter.
  void CopyFrom(const TXContextGraphic& source);

  int32_t GetFontFlag() const { return m_fontFlag; }
  const TXFont& GetFont() const { return m_font; }
  // "Arial" 8, plain.
  void SetDefaultFont();
  void SetFont(const TXFont& font);
  void RemoveFont();

  int32_t GetVertAlignment() const { return m_vertAlignment; }
  int32_t GetHorzAlignment() const { return m_horzAlignment; }
  int32_t GetPlacementCode() const { return m_placementCode; }
  int32_t GetPositionCode() const { return m_positionCode; }
  int32_t GetDrawMode() const { return m_drawMode; }
  // Each counts a change only when the value differs.
  void SetVertAlignment(int32_t v);
  void SetHorzAlignment(int32_t v);
  void SetPlacementCode(int32_t v);
  void SetPositionCode(int32_t v);
  void SetDrawMode(int32_t v);
  const TXRptColor& GetTextColor() const { return m_textColor; }
  void SetTextColor(const TXRptColor& c);

  // The owned line and fill, or null.
  const GRABorder* GetBorder() const { return m_border.get(); }
  const GRAInterior* GetInterior() const { return m_interior.get(); }
  // Copies into this context's own line or fill (made when missing).
  void SetBorder(const GRABorder& line);
  void SetInterior(const GRAInterior& fill);
  void RemoveBorder();
  void RemoveInterior();

  uint16_t GetChangeCounter() const { return m_changeCounter; }
  void IncrementChangeCounter() { ++m_changeCounter; }

  // 1 for a drawn line or fill, or a set text colour.
  int HasAttributes() const;

  // With a source, the slot's context becomes a copy of it (a new copy in
  // an empty slot); with none, the slot's context loses a reference and
  // the slot is emptied.
  static void Assign(TXContextGraphic*& slot, const TXContextGraphic* source);

  uint16_t GetReferenceCount() const { return m_referenceCount; }
  void AddReference() { ++m_referenceCount; }
  // Drops one reference of `context` (null: nothing) and deletes it with
  // its last.
  static void Release(TXContextGraphic* context);

  // Hands the line, the fill and the font (as the flags allow and as they
  // exist) to the surface, then the draw mode; 1 when anything went.
  int ApplyTo(TXChartSurface& surface, int lineFlag, int fillFlag, int fontFlag) const;

  TXSuccess SerializeIn(TXArchiveIn& ar) override;
  TXSuccess SerializeOut(TXArchiveOut& ar) override;

 protected:
  void SetChangeCounter(uint16_t value) { m_changeCounter = value; }
  GRAInterior* MutableInterior() { return m_interior.get(); }

 private:
  void SetCode(int32_t& field, int32_t v);

  int32_t m_fontFlag = 0;
  TXFont m_font{kTXDefaultFontName, kTXDefaultFontSize, 0};
  int32_t m_vertAlignment = 2;
  int32_t m_horzAlignment = 2;
  int32_t m_placementCode = 3;
  int32_t m_positionCode = 0;
  TXRptColor m_textColor;
  int32_t m_drawMode = 0;
  std::unique_ptr<GRABorder> m_border;
  std::unique_ptr<GRAInterior> m_interior;
  uint16_t m_referenceCount = 1;
  uint16_t m_changeCounter = 0;
};

// Shares TXContextGraphic's runtime class and stored form.
class TXScaledContextGraphic : public TXContextGraphic {
 public:
  // Takes a reference on `source` (not null) for its lifetime.
  TXScaledContextGraphic(TXContextGraphic* source, double factor);
  ~TXScaledContextGraphic() override;
  TXScaledContextGraphic(const TXScaledContextGraphic&) = delete;
  TXScaledContextGraphic& operator=(const TXScaledContextGraphic&) = delete;

  // Copies the source when it changed since the last copy, its fill's fore
  // colour channels multiplied by the factor and clamped to 0-65535.
  void Sync();
  int ApplyTo(TXChartSurface& surface, int lineFlag, int fillFlag, int fontFlag);

  double GetFactor() const { return m_factor; }
  TXContextGraphic* GetSource() const { return m_source; }

 private:
  double m_factor;
  TXContextGraphic* m_source;
  // The source's counter at the last copy; -1 before the first, so that a
  // source whose counter is 0 (one just read) is still copied once.
  int32_t m_sourceCounter = -1;
};

class TXPoint3D : public TXFirst {
 public:
  TXPoint3D(double px = 0, double py = 0, double pz = 0) : x(px), y(py), z(pz) {}
  TXPoint3D(const TXPoint3D&) = default;
  TXPoint3D& operator=(const TXPoint3D&) = default;

  // a - b in one result object that the next call overwrites (copy it
  // before calling again; not for concurrent callers).
  static TXPoint3D& Subtract(const TXPoint3D& a, const TXPoint3D& b);
  double Length() const;

  double x;
  double y;
  double z;
};
