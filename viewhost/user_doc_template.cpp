#include "viewhost/user_doc_template.h"

#include <memory>
#include <new>
#include <string>

#include "fndkit/process_registry.h"
#include "mfc/doc_template.h"
#include "mfc/ole_server.h"
#include "mfc/win_app.h"
#include "textpool/text_pool.h"
#include "viewhost/gui_user_doc.h"
#include "widgetkit/menu_preparation.h"

namespace {

TXProcessKeyed<std::shared_ptr<COleTemplateServer>> g_server;
// The template this module made: the application owns it, but the module
// may be unloaded first and then takes it back (its code goes with it).
TXProcessKeyed<CDocTemplate*> g_template;

// The menus of the document windows, written here as their resources.
const bool kMenusRegistered = [] {
  const std::vector<TXMenuItem> document = {
      {32786, "Document &Properties..."}, {32982, "&New Window"},     {0, ""},
      {38932, "&Refresh Data\tCtrl+R"},   {41216, "&Cancel\tEsc"},   {0, ""},
      {38928, "&Edit Data Providers..."}, {38930, "&New Data Provider..."}};
  TXRegisterMenuResource(8503, document);
  TXRegisterMenuResource(8505, {{38932, "&Refresh Data\tCtrl+R"}});
  TXRegisterMenuResource(8514, document);
  TXRegisterMenuResource(8515, document);
  return true;
}();

// Prepares a menu and replaces `accelerators` by the table built from it.
void PrepareMenu(HMENU menu, int value, HACCEL& accelerators) {
  if (!menu) return;
  TXPrepareMenu(menu, value);
  if (accelerators) DestroyAcceleratorTable(accelerators);
  accelerators = TXBuildAcceleratorTable(menu);
}

// A template whose menus and accelerators live as long as it does.
class TXUserDocTemplate : public CMultiDocTemplate {
 public:
  using CMultiDocTemplate::CMultiDocTemplate;
  ~TXUserDocTemplate() override {
    if (g_template.Get() == this) g_template.Remove();
    for (HMENU m : {m_hMenuShared, m_hMenuInPlace, m_hMenuEmbedding, m_hMenuInPlaceServer})
      if (m) DestroyMenu(m);
    for (HACCEL a : {m_hAccelTable, m_hAccelInPlace, m_hAccelEmbedding, m_hAccelInPlaceServer})
      if (a) DestroyAcceleratorTable(a);
  }
  HMENU m_hMenuInPlace = nullptr, m_hMenuEmbedding = nullptr, m_hMenuInPlaceServer = nullptr;
  HACCEL m_hAccelInPlace = nullptr, m_hAccelEmbedding = nullptr, m_hAccelInPlaceServer = nullptr;
};

}  // namespace

COleTemplateServer* TXGetTemplateServer() { return g_server.Get().get(); }

CDocTemplate* TXGetUserDocTemplate() { return g_template.Get(); }

void TXReleaseDocTemplate() {
  TXSetTemplateServer(nullptr);
  CDocTemplate* t = g_template.Get();
  if (!t) return;
  if (CWinApp* app = AfxGetApp()) (void)app->RemoveDocTemplate(t);  // a template it never had is ours alone
  delete t;
}

void TXSetTemplateServer(COleTemplateServer* server) {
  if (server)
    g_server.Set(std::shared_ptr<COleTemplateServer>(server));
  else
    g_server.Remove();
}

TXString TXMakeRegistryEntry(const char* entryTemplate, const TXString& text) {
  std::string t(entryTemplate);
  const size_t sep = t.find('|');
  std::string out = t.substr(0, sep);
  out.push_back('\0');
  const std::string value = sep == std::string::npos ? std::string() : t.substr(sep + 1);
  for (size_t i = 0; i < value.size(); ++i) {
    if (value[i] == '%' && i + 1 < value.size() && value[i + 1] == 's') {
      out += text.str();
      ++i;
    } else {
      out += value[i];
    }
  }
  return TXString(out);
}

// Entries are written here as "key|value".
std::vector<TXString> TXMakeKeptRegistryEntries() {
  std::vector<TXString> out;
  for (const char* e : {"%2|%5", "%2\\Insertable|", "CLSID\\%1|%5", "CLSID\\%1\\Insertable|",
                        "CLSID\\%1\\AuxUserType\\2|%4", "CLSID\\%1\\AuxUserType\\3|%6", "CLSID\\%1\\MiscStatus|32"})
    out.push_back(TXMakeRegistryEntry(e, TXString()));
  return out;
}

std::vector<TXString> TXMakeRewrittenRegistryEntries(const TXString& verb0, const TXString& verb1) {
  std::vector<TXString> out;
  out.push_back(TXMakeRegistryEntry("%2\\protocol\\StdFileEditing\\verb\\0|%s", verb0));
  out.push_back(TXMakeRegistryEntry("CLSID\\%1\\Verb\\0|%s,0,2", verb0));
  out.push_back(TXMakeRegistryEntry("CLSID\\%1\\Verb\\1|%s,0,2", verb1));
  for (const char* e : {"%2\\CLSID|%1", "%2\\protocol\\StdFileEditing\\server|%3", "CLSID\\%1\\ProgID|%2",
                        "CLSID\\%1\\InprocHandler32|ole32.dll", "CLSID\\%1\\LocalServer32|%3",
                        "CLSID\\%1\\DefaultIcon|%3,%7"})
    out.push_back(TXMakeRegistryEntry(e, TXString()));
  return out;
}

TXSuccess TXCreateDocTemplate() {
  (void)kMenusRegistered;
  // 1. The template.
  auto* t = new (std::nothrow) TXUserDocTemplate(8503, RUNTIME_CLASS(CGUIUserDoc), RUNTIME_CLASS(CUserMDIChildWnd),
                                                  RUNTIME_CLASS(CGUIUserView));
  if (!t) return TXSuccess::Failure();
  // 2-4. Menus and their accelerators; container and server information.
  t->m_hMenuShared = LoadMenu(nullptr, 8503);
  PrepareMenu(t->m_hMenuShared, kTXMenuPrepareCommands, t->m_hAccelTable);
  t->SetContainerInfo(8505);
  t->m_hMenuInPlace = LoadMenu(nullptr, 8505);
  PrepareMenu(t->m_hMenuInPlace, 0, t->m_hAccelInPlace);
  t->SetServerInfo(8514, 8515, RUNTIME_CLASS(CTXUserOleIPFrameWnd), RUNTIME_CLASS(CGUIUserView));
  t->m_hMenuInPlaceServer = LoadMenu(nullptr, 8515);
  PrepareMenu(t->m_hMenuInPlaceServer, kTXMenuPrepareCommands, t->m_hAccelInPlaceServer);
  t->m_hMenuEmbedding = LoadMenu(nullptr, 8514);
  PrepareMenu(t->m_hMenuEmbedding, kTXMenuPrepareCommands, t->m_hAccelEmbedding);
  // 5. The application owns it (without one, nobody would: it goes).
  g_template.Set(t);
  if (CWinApp* app = AfxGetApp()) app->AddDocTemplate(t);
  // 6-7. The process's template server.
  auto* server = new COleTemplateServer;
  TXSetTemplateServer(server);
  server->ConnectTemplate(kTXUserDocClassId, t, FALSE);
  (void)COleTemplateServer::RegisterAll();  // no container asks here
  // 8-9. The verbs and the registration.
  const TXString verb0 = TXTextPool::Get(8548), verb1 = TXTextPool::Get(8549);
  (void)server->UpdateRegistry(OAT_INPLACE_SERVER, TXMakeKeptRegistryEntries(),
                               TXMakeRewrittenRegistryEntries(verb0, verb1));  // a registry that cannot be written leaves the program working
  return TXSuccess::Success();
}
