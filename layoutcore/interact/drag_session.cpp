/*
 * Draws the marks of a drag, puts dropped text or objects into report cells, and carries a cell
 * between reports as a serialized record. Each kind of outside data answers GetDefaultSize, which
 * serves both the feedback rectangles and a drop that resizes its cell. A drop checks its data
 * before it touches the cell, then fills it and raises the change level of the block that owns it.
 * Objects, dropped or read from a record, come from MakeOleItem and stay marked as being inserted
 * until a cell has taken them. TXWriteCellRecord and TXReadCellRecordInto are two halves of one
 * format and must change together.
 */
#include "layoutcore/interact/drag_session.h"

#include <algorithm>
#include <memory>
#include <string>

#include "dataforge/dictionary/variable_dictionnary.h"
#include "dataforge/dictionary/variable_entry.h"
#include "fndkit/archive.h"
#include "fndkit/file_kinds.h"
#include "fndkit/stream.h"
#include "layoutcore/document/ole_client_item.h"
#include "layoutcore/document/report.h"
#include "layoutcore/interact/item_view.h"
#include "layoutcore/model/block_fmt.h"
#include "layoutcore/model/cell_fmt.h"
#include "layoutcore/model/report_block_fmt.h"
#include "layoutcore/model/section_cap_item_fmt.h"
#include "layoutcore/model/value_creator.h"
#include "tx/archive_versions.h"
#include "mfc/ole_data_object.h"
#include "widgetkit/data_object.h"
#include "win32/clipboard.h"
#include "widgetkit/draw/gui_view.h"

TXDragSession::~TXDragSession() = default;

// Bars three pixels thick and ticks four pixels long, filled where they
// meet the clip; right and bottom edges one unit beyond the rectangle.
void TXDragSession::DrawDropMarks(const std::vector<RECT>& rects, CGUIView* surface, const RECT& clip, int code,
                                  bool) {
  if (!surface) return;
  // At least one unit, so bars and ticks keep a thickness even where a pixel converts to zero
  // units. With 15 units to the pixel a bar is 45 thick and a tick 60 long.
  const int p = std::max(1, surface->PixelsX(1));
  const int bar = 3 * p, tick = 4 * p;
  for (const RECT& given : rects) {
    const RECT r{given.left, given.top, given.right + 1, given.bottom + 1};
    std::vector<RECT> pieces;
    switch (code) {
      case 0:
        // The side bars start under the top bar and end over the bottom one. Marks are inverted,
        // so a corner covered by two pieces would come out unmarked; the ticks of the other codes
        // start at their bar's edge for the same reason.
        pieces = {{r.left, r.top, r.right, r.top + bar},
                  {r.left, r.bottom - bar, r.right, r.bottom},
                  {r.left, r.top + bar, r.left + bar, r.bottom - bar},
                  {r.right - bar, r.top + bar, r.right, r.bottom - bar}};
        break;
      case 1:
        pieces = {{r.left, r.top, r.left + bar, r.bottom},
                  {r.left + bar, r.top, r.left + bar + tick, r.top + bar},
                  {r.left + bar, r.bottom - bar, r.left + bar + tick, r.bottom}};
        break;
      case 2:
        pieces = {{r.right - bar, r.top, r.right, r.bottom},
                  {r.right - bar - tick, r.top, r.right - bar, r.top + bar},
                  {r.right - bar - tick, r.bottom - bar, r.right - bar, r.bottom}};
        break;
      case 4:
        pieces = {{r.left, r.top, r.right, r.top + bar},
                  {r.left, r.top + bar, r.left + bar, r.top + bar + tick},
                  {r.right - bar, r.top + bar, r.right, r.top + bar + tick}};
        break;
      case 8:
        pieces = {{r.left, r.bottom - bar, r.right, r.bottom},
                  {r.left, r.bottom - bar - tick, r.left + bar, r.bottom - bar},
                  {r.right - bar, r.bottom - bar - tick, r.right, r.bottom - bar}};
        break;
      // Combined codes, such as 6 for right and above, and kNoMark have no pieces, so nothing is
      // drawn for them.
      default:
        break;
    }
    for (const RECT& piece : pieces) TXItemView::RedrawIntersection(surface, piece, clip);
  }
}

void TXDropSession::SizeFeedbackRects(const TXDataObject* data, std::vector<RECT>& rects) {
  // Asked once for all rectangles. For text, one at left 100, top 200 becomes {100, 200, 1700,
  // 500}, whatever its size was before.
  SIZE size{0, 0};
  GetDefaultSize(data, &size);
  for (RECT& r : rects) r = RECT{r.left, r.top, r.left + size.cx, r.top + size.cy};
}

void TXDropSession::DrawDropMarks(const std::vector<RECT>& rects, CGUIView* surface, const RECT& clip, int code,
                                  bool onCell) {
  if (onCell) {
    // The qualified name reaches the base version; a plain call would come back here without end.
    TXDragSession::DrawDropMarks(rects, surface, clip, code, onCell);
    return;
  }
  for (const RECT& r : rects) TXItemView::RedrawIntersection(surface, RECT{r.left, r.top, r.left + 20, r.bottom}, clip);
}

void TXDropSession::SetObjectSize(TXFirst* object, SIZE size) {
  // Objects of other types, and null, are left as they are.
  if (auto* item = dynamic_cast<TXSectionCapItemFmt*>(object)) {
    item->SetWidth(size.cx);
    item->SetHeight(size.cy);
  }
}

bool TXTextDropSession::DropOnCell(const TXDataObject* data, TXCellFmt* cell, bool resize) {
  std::vector<uint8_t> bytes;
  if (!data || !cell || !data->GetData(kTXTextTag, &bytes)) return false;
  std::string text(bytes.begin(), bytes.end());
  // The text ends at its first zero byte, or runs to the end when there is none. The length limit
  // applies to what is left after this cut.
  text = text.substr(0, text.find('\0'));
  // Outside text: longer than a cell's formula may be, it is refused.
  if (text.size() > kMaxDropText) return false;
  const TXCellStyle* style = cell->GetCellStyle();
  // The cell's own width, height and style are handed back to it, so replacing the content keeps
  // its look unless resize changes the size below.
  if (cell->InitWithFormula(TXString(text), cell->GetWidth(), cell->GetHeight(), style).Failed()) return false;
  if (TXReportBlockFmt* owner = cell->GetOwnerFormat()) TXBlockFmt::PropagateChangeLevel(owner, 6);
  if (resize) {
    SIZE size{0, 0};
    GetDefaultSize(data, &size);
    SetObjectSize(cell, size);
  }
  return true;
}

bool TXObjectDropSession::Init(TXSelectionController* selection, CGUIView* surface, const TXDataObject* data) {
  TXDropSession::Init(selection, surface);
  // GetDefaultSize looks the descriptor up under this number, so Init has to run before a size is
  // asked for.
  m_nDescriptorFormat = RegisterClipboardFormat(kTXObjectDescriptorFormat);
  COleDataObject offered;
  offered.Attach(data);
  if (!data || !COleClientItem::CanCreateFromData(&offered)) return false;
  std::vector<uint8_t> bytes;
  // Data that carries no file name skips this check and is accepted.
  if (offered.GetFormatData(RegisterClipboardFormat(kTXFileNameFormat), &bytes)) {
    // Classified by its name: a report document never goes into a report.
    std::string path(bytes.begin(), bytes.end());
    path = path.substr(0, path.find('\0'));
    const int32_t kind = TXGetFileTypeOfPath(TXString(path));
    if (kind == 57 || kind == kTXFileTypeDocument) return false;
  }
  return true;
}

void TXObjectDropSession::GetDefaultSize(const TXDataObject* data, SIZE* out) {
  *out = SIZE{1600, 300};
  COleDataObject offered;
  offered.Attach(data);
  std::vector<uint8_t> bytes;
  TXObjectDescriptor descriptor;
  // Without a readable descriptor the default set above stands.
  if (!offered.GetFormatData(m_nDescriptorFormat, &bytes) || !TXReadObjectDescriptor(bytes, &descriptor)) return;
  // 2540 HIMETRIC units are one inch, or 1440 twips; 100 units give 56, the fraction being
  // dropped. The product is taken in 64 bits because a large extent times 1440 passes the 32-bit
  // range.
  const auto twips = [](LONG himetric) { return static_cast<LONG>(int64_t{himetric} * 1440 / 2540); };
  // Each side falls back on its own: an extent of 2540 by 0 gives 1440 by 300.
  if (descriptor.size.cx) out->cx = twips(descriptor.size.cx);
  if (descriptor.size.cy) out->cy = twips(descriptor.size.cy);
}

namespace {

// Selects the attempts of MakeOleItem: kEmbeddedOrStatic never links, kLinked does nothing else,
// and kAny links only when the other two attempts fail.
enum class TXItemKind { kEmbeddedOrStatic, kLinked, kAny };

// A new object of the report's document made from the data, marked as
// being created; null when the data holds nothing of the kind.
std::unique_ptr<CTXOleClientItem> MakeOleItem(_TXReport* report, const COleDataObject& offered, TXItemKind kind) {
  // Callers pass the result of a cast, so a cell outside such a report ends here.
  if (!report) return nullptr;
  auto item = std::make_unique<CTXOleClientItem>(TXOleDocumentFor(report, false), report);
  item->SetInserting(true);
  // The order matters: the static picture is tried only after embedding has failed.
  const bool embedded = kind != TXItemKind::kLinked &&
                        (item->CreateFromData(&offered) || item->CreateStaticFromData(&offered));
  const bool made = embedded || (kind != TXItemKind::kEmbeddedOrStatic && item->CreateLinkFromData(&offered));
  if (!made) return nullptr;
  return item;
}

const CTXOleClientItem* OleItemOf(const TXCellFmt& cell) {
  const TXValueCreator* value = cell.GetValueCreator();
  return value && value->GetType() == TXValueCreator::kOleObject ? value->GetOleItem() : nullptr;
}

// An object as the class library offers one: a static picture's bytes as
// CF_DIB, an embedded object's bytes with its descriptor, a linked one's
// file; false when it holds none of them.
bool WriteOleItem(const COleClientItem& item, TXDataObject& data) {
  bool any = false;
  if (!item.GetNativeData().empty()) {
    const TXString format = item.IsStatic() ? COleDataObject::FormatName(CF_DIB) : TXString(kTXEmbeddedObjectFormat);
    any = data.SetFormatData(format, item.GetNativeData());
  }
  if (!item.GetLinkPath().IsEmpty()) {
    const std::string& path = item.GetLinkPath().str();
    // The call stands before "|| any" so that it runs even when native data was stored, and its
    // failure does not undo that earlier success.
    any = data.SetFormatData(kTXFileNameFormat, std::vector<uint8_t>(path.begin(), path.end())) || any;
  }
  SIZE extent{0, 0};
  (void)item.GetExtent(&extent);  // unknown: a zero size, which the reader takes as the default
  // The descriptor is added only beside something an object can be made of; failing to store it
  // fails the whole write.
  return any && data.SetFormatData(kTXObjectDescriptorFormat, TXWriteObjectDescriptor({extent, item.GetUserType()}));
}

}  // namespace

bool TXObjectDropSession::DropOnCell(const TXDataObject* data, TXCellFmt* cell, bool resize) {
  auto* report = cell ? dynamic_cast<_TXReport*>(cell->GetReport()) : nullptr;
  COleDataObject offered;
  if (data) offered.Attach(data);
  else offered.AttachClipboard();
  // The object is made before the cell changes, so data that yields none leaves the cell as it
  // was.
  std::unique_ptr<CTXOleClientItem> item =
      MakeOleItem(report, offered, m_bLink ? TXItemKind::kLinked : TXItemKind::kEmbeddedOrStatic);
  if (!item) return false;
  CTXOleClientItem* placed = item.get();
  // release() empties the smart pointer, so placed is what still reaches the object. If the cell
  // refuses it, ownership is back here and it is deleted.
  if (cell->SetOleObject(item.release()).Failed()) {
    delete placed;
    return false;
  }
  if (resize) {
    SIZE size{0, 0};
    GetDefaultSize(data, &size);
    SetObjectSize(cell, size);
    // Called after the cell has its new size, so the object learns of the final one.
    placed->OnChangePosition();
  }
  placed->SetInserting(false);
  if (TXReportBlockFmt* owner = cell->GetOwnerFormat()) TXBlockFmt::PropagateChangeLevel(owner, 6);
  return true;
}

// ---- The cell record.

bool TXWriteCellRecord(const TXCellFmt& cell, TXDataObject& data) {
  // Content is stripped from this clone, so the source cell stays whole.
  std::unique_ptr<TXCellFmt> clone(cell.Clone(false));
  if (!clone) return false;
  TXString name;
  uint32_t variable = 0;
  // The variable travels by name because its number belongs to this cell's dictionary; the reader
  // looks the name up in the target's own.
  if (cell.TryGetVariable(variable) && cell.GetVariableDictionary())
    if (const TXVariableEntry* entry = cell.GetVariableDictionary()->GetEntry(variable)) name = entry->m_name;
  if (!name.IsEmpty()) (void)data.SetText(kTXTextTag, name);
  const uint16_t kind = static_cast<uint16_t>(cell.GetContentKind());
  // An object cell's object goes first, as the class library offers it.
  if (kind == TXCellFmt::kContentOle)
    if (const CTXOleClientItem* item = OleItemOf(cell); !item || !WriteOleItem(*item, data)) return false;
  // The name or the object's own formats already stand for the content, so it is not serialized a
  // second time.
  if (!name.IsEmpty() || kind == TXCellFmt::kContentOle) (void)clone->ClearContent();
  TXMemoryOutputStream out;
  {
    TXArchiveOut ar(out, TXMakeReportFormatHeader());
    // The reader takes these three values in the same order, before the cell itself.
    ar << kind << TXString() << name;
    if (clone->SerializeOut(ar).Failed() || !ar.Flush()) return false;
  }
  return data.SetData(kTXCellRecordTag, out.GetData());
}

bool TXReadCellRecordInto(const TXDataObject& data, TXCellFmt& target, int type) {
  std::vector<uint8_t> bytes;
  if (!data.GetData(kTXCellRecordTag, &bytes)) return false;
  TXVariableDictionnary* dict = target.GetVariableDictionary();
  // The record is decoded into this scratch cell, so a broken one is refused with the target
  // unchanged.
  TXCellFmt held;
  if (held.Init(dict).Failed()) return false;
  uint16_t kind = 0;
  TXString second, name;
  {
    // The record comes from outside the cell's report: every length is
    // checked by the reader, and a record cut short or with bytes left
    // over fails.
    TXMemoryInputStream in(bytes);
    TXArchiveIn ar(in, TXMakeReportFormatHeader());
    ar >> kind >> second >> name;
    if (!ar.IsValid() || held.SerializeIn(ar).Failed() || !ar.IsValid() || ar.GetRemaining() != 0) return false;
  }
  uint32_t variable = 0;
  if (!name.IsEmpty() && dict) variable = dict->FindByName(name.str());
  // An object cell's content is its object, made before anything changes.
  std::unique_ptr<CTXOleClientItem> object;
  // Type 2 lays over the format alone and needs no object. For the other types an object that
  // cannot be made refuses the record.
  if (kind == TXCellFmt::kContentOle && type != 2) {
    COleDataObject offered;
    offered.Attach(&data);
    object = MakeOleItem(dynamic_cast<_TXReport*>(target.GetReport()), offered, TXItemKind::kAny);
    if (!object) return false;
  }
  // Size and position are saved here and put back after the copy, so the target keeps its place in
  // its own layout.
  const int32_t w = target.GetWidth(), h = target.GetHeight();
  const TXModelPoint at = target.m_position;
  // The format first: copying it brings the held cell's content flags,
  // which the variable then sets again.
  if (type == 0 || type == 2) (void)TXCellFmt::CopyFormatOnly(held, target, false);
  if ((type == 0 || type == 1) && variable) (void)target.SetVariable(variable, false);
  target.m_nWidth = w;
  target.m_nHeight = h;
  target.m_position = at;
  bool done = true;
  if (object) {
    CTXOleClientItem* placed = object.get();
    // By now the format may have been copied, so a refusal only clears done, and the owner's
    // change level is still raised below.
    if (target.SetOleObject(object.release()).Failed()) {
      delete placed;
      done = false;
    } else {
      placed->SetInserting(false);
    }
  }
  if (TXReportBlockFmt* owner = target.GetOwnerFormat()) TXBlockFmt::PropagateChangeLevel(owner, 6);
  return done;
}
