// The controller's commands: what the view's menus, bars and keys ask of
// it, as two tables (carry out, and state), each offered first to the
// selection and, for what neither takes, to the drill object in drill mode.
#include <algorithm>
#include <array>
#include <memory>
#include <utility>
#include <vector>

#include "dataforge/dictionary/formula_normalize.h"
#include "dataforge/dictionary/variable_dictionnary.h"
#include "eventwire/bus.h"
#include "eventwire/bus_client.h"
#include "layoutcore/document/report.h"
#include "layoutcore/formatdlg/format_opener.h"
#include "layoutcore/formatdlg/items_format_target.h"
#include "layoutcore/interact/item_view.h"
#include "layoutcore/interact/prompt_dialog.h"
#include "layoutcore/interact/report_controller.h"
#include "layoutcore/interact/report_controller_export.h"
#include "layoutcore/interact/selection_controller.h"
#include "layoutcore/interact/structure_node.h"
#include "layoutcore/interact/view_item.h"
#include "layoutcore/dialogs/ole_object_dlg.h"
#include "layoutcore/dialogs/zoom_dlg.h"
#include "layoutcore/document/ole_client_item.h"
#include "layoutcore/model/block_fmt.h"
#include "layoutcore/model/cell_fmt.h"
#include "layoutcore/model/report_fmt.h"
#include "layoutcore/model/report_page_fmt.h"
#include "layoutcore/model/section_fmt.h"
#include "mfc/ole_data_object.h"
#include "textpool/text_pool.h"
#include "tx/drill_interfaces.h"
#include "tx/report_sheet_interface.h"
#include "tx/report_view_engines.h"
#include "widgetkit/bar_controls.h"
#include "widgetkit/busy_state.h"
#include "widgetkit/command_state.h"
#include "widgetkit/draw/gui_view.h"
#include "widgetkit/data_object.h"
#include "widgetkit/message_box.h"
#include "win32/clipboard.h"

namespace {

// The texts of the conversion failure; the wording is ours.
const TXTextEntry kCommandTexts[] = {
    {20500, "The block could not be converted. %s"},
    {20501, "A chart needs a variable on an axis and a measure."},
    {20502, "Free-form blocks cannot become tables."},
    {20503, "Free-form blocks cannot become crosstabs."},
};
[[maybe_unused]] const bool kTextsLoaded = TXTextPool::RegisterTable("layoutcore commands", kCommandTexts);

constexpr uint32_t kActionPageBackground = 34772;
constexpr uint32_t kActionFormatItems = 21072;

// A handler's answer that sends the command on, as if no table named it.
constexpr int kPassOn = -1;

using Run = int (*)(TXReportController&, uint16_t);
using Update = void (*)(TXReportController&, TXCommandState&);

// The ids of a row, ended by the first 0.
using Ids = std::array<uint16_t, 12>;

struct CommandRow {
  Ids ids;
  Run run;
};

struct UpdateRow {
  Ids ids;
  Update update;
};

bool Names(const Ids& ids, uint16_t id) {
  for (uint16_t i : ids) {
    if (i == 0) break;
    if (i == id) return true;
  }
  return false;
}

bool InDrill(const TXReportController& c) { return c.GetReport() && c.GetReport()->GetDrillObject(); }

int Toggle(TXReportController& c, int (_TXReport::*get)(), void (_TXReport::*set)(int), bool repaint) {
  _TXReport* report = c.GetReport();
  if (!report) return 0;
  (report->*set)((report->*get)() ? 0 : 1);
  if (repaint) {
    c.RaiseUpdateLevel(2);
    (void)c.Refresh();  // the views show the change at the next paint either way
  }
  return 1;
}

int MouseMode(TXReportController& c, int mode) {
  c.GetSelection()->SetMouseMode(mode);
  return 1;
}

TXDocEngineInterface* DocumentOf(const TXReportController& c) {
  return c.GetReport() ? c.GetReport()->GetDocEngine() : nullptr;
}

int ViewMode(TXReportController& c) {
  TXDocEngineInterface* document = DocumentOf(c);
  return document ? document->GetViewMode(&c) : 0;
}

// The analysis link: switched, and reported as not handled.
int AnalysisLink(TXReportController& c, uint16_t) {
  TXAnalysisLink* link = c.GetReport() ? c.GetReport()->GetAnalysisObject() : nullptr;
  if (!link) return 0;
  if (link->IsQueryActive()) {
    link->Deactivate();
  } else {
    link->Activate();
    c.GetReport()->PostRefreshToViews();
  }
  return 0;
}

int BlockPick(TXReportController& c, uint16_t) {
  if (!c.GetReport() || InDrill(c) || c.HasBlockTarget()) return 0;
  return MouseMode(c, 6);
}

// The data-mining module takes the document; the command then goes on.
int DataMining(TXReportController& c, uint16_t) {
  if (TXBus::GetEngineId(kTXDataMiningEngineName) == 0) return kPassOn;
  TXDocEngineInterface* document = DocumentOf(c);
  TXMsg msg(dynamic_cast<const TXBusClient*>(document), kTXDataMiningEngineName);
  msg.m_nCommand = TXMsg::kCmdSpecific;
  if (TXBus::SendMessage(msg).Succeeded())
    if (auto* mining = static_cast<TXDataMiningObject*>(msg.GetResult())) mining->Attach(document);
  return kPassOn;
}

// The clipboard's data, the tags a paste reads.
std::unique_ptr<TXDataObject> ClipboardData() {
  auto data = std::make_unique<TXDataObject>();
  for (const char* tag : {"RPCB", "WSTR"}) {
    TXDataObject::Bytes bytes;
    if (TXDataObject::GetFromClipboard(tag, &bytes)) (void)data->SetData(tag, std::move(bytes));
  }
  // An object as the class library offers one; a picture under CF_DIB
  // itself or under the name a data object of ours gave it.
  COleDataObject clipboard;
  clipboard.AttachClipboard();
  const TXString dib = COleDataObject::FormatName(CF_DIB);
  const std::pair<UINT, TXString> formats[] = {
      {RegisterClipboardFormat(kTXEmbeddedObjectFormat), kTXEmbeddedObjectFormat},
      {RegisterClipboardFormat(kTXObjectDescriptorFormat), kTXObjectDescriptorFormat},
      {RegisterClipboardFormat(kTXFileNameFormat), kTXFileNameFormat},
      {CF_DIB, dib},
      {RegisterClipboardFormat(dib.c_str()), dib}};
  for (const auto& [format, name] : formats) {
    TXDataObject::Bytes bytes;
    if (!data->HasData(name) && clipboard.GetFormatData(format, &bytes)) (void)data->SetFormatData(name, std::move(bytes));
  }
  if (data->IsEmpty()) return nullptr;
  return data;
}

int Paste(TXReportController& c, uint16_t) {
  std::unique_ptr<TXDataObject> data = ClipboardData();
  if (!data) return kPassOn;
  (void)c.GetSelection()->PasteData(*data);  // a paste that takes nothing leaves the report as it was
  return 1;
}

int CopyCell(TXReportController& c, uint16_t id) {
  (void)c.GetSelection()->CopyCells(id == 40801 ? 1 : 0);  // the state update offers it only over one cell
  return 1;
}

// Every selected object is a cell, and the clipboard holds what the
// command pastes.
bool CanPaste(const TXReportController& c, uint16_t id) {
  std::vector<TXFirst*> objects;
  if (!c.GetSelection()->CollectSelectedObjects(objects)) return false;
  for (TXFirst* o : objects)
    if (!dynamic_cast<TXCellFmt*>(o)) return false;
  if (TXDataObject::IsOnClipboard("RPCB")) return true;
  if (id != 40805) return false;
  if (TXDataObject::IsOnClipboard("WSTR")) return true;
  const std::unique_ptr<TXDataObject> data = ClipboardData();
  COleDataObject offered;
  offered.Attach(data.get());
  return data && COleClientItem::CanCreateFromData(&offered);
}

bool OneSelectedCell(const TXReportController& c) {
  std::vector<TXFirst*> objects;
  c.GetSelection()->CollectSelectedObjects(objects);
  return objects.size() == 1 && dynamic_cast<TXCellFmt*>(objects[0]);
}

// The table of OnCommand, in the order of the commands.
const CommandRow kCommands[] = {
    {{32939}, AnalysisLink},
    {{32941}, BlockPick},
    {{33135}, [](TXReportController& c, uint16_t) { c.CheckFormulaBar(); return 0; }},
    {{34768, 35238, 35239}, [](TXReportController& c, uint16_t id) { return c.OpenFormatSheet(id); }},
    {{34772}, [](TXReportController& c, uint16_t) { return c.PageBackgroundDialog(); }},
    {{34807}, [](TXReportController& c, uint16_t) { (void)c.GetSelection()->PasteSpecial(); return 1; }},  // handled either way
    {{34827}, [](TXReportController& c, uint16_t) { (void)c.SetContinuous(1); return 1; }},  // a failed layout shows at the next paint
    {{34829}, [](TXReportController& c, uint16_t) { (void)c.SetContinuous(0); return 1; }},
    {{34833}, [](TXReportController& c, uint16_t) { c.SetDisplayMode(0); return 1; }},
    {{34837},
     [](TXReportController& c, uint16_t) {
       TXSelectionController* s = c.GetSelection();
       s->RaiseMarkSuppression();
       s->Clear();
       s->LowerMarkSuppression();
       c.SetDisplayMode(2);
       return 1;
     }},
    {{34842},
     [](TXReportController& c, uint16_t) {
       if (TXDocEngineInterface* document = DocumentOf(c))
         (void)document->SetViewMode(&c, ViewMode(c) ? 0 : 1);  // no view shows the controller: nothing to switch
       return 1;
     }},
    {{34843}, [](TXReportController& c, uint16_t) {
       return Toggle(c, &_TXReport::GetDisplayFlag3, &_TXReport::SetDisplayFlag3, true);
     }},
    {{34845},
     [](TXReportController& c, uint16_t) {
       _TXReport* r = c.GetReport();
       if (!r) return 0;
       r->SetStoredFlag(r->GetStoredFlag() ? 0 : 1);
       c.RaiseUpdateLevel(2);
       (void)c.Refresh();
       return 1;
     }},
    {{34846, 34924, 35070, 35072}, [](TXReportController& c, uint16_t id) { return c.ConvertBlock(id); }},
    {{34847}, [](TXReportController& c, uint16_t) {
       return Toggle(c, &_TXReport::GetGridShown, &_TXReport::SetGridShown, false);
     }},
    {{34848}, [](TXReportController& c, uint16_t) { return c.ZoomDialog(); }},
    {{34876},
     [](TXReportController& c, uint16_t) {
       TXBarControl* zoom = TXBarControls::Find(kTXZoomBoxControl);
       if (!zoom) return 0;
       c.SetZoom(static_cast<uint16_t>(zoom->GetValue()));
       return 1;
     }},
    {{34883}, [](TXReportController& c, uint16_t) { return MouseMode(c, 4); }},
    {{34891, 35025}, [](TXReportController& c, uint16_t) { return MouseMode(c, 1); }},
    {{34892, 35026}, [](TXReportController& c, uint16_t) { return MouseMode(c, 2); }},
    {{34894, 35027}, [](TXReportController& c, uint16_t) { return MouseMode(c, 3); }},
    {{34900, 35028}, [](TXReportController& c, uint16_t) { return MouseMode(c, 7); }},
    {{34902, 35029}, [](TXReportController& c, uint16_t) { return MouseMode(c, 5); }},
    {{34920}, [](TXReportController& c, uint16_t) { return c.ApplyTemplate(); }},
    {{34926}, [](TXReportController& c, uint16_t) {
       return Toggle(c, &_TXReport::GetSnapToGrid, &_TXReport::SetSnapToGrid, false);
     }},
    {{35106}, [](TXReportController& c, uint16_t) { return c.RenameSheet(); }},
    {{kTXCommandCopyReport}, [](TXReportController& c, uint16_t) { c.CopyToClipboard(); return 0; }},
    {{35273}, DataMining},
    {{40801, 40803}, CopyCell},
    {{40805}, Paste},
};

// The table of OnUpdateCommand, in the order of the commands.
const UpdateRow kUpdates[] = {
    {{32939},
     [](TXReportController& c, TXCommandState& s) {
       int byAnalysis = 0;
       if (!c.GetReport() || !c.GetReport()->IsDrillAvailable(&byAnalysis)) return;
       s.Enable(1);
       if (TXAnalysisLink* link = c.GetReport()->GetAnalysisObject()) s.SetCheck(link->IsQueryActive() == 1);
     }},
    {{34768},
     [](TXReportController& c, TXCommandState& s) {
       std::vector<TXFirst*> objects;
       s.Enable(c.GetSelection()->CollectSelectedObjects(objects));
     }},
    {{34772}, [](TXReportController& c, TXCommandState& s) { s.Enable(!c.IsContinuous()); }},
    {{34807, 40805}, [](TXReportController& c, TXCommandState& s) { s.Enable(CanPaste(c, s.GetId())); }},
    {{34827},
     [](TXReportController& c, TXCommandState& s) {
       s.Enable(1);
       s.SetCheck(c.IsContinuous() != 0);
     }},
    {{34829},
     [](TXReportController& c, TXCommandState& s) {
       s.Enable(1);
       s.SetCheck(c.IsContinuous() == 0);
     }},
    {{34833},
     [](TXReportController& c, TXCommandState& s) {
       s.Enable(1);
       s.SetCheck(c.GetDisplayMode() == 0);
     }},
    {{34837},
     [](TXReportController& c, TXCommandState& s) {
       if (InDrill(c)) return;
       s.Enable(1);
       s.SetCheck(c.GetDisplayMode() == 2);
     }},
    {{34842},
     [](TXReportController& c, TXCommandState& s) {
       s.Enable(1);
       s.SetCheck(ViewMode(c) == 1);
     }},
    {{34843},
     [](TXReportController& c, TXCommandState& s) {
       s.Enable(1);
       s.SetCheck(c.GetReport() && c.GetReport()->GetDisplayFlag3() != 0);
     }},
    {{34845},
     [](TXReportController& c, TXCommandState& s) {
       s.Enable(1);
       s.SetCheck(c.GetReport() && c.GetReport()->GetStoredFlag() == 1);
     }},
    {{34847},
     [](TXReportController& c, TXCommandState& s) {
       s.Enable(1);
       s.SetCheck(c.GetReport() && c.GetReport()->GetGridShown() != 0);
     }},
    {{34848, 34916, 35106, kTXCommandCopyReport}, [](TXReportController&, TXCommandState& s) { s.Enable(1); }},
    {{34876},
     [](TXReportController& c, TXCommandState& s) {
       s.Enable(1);
       TXBarControl* zoom = TXBarControls::Find(kTXZoomBoxControl);
       if (zoom && !zoom->IsInitialised()) {
         zoom->SetValue(c.GetZoom());
         zoom->SetInitialised(true);
       }
     }},
    {{34883, 34891, 34892, 34894, 34900, 34902, 34920, 35025, 35026, 35027, 35028, 35029},
     [](TXReportController& c, TXCommandState& s) { s.Enable(!InDrill(c)); }},
    {{34926},
     [](TXReportController& c, TXCommandState& s) {
       s.Enable(1);
       s.SetCheck(c.GetReport() && c.GetReport()->GetSnapToGrid() != 0);
     }},
    {{35273},
     [](TXReportController&, TXCommandState& s) { s.Enable(TXBus::GetEngineId(kTXDataMiningEngineName) != 0); }},
    {{40801, 40803}, [](TXReportController& c, TXCommandState& s) { s.Enable(OneSelectedCell(c)); }},
};

constexpr uint16_t kBandFirst = 34768;
constexpr uint16_t kBandLast = 35273;

// The ids the controller answers the state of (the rest go to the drill).
bool IsAnsweredId(uint16_t id) {
  if (id >= kBandFirst && id <= kBandLast) return true;
  if ((id >= 20500 && id <= 20507) || (id >= 33096 && id <= 33098)) return true;
  return Names({32939, 32941, 33135, 33250, 33272, 40801, 40803, 40805, 40809, 40811, 40841, 0}, id);
}

}  // namespace

int TXReportController::OnCommand(uint32_t command) {
  TXBusyState::WaitCursor(0);
  const auto id = static_cast<uint16_t>(command & 0xFFFF);
  int result = kPassOn;
  if (m_pSelection && m_pSelection->OnCommand(id)) result = 1;
  for (const CommandRow& row : kCommands) {
    if (result != kPassOn) break;
    if (Names(row.ids, id)) {
      result = row.run(*this, id);
      break;
    }
  }
  if (result == kPassOn) {
    TXDrillObject* drill = m_pReport ? m_pReport->GetDrillObject() : nullptr;
    result = drill ? drill->OnCommand(this, id, 0) : 0;
  }
  TXBusyState::WaitCursor(1);
  return result;
}

int TXReportController::OnUpdateCommand(TXCommandState* state) {
  if (!state) return 0;
  const uint16_t id = state->GetId();
  if (IsAnsweredId(id)) {
    if (m_pSelection && m_pSelection->OnUpdateCommand(id, state)) return 1;
    for (const UpdateRow& row : kUpdates)
      if (Names(row.ids, id)) {
        row.update(*this, *state);
        return 1;
      }
    // The rest of the band stays disabled, and the drill never sees it.
    if (id >= kBandFirst && id <= kBandLast) return 1;
  }
  TXDrillObject* drill = m_pReport ? m_pReport->GetDrillObject() : nullptr;
  return drill ? drill->OnUpdateCommand(this, state, 0) : 0;
}

bool TXReportController::HasBlockTarget() const {
  if (!m_pReport || m_pReport->GetDrillObject()) return false;
  for (int i = 0; i < m_pSelection->GetCount(); ++i) {
    const int kind = m_pSelection->GetEntryKind(i);
    if (kind == 2 || kind == 4 || kind == 5) return true;
  }
  TXReportFmt* root = m_pReport->GetFormatRoot();
  if (!root || TXSectionFmt::CountChain(root->GetRowSections()) != 1) return false;
  std::vector<TXBlockFmt*> blocks;
  root->CollectBlocks(blocks, false);
  return blocks.size() == 1;
}

// The sheet over the selected items' sections, titled by the command
// (20531 items, 20532 page header, 20533 page footer). A selection whose
// sections cannot be found opens no sheet.
int TXReportController::OpenFormatSheet(uint16_t command) {
  std::vector<TXFirst*> objects;
  if (!m_pSelection || !m_pSelection->CollectSelectedObjects(objects)) return 0;
  TXItemsFormatTarget target;
  if (target.Attach(objects, m_pSelection.get()).Failed()) return 0;
  const uint32_t caption = command == 35238 ? 20532 : command == 35239 ? 20533 : 20531;
  const TXFormatSheetOpening how{&target, caption, m_pReport, kActionFormatItems};
  return TXRunFormatSheet(how) == 1 ? 1 : 0;
}

int TXReportController::ZoomDialog() {
  const RECT client = m_views.empty() ? RECT{} : m_views.front()->GetVisibleRect();
  const TXReportFmt* root = m_pReport ? m_pReport->GetFormatRoot() : nullptr;
  const TXReportPageFmt* page = root ? root->GetPageFormat() : nullptr;
  const int32_t zoom = std::max<int32_t>(m_nZoom, 1);
  TXZoomDlg dialog;
  dialog.SetValues(client.right - client.left, client.bottom - client.top,
                   page ? static_cast<int32_t>(int64_t{page->GetPageWidth()} * 100 / zoom) : 0,
                   page ? static_cast<int32_t>(int64_t{page->GetPageHeight()} * 100 / zoom) : 0);
  dialog.SetZoom(m_nZoom);
  if (dialog.DoModal() != 1) return 0;
  SetZoom(dialog.GetZoom());
  (void)Refresh();  // a failed refresh keeps its level for the next pass
  return 1;
}

// The report's own object and its placement: a changed object replaces the
// old one, which goes (with its storage) when nothing else holds it; an
// undo record of the action keeps its own use.
int TXReportController::PageBackgroundDialog() {
  TXReportFmt* root = m_pReport ? m_pReport->GetFormatRoot() : nullptr;
  if (!root) return 0;
  CTXOleClientItem* initial = root->GetOleItem();
  TXOleObjectDlg dialog(m_pReport, initial, root->GetBackgroundCentred());
  if (dialog.DoModal() != 1) return 0;
  m_pReport->RunUserAction(kActionPageBackground);
  root->SetBackgroundCentred(dialog.GetCreationFlag());
  if (CTXOleClientItem* chosen = dialog.GetClientItem(); chosen != initial) {
    if (initial) initial->AddUse();  // held across the swap, so that it goes with its storage
    root->SetOleItem(chosen);
    if (initial && initial->Release() == 0) initial->DeleteWithStorage(TRUE);
    if (chosen) {
      chosen->OnChange(COleClientItem::OLE_CHANGED, 0);
      chosen->OnChangePosition();
    }
  }
  RaiseUpdateLevel(2);
  (void)Refresh();  // a failed refresh keeps its level for the next pass
  m_pReport->EndUserAction(1);
  return 1;
}

int TXReportController::RenameSheet() {
  TXSheetNamePrompt name(m_pReport);
  TXPromptDialog dialog;
  if (dialog.Create(&name).Failed()) return 0;
  return dialog.DoModal() == 1 ? 1 : 0;
}

namespace {
// The kind a conversion command makes of a block of kind `kind`.
int TargetKind(uint16_t command, int kind) {
  const bool grid = kind == TXBlockFmt::kTable || kind == TXBlockFmt::kCrosstab || kind == TXBlockFmt::kChart;
  switch (command) {
    case 34846: return grid ? TXBlockFmt::kCrosstab : TXBlockFmt::kCrosstabAlt;
    case 34924: return grid ? TXBlockFmt::kTable : TXBlockFmt::kFreeForm;
    default: return TXBlockFmt::kChart;
  }
}

// The detail of the failure box by the kind asked for.
uint32_t FailureDetail(int kind) {
  switch (kind) {
    case TXBlockFmt::kTable: return 20502;
    case TXBlockFmt::kCrosstab: return 20503;
    case TXBlockFmt::kChart: return 20501;
    default: return 0;
  }
}

// Every node of the tree whose format is `format`, depth first.
void CollectNodesOf(TXStructureNode* node, const TXFirst* format, std::vector<TXStructureNode*>& out) {
  if (!node) return;
  if (node->GetFormat() == format) out.push_back(node);
  for (int i = 0; i < node->GetChildCount(); ++i) CollectNodesOf(node->GetChild(i), format, out);
}
}  // namespace

int TXReportController::ConvertBlock(uint16_t command) {
  if (!m_pReport) return 0;
  std::vector<TXFirst*> objects;
  m_pSelection->CollectSelectedObjects(objects);
  TXBlockFmt* block = objects.size() == 1 ? dynamic_cast<TXBlockFmt*>(objects[0]) : nullptr;
  if (!block) {
    TXViewItem* item = m_pSelection->GetCurrentHitItem();
    block = item ? dynamic_cast<TXBlockFmt*>(item->GetModelObject()) : nullptr;
  }
  if (!block) return 0;
  const int kind = TargetKind(command, block->GetBlockKind());
  m_pSelection->Clear();
  std::unique_ptr<TXStructureNode> tree(m_pReport->CreateStructureNode(m_pReport->GetFormatRoot()));
  if (!tree) return 0;
  m_pReport->RunUserAction(command);
  std::vector<TXStructureNode*> nodes;
  CollectNodesOf(tree.get(), block, nodes);
  for (TXStructureNode* node : nodes) {
    if (m_pReport->ConvertBlock(node, kind).Succeeded()) continue;
    const uint32_t detail = FailureDetail(kind);
    const TXString text =
        TXString::Formatted(TXTextPool::Get(20500).str(), detail ? TXTextPool::Get(detail).str() : std::string());
    (void)TXMessageBoxByIdWithText(20500, text);  // only OK to press
    tree.reset();
    m_pReport->EndUserAction(0);
    return 0;
  }
  tree.reset();
  m_pReport->EndUserAction(1);
  // The converted block is laid out at the next refresh.
  (void)m_pReport->UpdateLayout(nullptr);
  return 1;
}

int TXReportController::ApplyTemplate() {
  // The data manager stands for the data source the wizard reads.
  TXDataManager* source = m_pReport ? m_pReport->GetDataManager() : nullptr;
  if (!source) return 0;
  TXTemplateWizardMsg msg(m_pReport->GetOwner());
  msg.m_nCommand = TXMsg::kCmdNew;
  msg.m_pDataSource = source;
  msg.m_pReport = m_pReport;
  if (TXBus::SendMessage(msg).Failed()) return 0;
  TXTemplateWizard* wizard = msg.GetWizard();
  const int outcome = wizard ? wizard->GetOutcome() : 0;
  TXTemplateWizardMsg release(m_pReport->GetOwner());
  release.m_nCommand = TXMsg::kCmdRelease;
  release.SetResult(wizard);
  if (TXBus::SendMessage(release).Succeeded()) {
    TXTemplateWizardMsg engine(m_pReport->GetOwner());
    engine.m_nCommand = TXMsg::kCmdReleaseEngine;
    (void)TXBus::SendMessage(engine);  // the engine's own release: nothing of the report depends on it
  }
  return outcome == 1 ? 1 : 0;
}

void TXReportController::CopyToClipboard() {
  // The command reports "not handled" whatever the copy did.
  (void)TXCopyReportToClipboard(this);
}

void TXReportController::CheckFormulaBar() {
  TXBarControl* bar = TXBarControls::Find(kTXFormulaBarControl);
  TXVariableDictionnary* dictionary = m_pReport ? m_pReport->GetVariableDictionary() : nullptr;
  if (!bar || !dictionary) return;
  TXString text;
  TXFormulaError error;
  if (TXNormalizeFormula(*dictionary, bar->GetText().str(), text, error).Failed()) return;
  bar->SetText(text);
  bar->SetCaret(text.GetLength());
  bar->SetFocus();
  bar->SetTip({});
}
