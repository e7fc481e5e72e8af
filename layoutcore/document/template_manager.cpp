// The template file: written from a report, read back part by part.

#include "layoutcore/document/template_manager.h"

#include <set>

#include "calcweave/variable_dictionary_registry.h"
#include "dataforge/dictionary/variable_dictionnary.h"
#include "fndkit/archive.h"
#include "fndkit/file_descriptor.h"
#include "layoutcore/document/alerter_manager.h"
#include "layoutcore/document/current_ole_document.h"
#include "layoutcore/document/gui_template_doc.h"
#include "layoutcore/document/number_fmt_manager.h"
#include "layoutcore/document/ole_client_item.h"
#include "layoutcore/document/process_registries.h"
#include "layoutcore/document/report.h"
#include "layoutcore/document/template_preview.h"
#include "layoutcore/model/cell_fmt.h"
#include "layoutcore/model/page_cap_fmt.h"
#include "layoutcore/model/report_fmt.h"
#include "layoutcore/model/report_page_fmt.h"
#include "layoutcore/model/report_style_description.h"
#include "layoutcore/model/value_creator.h"
#include "storecon/scoped_stream.h"
#include "storecon/storage.h"
#include "storecon/storage_container.h"
#include "tx/archive_versions.h"
#include "widgetkit/busy_state.h"
#include "widgetkit/draw/picture.h"
#include "widgetkit/page_setup.h"

// Turns a report into a template file and reads such a file back, each part living in a named
// sub-storage of one container. Saving clones the report's format into an OLE document made for
// the template, writes the parts in turn and commits only when they have succeeded. Loading reads
// the description, dictionary, format, alerters and number formats, then exchanges the report's
// format root for the one read. The current OLE document and the current dictionary are shared
// registries swapped around these steps, so the order of the steps matters.
TX_IMPLEMENT_DYNCREATE(_TXTemplateManager, TXBusSideObject)

namespace {
// These names are the keys of the parts inside the file. Writer and reader share them, so changing
// one makes that part of existing templates impossible to find.
constexpr const char* kPreviewContainer = "PrevCont";
constexpr const char* kDescriptionContainer = "DescrCont";
constexpr const char* kStylesContainer = "StylesContainer";
constexpr const char* kFormatContainer = "ReportFmtCont";
constexpr const char* kDictionaryContainer = "DictCont";
constexpr const char* kAlertersContainer = "AlertCont";
constexpr const char* kNumberFormatsContainer = "FormatNumberCont";
constexpr const char* kDictionaryStream = "Dictionary";

// The preview and description streams are both written and read with this header, so a change here
// affects both directions at once.
TXArchiveHeader LanternHeader() { return TXArchiveHeader("V1.0", "Lantern", 1.0); }

// Sub-storages opened in one operation, closed in reverse when it ends.
class OpenedParts {
 public:
  // The container is borrowed, so it has to outlive this object. Callers declare the container
  // first and this second, which makes the sub-storages close before the container goes.
  explicit OpenedParts(TXStorageContainer* file) : m_file(file) {}
  ~OpenedParts() {
    for (auto it = m_parts.rbegin(); it != m_parts.rend(); ++it) (void)m_file->CloseSubStorage(*it);
  }
  OpenedParts(const OpenedParts&) = delete;
  OpenedParts& operator=(const OpenedParts&) = delete;
  // With create set, a missing part is made. Without it, a missing part gives null instead of a
  // failed open, and the caller decides whether the part is optional.
  TXStorage* Open(const char* name, bool create) {
    TXStorage* part = create ? m_file->OpenOrCreateSubStorage(name)
                             : (m_file->HasSubStorage(name) ? m_file->OpenSubStorage(name) : nullptr);
    // Only parts that really opened are recorded, so the destructor has no null to close.
    if (part) m_parts.push_back(part);
    return part;
  }

 private:
  TXStorageContainer* m_file;
  std::vector<TXStorage*> m_parts;
};

// Gives null for a missing descriptor or a file that does not exist, so callers can pass the
// result of Resolve straight in and test once.
std::unique_ptr<TXStorageContainer> OpenForReading(const TXFileDescriptor* file) {
  if (!file || !file->Exists()) return nullptr;
  return std::unique_ptr<TXStorageContainer>(TXStorageContainer::Open(file, 2, 2, 1));
}

// Every kind-7 cell of a format, its page captions included.
std::vector<TXCellFmt*> ObjectCells(TXReportFmt& format) {
  std::vector<TXCellFmt*> cells, out;
  // Captions are not relied on to come out of CollectCells. Their zone items are added by the loop
  // below, and both lists then pass through the same filter on the value creator.
  format.CollectCells(cells, true);
  for (TXPageCapFmt* caption : {format.GetPageHeader(), format.GetPageFooter()})
    for (int i = 0; caption && i < caption->GetZoneItemCount(); ++i)
      if (auto* cell = dynamic_cast<TXCellFmt*>(caption->GetZoneItem(i))) cells.push_back(cell);
  // A cell without a value creator is skipped here, so callers may use GetValueCreator() on the
  // returned cells without testing it.
  for (TXCellFmt* cell : cells)
    if (cell->GetValueCreator() && cell->GetValueCreator()->GetType() == TXValueCreator::kOleObject) out.push_back(cell);
  return out;
}

// The page setup travels as widgetkit's stored object.
template <class From, class To>
void CopyPageSetup(const From& f, To& t) {
  t.m_nPaperWidth = f.m_nPaperWidth;
  t.m_nPaperHeight = f.m_nPaperHeight;
  t.m_nOrientation = f.m_nOrientation;
  t.m_nMarginLeft = f.m_nMarginLeft;
  t.m_nMarginTop = f.m_nMarginTop;
  t.m_nMarginRight = f.m_nMarginRight;
  t.m_nMarginBottom = f.m_nMarginBottom;
  t.m_nUnprintableLeft = f.m_nUnprintableLeft;
  t.m_nUnprintableTop = f.m_nUnprintableTop;
  t.m_nUnprintableRight = f.m_nUnprintableRight;
  t.m_nUnprintableBottom = f.m_nUnprintableBottom;
}
}  // namespace

_TXTemplateManager::_TXTemplateManager() = default;
_TXTemplateManager::_TXTemplateManager(const TXBusClient* owner) : TXTemplateManagerInterface(owner) {}
_TXTemplateManager::_TXTemplateManager(int, _TXReport* report) : m_pReport(report), m_nDescription(1) {}

_TXTemplateManager::~_TXTemplateManager() { DeleteLoaded(); }

void _TXTemplateManager::DeleteLoaded() {
  // A template format the report has not taken is still the manager's.
  if (!m_bReportOwnsTemplateFormat) delete m_pTemplateFormat;
  m_pTemplateFormat = nullptr;
  m_bReportOwnsTemplateFormat = false;
  m_pPreviousFormat.reset();
  m_pTemplateAlerters.reset();
  m_pTemplateDictionary.reset();
}

// The order is the argument, then m_pFile, then a path built from m_name. With the name "invoice"
// the last case gives templates/invoice.tpl under the data root. Only that case fills own, so own
// must live as long as the returned pointer is used; null means no file is named.
const TXFileDescriptor* _TXTemplateManager::Resolve(const TXFileDescriptor* file,
                                                     std::unique_ptr<TXFileDescriptor>& own) const {
  if (file) return file;
  if (m_pFile) return m_pFile;
  if (m_name.IsEmpty()) return nullptr;  // the empty name names no file
  own = std::make_unique<TXFileDescriptor>(TXGetDataRoot() + "/templates/" + m_name + ".tpl");
  return own.get();
}

// Drops the borrowed pointers and counters but frees nothing; what was loaded goes in
// DeleteLoaded. Clearing m_pPreviewFile also makes the next GetPreview read its file again.
TXSuccess _TXTemplateManager::Reset() {
  m_pFile = nullptr;
  m_pReport = nullptr;
  m_pReportDictionary = nullptr;
  m_nFlags = 0;
  m_nTemplateBlocks = m_nReportBlocks = 0;
  m_pPreviewFile = nullptr;
  return TXSuccess::Success();
}

TXVariableDictionnary* _TXTemplateManager::GetReportDictionary(_TXReport* report) {
  return report ? report->GetVariableDictionary() : nullptr;
}

uint16_t _TXTemplateManager::TakeFlagsFromReport() {
  m_nFlags = m_pReport ? static_cast<uint16_t>(m_pReport->GetTemplateFlags()) : 1;
  // The default bit overrides the rest: if it is set, whatever other flags the report gave are
  // replaced by kDefaultSet.
  if (m_nFlags & kDefaultFlags) m_nFlags = kDefaultSet;
  return m_nFlags;
}

TXSuccess _TXTemplateManager::RefreshReport() {
  return m_pReport ? m_pReport->UpdateLayout(nullptr) : TXSuccess::Success();
}

void _TXTemplateManager::SetUnboundCells(TXPtrArrayOf<TXCellFmt>* cells) { m_pUnboundCells.reset(cells); }

// The pairs are searched in order and the first match wins. Without a match mapped is set to 0, so
// the return value is what tells an unmapped variable from a mapped one.
bool _TXTemplateManager::GetMappedVariable(uint32_t& mapped, uint32_t variable) {
  for (const auto& [t, r] : m_map)
    if (t == variable) {
      mapped = r;
      return true;
    }
  mapped = 0;
  return false;
}

TXSuccess _TXTemplateManager::ApplyTemplateNumber(int32_t number, TXReportInterface* report, const TXString& mode) {
  // Zero and negative numbers stand for the built-in default layout, which needs no file. A
  // positive number names a file, so 12 leads to templates/12.tpl under the data root.
  if (number <= 0) {
    auto* own = dynamic_cast<_TXReport*>(report);
    return own ? own->BuildDefaultReport(mode, nullptr) : TXSuccess::Failure();
  }
  return ApplyTemplateFile(TXString::Formatted("%b/templates/%d.tpl", TXGetDataRoot(), number), report, mode);
}

TXSuccess _TXTemplateManager::ApplyTemplateFile(const TXString& path, TXReportInterface* report, const TXString& mode) {
  auto* own = dynamic_cast<_TXReport*>(report);
  if (!own) return TXSuccess::Failure();
  const TXFileDescriptor file(path);
  return ApplyTemplate(&file, own, mode);
}

// ---------------------------------------------------------------------------
// Writing

// The save's own manager; its result is the save's (a failed save leaves
// the file as it was).
TXSuccess _TXReport::SaveAsTemplate(const TXString& file) {
  if (file.IsEmpty()) return TXSuccess::Failure();
  const TXFileDescriptor target(file);
  // The manager keeps only the address of target, which is declared before it and therefore
  // outlives it.
  _TXTemplateManager manager(1, this);
  manager.SetFile(&target);
  return manager.SaveToFile();
}

TXSuccess _TXTemplateManager::SaveReportToFile(const TXFileDescriptor* file, _TXReport* report) {
  m_pFile = file;
  m_pReport = report;
  return SaveToFile();
}

TXSuccess _TXTemplateManager::SaveToFile() {
  TXBusyGuard busy;
  std::unique_ptr<TXFileDescriptor> own;
  // Passing null makes Resolve fall back on m_pFile or m_name, so one of them has to be set before
  // the save.
  const TXFileDescriptor* file = Resolve(nullptr, own);
  if (!file || !m_pReport || !m_pReport->GetFormatRoot()) return TXSuccess::Failure();
  std::unique_ptr<TXStorageContainer> container(TXStorageContainer::Open(file, 2, 0, 1));
  if (!container) return TXSuccess::Failure();
  bool ok = false;
  {
    // The inner block ends before Commit, so the sub-storages are closed by the time the container
    // is committed.
    OpenedParts parts(container.get());
    // Each part is opened only if the one before it was, so a single test of format further down
    // covers all four.
    TXStorage* preview = parts.Open(kPreviewContainer, true);
    TXStorage* description = preview ? parts.Open(kDescriptionContainer, true) : nullptr;
    TXStorage* styles = description ? parts.Open(kStylesContainer, true) : nullptr;
    TXStorage* format = styles ? parts.Open(kFormatContainer, true) : nullptr;
    ok = format && WritePreview(preview).Succeeded() && WriteDescription(description).Succeeded() &&
         WriteStyles(styles).Succeeded();
    if (ok) {
      // The copy's embedded objects are copied into the template's document.
      CGUITemplateDoc document(format);
      COleDocument* previous = TXCurrentOleDocument;
      TXCurrentOleDocument = &document;
      // The clone is what gets written, so rebinding its OLE items to the template's document
      // leaves the report's own cells bound as they were.
      std::unique_ptr<TXReportFmt> copy(m_pReport->GetFormatRoot()->Clone(m_pReport));
      ok = copy != nullptr;
      if (ok) {
        for (TXCellFmt* cell : ObjectCells(*copy)) cell->GetValueCreator()->RebindOleItem(cell, true);
        if (copy->GetOleItem()) copy->RecreateOleItem(true);
        {
          TXScopedStreamWriter writer(format, "ReportFmt");
          bool written = writer.IsOpen();
          if (written) {
            // The archive lives in a scope inside the writer's, so it is flushed and destroyed
            // before the stream is closed.
            TXArchiveOut ar(writer.Out(), TXMakeReportFormatHeader());
            ar.WriteObject(copy.get());
            written = ar.Flush();
          }
          // Close stands first in the condition so that it also runs when writing failed. The
          // other parts below keep the same order.
          ok = writer.Close().Succeeded() && written;
        }
        if (ok && copy->GetPageFormat()) {
          TXDocPageSetup setup;
          CopyPageSetup(copy->GetPageFormat()->GetPageSetup(), setup);
          ok = setup.SaveToStorage(format);
        }
      }
      document.CommitItems(ok ? TRUE : FALSE);  // the items' saves are complete
      copy.reset();  // its items leave the template's document before it goes
      TXCurrentOleDocument = previous;
    }
    // From here on each step is skipped once ok is false. The dictionary, alerters and number
    // formats are all required: a report lacking one of them ends with ok false and is not saved.
    TXVariableDictionnary* dict = ok ? m_pReport->GetVariableDictionary() : nullptr;
    TXStorage* dictionary = dict ? parts.Open(kDictionaryContainer, true) : nullptr;
    if (ok) {
      TXScopedStreamWriter writer(dictionary, kDictionaryStream);
      ok = dictionary && writer.IsOpen() && dict->SaveToStream(writer.Out()).Succeeded();
      ok = writer.Close().Succeeded() && ok;
    }
    _TXAlerterManager* alerters = ok ? m_pReport->GetAlerterManager() : nullptr;
    TXStorage* alertPart = alerters ? parts.Open(kAlertersContainer, true) : nullptr;
    if (ok) {
      TXScopedStreamWriter writer(alertPart, "AlertItemCont");
      ok = alertPart && writer.IsOpen() && alerters->SaveToStorage(writer.Out()).Succeeded();
      ok = writer.Close().Succeeded() && ok;
    }
    _TXNumberFmtManager* formats = ok ? m_pReport->GetNumberFmtManager() : nullptr;
    TXStorage* formatPart = formats ? parts.Open(kNumberFormatsContainer, true) : nullptr;
    if (ok) {
      TXScopedStreamWriter writer(formatPart, "FormatNumberItemCont");
      ok = formatPart && writer.IsOpen() && formats->SaveToStorage(writer.Out()).Succeeded();
      ok = writer.Close().Succeeded() && ok;
    }
  }
  // Returning here skips Commit and Complete, so one failed part stops the whole file from being
  // committed.
  if (!ok) return TXSuccess::Failure();
  return TXSuccess::From(container->Commit().Succeeded() && container->Complete(0, 0).Succeeded());
}

TXSuccess _TXTemplateManager::WritePreview(TXStorage* container) {
  TXScopedStreamWriter writer(container, "Preview");
  if (!writer.IsOpen()) return TXSuccess::Failure();
  TXReportFmt* root = m_pReport ? m_pReport->GetFormatRoot() : nullptr;
  TXReportPageFmt* page = root ? root->GetPageFormat() : nullptr;
  // Without a page format a landscape page of 20000 by 13300 is assumed, so a preview can still be
  // rendered.
  const int32_t width = page ? page->GetPageWidth() : 20000;
  const int32_t height = page ? page->GetPageHeight() : 13300;
  // For the assumed page the source is {150, 150, 20300, 13600}. As 20000 exceeds 13300 the target
  // is 220 by 160; a portrait or square page gets 160 by 220.
  const RECT source{150, 150, width + 300, height + 300};
  const RECT target = width > height ? RECT{0, 0, 220, 160} : RECT{0, 0, 160, 220};
  std::unique_ptr<TXPicture> picture = TXTemplatePreviewWnd::RenderReport(m_pReport, source, target);
  bool ok = false;
  {
    TXArchiveOut ar(writer.Out(), LanternHeader());
    ar.WriteObject(picture.get());
    // A null object follows the picture in the stream. ReadPreview takes only the first object, so
    // the picture has to stay in front.
    ar.WriteObject(nullptr);
    ok = ar.Flush();
  }
  return TXSuccess::From(writer.Close().Succeeded() && ok);
}

TXSuccess _TXTemplateManager::WriteDescription(TXStorage* container) {
  TXScopedStreamWriter writer(container, "Description");
  if (!writer.IsOpen()) return TXSuccess::Failure();
  bool ok = false;
  {
    TXArchiveOut ar(writer.Out(), LanternHeader());
    // ReadDescription extracts a uint16_t, so the type written here and the type read there have
    // to stay the same width.
    ar << m_nDescription;
    ok = ar.Flush();
  }
  return TXSuccess::From(writer.Close().Succeeded() && ok);
}

// ---------------------------------------------------------------------------
// Reading

TXSuccess _TXTemplateManager::ReadPreview(TXStorage* container) {
  TXScopedStreamReader reader(container, "Preview");
  if (!reader.IsOpen()) return TXSuccess::Failure();
  TXArchiveIn ar(reader.In(), LanternHeader());
  if (!ar.IsValid()) return TXSuccess::Failure();
  m_nPreviewState = 0;
  TXPicture* picture = nullptr;
  // A damaged picture reads as none.
  if (!ar.ReadObjectAs(picture, true)) picture = nullptr;
  std::unique_ptr<TXPicture> read(picture);
  // An empty picture is dropped as well, so success with a null m_pPreview means that the part was
  // readable but holds nothing to show.
  m_pPreview = read && read->HasContents() ? std::move(read) : nullptr;
  return TXSuccess::Success();
}

TXSuccess _TXTemplateManager::ReadDescription(TXStorage* container) {
  TXScopedStreamReader reader(container, "Description");
  if (!reader.IsOpen()) return TXSuccess::Failure();
  TXArchiveIn ar(reader.In(), LanternHeader());
  // Read into a local first, so a damaged stream leaves the earlier m_nDescription untouched.
  uint16_t value = 0;
  ar >> value;
  if (!ar.IsValid()) return TXSuccess::Failure();
  m_nDescription = value;
  return TXSuccess::Success();
}

// Tests only that the stream exists and decodes nothing. A result of 1 therefore does not promise
// a picture, since GetPreview can still return null for a damaged one.
int _TXTemplateManager::HasPreview(const TXFileDescriptor* file) {
  std::unique_ptr<TXFileDescriptor> own;
  std::unique_ptr<TXStorageContainer> container = OpenForReading(Resolve(file, own));
  if (!container) return 0;
  OpenedParts parts(container.get());
  TXStorage* preview = parts.Open(kPreviewContainer, false);
  return preview && preview->HasStream("Preview") ? 1 : 0;
}

// The picture stays the manager's, and the next call that is not answered from the cache frees it.
TXPicture* _TXTemplateManager::GetPreview(const TXFileDescriptor* file) {
  TXBusyGuard busy;
  // The cache compares descriptor addresses, not paths. A null file never matches, so a template
  // found through m_pFile or m_name is read afresh on each call.
  if (file && file == m_pPreviewFile) return m_pPreview.get();
  m_pPreview.reset();
  m_pPreviewFile = nullptr;
  std::unique_ptr<TXFileDescriptor> own;
  std::unique_ptr<TXStorageContainer> container = OpenForReading(Resolve(file, own));
  if (!container) return nullptr;
  OpenedParts parts(container.get());
  TXStorage* preview = parts.Open(kPreviewContainer, false);
  if (!preview || ReadPreview(preview).Failed()) return nullptr;
  // Set only after a successful read, so a failed one is tried again. A readable part without a
  // picture is remembered too, and then gives null without opening the file.
  m_pPreviewFile = file;
  return m_pPreview.get();
}

int _TXTemplateManager::GetPreviewState(const TXFileDescriptor* file) {
  (void)GetPreview(file);
  return 0;
}

// Opens a container of its own through Resolve, even when the caller already has one open, so
// m_pFile or m_name must name the same file the caller is reading.
TXSuccess _TXTemplateManager::ReadDictionary() {
  std::unique_ptr<TXFileDescriptor> own;
  std::unique_ptr<TXStorageContainer> container = OpenForReading(Resolve(nullptr, own));
  if (!container) return TXSuccess::Failure();
  OpenedParts parts(container.get());
  TXStorage* part = parts.Open(kDictionaryContainer, false);
  TXScopedStreamReader reader(part, kDictionaryStream);
  if (!part || !reader.IsOpen()) return TXSuccess::Failure();
  auto dict = std::make_unique<TXVariableDictionnary>();
  if (dict->LoadFromStream(reader.In()).Failed()) return TXSuccess::Failure();
  // The member is replaced only after a complete load; a failure leaves the earlier dictionary in
  // place.
  m_pTemplateDictionary = std::move(dict);
  return TXSuccess::Success();
}

TXVariableDictionnary* _TXTemplateManager::LoadDictionary(const TXFileDescriptor* file) {
  TXBusyGuard busy;
  if (file != m_pFile) {
    m_pFile = file;
    m_pTemplateDictionary.reset();
    if (ReadDictionary().Failed()) m_pTemplateDictionary.reset();
  }
  // The dictionary is about to be handed over, so the file is forgotten with it. Otherwise a
  // second call for the same file would skip the read and return null.
  m_pFile = nullptr;
  // Ownership passes to the caller, who has to delete the dictionary.
  return m_pTemplateDictionary.release();
}

// With intoReport the embedded objects are rebound so that the format can live on in the report.
// Without it they are released, which is enough for a caller that only inspects the format. Either
// way the result is left in m_pTemplateFormat, owned by the manager.
TXSuccess _TXTemplateManager::ReadTemplateFormat(TXStorageContainer* file, bool intoReport) {
  OpenedParts parts(file);
  TXStorage* part = parts.Open(kFormatContainer, false);
  if (!part) return TXSuccess::Failure();
  // Declared after parts, so the document is destroyed while the storage it sits on is still open.
  CGUITemplateDoc document(part);
  COleDocument* previousDocument = TXCurrentOleDocument;
  // Made current before the archive is read, so that the template's document is the current one
  // while the cells and their embedded objects are loaded.
  TXCurrentOleDocument = &document;
  if (!m_bReportOwnsTemplateFormat) delete m_pTemplateFormat;
  m_pTemplateFormat = nullptr;
  m_bReportOwnsTemplateFormat = false;
  Set_GblReportInLoad(m_pReport);
  TXReportFmt* read = nullptr;
  {
    TXScopedStreamReader reader(part, "ReportFmt");
    if (reader.IsOpen()) {
      TXArchiveIn ar(reader.In(), TXMakeReportFormatHeader());
      // A failed read may leave something in the pointer, so it is set to null and the rest of the
      // method sees no format.
      if (ar.IsValid() && !ar.ReadObjectAs(read, true)) read = nullptr;
    }
  }
  if (read) {
    // Embedded objects move out of the template's document before it goes.
    for (TXCellFmt* cell : ObjectCells(*read)) {
      CTXOleClientItem* item = cell->GetValueCreator()->GetOleItem();
      if (intoReport) {
        if (item) item->AddUse();  // kept alive until its storage goes
        cell->GetValueCreator()->RebindOleItem(cell, false);
        // Drops the use added above. If it was the last one, nothing holds the old item after the
        // rebinding, and it is deleted together with its storage.
        if (item && item->Release() == 0) item->DeleteWithStorage();
      } else {
        cell->GetValueCreator()->ReleaseOleItem();
      }
    }
    if (read->GetOleItem()) {
      if (intoReport) read->RecreateOleItem(false);
      else read->ReleaseOleItem();
    }
    if (intoReport && read->GetPageFormat()) {
      TXDocPageSetup setup;
      if (setup.LoadFromStorage(part)) {
        // Starts from the format's present record because CopyPageSetup overwrites only the fields
        // it lists; the others keep their values.
        TXPageSetupRecord record = read->GetPageFormat()->GetPageSetup();
        CopyPageSetup(setup, record);
        read->GetPageFormat()->SetPageSetup(record);
      }
    }
  }
  TXCurrentOleDocument = previousDocument;
  m_pTemplateFormat = read;
  return TXSuccess::From(read != nullptr);
}

TXSuccess _TXTemplateManager::LoadFromFile() {
  // Clears an earlier load first. If the report has taken the earlier format, that format stays
  // alive with the report and only the manager's pointer is cleared.
  DeleteLoaded();
  m_pReportDictionary = m_pReport ? m_pReport->GetVariableDictionary() : nullptr;
  std::unique_ptr<TXFileDescriptor> own;
  std::unique_ptr<TXStorageContainer> container = OpenForReading(Resolve(nullptr, own));
  if (!container || !m_pReport || !m_pReport->GetFormatRoot()) return TXSuccess::Failure();
  {
    OpenedParts parts(container.get());
    TXStorage* description = parts.Open(kDescriptionContainer, false);
    if (!description || ReadDescription(description).Failed()) return TXSuccess::Failure();
  }
  if (ReadDictionary().Failed()) return TXSuccess::Failure();
  // The registries the read replaces come back at the tail.
  if (!m_bSavedRegistries) {
    m_pSavedDictionary = TXGetVariableDictionary();
    m_pSavedReportInLoad = Get_GblReportInLoad();
    m_bSavedRegistries = true;
  }
  // Both registries are switched after the dictionary is read and before the format is, so the
  // format is loaded with the template's variables current.
  TXSetVariableDictionary(m_pTemplateDictionary.get());
  TXVariableDictionnary::SetCurrent(m_pTemplateDictionary.get());
  if (ReadTemplateFormat(container.get(), true).Failed()) return TXSuccess::Failure();

  OpenedParts parts(container.get());
  TXStorage* alertPart = parts.Open(kAlertersContainer, false);
  // The alerters part is required, while the number formats part below may be missing without
  // failing the load.
  if (!alertPart) return TXSuccess::Failure();
  m_pTemplateAlerters = std::make_unique<_TXAlerterManager>();
  // The alerters get the template's dictionary before they are loaded, not the report's.
  m_pTemplateAlerters->InitDictionary(m_pTemplateDictionary.get());
  {
    TXScopedStreamReader reader(alertPart, "AlertItemCont");
    if (!reader.IsOpen() || m_pTemplateAlerters->LoadFromStorage(reader.In()).Failed()) return TXSuccess::Failure();
  }
  if (!m_pTemplateNumberFormats) m_pTemplateNumberFormats = std::make_unique<_TXNumberFmtManager>();
  if (TXStorage* formatPart = parts.Open(kNumberFormatsContainer, false)) {
    TXScopedStreamReader reader(formatPart, "FormatNumberItemCont");
    // Formats that cannot be read leave the template without its own.
    if (reader.IsOpen()) (void)m_pTemplateNumberFormats->LoadFromStorage(reader.In());
  }
  // The report takes the template's format; its own is kept to give back.
  m_pPreviousFormat = m_pReport->ExchangeFormatRoot(std::unique_ptr<TXReportFmt>(m_pTemplateFormat));
  // From here m_pTemplateFormat is only a borrowed pointer to the report's root. Without the flag
  // DeleteLoaded would delete the same object a second time.
  m_bReportOwnsTemplateFormat = true;
  return TXSuccess::Success();
}

const TXArrayULong* _TXTemplateManager::GetTemplateVariables(const TXFileDescriptor* file) {
  TXBusyGuard busy;
  // The array belongs to the manager and is refilled in place, so a caller who needs the ids after
  // asking about another file must copy them.
  if (file == m_pFile && m_pVariables) return m_pVariables.get();
  // Set before the reads because Resolve(nullptr, own) and ReadDictionary both find the file
  // through m_pFile.
  m_pFile = file;
  std::unique_ptr<TXFileDescriptor> own;
  std::unique_ptr<TXStorageContainer> container = OpenForReading(Resolve(nullptr, own));
  if (!container || ReadDictionary().Failed()) return nullptr;
  TXVariableDictionnary* savedDictionary = TXGetVariableDictionary();
  TXSetVariableDictionary(m_pTemplateDictionary.get());
  TXVariableDictionnary::SetCurrent(m_pTemplateDictionary.get());
  const bool read = ReadTemplateFormat(container.get(), false).Succeeded();
  // The set removes repeats and sorts, so usages of 7, 3 and 7 come back as 3 and 7. If the format
  // was read but the usages could not be collected, it stays empty and the caller gets an empty
  // array, not null.
  std::set<uint32_t> distinct;
  if (read && CollectUsages(m_pTemplateFormat, true, m_templateUsages).Succeeded())
    for (const TXVariableUsage& u : m_templateUsages) distinct.insert(u.m_nVariable);
  delete m_pTemplateFormat;
  m_pTemplateFormat = nullptr;
  // The earlier dictionary is put back before the result is tested, so a failed format read
  // restores the registries too.
  TXSetVariableDictionary(savedDictionary);
  TXVariableDictionnary::SetCurrent(savedDictionary);
  if (!read) return nullptr;
  if (!m_pVariables) m_pVariables = std::make_unique<TXArrayULong>();
  m_pVariables->RemoveAll();
  for (uint32_t v : distinct) m_pVariables->Add(v);
  return m_pVariables.get();
}
