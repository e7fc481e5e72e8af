/*
 * Paints a report page onto a drawing surface. TXDrawOutlineCells collects the row and column
 * bands to draw, then runs DrawLayer over each row and column pair twice: once for the section
 * frames and once for the content. In the content pass DrawLayer finds the page of the pair and
 * draws its items layer by layer, fetching computed values only when an item needs them. DrawCell
 * paints one cell, from alerter style through background to value, and reports selection to its
 * caller instead of drawing it. Frames fill their area, so they have to be down before any
 * content.
 */
#include "layoutcore/render/report_painter.h"

#include <algorithm>
#include <climits>
#include <memory>
#include <vector>

#include "fndkit/file_descriptor.h"
#include "layoutaid/cell_style.h"
#include "mfc/document.h"
#include "tx/report_sheet_interface.h"
#include "layoutcore/charts/report_page_map.h"
#include "layoutcore/document/number_format_context.h"
#include "layoutcore/document/process_registries.h"
#include "layoutcore/document/report.h"
#include "layoutcore/interact/item_view.h"
#include "layoutcore/interact/outline_node.h"
#include "layoutcore/interact/page_grid.h"
#include "layoutcore/interact/report_controller.h"
#include "layoutcore/interact/selection_controller.h"
#include "layoutcore/model/cell_fmt.h"
#include "layoutcore/model/report_page.h"
#include "layoutcore/model/report_page_fmt.h"
#include "layoutcore/model/report_zone_alt_fmt.h"
#include "layoutcore/model/section_fmt.h"
#include "layoutcore/model/value_creator.h"
#include "layoutcore/model/section_cap_fmt.h"
#include "layoutcore/document/ole_client_item.h"
#include "layoutcore/render/span_list.h"
#include "dataforge/dictionary/variable_entry.h"
#include "layoutcore/render/border_joints.h"
#include "layoutcore/render/cell_view.h"
#include "layoutcore/render/draw_colors.h"
#include "layoutcore/render/element_view.h"
#include "layoutcore/render/picture_cache.h"
#include "textpool/text_pool.h"
#include "widgetkit/draw/gui_view.h"

namespace {

const TXTextEntry kPainterTexts[] = {
    {kTXTextTablePlaceholder, "Table"},
    {kTXTextCrosstabPlaceholder, "Crosstab"},
    {kTXTextAlerterFailed, "#ALERTER"},
};
// The call matters for its side effect; nothing here reads the result, hence maybe_unused.
[[maybe_unused]] const bool kRegistered = TXTextPool::RegisterTable("layoutcore-painting", kPainterTexts);

// Edges are half-open: rectangles that only share an edge do not meet, so a.right = 100 against
// b.left = 100 gives false.
bool Meets(const RECT& a, const RECT& b) {
  return a.left < b.right && b.left < a.right && a.top < b.bottom && b.top < a.bottom;
}

COLORREF ColorOf(const TXRptColor& c) { return TXToColorRef(c); }

// A style without a face name gets Arial, and a size of zero or less becomes 8.
void SelectStyleFont(CGUIView* surface, const TXCellStyle& style) {
  const TXFont& f = style.GetTextFont();
  const std::string face = f.GetName().IsEmpty() ? std::string("Arial") : std::string(f.GetName().str());
  surface->SetFont(face, f.GetSize() > 0 ? f.GetSize() : 8, f.IsBold(), f.IsItalic(), f.IsUnderline(),
                   f.IsStrikeOut());
}

TXTextBox::HAlign HAlignOf(int code) {
  switch (code) {
    case kTXDrawAlignRight: return TXTextBox::kRight;
    case kTXDrawAlignCenter: return TXTextBox::kCentre;
    default: return TXTextBox::kLeft;
  }
}

TXTextBox::VAlign VAlignOf(int32_t value) {
  if (value == kTXVAlignTop) return TXTextBox::kTop;
  if (value == kTXVAlignBottom) return TXTextBox::kBottom;
  return TXTextBox::kMiddle;
}

_TXReport* ReportOf(const TXReportController* controller) { return controller ? controller->GetReport() : nullptr; }

// The folder of the report's document file; empty before it has one.
TXString DocumentFolder(_TXReport* report) {
  TXDocEngineInterface* engine = report ? report->GetDocEngine() : nullptr;
  COleDocument* document = engine ? engine->GetOleDocument() : nullptr;
  if (!document || document->GetPathName().IsEmpty()) return TXString();
  return TXFileDescriptor(document->GetPathName()).GetDirectory();
}

// A picture named by a cell, drawn stretched into the rectangle; without
// one, a diagonal line.
void DrawNamedPicture(TXReportController* controller, CGUIView* surface, const RECT& rect, const TXString& name) {
  _TXReport* report = ReportOf(controller);
  TXPictureCache* cache = report ? report->GetAuxList() : nullptr;
  // The path is read again for each picture, so the cache is given the current folder even after
  // the document was saved elsewhere.
  if (cache) cache->SetFolder(DocumentFolder(report));
  TXImage* picture = cache && !name.IsEmpty() ? cache->GetPicture(name) : nullptr;
  if (picture) {
    surface->DrawPicture(picture, rect, 2);
    return;
  }
  surface->SetLine(RGB(0, 0, 0), 0, 0);
  surface->DrawLine(POINT{rect.left, rect.top}, POINT{rect.right, rect.bottom});
}

// Only built-in formats are looked up. A custom index, a missing context or an unknown format
// gives false, and the cell is then drawn as text.
bool IsPictureFormat(const TXCellStyle& style) {
  const TXNumberFormatIndex& index = style.GetNumberFormat();
  if (!index.IsBuiltin()) return false;
  const TXNumberFormatContext* context = Get_GblNumberFormatContext();
  const TXNumberFormat* format = context ? context->GetBuiltinAt(index) : nullptr;
  return format && format->GetKind() == TXNumberFormat::kPicture;
}

}  // namespace

// ---- Cells.

int TXElementView::DrawCell(TXCellFmt* cell, TXReportController* controller, CGUIView* surface, const RECT& clip,
                            const TXComputedBlock* accessor, POINT position, int32_t rowPosition,
                            int32_t columnPosition, int* selected, std::unique_ptr<TXCellStyle>* merged,
                            void* /*breakContext*/, const RECT* sizeRect) {
  // Cleared before the early exits, so the caller can read it even when 0 is returned. merged is
  // reset only further down: after a return of 0 it still holds what the caller passed in.
  if (selected) *selected = 0;
  if (!cell || !surface) return 0;
  // sizeRect supplies only the size, the place comes from position: {10,10,110,60} drawn at
  // (500,200) covers {500,200,600,250}.
  const int width = sizeRect ? sizeRect->right - sizeRect->left : cell->GetWidth();
  const int height = sizeRect ? sizeRect->bottom - sizeRect->top : cell->GetHeight();
  const RECT rect{position.x, position.y, position.x + width, position.y + height};
  if (!Meets(rect, clip)) return 0;

  // Alerters: a style laid over the cell's own, kept for the borders.
  TXAlerterItemInfo alert;
  TXCellStyle* alerterStyle = nullptr;
  // Runs before anything is painted, because the style it yields also decides the background. The
  // style comes back as a raw pointer that this function owns from here on.
  const bool alertersOk = cell->ApplyAlerters(accessor, rowPosition, columnPosition, alert, alerterStyle);
  std::unique_ptr<TXCellStyle> alerterOwned(alerterStyle);
  // Stands in for a cell without a style. It lives as long as the function because style may point
  // to it until the text is drawn.
  TXCellStyle fallback;
  const TXCellStyle* style = cell->GetCellStyle() ? cell->GetCellStyle() : &fallback;
  if (merged) merged->reset();
  if (alerterOwned) {
    // The alerter style is laid over a copy, leaving the cell's own style untouched. Moving the
    // unique_ptr afterwards does not move the object, so style stays valid whichever owner takes
    // it.
    auto effective = std::make_unique<TXCellStyle>(*style);
    effective->Surcharge(*alerterOwned);
    style = effective.get();
    if (merged) *merged = std::move(effective);
    else alerterOwned = std::move(effective);  // kept alive for this cell
  }

  surface->SetPattern(style->GetPattern());
  surface->SetColors(ColorOf(style->GetForeColor()), ColorOf(style->GetBackColor()));
  surface->FillRect(rect);

  const TXValueCreator* source = cell->GetValueCreator();
  const int kind = source ? source->GetType() : 0;
  bool text = false;
  // Kinds outside this list get only their background.
  switch (kind) {
    case TXValueCreator::kPicture:
    case TXValueCreator::kPicture2:
      DrawNamedPicture(controller, surface, rect, source->GetPictureFile());
      break;
    case TXValueCreator::kOleObject:
      // Without an item or computed values the object cannot be drawn, and the cell is treated
      // like an empty one.
      if (source->GetOleItem() && accessor) {
        surface->DrawEmbeddedObject(source->GetOleItem()->GetNativeData(), source->GetOleItem()->GetUserType().str(),
                                    rect);
        break;
      }
      [[fallthrough]];
    case TXValueCreator::kEmpty:
      // An empty cell shows text only when an alerter supplied a variable for it.
      text = alert.GetVariable() != 0;
      break;
    case TXValueCreator::kVariableName:
    case TXValueCreator::kVariableValue:
    case TXValueCreator::kConstantText:
      text = true;
      break;
    default:
      break;
  }

  if (text) {
    TXString shown;
    TXColor custom;
    int customFlag = 0;
    // A failed alerter replaces the value, so the failure is visible in the cell itself.
    if (!alertersOk) {
      shown = TXTextPool::Get(kTXTextAlerterFailed);
    } else {
      // Stays 1 for formula text, so only computed values can be replaced by the overflow mark.
      int fit = 1;
      if (accessor)
        cell->GetDisplayText(accessor, shown, custom, customFlag, rowPosition, columnPosition, alert, fit, nullptr,
                             alerterOwned.get());
      else
        cell->GetFormulaText(shown, rowPosition, columnPosition);
      if (fit == 0) {
        // Selected before measuring, so that the width is that of the cell's own font.
        SelectStyleFont(surface, *style);
        const int outputMode = controller ? controller->GetOutputMode() : 0;
        // With a width of 1000 and a text of 880, output mode 0 gives 880 + 140 = 1020 and the
        // overflow mark appears. In other modes the margin is 0 and the text stays; with the old
        // print font 880 + 80 = 960 also fits.
        const int margin = CGUIView::m_bOldPrintFont ? 80 : (outputMode == 0 ? 140 : 0);
        if (surface->GetTextWidth(shown.str()) + margin > width) shown = kTXOverflowMark;
      }
    }
    // Here the display text serves as the picture's name. Without computed values the formula is
    // shown as ordinary text instead.
    if (accessor && IsPictureFormat(*style)) {
      DrawNamedPicture(controller, surface, rect, shown);
    } else {
      COLORREF colour = ColorOf(style->GetTextColor());
      // The channels are 16 bits wide and COLORREF takes 8, so the high byte is kept: 0x8000
      // becomes 0x80.
      if (customFlag && !(custom == TXColor::Unset()))
        colour = RGB(custom.red >> 8, custom.green >> 8, custom.blue >> 8);
      surface->SetTextColor(colour);
      // Needed here as well, since the font was selected above only when the width had to be
      // measured.
      SelectStyleFont(surface, *style);
      _TXReport* report = ReportOf(controller);
      const int align = style->GetRealHorizontalAlignment(report ? report->GetVariableDictionary() : nullptr,
                                                           cell->ResolveVariable());
      const RECT inner{rect.left + 40, rect.top + 20, rect.right - 40, rect.bottom - 20};
      surface->DrawText(shown.str(), inner, HAlignOf(align), VAlignOf(style->GetVAlignment()),
                        style->GetTextWrapStatus() != 0);
    }
  }

  // Selection: the joints draw the frames of selected cells.
  _TXReport* report = ReportOf(controller);
  TXDrillObject* drill = report ? report->GetDrillObject() : nullptr;
  const bool inBlock = cell->m_pZoneAlt && cell->m_pZoneAlt->IsOwnerTableKind();
  // With a drill object present, only cells of an owner table zone can be reported as selected,
  // and then the entry at this row and column must match too, not just the cell.
  if ((!drill || inBlock) && controller && controller->GetSelection() && selected) {
    TXSelectionController* selection = controller->GetSelection();
    if (selection->IsSelected(cell))
      *selected = !drill || selection->QueryEntryOfObject(cell, rowPosition, columnPosition) ? 1 : 0;
  }
  return 1;
}

void TXElementView::PlaceSelectionFrame(const TXCellFmt* cell, CGUIView* surface, POINT corner, int topLeft,
                                        int drill, const RECT* sizeRect) {
  if (!cell || !surface) return;
  const int w = sizeRect ? sizeRect->right - sizeRect->left : cell->GetWidth();
  const int h = sizeRect ? sizeRect->bottom - sizeRect->top : cell->GetHeight();
  // corner is the top left corner when topLeft is set, otherwise the bottom right one: (500,300)
  // with a size of 100 by 50 then gives {400,250,500,300}.
  const RECT r = topLeft ? RECT{corner.x, corner.y, corner.x + w, corner.y + h}
                         : RECT{corner.x - w, corner.y - h, corner.x, corner.y};
  TXDrawCellSelectionFrame(surface, r, drill, 1);
}

// ---- Layers of a page band.

TXSuccess TXElementView::DrawLayer(TXItemView* view, CGUIView* surface, const RECT& clip, TXPagePos* horizontal,
                                   TXPagePos* vertical, int modeWord, int framesOnly) {
  // Missing arguments are a failure, while a pair with nothing to draw is a success. The
  // difference matters because TXDrawOutlineCells stops at the first failure.
  if (!view || !surface || !horizontal || !vertical) return TXSuccess::Failure();
  // The vertical band gives x and the horizontal band gives y; the second value is the start and
  // the first the length. A column at 1000 of length 3000 and a row at 500 of length 200 give
  // {1000,500,24000,700}.
  const RECT band{vertical->GetSecondValue(), horizontal->GetSecondValue(),
                  vertical->GetSecondValue() + vertical->GetFirstValue() + 20000,
                  horizontal->GetSecondValue() + horizontal->GetFirstValue()};
  const bool meets = Meets(band, clip);
  TXReportController* controller = view->GetRootOwner();
  // Frames need neither the page map nor a page, so this pass ends before either is looked up.
  if (framesOnly == 1) {
    if (!meets) return TXSuccess::Success();
    const TXSectionCapFmt* caption = horizontal->GetBand();
    TXDrawItemFrame(controller, surface, band, TXSectionFrameSettings(caption ? caption->GetSection() : nullptr), 0);
    return TXSuccess::Success();
  }
  const TXReportPageMap* helper = view->GetOutlineHelper();
  if (!helper) return TXSuccess::Failure();
  TXReportPage* page = helper->FindPage(horizontal, vertical);
  if (!page) return TXSuccess::Success();
  // A band outside the clip may still hold the copies of its header lines
  // repeated at the top of a later page: those are drawn where they stand.
  if (!meets) {
    bool repeated = false;
    for (int i = 0; i < page->GetItemCount() && !repeated; ++i)
      if (const TXViewItem* item = page->GetItem(i)) repeated = item->IsExcludedFromPaging() == 1;
    if (!repeated) return TXSuccess::Success();
  }

  const bool structure = controller && controller->GetDisplayMode() == 2;
  std::unique_ptr<TXComputedBlock> accessor;
  // Fetches on first use, so a page without plain items never asks for values. In display mode 2
  // the accessor stays null on purpose; after a failed fetch it is null too, and the next plain
  // item tries again.
  auto fetch = [&]() {
    if (accessor || structure) return;
    accessor = std::make_unique<TXComputedBlock>();
    if (!page->GetAccessor(*accessor).Succeeded()) accessor.reset();
  };
  // Items in layer order; each item is visited once.
  const int count = page->GetItemCount();
  int visited = 0;
  // Layer tags must lie between 0 and 999 to be drawn. With tags 2, 0, 2 the second item comes
  // first, then the first and third in index order, and visited = 3 ends the loop before layer 3.
  // Null items are not counted.
  for (int layer = 0; layer < 1000 && visited < count; ++layer) {
    for (int i = 0; i < count; ++i) {
      TXViewItem* item = page->GetItem(i);
      if (!item || static_cast<int>(item->GetModelTag()) != layer) continue;
      ++visited;
      // Items of a kind other than 1 and 3 count as visited but draw nothing.
      if (item->GetItemKind() == 1) {
        fetch();
        if (auto* cellView = dynamic_cast<TXCellView*>(item)) {
          TXSuccess r = cellView->DrawContent(controller, surface, clip, accessor.get(), modeWord);
          if (!r.Succeeded()) return r;
        } else {
          TXSuccess r = item->Draw(surface, clip);
          if (!r.Succeeded()) return r;
        }
      } else if (item->GetItemKind() == 3) {
        TXSuccess r = item->Draw(surface, clip);
        if (!r.Succeeded()) return r;
        accessor.reset();  // asked for again for the next plain item
      }
    }
  }
  return TXSuccess::Success();
}

// ---- Item frames and outline cells.

TXFrameSettings TXSectionFrameSettings(const TXSectionFmt* section) {
  TXFrameSettings s;
  if (!section) return s;
  const bool fore = section->m_nForeColor != TXSectionFmt::kAutomaticColor;
  const bool back = section->m_nBackColor != TXSectionFmt::kAutomaticColor;
  if (!fore && !back) return s;
  // Set only when at least one colour is not automatic; TXDrawItemFrame draws nothing at width 0.
  // A missing fore colour becomes a black border and a missing back colour a white fill.
  s.lineWidth = 1;
  // The mask drops the high byte and keeps the three colour bytes.
  s.border = fore ? section->m_nForeColor & 0xFFFFFF : RGB(0, 0, 0);
  s.fill = back ? section->m_nBackColor & 0xFFFFFF : RGB(255, 255, 255);
  return s;
}

void TXDrawItemFrame(TXReportController* controller, CGUIView* surface, const RECT& rect,
                     const TXFrameSettings& settings, int openEnded) {
  if (!surface || settings.lineWidth == 0) return;
  RECT r = rect;
  // Turns the rectangle into the area beneath it: a bottom of 5000 gives top 5000 and bottom 5000
  // + 32767 = 37767. top has to be set first, as it takes the old bottom.
  if (openEnded == 1) {
    r.top = r.bottom;
    r.bottom = r.top + 0x7FFF;
  }
  const TXPageGrid* grid = controller ? controller->GetPageGrid() : nullptr;
  if (grid && grid->IsContinuous()) {
    RECT visible = surface->GetVisibleRect();
    visible.right += 0x7FFF;
    visible.bottom += 0x7FFF;
    // Widened before the intersection, which would otherwise cut the frame at its original right
    // edge. The frame then runs past the right side of the view.
    r.right = visible.right;
    r = TXIntersect(r, visible);
    if (r.right <= r.left || r.bottom <= r.top) return;
  } else {
    r.right += 0x7FFF;
  }
  surface->SetLine(settings.border, 0, settings.lineWidth);
  surface->SetPattern(2);
  surface->SetColors(settings.fill, settings.fill);
  // Filled first, since the fill would cover the border line.
  surface->FillRect(r);
  surface->FrameRect(r);
}

namespace {

// The bands of an outline tree in drawing order (leading part, children,
// trailing part) whose node meets [low, high]. The layout leaves every
// node's offset where the node starts on the laid-out report (not relative
// to its parent), so whole subtrees outside the range are skipped (a long
// report draws a page without visiting every band).
void CollectBands(const TXOutlineNode* node, int64_t low, int64_t high, std::vector<TXPagePos*>& out) {
  if (!node) return;
  // Held in 64 bits so that adding the size cannot overflow near the 32-bit limits.
  const int64_t start = node->GetOffset();
  // Both ends are inclusive: for low = 1000 a node at 400 of size 600 is kept. This is only a
  // coarse choice, as DrawLayer tests each band against the clip again.
  if (start > high || start + node->GetTotalSize() < low) return;
  if (node->GetLeadingPart()) out.push_back(node->GetLeadingPart());
  if (const TXSpanList* children = node->GetChildren()) {
    // The search takes an int, hence the clamp, and a negative result starts the loop at 0.
    // Children that start too early do no harm, because the recursive call rejects them.
    const int first = std::max(0, children->FindIndexOrFirst(static_cast<int>(std::clamp<int64_t>(low, INT32_MIN, INT32_MAX))));
    for (int i = first; i < children->GetCount(); ++i) {
      const TXOutlineNode* child = children->GetAt(i);
      // Relies on the children being in ascending offset order: the first one past the range ends
      // the search.
      if (child && child->GetOffset() > high) break;
      CollectBands(child, low, high, out);
    }
  }
  if (node->GetTrailingPart()) out.push_back(node->GetTrailingPart());
}

}  // namespace

TXSuccess TXDrawOutlineCells(TXItemView* view, CGUIView* surface, const RECT& clip) {
  TXReportController* controller = view ? view->GetRootOwner() : nullptr;
  _TXReport* report = ReportOf(controller);
  if (!controller || !report || !surface) return TXSuccess::Failure();
  // Passed on to the cell views as the mode word; output mode 1 switches it off whatever the other
  // settings are.
  const int frames =
      (report->GetDisplayFlag3() != 0 || controller->GetDisplayMode() == 2) && controller->GetOutputMode() != 1;
  // The pointers are borrowed from the outline trees, which must not change until both passes are
  // done.
  std::vector<TXPagePos*> rows, columns;
  // The row bands of the clip; every column band (a band's drawing reaches
  // 20000 to the right of its column).
  CollectBands(view->GetRowOutline(), clip.top, clip.bottom, rows);
  CollectBands(view->GetColumnOutline(), INT32_MIN, INT32_MAX, columns);
  // Visits each pair: 3 rows and 4 columns make 12 DrawLayer calls per pass. The first failure
  // ends the painting.
  auto pass = [&](int framesOnly) -> TXSuccess {
    for (TXPagePos* row : rows)
      for (TXPagePos* column : columns) {
        TXSuccess r = TXElementView::DrawLayer(view, surface, clip, row, column, frames, framesOnly);
        if (!r.Succeeded()) return r;
      }
    return TXSuccess::Success();
  };
  // The whole frame pass comes first because a frame reaches far to the right of its own column
  // and would paint over the content of the columns beside it.
  TXSuccess r = pass(1);
  if (!r.Succeeded()) return r;
  const TXOutlineNode* rowTree = view->GetRowOutline();
  const TXOutlineNode* columnTree = view->GetColumnOutline();
  if (rowTree && columnTree) {
    // Spans the whole laid-out report. Being open-ended, it fills only the area below the last
    // row, in the colours of the column tree's section.
    const RECT frame{columnTree->GetOffset(), rowTree->GetOffset(),
                     columnTree->GetOffset() + columnTree->GetTotalSize(),
                     rowTree->GetOffset() + rowTree->GetTotalSize()};
    TXDrawItemFrame(controller, surface, frame, TXSectionFrameSettings(columnTree->GetOwnerSection()), 1);
  }
  return pass(0);
}
