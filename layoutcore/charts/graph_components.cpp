/*
 * Gives a chart's legend, title, walls and areas their default look, changes and copies it,
 * colours its automatic parts, and writes and reads their stored form. Init links a part to its
 * chart block and resets it. Setters then change the graphic context or the rectangle first and
 * tell the block afterwards, so the block finds the new values. Compute turns automatic settings
 * into real colours. Two things are counted and must stay balanced: references to contexts, which
 * parts can share, and uses of the title's formula variable, which pass through the owner. The
 * link to the owner is a plain pointer without a count.
 */
#include "layoutcore/charts/graph_components.h"

#include <cstdio>

#include "dataforge/dictionary/formula_error.h"
#include "dataforge/dictionary/formula_text.h"
#include "dataforge/dictionary/variable_dictionnary.h"
#include "fndkit/archive.h"
#include "layoutcore/charts/context_graphic.h"
#include "layoutcore/charts/graph_block_fmt.h"
#include "textpool/text_pool.h"

// The second argument names the runtime base. TXGraphContextCompoment has no runtime entry of its
// own, so the legend, title, walls and areas name TXGraphFormatCompoment instead.
TX_IMPLEMENT_DYNCREATE(TXGraphFormatCompoment, TXFirst)
TX_IMPLEMENT_DYNCREATE(TXGraphLegendFormat, TXGraphFormatCompoment)
TX_IMPLEMENT_DYNCREATE(TXGraphTitleFormat, TXGraphFormatCompoment)
TX_IMPLEMENT_DYNCREATE(TXGraphWallFormat, TXGraphFormatCompoment)
TX_IMPLEMENT_DYNCREATE(TXGraphLabelFormat, TXFirst)
TX_IMPLEMENT_DYNCREATE(TXGraphAxisTitleFormat, TXGraphLabelFormat)
TX_IMPLEMENT_DYNCREATE(TXGraphAreaFormat, TXGraphFormatCompoment)
TX_IMPLEMENT_DYNCREATE(TXGraphPlotAreaFormat, TXGraphAreaFormat)
TX_IMPLEMENT_DYNCREATE(TXGraphChartAreaFormat, TXGraphAreaFormat)

namespace {
using txcharts::AutoFill;
using txcharts::AutoLine;
using txcharts::ReadU16;
using txcharts::Status;

// The public alignment codes of legend and title over the context's.
int PublicHorizontal(int32_t code) { return code == 0 ? 2 : code == 1 ? 4 : code == 2 ? 3 : 5; }
// Undoes PublicHorizontal for 2, 4 and 3, which become 0, 1 and 2. Other codes are stored as 1, so
// setting 5 reads back as 4.
int32_t ContextHorizontal(int code) { return code == 2 ? 0 : code == 3 ? 2 : 1; }
int PublicVertical(int32_t code) { return code == 0 ? 1 : code == 2 ? 2 : 3; }
// Undoes PublicVertical for 1, 2 and 3, which become 0, 2 and 1. Other codes are stored as 1 and
// read back as 3.
int32_t ContextVertical(int code) { return code == 1 ? 0 : code == 2 ? 2 : 1; }

}  // namespace

// --- helpers ---

namespace txcharts {
// The new reference is taken before the old one is released, and a slot that already holds
// `source` is left alone, so the counts stay balanced. A null source just empties the slot.
void ShareContext(TXContextGraphic*& slot, TXContextGraphic* source) {
  if (slot == source) return;
  if (source) source->AddReference();
  TXContextGraphic::Release(slot);
  slot = source;
}

bool ReadContext(TXArchiveIn& ar, TXContextGraphic*& slot) {
  // The old context goes before the read, so it is given up even when the read then fails.
  TXContextGraphic::Release(slot);
  slot = nullptr;
  TXContextGraphic* read = nullptr;
  if (!ar.ReadObjectAs(read)) return false;
  // A context comes out of the archive with no reference; a shared one met
  // again (a back-reference) already holds the earlier readers'.
  if (read) read->AddReference();
  slot = read;
  return true;
}

// With an empty set no context counts as fresh, so the slot's reference is given back. SerializeIn
// calls it that way.
void ForgetContext(TXContextGraphic*& slot, const FreshSet& fresh) {
  if (slot && !fresh.count(slot)) TXContextGraphic::Release(slot);
  slot = nullptr;
}

void WriteRect(TXArchiveOut& ar, const RECT& r) {
  ar << static_cast<int32_t>(r.left) << static_cast<int32_t>(r.top) << static_cast<int32_t>(r.right)
     << static_cast<int32_t>(r.bottom);
}

bool ReadRect(TXArchiveIn& ar, RECT& r) {
  // The four values land in a local array first, so a failed read leaves `r` as it was.
  int32_t v[4] = {};
  for (int32_t& x : v) ar >> x;
  if (!ar.IsValid()) return false;
  r = RECT{v[0], v[1], v[2], v[3]};
  return true;
}

// Equal edges pass, so an empty rectangle is valid; only a reversed one fails.
bool IsValidRect(const RECT& r) { return r.left <= r.right && r.top <= r.bottom; }

// Widens without sign: a 16-bit field holding -1 comes back as 65535. Callers have to test the
// archive themselves, since the result alone doesn't show a failed read.
int32_t ReadU16(TXArchiveIn& ar) {
  uint16_t v = 0;
  ar >> v;
  return v;
}
TXSuccess Status(const TXArchiveIn& ar) { return ar.IsValid() ? TXSuccess::Success() : TXSuccess::Failure(); }
TXSuccess Status(const TXArchiveOut& ar) { return ar.IsOk() ? TXSuccess::Success() : TXSuccess::Failure(); }

GRABorder AutoLine() {
  GRABorder line;
  line.SetFlag(1);
  return line;
}
GRAInterior AutoFill() {
  GRAInterior fill;
  fill.SetFlag(1);
  return fill;
}

GRABorder DefaultLine(const TXColor& color) {
  GRABorder line;
  line.SetDash(0);
  line.SetWidthCode(1);
  line.SetForeColor(color);
  line.SetBackColor(color);
  return line;
}

// Does nothing for a null context, so a part whose context was never made can be computed too.
// Callers here pass 65535, the highest 16-bit channel value, which makes an automatic fill white.
void ResolveAutomatic(TXContextGraphic* c, int fill, bool text) {
  if (!c || !c->HasAttributes()) return;
  // Flag 1 is an automatic line or fill, coloured here; 2 is the user's own.
  if (const GRABorder* line = c->GetBorder(); line && line->GetFlag() == 1) c->SetBorder(DefaultLine(TXColor{0, 0, 0}));
  // A negative `fill` removes the interior whatever its flag, so a fill the user chose goes as
  // well.
  if (fill < 0) {
    c->RemoveInterior();
  } else if (const GRAInterior* f = c->GetInterior(); f && f->GetFlag() == 1) {
    // Starts from a copy so that only the colours are set anew, whereas an automatic line above is
    // replaced as a whole by the default line.
    GRAInterior d = *f;
    const auto v = static_cast<uint16_t>(fill);
    d.SetForeColor(TXColor{v, v, v});
    d.SetBackColor(TXColor{v, v, v});
    c->SetInterior(d);
  }
  if (text && c->GetTextColor().IsAutomatic()) {
    TXRptColor t;
    t.SetAutoTextColor();
    c->SetTextColor(t);
  }
}

void SetAutomaticLook(TXContextGraphic& c) {
  c.SetBorder(AutoLine());
  c.SetInterior(AutoFill());
  TXRptColor t;
  t.SetAutoTextColor();
  c.SetTextColor(t);
}
}  // namespace txcharts

// --- TXGraphFormatCompoment ---

void TXGraphFormatCompoment::Notify(int kind) const {
  if (m_pOwner) m_pOwner->NotifyChange(kind);
}

// The owner isn't counted, so clearing the pointer is enough whether or not the owner is fresh. It
// also keeps the destructors of legend, title and wall from calling DropPart on it.
void TXGraphFormatCompoment::ForgetLinks(const txcharts::FreshSet&) { m_pOwner = nullptr; }

// The owner reference comes first in the stored form. Derived classes call this before writing
// their own fields, and their ReadFields must read in the same order.
TXSuccess TXGraphFormatCompoment::SerializeOut(TXArchiveOut& ar) {
  ar.WriteObject(m_pOwner);
  return Status(ar);
}

// Derived classes override ReadFields, not this method, so the unlinking after a failure covers
// their fields as well.
TXSuccess TXGraphFormatCompoment::SerializeIn(TXArchiveIn& ar) {
  const TXSuccess r = ReadFields(ar);
  // The archive deletes an object that fails to read: its links go first,
  // so that the deletion touches nothing else.
  if (r.Failed() || !ar.IsValid()) ForgetLinks(txcharts::FreshSet());
  return r;
}

TXSuccess TXGraphFormatCompoment::ReadFields(TXArchiveIn& ar) {
  TXGraphBlockFmt* owner = nullptr;
  if (!ar.ReadObjectAs(owner)) return TXSuccess::Failure();
  m_pOwner = owner;
  return TXSuccess::Success();
}

// --- TXGraphContextCompoment ---

TXGraphContextCompoment::~TXGraphContextCompoment() { TXContextGraphic::Release(m_pContext); }

// Setters come through here, so the first one makes the context. Getters look at m_pContext
// directly and never create one.
TXContextGraphic* TXGraphContextCompoment::Context() {
  if (!m_pContext) m_pContext = new TXContextGraphic(0, 0, 0);
  return m_pContext;
}

// Both parts then point at one context object, so a later setter on either of them changes the
// look of both.
void TXGraphContextCompoment::ShareContextOf(const TXGraphContextCompoment& other) {
  txcharts::ShareContext(m_pContext, other.m_pContext);
}

// `out` is left untouched when 0 is returned; GetBorder does the same.
int TXGraphContextCompoment::GetInterior(GRAInterior& out) const {
  if (!m_pContext || !m_pContext->GetInterior()) return 0;
  out.CopyFrom(*m_pContext->GetInterior());
  return 1;
}

int TXGraphContextCompoment::GetBorder(GRABorder& out) const {
  if (!m_pContext || !m_pContext->GetBorder()) return 0;
  out.CopyFrom(*m_pContext->GetBorder());
  return 1;
}

void TXGraphContextCompoment::SetInterior(const GRAInterior& fill) {
  Context()->SetInterior(fill);
  NotifyKind(m_kinds.format);
}

void TXGraphContextCompoment::SetBorder(const GRABorder& line) {
  Context()->SetBorder(line);
  NotifyKind(m_kinds.format);
}

void TXGraphContextCompoment::SetNoInterior() {
  Context()->RemoveInterior();
  NotifyKind(m_kinds.format);
}

void TXGraphContextCompoment::SetNoBorder() {
  Context()->RemoveBorder();
  NotifyKind(m_kinds.format);
}

// Without a font in the context `out` keeps what the caller put there, so it should hold a usable
// font beforehand.
void TXGraphContextCompoment::GetFont(TXFont& out) const {
  if (m_pContext && m_pContext->GetFontFlag()) out = m_pContext->GetFont();
}

void TXGraphContextCompoment::SetFont(const TXFont& font) {
  Context()->SetFont(font);
  NotifyKind(m_kinds.font);
}

TXRptColor TXGraphContextCompoment::GetTextColor() const {
  return m_pContext ? m_pContext->GetTextColor() : TXRptColor();
}

void TXGraphContextCompoment::SetTextColor(const TXRptColor& color) {
  Context()->SetTextColor(color);
  NotifyKind(m_kinds.textColor);
}

int TXGraphContextCompoment::GetHorizontalAlignment() const {
  // Without a context the code 2 is assumed, which reads as public 3 here and as public 2 in
  // GetVerticalAlignment.
  return PublicHorizontal(m_pContext ? m_pContext->GetHorzAlignment() : 2);
}
void TXGraphContextCompoment::SetHorizontalAlignment(int code) {
  Context()->SetHorzAlignment(ContextHorizontal(code));
  NotifyKind(m_kinds.format);
}
int TXGraphContextCompoment::GetVerticalAlignment() const {
  return PublicVertical(m_pContext ? m_pContext->GetVertAlignment() : 2);
}
void TXGraphContextCompoment::SetVerticalAlignment(int code) {
  Context()->SetVertAlignment(ContextVertical(code));
  NotifyKind(m_kinds.format);
}

void TXGraphContextCompoment::ForgetLinks(const txcharts::FreshSet& fresh) {
  TXGraphFormatCompoment::ForgetLinks(fresh);
  txcharts::ForgetContext(m_pContext, fresh);
}

// --- TXGraphMarker ---

TXSuccess TXGraphMarker::Compute() {
  // The automatic flag stays set, so a further Compute takes yet another style; SetStyleIndex is
  // what pins one.
  if (m_automatic) m_styleIndex = TXGraphBlockFmt::GetNextStyle();
  return TXSuccess::Success();
}

// The style an automatic marker got from Compute is not stored; after reading, Compute has to pick
// one again.
void TXGraphMarker::Write(TXArchiveOut& ar) const { ar.WriteShort(m_automatic ? -2 : m_styleIndex); }

void TXGraphMarker::Read(TXArchiveIn& ar) {
  const int32_t v = ar.ReadShort();
  if (!ar.IsValid()) return;
  m_automatic = v == -2 ? 1 : 0;
  // An automatic marker read back holds -2 as its index until Compute replaces it.
  m_styleIndex = v;
}

// --- TXGraphLegendFormat ---

TXGraphLegendFormat::~TXGraphLegendFormat() {
  if (TXGraphBlockFmt* owner = GetOwner()) {
    // The link is cut before the owner is told, so the part no longer points at the owner while
    // DropPart runs.
    SetOwner(nullptr);
    owner->DropPart(this);
  }
}

void TXGraphLegendFormat::Init(TXGraphBlockFmt* owner) {
  TXGraphFormatCompoment::Init(owner);
  ResetFormat();
}

void TXGraphLegendFormat::ResetFormat() {
  TXContextGraphic* c = Context();
  txcharts::SetAutomaticLook(*c);
  c->SetDefaultFont();
  // Goes back to the right-hand place. The rectangle is left alone.
  m_position = 3;
  Notify(4);
}

TXSuccess TXGraphLegendFormat::Compute() {
  txcharts::ResolveAutomatic(GetContext(), 65535, true);
  return TXSuccess::Success();
}

void TXGraphLegendFormat::SetPosition(int32_t code) {
  if (code == m_position) return;
  m_position = code;
  m_refit = false;
  // Choosing custom starts from an empty rectangle, so bounds belong after this call. If SetBounds
  // came first, the position is already 4 and the early return above keeps them.
  if (code == 4) m_rect = RECT{};
  Notify(4);
}

TXSuccess TXGraphLegendFormat::SetBounds(const RECT& r) {
  if (!txcharts::IsValidRect(r)) return TXSuccess::Failure();
  m_rect = r;
  m_refit = false;  // the user's size now
  // The owner is told while m_position still holds the old code; the change to custom follows.
  // MoveBy and SetSize keep the same order.
  Notify(3);
  m_position = 4;
  return TXSuccess::Success();
}

void TXGraphLegendFormat::MoveBy(int32_t dx, int32_t dy) {
  if (dx == 0 && dy == 0) return;
  m_rect = RECT{m_rect.left + dx, m_rect.top + dy, m_rect.right + dx, m_rect.bottom + dy};
  Notify(2);
  m_position = 4;
}

TXSuccess TXGraphLegendFormat::SetSize(int32_t width, int32_t height) {
  // The size is tested through the rectangle it gives: with left 10 a width of -1 puts right at 9,
  // which fails and changes nothing, while a width of 0 passes.
  const RECT r{m_rect.left, m_rect.top, m_rect.left + width, m_rect.top + height};
  if (!txcharts::IsValidRect(r)) return TXSuccess::Failure();
  m_rect = r;
  m_refit = false;
  Notify(3);
  m_position = 4;
  return TXSuccess::Success();
}


// Takes over the look and place but not the owner, and tells nobody; a caller that needs the chart
// to react must notify it.
void TXGraphLegendFormat::CopyFrom(const TXGraphLegendFormat& other) {
  m_position = other.m_position;
  ShareContextOf(other);
  m_rect = other.m_rect;
  m_refit = other.m_refit;
}

TXSuccess TXGraphLegendFormat::SerializeOut(TXArchiveOut& ar) {
  if (TXGraphFormatCompoment::SerializeOut(ar).Failed()) return TXSuccess::Failure();
  ar.WriteShort(m_position);
  ar.WriteObject(GetContext());
  txcharts::WriteRect(ar, m_rect);
  return Status(ar);
}

TXSuccess TXGraphLegendFormat::ReadFields(TXArchiveIn& ar) {
  if (TXGraphFormatCompoment::ReadFields(ar).Failed()) return TXSuccess::Failure();
  m_position = ReadU16(ar);
  if (!ar.IsValid() || !txcharts::ReadContext(ar, ContextSlot())) return TXSuccess::Failure();
  return txcharts::ReadRect(ar, m_rect) ? TXSuccess::Success() : TXSuccess::Failure();
}

// --- TXGraphTitleFormat ---

TXGraphTitleFormat::~TXGraphTitleFormat() {
  // Has to run while the owner is still set, because the use of the formula variable is given back
  // through it.
  SetFormulaVariable(0);
  if (TXGraphBlockFmt* owner = GetOwner()) {
    SetOwner(nullptr);
    owner->DropPart(this);  // tells 8
  }
}

void TXGraphTitleFormat::Init(TXGraphBlockFmt* owner) {
  TXGraphFormatCompoment::Init(owner);
  // Drops the old context first, so that the reset below works on a new one and doesn't alter a
  // context shared with another title.
  TXContextGraphic::Release(ContextSlot());
  ContextSlot() = nullptr;
  ResetFormat();
}

void TXGraphTitleFormat::ResetFormat() {
  TXContextGraphic* c = Context();
  txcharts::SetAutomaticLook(*c);
  c->SetHorzAlignment(2);
  c->SetVertAlignment(2);
  c->SetDefaultFont();
  // Shrinks the rectangle to its top left corner: {10, 5, 110, 25} becomes {10, 5, 10, 5}.
  // SetSize(0, 0) would not do here, as it turns automatic placement off.
  m_rect.right = m_rect.left;
  m_rect.bottom = m_rect.top;
  m_nAutoPosition = 1;
  if (TXGraphBlockFmt* owner = GetOwner()) {
    const TXString name = owner->GetName();
    SetFormula(name.IsEmpty() ? TXTextPool::Get(TXGraphBlockFmt::kTextNoName) : name);
  }
  Notify(8);
}

TXSuccess TXGraphTitleFormat::Compute() {
  txcharts::ResolveAutomatic(GetContext(), 65535, true);
  return TXSuccess::Success();
}

void TXGraphTitleFormat::SetFormula(const TXString& text) {
  TXGraphBlockFmt* owner = GetOwner();
  TXVariableDictionnary* dict = owner ? owner->GetDictionary() : nullptr;
  if (!dict) return;
  // The title is plain text: quoted, so that no character of a block name
  // can turn it into a formula.
  const TXString formula = TXMakeTextFormula(text.c_str());
  TXFormulaError err;
  const uint32_t v = dict->CreateFormulaVariable(formula.c_str(), "", err);
  // When no variable could be made, the title keeps the formula it had.
  if (!v) return;
  dict->TakeUse(v);  // the title's use
  // The dictionary may hand back the variable already shown. SetFormulaVariable would return early
  // for it and keep the extra use, so the use is given back here.
  if (v == m_nFormulaVariable) {
    dict->ReleaseUse(v);  // already held
    return;
  }
  SetFormulaVariable(v);
}

// Takes over the use that comes with `id` and gives back the one held for the old variable.
// Without an owner nothing changes, and the use stays with the caller.
void TXGraphTitleFormat::SetFormulaVariable(uint32_t id) {
  TXGraphBlockFmt* owner = GetOwner();
  if (id == m_nFormulaVariable || !owner) return;
  if (m_nFormulaVariable) owner->ReleaseUse(m_nFormulaVariable);
  TXBlockFmt::PropagateChangeLevel(owner, TXBlockFmt::kLevelContent);
  m_nFormulaVariable = id;
}

void TXGraphTitleFormat::SetNumberFormat(const TXNumberFormatIndex& f) {
  m_numberFormat = f;
  Notify(7);
}

int32_t TXGraphTitleFormat::GetOrientation() const { return GetContext() ? GetContext()->GetPositionCode() : 0; }

void TXGraphTitleFormat::SetOrientation(int32_t code) {
  Context()->SetPositionCode(code);
  Notify(7);
}

void TXGraphTitleFormat::SetAutoPosition(int32_t flag) {
  if (flag == m_nAutoPosition) return;
  // SetSize calls back into this method with 0. As m_nAutoPosition is already 0 when going from 0
  // to 1, that inner call returns at once; the flag then becomes 1 and the owner is told a single
  // time.
  if (flag) SetSize(0, 0);
  m_nAutoPosition = flag;
  Notify(7);
}

void TXGraphTitleFormat::SetBounds(const RECT& r) {
  m_rect = r;
  Notify(7);
}

void TXGraphTitleFormat::MoveBy(int32_t dx, int32_t dy) {
  m_rect = RECT{m_rect.left + dx, m_rect.top + dy, m_rect.right + dx, m_rect.bottom + dy};
  Notify(6);
}

void TXGraphTitleFormat::SetSize(int32_t width, int32_t height) {
  m_rect.right = m_rect.left + width;
  m_rect.bottom = m_rect.top + height;
  SetAutoPosition(0);
}


void TXGraphTitleFormat::CopyFrom(const TXGraphTitleFormat& other) {
  ShareContextOf(other);
  m_numberFormat = other.m_numberFormat;
  m_rect = other.m_rect;
  m_nAutoPosition = other.m_nAutoPosition;
  // The copy holds a use of its own.
  if (other.m_nFormulaVariable == m_nFormulaVariable || !GetOwner()) return;
  // The use is taken first because SetFormulaVariable expects it with the id. Going from variable
  // 3 to 7 takes a use of 7, then releases 3. It goes through this title's owner, so the id must
  // be valid in that block's dictionary.
  if (other.m_nFormulaVariable) GetOwner()->TakeUse(other.m_nFormulaVariable);
  SetFormulaVariable(other.m_nFormulaVariable);
}

void TXGraphTitleFormat::ForgetLinks(const txcharts::FreshSet& fresh) {
  TXGraphContextCompoment::ForgetLinks(fresh);
  m_nFormulaVariable = 0;  // no use was taken before the read checked out
}

// The column index is not part of the stored form, so reading leaves it as it was.
TXSuccess TXGraphTitleFormat::SerializeOut(TXArchiveOut& ar) {
  if (TXGraphFormatCompoment::SerializeOut(ar).Failed()) return TXSuccess::Failure();
  ar.WriteObject(GetContext());
  ar << m_numberFormat;
  txcharts::WriteRect(ar, m_rect);
  ar << m_nFormulaVariable;
  ar.WriteShort(m_nAutoPosition);
  return Status(ar);
}

TXSuccess TXGraphTitleFormat::ReadFields(TXArchiveIn& ar) {
  if (TXGraphFormatCompoment::ReadFields(ar).Failed()) return TXSuccess::Failure();
  if (!txcharts::ReadContext(ar, ContextSlot())) return TXSuccess::Failure();
  ar >> m_numberFormat;
  if (!txcharts::ReadRect(ar, m_rect)) return TXSuccess::Failure();
  // Kept in a local until the last field has been checked, so a failed read never puts an id
  // without a use into the member.
  uint32_t id = 0;
  ar >> id;
  m_nAutoPosition = ReadU16(ar);
  if (!ar.IsValid()) return TXSuccess::Failure();
  // The id is bound (and its use taken) by the chart once the whole chart
  // has been read; a read that fails takes none.
  m_nFormulaVariable = id;
  return TXSuccess::Success();
}

// --- TXGraphWallFormat ---

TXGraphWallFormat::~TXGraphWallFormat() {
  if (TXGraphBlockFmt* owner = GetOwner()) {
    SetOwner(nullptr);
    owner->DropPart(this);
  }
}

void TXGraphWallFormat::Init(TXGraphBlockFmt* owner, int32_t index) {
  TXGraphFormatCompoment::Init(owner);
  m_nIndex = index;
  TXContextGraphic::Release(ContextSlot());
  ContextSlot() = nullptr;
  ResetFormat();
}

// Writes to the context directly instead of through the part's own setters, so the owner isn't
// told of a reset.
void TXGraphWallFormat::ResetFormat() {
  TXContextGraphic* c = Context();
  c->SetInterior(AutoFill());
  c->RemoveFont();
  c->SetBorder(AutoLine());
}

TXSuccess TXGraphWallFormat::Compute() {
  txcharts::ResolveAutomatic(GetContext(), 65535, false);
  return TXSuccess::Success();
}

TXString TXGraphWallFormat::GetName() const {
  // Room enough for "Wall", the ten digits of the largest 32-bit number and the closing zero, 15
  // characters in all. Index 0 gives "Wall0".
  char text[24];
  std::snprintf(text, sizeof text, "Wall%u", static_cast<unsigned>(m_nIndex));
  return TXString(text);
}

TXSuccess TXGraphWallFormat::SerializeOut(TXArchiveOut& ar) {
  if (TXGraphFormatCompoment::SerializeOut(ar).Failed()) return TXSuccess::Failure();
  ar.WriteShort(m_nIndex);
  ar.WriteObject(GetContext());
  return Status(ar);
}

TXSuccess TXGraphWallFormat::ReadFields(TXArchiveIn& ar) {
  if (TXGraphFormatCompoment::ReadFields(ar).Failed()) return TXSuccess::Failure();
  m_nIndex = ReadU16(ar);
  // ReadU16 can't return a negative number, so the upper bound alone limits the index to 0, 1 or
  // 2.
  if (!ar.IsValid() || m_nIndex > 2) return TXSuccess::Failure();
  return txcharts::ReadContext(ar, ContextSlot()) ? TXSuccess::Success() : TXSuccess::Failure();
}

// --- Labels ---

TXSuccess TXGraphLabelFormat::SerializeOut(TXArchiveOut& ar) {
  ar << m_text;
  txcharts::WriteRect(ar, m_rect);
  return Status(ar);
}

TXSuccess TXGraphLabelFormat::SerializeIn(TXArchiveIn& ar) {
  ar >> m_text;
  // The text has no check of its own; ReadRect tests the archive after both fields have been read.
  return txcharts::ReadRect(ar, m_rect) ? TXSuccess::Success() : TXSuccess::Failure();
}

// --- TXGraphAreaFormat ---

void TXGraphAreaFormat::Init(TXGraphBlockFmt* owner) {
  TXGraphFormatCompoment::Init(owner);
  ResetFormat();
}

// Unlike a wall, an area starts without a line. As with walls, the owner isn't told.
void TXGraphAreaFormat::ResetFormat() {
  TXContextGraphic* c = Context();
  c->SetInterior(AutoFill());
  c->RemoveFont();
  c->RemoveBorder();
}

TXSuccess TXGraphAreaFormat::Compute() {
  txcharts::ResolveAutomatic(GetContext(), 65535, false);
  return TXSuccess::Success();
}

void TXGraphAreaFormat::SetBounds(const RECT& r) {
  m_rect = r;
  NotifyKind(m_sizeKind);
}

void TXGraphAreaFormat::MoveTo(int32_t x, int32_t y) {
  // Keeps width and height: {10, 20, 110, 70} moved to (0, 5) becomes {0, 5, 100, 55}.
  m_rect = RECT{x, y, x + (m_rect.right - m_rect.left), y + (m_rect.bottom - m_rect.top)};
  NotifyKind(m_moveKind);
}

void TXGraphAreaFormat::MoveBy(int32_t dx, int32_t dy) {
  m_rect = RECT{m_rect.left + dx, m_rect.top + dy, m_rect.right + dx, m_rect.bottom + dy};
  NotifyKind(m_moveKind);
}

void TXGraphAreaFormat::SetSize(int32_t width, int32_t height) {
  m_rect.right = m_rect.left + width;
  m_rect.bottom = m_rect.top + height;
  NotifyKind(m_sizeKind);
}

// The change kinds are not copied, so a plot area that copies a chart area still tells its owner
// of later changes.
void TXGraphAreaFormat::CopyFrom(const TXGraphAreaFormat& other) {
  ShareContextOf(other);
  m_rect = other.m_rect;
}

TXSuccess TXGraphAreaFormat::SerializeOut(TXArchiveOut& ar) {
  if (TXGraphFormatCompoment::SerializeOut(ar).Failed()) return TXSuccess::Failure();
  ar.WriteObject(GetContext());
  txcharts::WriteRect(ar, m_rect);
  return Status(ar);
}

TXSuccess TXGraphAreaFormat::ReadFields(TXArchiveIn& ar) {
  if (TXGraphFormatCompoment::ReadFields(ar).Failed()) return TXSuccess::Failure();
  // The context is linked before the rectangle is read. If the rectangle then fails, SerializeIn
  // drops that link through ForgetLinks.
  if (!txcharts::ReadContext(ar, ContextSlot())) return TXSuccess::Failure();
  return txcharts::ReadRect(ar, m_rect) ? TXSuccess::Success() : TXSuccess::Failure();
}
