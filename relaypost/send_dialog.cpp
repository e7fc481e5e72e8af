/*
 * Runs the dialog in which a document's server, recipients, actions and timing are chosen, and the
 * smaller one that picks users of a server. Control events enter through OnNotify, which calls a
 * handler and then recomputes what is enabled. Recipients are held twice, in the visible user list
 * and in each user's marked flag, and the two have to agree because OnOK copies the flagged users
 * to the client. m_strLastServer names the server in force, while the combo box may show another
 * until OnServerChanged accepts it.
 */
#include "relaypost/send_dialog.h"

#include <algorithm>
#include <vector>

#include "appframe/doc_engine.h"
#include "gdm/general_data_manager.h"
#include "jobpublish/web_dlg.h"
#include "relaypost/batch_script.h"
#include "textpool/text_pool.h"
#include "transferkit/client_srv_list.h"
#include "tx/user_doc_engine_interface.h"
#include "widgetkit/message_box.h"
#include "widgetkit/resource_texts.h"
#include "widgetkit/user_rights.h"

namespace ids = TXSendDlgIds;

namespace {

// Stands before each server name in the combo box. GetInfoFromServerName cuts it off with a fixed
// count of 5, so both have to change together.
constexpr const char* kServerPrefix = "     ";
constexpr int kKeyDelete = 264;
constexpr int kKeyUp = 294;
constexpr int kKeyDown = 296;
constexpr int kKeyBack = 302;

// One flag for all send dialogs. OnNotify reads it to tell Enter in the user box from a real
// button press.
bool g_userBoxFocused = false;

// In the order of the action list, because OnOK uses one index for both.
const char* const kCallLines[] = {kTXCallRefresh, kTXCallPrint, kTXCallWeb, kTXCallSendBack};

bool RightRefused(uint32_t right) {
  int answer = TXCheckUserRight(right);
  return answer == 2 || answer == 3;
}

// Compares only as many characters as were typed: for "Ann" and "an" it sets "An" against "an" and
// matches. An empty input would match every name, so the caller turns it away beforehand.
bool StartsWithNoCase(const TXString& name, const TXString& typed) {
  if (typed.GetLength() > name.GetLength()) return false;
  return TXString(name.str().substr(0, static_cast<size_t>(typed.GetLength()))).CompareNoCase(typed) == 0;
}

struct Caption {
  int control;
  uint32_t text;
};
constexpr Caption kSendCaptions[] = {
    {1013, 17003}, {1018, 17005}, {1019, 17006}, {1032, 17011}, {ids::kAdd, 17009}, {ids::kScheduleButton, 17215},
    {ids::kSendMode, 17024}, {ids::kSchedule, 17012}, {1, 17014}, {2, 17080}, {57670, 17081},
};
constexpr Caption kUsersCaptions[] = {{1002, 17075}, {1, 17079}, {2, 17080}, {57670, 17081}};

template <size_t N>
void SetCaptions(TXDialog* dlg, const Caption (&captions)[N]) {
  for (const Caption& c : captions) (void)dlg->SetControlText(c.control, TXResourceTexts::Get(c.text));  // absent: none
}

}  // namespace

TXSuccess GetGoodFieldForUser(TXClientSrvUsersInfo* user, TXString& cell) {
  cell = user ? user->name : TXString();
  return TXSuccess::Success();
}

bool TXClientSrvSendDlg::IsUserBoxFocused() { return g_userBoxFocused; }

TXClientSrvSendDlg::TXClientSrvSendDlg(TXBatchClientAgent* client, TXClientSrvList* servers,
                                       const TXString& documentName, TypeOfContainer* sendMode)
    : TXDialog(nullptr, 17000, 17000), m_pClient(client), m_pServers(servers), m_strDocumentName(documentName),
      m_pSendMode(sendMode) {
  // Recipients of an earlier attempt are dropped at once, so a cancelled dialog leaves none behind
  // in the client.
  m_pClient->m_userNames.RemoveAll();
  m_pClient->m_userIds.clear();
}

// The dialog may end while the box has the focus; without this reset the next dialog could take a
// button press for Enter in the box.
TXClientSrvSendDlg::~TXClientSrvSendDlg() { g_userBoxFocused = false; }

// Takes a name with or without the prefix, so combo entries and m_strLastServer go through the
// same search. The first server of that name wins, and null means none matched.
TXClientSrvInfo* TXClientSrvSendDlg::GetInfoFromServerName(const TXString& name) {
  TXString text = name;
  if (text.Find(kServerPrefix) >= 0) text = TXString(text.str().substr(text.Find(kServerPrefix) + 5));
  for (int i = 0; i < m_pServers->GetCount(); ++i)
    if (m_pServers->Get(i)->GetName() == text) return m_pServers->Get(i);
  return nullptr;
}

TXClientSrvInfo* TXClientSrvSendDlg::GetInfoFromRepository() {
  TXControl* combo = GetControl(ids::kServer);
  if (!combo || combo->GetCurSel() < 0) return nullptr;
  return GetInfoFromServerName(combo->GetItemText(combo->GetCurSel()));
}

// The server last accepted, looked up by name on each call, so a change of m_strLastServer takes
// effect at once.
TXClientSrvInfo* TXClientSrvSendDlg::Current() { return GetInfoFromServerName(m_strLastServer); }

BOOL TXClientSrvSendDlg::OnInitDialog() {
  SetCaption(TXTextPool::Format(17002, {m_strDocumentName}));
  SetCaptions(this, kSendCaptions);
  if (TXControl* c = GetControl(ids::kUserText)) c->SetLimitText(35);
  if (TXControl* c = GetControl(ids::kDescription)) c->SetLimitText(254);
  if (m_picture.Attach(this, ids::kPicture)) m_picture.SetPicture(TXLoadPicture(17000));
  (void)m_userMarks.Create(22703, 16);  // a missing mark only leaves the lists plain
  (void)m_offLineMarks.Create(22756, 16);

  // The data may have to be prepared first; answer 4 closes the dialog.
  auto* doc = dynamic_cast<TXUserDocEngine*>(m_pClient->GetDocEngine());
  TXGeneralDataManager* gdm = doc ? doc->GetDataManager() : nullptr;
  if (gdm && gdm->GetSendQuestion() == 1 &&
      TXQuestionBox(TXResourceTexts::Get(17004), TXResourceTexts::Get(17083), kTXGoAhead, 17004) == kTXStay)
    return FALSE;

  // Servers, the remembered one selected.
  TXControl* servers = GetControl(ids::kServer);
  if (!servers) return FALSE;
  uint32_t rememberedKey = 0;
  const bool remembered = m_pClient
                              ->GetSetting(TXResourceTexts::Get(kTXBatchPrefSection),
                                           TXResourceTexts::Get(kTXBatchPrefServerKey), rememberedKey)
                              .Succeeded();
  m_selectedServer = 0;
  for (int i = 0; i < m_pServers->GetCount(); ++i) {
    TXClientSrvInfo* s = m_pServers->Get(i);
    int index = servers->AddString(kServerPrefix + s->GetName());
    // The off-line picture: the item data marks it (22756).
    servers->SetItemData(index, m_pClient->IsDocServerOffLine(s->GetServerKey()) ? 22756 : 0);
    // The first server is the fallback, so Current has an answer even when no key was remembered
    // or its server is gone. A match on the remembered key then replaces it.
    if (i == 0) m_strLastServer = s->GetName();
    if (remembered && static_cast<uint32_t>(s->GetServerKey()) == rememberedKey) {
      m_selectedServer = index;
      m_strLastServer = s->GetName();
    }
  }
  servers->SetCurSel(m_selectedServer);

  TXControl* priority = GetControl(ids::kPriority);
  for (uint32_t t : {17021u, 17022u, 17023u}) priority->AddString(TXResourceTexts::Get(t));
  priority->SetCurSel(1);
  // Priorities count from 1 while the list counts from 0: entry 1, Normal, is priority 2. OnNotify
  // and OnOK add the same 1.
  m_pClient->m_nPriority = 2;

  TXControl* actions = GetControl(ids::kActions);
  const uint32_t labels[] = {17017, 17018, 17020, 17019};
  for (int i = 0; i < 4; ++i) {
    actions->AddString(TXResourceTexts::Get(labels[i]));
    actions->SetItemData(i, i);
  }
  // A data manager without providers rules refresh out, whereas having no data manager at all
  // leaves the decision to the user's right.
  m_refreshAllowed = !RightRefused(5) && !(gdm && gdm->GetProviderCount() == 0);
  m_printAllowed = !RightRefused(7);
  m_webAllowed = !RightRefused(94);

  TXControl* mode = GetControl(ids::kSendMode);
  // The box only shows the mode it was given, since the next line disables it. OnOK reads it back,
  // so mode 1 stays 1 and anything else counts as 2.
  mode->SetCheck(m_pSendMode && *m_pSendMode == 1 ? 1 : 0);
  mode->Enable(false);
  GetControl(ids::kSchedule)->SetCheck(1);

  m_schedule.startDate = TXBatchTiming::GetDSCurrentDate();
  m_schedule.startTime = TXBatchTiming::GetDSCurrentTime();
  m_schedule.frequency = 1;
  m_schedule.fourth = 0;
  m_timing = std::make_unique<TXBatchTiming>();
  m_timing->Init(m_schedule.startDate, m_schedule.startTime, m_schedule.frequency, m_schedule.fourth);
  SetControlText(ids::kScheduleLabel, m_timing->GetLabel());

  // A lone user has to be in the list before UpdateStates compares the list's length with the
  // server's user count.
  ApplySingleUserRule();
  UpdateStates();
  return TRUE;
}

bool TXClientSrvSendDlg::ListHasUser(int32_t id) {
  TXControl* list = GetControl(ids::kUsers);
  for (int i = 0; i < list->GetCount(); ++i)
    if (list->GetItemData(i) == id) return true;
  return false;
}

// Every way of adding a user ends here, which keeps ids in the list unique and sets the mark OnOK
// goes by. Adding the client's own user also ticks the send-back action; an id of 0 never counts
// as the own user.
void TXClientSrvSendDlg::AddUserToList(TXClientSrvUsersInfo* user) {
  if (!user || ListHasUser(user->id)) return;
  TXString cell;
  (void)GetGoodFieldForUser(user, cell);  // always succeeds
  TXControl* list = GetControl(ids::kUsers);
  int index = list->AddString(cell);
  list->SetItemData(index, user->id);
  user->marked = true;
  if (user->id != 0 && user->id == m_pClient->GetUserId(Current())) SetSendBack(true);
}

void TXClientSrvSendDlg::SetSendBack(bool on) {
  GetControl(ids::kActions)->SetItemCheck(ids::kSendBack, on ? 1 : 0);
}

void TXClientSrvSendDlg::ApplySingleUserRule() {
  TXClientSrvInfo* server = Current();
  if (server && server->GetUserCount() == 1) AddUserToList(server->GetUser(0));
}

// Derives the buttons from the ticks and the list, so it can run after any change. Send needs
// refresh, print or web; send back alone is not enough. Refresh alone with an empty user list
// disables Send, while refresh and print together enable it even then.
void TXClientSrvSendDlg::UpdateStates() {
  TXControl* actions = GetControl(ids::kActions);
  TXControl* users = GetControl(ids::kUsers);
  // A refused action is never ticked; the entry is shown disabled.
  if (!m_refreshAllowed) actions->SetItemCheck(ids::kRefresh, 0);
  if (!m_printAllowed) actions->SetItemCheck(ids::kPrint, 0);
  if (!m_webAllowed) actions->SetItemCheck(ids::kWeb, 0);
  const bool refresh = actions->GetItemCheck(ids::kRefresh) == 1;
  const bool print = actions->GetItemCheck(ids::kPrint) == 1;
  const bool web = actions->GetItemCheck(ids::kWeb) == 1;
  bool ok = refresh || print || web;
  if (refresh && !print && !web && users->GetCount() == 0) ok = false;
  EnableControl(1, ok);
  m_defaultButton = ok ? 1 : ids::kAdd;
  TXClientSrvInfo* server = Current();
  const bool more = server && users->GetCount() != server->GetUserCount();
  EnableControl(ids::kAdd, more);
  EnableControl(ids::kUserText, more);
}

// Ticking the entry puts the client's own user on the list and unticking takes that user off.
// Nothing happens when the client has no id on this server or the server does not know it.
void TXClientSrvSendDlg::OnSendBackChanged() {
  TXClientSrvInfo* server = Current();
  const int32_t me = m_pClient->GetUserId(server);
  TXClientSrvUsersInfo* user = server && me ? server->FindUser(me) : nullptr;
  if (!user) return;
  TXControl* list = GetControl(ids::kUsers);
  if (GetControl(ids::kActions)->GetItemCheck(ids::kSendBack) == 1) {
    AddUserToList(user);
    return;
  }
  for (int i = list->GetCount() - 1; i >= 0; --i)
    if (list->GetItemData(i) == me) list->DeleteString(i);
  user->marked = false;
}

// m_strLastServer still names the old server here, so comparing the combo box with Current shows
// whether the server really changed. The question comes up only when the change would cost a
// filled list.
void TXClientSrvSendDlg::OnServerChanged() {
  TXControl* combo = GetControl(ids::kServer);
  TXControl* list = GetControl(ids::kUsers);
  TXClientSrvInfo* chosen = GetInfoFromRepository();
  if (list->GetCount() > 0 && chosen != Current()) {
    if (TXQuestionBox(TXResourceTexts::Get(17016), TXResourceTexts::Get(17015), kTXStay, 17016) != kTXGoAhead) {
      for (int i = 0; i < combo->GetCount(); ++i)
        if (GetInfoFromServerName(combo->GetItemText(i)) == Current()) combo->SetCurSel(i);
      return;
    }
    list->ResetContent();
    SetSendBack(false);
  }
  if (chosen) m_strLastServer = chosen->GetName();
  if (chosen) chosen->ClearMarks();
  ApplySingleUserRule();
}

// Completes the text with the first user whose name begins with it. For "an" and "ann" the box
// gets "ann" with 2 to 3 selected, so the next character typed replaces the guessed part.
void TXClientSrvSendDlg::OnUserTextChanged() {
  if (m_completing) return;
  TXControl* box = GetControl(ids::kUserText);
  const TXString typed = box->GetText();
  TXClientSrvInfo* server = Current();
  if (typed.IsEmpty() || !server) return;
  for (int i = 0; i < server->GetUserCount(); ++i) {
    const TXString& name = server->GetUser(i)->name;
    if (StartsWithNoCase(name, typed)) {
      box->SetText(name);
      box->SetSel(typed.GetLength(), name.GetLength());
      return;
    }
  }
}

void TXClientSrvSendDlg::OnUserTextKey(int key) {
  TXControl* box = GetControl(ids::kUserText);
  int start = 0, end = 0;
  box->GetSel(&start, &end);
  // Delete takes out the selection only: in "annabel" with 3 to 7 selected it leaves "ann" and
  // puts the caret at 3.
  if (key == kKeyDelete) {
    if (start == end) return;
    TXString text = box->GetText();
    box->SetText(TXString(text.str().substr(0, start) + text.str().substr(static_cast<size_t>(end))));
    box->SetSel(start, start);
    return;
  }
  TXClientSrvInfo* server = Current();
  if ((key != kKeyUp && key != kKeyDown) || !server || server->GetUserCount() < 2) return;
  const TXString text = box->GetText();
  const TXString* best = nullptr;
  for (int i = 0; i < server->GetUserCount(); ++i) {
    const TXString& name = server->GetUser(i)->name;
    // Up looks for the greatest name below the text and Down for the smallest above it, so the
    // users need no sorting. With ann, eve and bob and the text "bob", Up gives ann and Down gives
    // eve; past either end the text is kept.
    const int c = name.Compare(text);
    if (key == kKeyUp && c < 0 && (!best || name.Compare(*best) > 0)) best = &name;
    if (key == kKeyDown && c > 0 && (!best || name.Compare(*best) < 0)) best = &name;
  }
  if (!best) return;
  box->SetText(*best);
  box->SetSel(0, best->GetLength());
}

void TXClientSrvSendDlg::OnUserListKey(int key) {
  if (key != kKeyDelete && key != kKeyBack) return;
  TXControl* list = GetControl(ids::kUsers);
  TXClientSrvInfo* server = Current();
  const int32_t me = m_pClient->GetUserId(server);
  // Runs from the end so that a deletion does not shift the entries still to be visited.
  for (int i = list->GetCount() - 1; i >= 0; --i) {
    if (i != list->GetCurSel() && list->GetItemCheck(i) != 1) continue;
    const int32_t id = static_cast<int32_t>(list->GetItemData(i));
    // The flag has to go with the entry, or OnOK would still send to this user.
    if (TXClientSrvUsersInfo* u = server ? server->FindUser(id) : nullptr) u->marked = false;
    if (id != 0 && id == me) SetSendBack(false);
    list->DeleteString(i);
  }
  list->SetCurSel(-1);
}

void TXClientSrvSendDlg::OnEnterInUserBox() {
  TXControl* box = GetControl(ids::kUserText);
  TXClientSrvInfo* server = Current();
  if (box->GetText().IsEmpty() || !server) return;  // the focus would move to the user list
  // The whole name has to match, apart from case. The search does not stop at the first hit, so
  // users sharing a name are all added.
  for (int i = 0; i < server->GetUserCount(); ++i)
    if (server->GetUser(i)->name.CompareNoCase(box->GetText()) == 0) AddUserToList(server->GetUser(i));
  box->SetText("");
}

void TXClientSrvSendDlg::OnAdd() {
  TXClientSrvInfo* server = Current();
  if (!server) return;
  TXClientSrvUsersDlg users(server);
  if (users.DoModal() != 1) return;
  for (int i = 0; i < server->GetUserCount(); ++i)
    if (server->GetUser(i)->marked && !ListHasUser(server->GetUser(i)->id)) AddUserToList(server->GetUser(i));
}

void TXClientSrvSendDlg::OnScheduleButton() {
  TXClientSrvScheduleDlg dlg(m_schedule);
  if (dlg.DoModal() != 1) return;
  m_pClient->m_nFrequency = m_schedule.frequency;
  m_pClient->m_nStartDate = m_schedule.startDate;
  m_pClient->m_nStartTime = m_schedule.startTime;
  m_pClient->m_nInterval = m_schedule.fourth;
  m_timing->Init(m_schedule.startDate, m_schedule.startTime, m_schedule.frequency, m_schedule.fourth);
  SetControlText(ids::kScheduleLabel, m_timing->GetLabel());
  m_scheduleEdited = true;
}

// Copies the dialog's state into the client. An early return leaves the dialog open for another
// try, and the next OK overwrites the fields already set.
void TXClientSrvSendDlg::OnOK() {
  TXControl* combo = GetControl(ids::kServer);
  TXControl* actions = GetControl(ids::kActions);
  const TXString entry = combo->GetCurSel() >= 0 ? combo->GetItemText(combo->GetCurSel()) : TXString();
  m_strLastServer = GetInfoFromServerName(entry) ? GetInfoFromServerName(entry)->GetName() : m_strLastServer;
  m_pChosenServer = GetInfoFromRepository();
  if (m_pChosenServer && m_pClient->IsDocServerOffLine(m_pChosenServer->GetServerKey())) {
    if (TXQuestionBox(TXTextPool::Format(17256, {entry}), TXResourceTexts::Get(17255), kTXGoAhead, 17256) == kTXStay)
      return;
  }
  const bool refresh = actions->GetItemCheck(ids::kRefresh) == 1;
  const bool print = actions->GetItemCheck(ids::kPrint) == 1;
  m_pClient->m_bRefreshBeforeSending = TXToBool(refresh);
  m_pClient->m_strWebScript.Empty();
  if (actions->GetItemCheck(ids::kWeb) == 1) {
    TXWebDlg web;
    web.SetUserDocEngine(m_pClient->GetDocEngine());
    web.SetInsertRefreshScript(refresh ? 1 : 0);
    web.SetInsertPrintScript(print ? 1 : 0);
    web.SetUserName(m_pClient->GetUserName());
    // Cancelling here drops only the web action: its tick goes and Send is worked out again
    // without it.
    if (web.DoModal() != 1) {
      actions->SetItemCheck(ids::kWeb, 0);
      UpdateStates();
      return;
    }
    m_pClient->m_strWebScript = web.GetScript();
  }
  // Both lists are emptied first so that a second OK adds nobody twice, and are filled together so
  // that a name and its id share a position.
  m_pClient->m_userNames.RemoveAll();
  m_pClient->m_userIds.clear();
  if (m_pChosenServer)
    for (int i = 0; i < m_pChosenServer->GetUserCount(); ++i)
      if (TXClientSrvUsersInfo* u = m_pChosenServer->GetUser(i); u->marked) {
        m_pClient->m_userNames.AddTail(u->name);
        m_pClient->m_userIds.push_back(static_cast<uint32_t>(u->id));
      }
  m_pClient->m_actions.RemoveAll();
  m_pClient->m_strActionCodes.Empty();
  // Stops before kSendBack, because sending back is expressed by the client's own user among the
  // recipients, not by a script action.
  for (int i = 0; i < ids::kSendBack; ++i)
    if (actions->GetItemCheck(i) == 1) (void)TXDetectBatchScriptActions(m_pClient, kCallLines[i]);  // never 0 here
  m_pClient->m_nPriority = GetControl(ids::kPriority)->GetCurSel() + 1;
  const TXString description = GetControl(ids::kDescription)->GetText();
  if (!description.IsEmpty()) m_pClient->m_strDescription = description;
  const TypeOfContainer mode = GetControl(ids::kSendMode)->GetCheck() == 1 ? 1 : 2;
  if (m_pSendMode) *m_pSendMode = mode;
  (void)m_pClient->SetSetting(TXResourceTexts::Get(kTXBatchPrefSection), TXResourceTexts::Get(kTXBatchPrefSendMode),
                              static_cast<uint32_t>(mode));  // a preference only remembers
  m_pClient->m_nFrequency = BuildComposedField(GetControl(ids::kSchedule)->GetCheck() == 1, m_schedule.frequency);
  m_pClient->m_nStartDate = m_schedule.startDate;
  m_pClient->m_nStartTime = m_schedule.startTime;
  m_pClient->m_nInterval = m_schedule.fourth;
  EndDialog(1);
}

BOOL TXClientSrvSendDlg::OnNotify(UINT id, UINT code, LPARAM item) {
  switch (id) {
    case ids::kServer:
      if (code != TXNotify::kComboSelection) return FALSE;
      OnServerChanged();
      break;
    case ids::kPriority:
      if (code != TXNotify::kComboSelection) return FALSE;
      m_pClient->m_nPriority = GetControl(ids::kPriority)->GetCurSel() + 1;
      break;
    case ids::kActions:
      if (code != TXNotify::kCheckState) return FALSE;
      if (item == ids::kSendBack) OnSendBackChanged();
      break;
    case ids::kUserText:
      if (code == TXNotify::kFocusIn) g_userBoxFocused = true;
      else if (code == TXNotify::kFocusOut) g_userBoxFocused = false;
      else if (code == TXNotify::kTextChanged) OnUserTextChanged();
      else if (code == TXNotify::kKey) OnUserTextKey(static_cast<int>(item));
      else return FALSE;
      break;
    case ids::kUsers:
      if (code != TXNotify::kListViewKey) return FALSE;
      OnUserListKey(static_cast<int>(item));
      break;
    case ids::kAdd:
    case 1:
      if (code != TXNotify::kButton) return FALSE;
      // While the user box has the focus, a press of Add or Send stands for Enter in the box: it
      // adds the typed user and sends nothing.
      if (g_userBoxFocused) OnEnterInUserBox();
      else if (id == ids::kAdd) OnAdd();
      else OnOK();
      if (IsEnded()) return TRUE;
      break;
    case ids::kScheduleButton:
      if (code != TXNotify::kButton) return FALSE;
      OnScheduleButton();
      break;
    default:
      return FALSE;
  }
  UpdateStates();
  return TRUE;
}

TXClientSrvUsersDlg::TXClientSrvUsersDlg(TXClientSrvInfo* server) : TXDialog(nullptr, 17001, 17001), m_pServer(server) {}

BOOL TXClientSrvUsersDlg::OnInitDialog() {
  SetCaption(TXResourceTexts::Get(17074));
  SetCaptions(this, kUsersCaptions);
  if (m_picture.Attach(this, kPicture)) m_picture.SetPicture(TXLoadPicture(22701));
  (void)m_userMarks.Create(22703, 16);  // a missing mark only leaves the list plain
  TXControl* list = GetControl(kList);
  if (!list || !m_pServer) return FALSE;
  for (int i = 0; i < m_pServer->GetUserCount(); ++i) {
    TXClientSrvUsersInfo* u = m_pServer->GetUser(i);
    // Marked users have already been picked, so only the remaining ones are offered.
    if (u->marked) continue;
    int index = list->AddString(u->name);
    list->SetItemData(index, u->id);
  }
  if (list->GetCount() > 0) list->SetItemCheck(0, 1);  // the first entry starts selected
  UpdateOK();
  return TRUE;
}

void TXClientSrvUsersDlg::UpdateOK() {
  TXControl* list = GetControl(kList);
  bool any = false;
  for (int i = 0; i < list->GetCount(); ++i) any = any || list->GetItemCheck(i) == 1;
  EnableControl(1, any);
}

// Reads the rows into memory, sorts them and builds the list anew, carrying each id and tick
// along. With bob and ann, the first click gives ann, bob and the second bob, ann.
void TXClientSrvUsersDlg::SortList(int column) {
  TXControl* list = GetControl(kList);
  if (column != 0) return;  // the list has one column, the user's name
  struct Entry {
    TXString text;
    intptr_t data;
    int check;
  };
  std::vector<Entry> entries;
  for (int i = 0; i < list->GetCount(); ++i)
    entries.push_back({list->GetItemText(i), list->GetItemData(i), list->GetItemCheck(i)});
  const bool ascending = m_ascending;
  std::stable_sort(entries.begin(), entries.end(), [ascending](const Entry& a, const Entry& b) {
    // Descending swaps the operands instead of negating the result, because a comparison that is
    // true for equal names would break the sort's contract.
    return ascending ? a.text.Compare(b.text) < 0 : b.text.Compare(a.text) < 0;
  });
  list->ResetContent();
  for (const Entry& e : entries) {
    const int index = list->AddString(e.text);
    list->SetItemData(index, e.data);
    list->SetItemCheck(index, e.check);
  }
  m_ascending = !m_ascending;
}

BOOL TXClientSrvUsersDlg::OnNotify(UINT id, UINT code, LPARAM item) {
  if (id == static_cast<UINT>(kList) && code == TXNotify::kCheckState) {
    UpdateOK();
    return TRUE;
  }
  if (id == static_cast<UINT>(kList) && code == TXNotify::kColumnClick) {
    SortList(static_cast<int>(item));
    return TRUE;
  }
  // Marks are set only on OK, so cancelling leaves the server's users as they were. The dialog
  // ends with 1 if at least one ticked id is found on the server; otherwise it stays open.
  if (id == 1 && code == TXNotify::kButton) {
    TXControl* list = GetControl(kList);
    int marked = 0;
    for (int i = 0; i < list->GetCount(); ++i)
      if (list->GetItemCheck(i) == 1)
        if (TXClientSrvUsersInfo* u = m_pServer->FindUser(static_cast<int32_t>(list->GetItemData(i)))) {
          u->marked = true;
          ++marked;
        }
    if (marked > 0) EndDialog(1);
    else UpdateOK();
    return TRUE;
  }
  return FALSE;
}
