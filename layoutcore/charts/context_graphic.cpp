/*
 * Keeps the drawing attributes of chart elements, hands them to a chart surface and stores them in
 * an archive. A context owns its optional border and interior and copies them by value, while
 * contexts themselves are shared through a reference count that Release lowers. Setters raise a
 * change counter, and a scaled context compares that counter with the one it last saw to decide
 * whether to copy its source again. A small 3-D point helper closes the code.
 */
#include "layoutcore/charts/context_graphic.h"

#include <algorithm>
#include <cmath>

#include "fndkit/archive.h"
#include "widgetkit/draw/chart_surface.h"

TX_IMPLEMENT_DYNCREATE(GRABorder, TXFirst)
TX_IMPLEMENT_DYNCREATE(GRAInterior, TXFirst)
TX_IMPLEMENT_DYNCREATE(TXContextGraphic, TXFirst)

namespace {

int32_t ReadU16(TXArchiveIn& ar) {
  uint16_t v = 0;
  ar >> v;
  return v;
}

// Only the low 16 bits are stored, so -1 would be read back as 65535.
void WriteU16(TXArchiveOut& ar, int32_t v) { ar << static_cast<uint16_t>(v); }

// Copies `source` into `slot`, making the slot's object when it is missing.
template <class T>
void CopyInto(std::unique_ptr<T>& slot, const T& source) {
  // An existing object is overwritten in place, so pointers to it stay valid.
  if (!slot) slot = std::make_unique<T>();
  slot->CopyFrom(source);
}

uint16_t ScaleChannel(uint16_t channel, double factor) {
  const double v = channel * factor;
  // The clamp keeps a factor above 1 from wrapping the channel: 60000 times 1.5 stays at 65535.
  return static_cast<uint16_t>(std::clamp(v, 0.0, 65535.0));
}

}  // namespace

// --- GRABorder ---

void GRABorder::SetStyleIndex(int index) {
  // Index 1 leaves the border as it is.
  if (index == 1) return;
  // Indexes 3 to 5 select dashes 1 to 3 at width code 20 and also clear the second colour, which
  // the other styles keep.
  if (index >= 3 && index <= 5) {
    m_widthCode = 20;
    m_dash = index - 2;
    m_back = TXColor::Unset();
  } else if (index >= 6 && index <= 8) {
    // Indexes 6, 7 and 8 give undashed lines with width codes 40, 60 and 80.
    m_widthCode = static_cast<uint16_t>(40 + (index - 6) * 20);
    m_dash = 0;
  } else {
    m_widthCode = 20;
    m_dash = 0;
  }
}

// The inverse of SetStyleIndex: width code 20 with dash 2 gives 4, and width code 60 without a
// dash gives 4 + 3 = 7. A combination no index produces is reported as 2, and 1 is never returned.
int GRABorder::GetStyleIndex() const {
  if (m_widthCode == 20 && m_dash >= 1 && m_dash <= 3) return 2 + m_dash;
  if (m_dash == 0 && (m_widthCode == 40 || m_widthCode == 60 || m_widthCode == 80)) return 4 + m_widthCode / 20;
  return 2;
}

void GRABorder::CopyFrom(const GRABorder& source) {
  m_flag = source.m_flag;
  m_dash = source.m_dash;
  m_widthCode = source.m_widthCode;
  m_fore = source.m_fore;
  m_back = source.m_back;
}

void GRABorder::Reset() { CopyFrom(GRABorder()); }

TXSuccess GRABorder::SerializeOut(TXArchiveOut& ar) {
  WriteU16(ar, m_flag);
  WriteU16(ar, m_dash);
  ar << m_widthCode << m_fore << m_back;
  return TXSuccess::Success();
}

TXSuccess GRABorder::SerializeIn(TXArchiveIn& ar) {
  // Reading into a temporary leaves this border unchanged when the archive turns out invalid. The
  // fields must be read in the order SerializeOut writes them.
  GRABorder read;
  read.m_flag = ReadU16(ar);
  read.m_dash = ReadU16(ar);
  ar >> read.m_widthCode >> read.m_fore >> read.m_back;
  if (!ar.IsValid()) return TXSuccess::Failure();
  CopyFrom(read);
  return TXSuccess::Success();
}

// --- GRAInterior ---

void GRAInterior::CopyFrom(const GRAInterior& source) {
  m_flag = source.m_flag;
  m_fore = source.m_fore;
  m_back = source.m_back;
  m_style = source.m_style;
}

void GRAInterior::Reset() { CopyFrom(GRAInterior()); }

TXSuccess GRAInterior::SerializeOut(TXArchiveOut& ar) {
  WriteU16(ar, m_flag);
  ar << m_fore << m_back;
  WriteU16(ar, m_style);
  return TXSuccess::Success();
}

TXSuccess GRAInterior::SerializeIn(TXArchiveIn& ar) {
  GRAInterior read;
  read.m_flag = ReadU16(ar);
  ar >> read.m_fore >> read.m_back;
  // The style follows the two colours here, unlike the border's dash, which precedes them.
  read.m_style = ReadU16(ar);
  if (!ar.IsValid()) return TXSuccess::Failure();
  CopyFrom(read);
  return TXSuccess::Success();
}

// --- TXContextGraphic ---

TXContextGraphic::TXContextGraphic(int lineFlag, int fillFlag, int fontFlag) { Reset(lineFlag, fillFlag, fontFlag); }

TXContextGraphic::TXContextGraphic(const TXContextGraphic& source) : TXFirst(source) { CopyFrom(source); }

TXContextGraphic::~TXContextGraphic() = default;

// Returns the context to its defaults, with border, interior and font present only where their
// flag is set. The reference count is left alone, so existing holders keep their claim.
void TXContextGraphic::Reset(int lineFlag, int fillFlag, int fontFlag) {
  m_vertAlignment = 0;
  m_horzAlignment = 0;
  m_positionCode = 0;
  m_drawMode = 0;
  m_placementCode = 4;
  m_textColor.SetAutoTextColor();
  if (lineFlag) {
    CopyInto(m_border, GRABorder());
  } else {
    m_border.reset();
  }
  if (fillFlag) {
    CopyInto(m_interior, GRAInterior());
  } else {
    m_interior.reset();
  }
  if (fontFlag) {
    SetDefaultFont();
  } else {
    RemoveFont();
  }
  IncrementChangeCounter();
}

// Copies the attributes but neither the reference count nor the change counter, as those belong to
// the object and not to its look. An attribute object missing in the source is removed here too.
void TXContextGraphic::CopyFrom(const TXContextGraphic& source) {
  m_font = source.m_font;
  m_fontFlag = source.m_fontFlag;
  m_vertAlignment = source.m_vertAlignment;
  m_horzAlignment = source.m_horzAlignment;
  m_placementCode = source.m_placementCode;
  m_positionCode = source.m_positionCode;
  m_drawMode = source.m_drawMode;
  m_textColor = source.m_textColor;
  if (source.m_border) {
    CopyInto(m_border, *source.m_border);
  } else {
    m_border.reset();
  }
  if (source.m_interior) {
    CopyInto(m_interior, *source.m_interior);
  } else {
    m_interior.reset();
  }
}

void TXContextGraphic::SetDefaultFont() { SetFont(TXFont(kTXDefaultFontName, kTXDefaultFontSize, 0)); }

void TXContextGraphic::SetFont(const TXFont& font) {
  m_font = font;
  m_fontFlag = 1;
  IncrementChangeCounter();
}

void TXContextGraphic::RemoveFont() {
  // Only the flag is cleared; m_font keeps its value, and ApplyTo ignores it while the flag is 0.
  // A font already removed does not raise the counter.
  if (m_fontFlag != 1) return;
  m_fontFlag = 0;
  IncrementChangeCounter();
}

void TXContextGraphic::SetCode(int32_t& field, int32_t v) {
  // An unchanged value does not raise the counter, which spares scaled contexts a needless copy.
  if (field == v) return;
  field = v;
  IncrementChangeCounter();
}

void TXContextGraphic::SetVertAlignment(int32_t v) { SetCode(m_vertAlignment, v); }
void TXContextGraphic::SetHorzAlignment(int32_t v) { SetCode(m_horzAlignment, v); }
void TXContextGraphic::SetPlacementCode(int32_t v) { SetCode(m_placementCode, v); }
void TXContextGraphic::SetPositionCode(int32_t v) { SetCode(m_positionCode, v); }
void TXContextGraphic::SetDrawMode(int32_t v) { SetCode(m_drawMode, v); }

void TXContextGraphic::SetTextColor(const TXRptColor& c) {
  m_textColor = c;
  IncrementChangeCounter();
}

void TXContextGraphic::SetBorder(const GRABorder& line) {
  CopyInto(m_border, line);
  IncrementChangeCounter();
}

void TXContextGraphic::SetInterior(const GRAInterior& fill) {
  CopyInto(m_interior, fill);
  IncrementChangeCounter();
}

void TXContextGraphic::RemoveBorder() {
  if (!m_border) return;
  m_border.reset();
  IncrementChangeCounter();
}

void TXContextGraphic::RemoveInterior() {
  if (!m_interior) return;
  m_interior.reset();
  IncrementChangeCounter();
}

// A border or interior counts only when its own flag is nonzero, so mere presence is not enough.
// The font, alignments and draw mode are not considered.
int TXContextGraphic::HasAttributes() const {
  const bool line = m_border && m_border->GetFlag() != 0;
  const bool fill = m_interior && m_interior->GetFlag() != 0;
  return (line || fill || m_textColor.GetState() != 0) ? 1 : 0;
}

// Gives the slot its own copy of the source and never the source pointer itself. A context already
// in the slot is overwritten in place, so its other holders see the new values too; a null source
// releases the slot and clears it.
void TXContextGraphic::Assign(TXContextGraphic*& slot, const TXContextGraphic* source) {
  if (source) {
    if (slot == source) return;
    if (slot) {
      slot->CopyFrom(*source);
    } else {
      slot = new TXContextGraphic(*source);
    }
    return;
  }
  Release(slot);
  slot = nullptr;
}

void TXContextGraphic::Release(TXContextGraphic* context) {
  if (!context) return;
  // A count of 0 or 1 means the caller is the last holder, so the object is deleted. The caller
  // must not use its pointer after this call.
  if (context->m_referenceCount > 1) {
    --context->m_referenceCount;
    return;
  }
  delete context;
}

// Hands over only the parts that are both requested and present, and returns 0 without touching
// the draw mode when there are none.
int TXContextGraphic::ApplyTo(TXChartSurface& surface, int lineFlag, int fillFlag, int fontFlag) const {
  bool handed = false;
  if (lineFlag && m_border) {
    surface.SetLineDash(m_border->GetDash());
    surface.SetLineWidth(m_border->GetWidthCode());
    surface.SetPenColor(m_border->GetForeColor());
    surface.SetSecondPenColor(m_border->GetBackColor());
    handed = true;
  }
  if (fillFlag && m_interior) {
    surface.SetFillForeColor(m_interior->GetForeColor());
    surface.SetFillBackColor(m_interior->GetBackColor());
    surface.SetFillStyle(m_interior->GetStyle());
    handed = true;
  }
  if (fontFlag && m_fontFlag) {
    // The text colour goes through the same pen colour as the border, so when both are requested
    // the text colour, set later, is the one that remains.
    surface.SetPenColor(TXColor{m_textColor.GetRed(), m_textColor.GetGreen(), m_textColor.GetBlue()});
    surface.SetFont(m_font.GetName(), m_font.GetSize(), m_font.GetStyle());
    handed = true;
  }
  if (!handed) return 0;
  surface.SetDrawMode(m_drawMode);
  return 1;
}

TXSuccess TXContextGraphic::SerializeOut(TXArchiveOut& ar) {
  ar << m_font;
  WriteU16(ar, m_vertAlignment);
  WriteU16(ar, m_horzAlignment);
  WriteU16(ar, m_placementCode);
  WriteU16(ar, m_positionCode);
  WriteU16(ar, m_fontFlag);
  ar << m_textColor;
  WriteU16(ar, m_drawMode);
  // Border and interior are written even when null, which keeps the sequence of fields fixed for
  // SerializeIn.
  ar.WriteObject(m_border.get());
  ar.WriteObject(m_interior.get());
  ar << m_referenceCount;
  return TXSuccess::Success();
}

TXSuccess TXContextGraphic::SerializeIn(TXArchiveIn& ar) {
  // Everything is read into locals, and the members change only after the archive has proved
  // valid, so a failed read leaves the context as it was.
  TXFont font;
  ar >> font;
  const int32_t vert = ReadU16(ar);
  const int32_t horz = ReadU16(ar);
  const int32_t placement = ReadU16(ar);
  const int32_t position = ReadU16(ar);
  const int32_t fontFlag = ReadU16(ar);
  TXRptColor textColor;
  ar >> textColor;
  const int32_t drawMode = ReadU16(ar);
  std::unique_ptr<GRABorder> border;
  std::unique_ptr<GRAInterior> interior;
  const bool objects = ar.ReadOwnedObject(border) && ar.ReadOwnedObject(interior);
  uint16_t storedCount = 0;
  ar >> storedCount;
  if (!objects || !ar.IsValid()) return TXSuccess::Failure();
  m_font = font;
  m_vertAlignment = vert;
  m_horzAlignment = horz;
  m_placementCode = placement;
  m_positionCode = position;
  m_fontFlag = fontFlag;
  m_textColor = textColor;
  m_drawMode = drawMode;
  m_border = std::move(border);
  m_interior = std::move(interior);
  // The stored count names the writer's holders; the reader takes its own.
  m_referenceCount = 0;
  return TXSuccess::Success();
}

// --- TXScaledContextGraphic ---

TXScaledContextGraphic::TXScaledContextGraphic(TXContextGraphic* source, double factor)
    : TXContextGraphic(0, 0, 0), m_factor(factor), m_source(source) {
  // The base constructor's Reset has already raised the counter, so it is put back to 0.
  SetChangeCounter(0);
  // This reference is given back by Release in the destructor, so the source lives at least as
  // long as this context.
  if (m_source) m_source->AddReference();
}

TXScaledContextGraphic::~TXScaledContextGraphic() { Release(m_source); }

void TXScaledContextGraphic::Sync() {
  if (!m_source || m_source->GetChangeCounter() == m_sourceCounter) return;
  // Each update starts from the unscaled source, so the factor is not applied twice: with 0.5 a
  // channel of 40000 is 20000 after any number of updates. Only the interior's foreground colour
  // is scaled.
  CopyFrom(*m_source);
  // An unset colour stays unset: scaling it would invent a grey.
  if (GRAInterior* fill = MutableInterior(); fill && !fill->GetForeColor().IsUnset()) {
    const TXColor c = fill->GetForeColor();
    fill->SetForeColor(
        TXColor{ScaleChannel(c.red, m_factor), ScaleChannel(c.green, m_factor), ScaleChannel(c.blue, m_factor)});
  }
  m_sourceCounter = m_source->GetChangeCounter();
}

int TXScaledContextGraphic::ApplyTo(TXChartSurface& surface, int lineFlag, int fillFlag, int fontFlag) {
  // Bringing the copy up to date first lets changes made to the source since the last drawing
  // show.
  Sync();
  return TXContextGraphic::ApplyTo(surface, lineFlag, fillFlag, fontFlag);
}

// --- TXPoint3D ---

TXPoint3D& TXPoint3D::Subtract(const TXPoint3D& a, const TXPoint3D& b) {
  // One object serves all calls, so the returned reference holds its value only until the next
  // call; copy it to keep it. An operand may refer to the result, because the difference is
  // complete before it is assigned.
  static TXPoint3D result;
  result = TXPoint3D(a.x - b.x, a.y - b.y, a.z - b.z);
  return result;
}

double TXPoint3D::Length() const { return std::sqrt(x * x + y * y + z * z); }
