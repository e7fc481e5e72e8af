/*
 * Records what an in-place frame and a server document are asked to do, and writes a template's
 * class registration into the configuration. UpdateRegistry fills placeholders from the connected
 * template, so ConnectTemplate must come first. Both the registration and TXReadClassesRegistry
 * reach their section through KeySection, which maps a backslash-separated key to nested sections,
 * so what one writes the other finds. The count of RegisterAll calls is shared by the whole
 * process.
 */
#include "mfc/ole_server.h"

#include <unistd.h>

#include <atomic>
#include <string>

#include "mfc/doc_template.h"
#include "settingsreg/registery_section.h"

IMPLEMENT_DYNCREATE(COleIPFrameWnd, CFrameWnd)

LRESULT COleIPFrameWnd::WindowProc(UINT msg, WPARAM wParam, LPARAM lParam) {
  // `lParam` carries a pointer to the wanted rectangle, which must stay valid during the call. A
  // null one goes on to the base class.
  if (msg == WM_SIZECHILD && lParam) {
    ++m_nSizeChild;
    m_nSizeChildId = static_cast<int>(wParam);
    m_lastSizeChild = *reinterpret_cast<const RECT*>(lParam);
    // Called after the records are set, so an override of this virtual already sees the new child
    // id and rectangle.
    RequestPositionChange(m_lastSizeChild);
    return 0;
  }
  return CFrameWnd::WindowProc(msg, wParam, lParam);
}
IMPLEMENT_DYNAMIC(COleServerDoc, COleDocument)
IMPLEMENT_DYNAMIC(COleServerItem, CCmdTarget)

COleServerDoc::~COleServerDoc() = default;

void COleServerDoc::OnSetItemRects(const RECT& position, const RECT&) { m_lastPosition = position; }

// Either pointer may be null. The sizes are filled in although the answer is FALSE.
BOOL COleServerDoc::GetZoomFactor(SIZE* numerator, SIZE* denominator, const RECT*) {
  if (numerator) *numerator = SIZE{1, 1};
  if (denominator) *denominator = SIZE{1, 1};
  return FALSE;
}

void COleServerDoc::UpdateAllItems(COleServerItem*, LPARAM) { ++m_nItemUpdates; }

COleServerItem::COleServerItem(COleServerDoc* document, BOOL autoDelete)
    : m_pDocument(document), m_bAutoDelete(autoDelete != FALSE) {}

COleServerItem::~COleServerItem() = default;

BOOL COleServerItem::OnGetExtent(DWORD, SIZE&) { return FALSE; }

namespace {
std::atomic<int> g_registerAll{0};

// The section of a backslash-separated key under "Classes".
TXRegisterySection KeySection(const TXString& key, bool create) {
  TXRegisterySection s = TXCfg_GetRootSection().GetSubSection("Classes", create ? TXTrue : TXFalse);
  const std::string& k = key.str();
  size_t start = 0;
  // "a\b" takes two passes, for "a" and for "b"; the start then lies past the end and stops the
  // loop. A null section ends it early, and an empty key still makes one pass with an empty name.
  while (s.IsNull() != TXTrue && start <= k.size()) {
    size_t end = k.find('\\', start);
    if (end == std::string::npos) end = k.size();
    s = s.GetSubSection(TXString(k.substr(start, end - start)), create ? TXTrue : TXFalse);
    start = end + 1;
  }
  return s;
}

// Each key's single value is stored under this entry name, for writing and reading alike.
constexpr const char* kDefaultValue = "@";
}  // namespace

COleTemplateServer::COleTemplateServer() = default;
COleTemplateServer::~COleTemplateServer() = default;

void COleTemplateServer::ConnectTemplate(const TXString& clsid, CDocTemplate* docTemplate, BOOL multiInstance) {
  m_clsid = clsid;
  m_pTemplate = docTemplate;
  m_bMulti = multiInstance != FALSE;
}

BOOL COleTemplateServer::RegisterAll() {
  ++g_registerAll;
  return TRUE;
}

int COleTemplateServer::GetRegisterAllCount() { return g_registerAll.load(); }

TXString TXGetServerModulePath() {
  char buf[4096];
  const ssize_t n = ::readlink("/proc/self/exe", buf, sizeof buf - 1);
  // readlink does not terminate the text, so its length comes from the result; a failure gives an
  // empty path.
  return n > 0 ? TXString(std::string(buf, static_cast<size_t>(n))) : TXString();
}

bool TXReadClassesRegistry(const TXString& key, TXString& value) {
  TXRegisterySection s = KeySection(key, false);
  // Cleared first, so the caller's old text does not survive when the section is missing.
  value.Empty();
  return s.IsNull() != TXTrue && s.GetStringValue(kDefaultValue, value).Succeeded();
}

BOOL COleTemplateServer::UpdateRegistry(OLE_APPTYPE, const std::vector<TXString>& keepList,
                                        const std::vector<TXString>& overwriteList) {
  if (!m_pTemplate) return FALSE;
  // The results of GetDocString are dropped: a string that cannot be had does not fail the update.
  TXString progId, fullName, shortName;
  (void)m_pTemplate->GetDocString(progId, CDocTemplate::regFileTypeId);
  (void)m_pTemplate->GetDocString(fullName, CDocTemplate::regFileTypeName);
  (void)m_pTemplate->GetDocString(shortName, CDocTemplate::docName);
  TXString appName;
  (void)m_pTemplate->GetDocString(appName, CDocTemplate::windowTitle);
  // The order is that of the placeholders: %3 picks index 2, the module path.
  const TXString args[7] = {m_clsid, progId, TXGetServerModulePath(), shortName, fullName, appName, "0"};
  auto expand = [&](const std::string& text) {
    std::string out;
    for (size_t i = 0; i < text.size(); ++i) {
      // Only %1 to %7 are replaced; "%8" or a percent sign at the end is copied as it stands.
      // Inserted text is not scanned again, so a "%1" inside a path survives.
      if (text[i] == '%' && i + 1 < text.size() && text[i + 1] >= '1' && text[i + 1] <= '7') {
        out += args[text[i + 1] - '1'].str();
        ++i;
      } else {
        out += text[i];
      }
    }
    return TXString(out);
  };
  bool ok = true;
  auto write = [&](const TXString& entry, bool keep) {
    const std::string& e = entry.str();
    // Split before expansion, so inserted text cannot move the boundary. An entry of "%2", a zero
    // and "%5" stores the full type name under the ProgID; without a zero the whole entry is the
    // key and its value is empty.
    const size_t zero = e.find('\0');
    const TXString key = expand(e.substr(0, zero));
    const TXString value = expand(zero == std::string::npos ? std::string() : e.substr(zero + 1));
    TXString present;
    if (keep && TXReadClassesRegistry(key, present)) return;
    TXRegisterySection s = KeySection(key, true);
    // `ok` stands last so that an earlier failure does not stop later writes, yet is still
    // reported.
    ok = s.IsNull() != TXTrue && s.SetStringValue(kDefaultValue, value).Succeeded() && ok;
  };
  // The keep list runs first: among its duplicates the first entry wins, while an overwrite entry
  // for the same key replaces it.
  for (const TXString& e : keepList) write(e, true);
  for (const TXString& e : overwriteList) write(e, false);
  return ok ? TRUE : FALSE;
}
