#pragma once
// The send dialog (template 17000): where and how a document is sent — the
// batch server, the users who receive the job, the actions (refresh, print,
// publish on the web, send back to me), a schedule, a priority and a
// description. Built by the batch client for every attempt; on OK it
// writes its choices into the client. The users dialog (template 17001)
// lists the users of a server to pick from.
//
// Both run through widgetkit's user agent, so a script drives them:
//
//   TXUserAgent::Get().ScriptDialog(17000, [](TXDialogDriver& d) {
//     d.CheckItem(1016, 0, 1);          // refresh
//     d.Focus(1005);
//     d.SetText(1005, "an");            // completed to "ann"
//     d.Click(1004);                    // Enter in the box: adds ann
//     d.Focus(1031);
//     d.PressOK();
//   });

#include <cstdint>
#include <memory>

#include "fndkit/success.h"
#include "fndkit/tx_string.h"
#include "jobwire/batch_timing.h"
#include "jobwire/job_dialogs.h"
#include "relaypost/batch_client.h"
#include "widgetkit/dialog.h"
#include "widgetkit/draw/image_list.h"
#include "widgetkit/draw/picture_control.h"

class TXClientSrvInfo;
class TXClientSrvList;
struct TXClientSrvUsersInfo;

// Control ids of the send dialog.
namespace TXSendDlgIds {
inline constexpr int kServer = 1014;
inline constexpr int kPriority = 1003;
inline constexpr int kActions = 1016;
inline constexpr int kUsers = 1017;
inline constexpr int kUserText = 1005;
inline constexpr int kDescription = 1031;
inline constexpr int kSendMode = 1002;
inline constexpr int kSchedule = 1033;
inline constexpr int kScheduleLabel = 1015;
inline constexpr int kAdd = 1004;
inline constexpr int kScheduleButton = 1001;
inline constexpr int kPicture = 1012;
// Action list entries.
inline constexpr int kRefresh = 0;
inline constexpr int kPrint = 1;
inline constexpr int kWeb = 2;
inline constexpr int kSendBack = 3;
}  // namespace TXSendDlgIds

class TXClientSrvSendDlg : public TXDialog {
 public:
  TXClientSrvSendDlg(TXBatchClientAgent* client, TXClientSrvList* servers, const TXString& documentName,
                     TypeOfContainer* sendMode);
  ~TXClientSrvSendDlg() override;

  BOOL OnInitDialog() override;
  BOOL OnNotify(UINT id, UINT code, LPARAM item) override;

  TXClientSrvInfo* GetInfoFromRepository();
  TXClientSrvInfo* GetInfoFromServerName(const TXString& name);
  TXClientSrvInfo* GetChosenServer() const { return m_pChosenServer; }
  int GetDefaultButton() const { return m_defaultButton; }
  // The dialog's picture (17000) and the marks of the user list (22703)
  // and of off-line servers (22756).
  const TXPictureControl& GetPicture() const { return m_picture; }
  const TXImageList& GetUserMarks() const { return m_userMarks; }
  const TXImageList& GetOffLineMarks() const { return m_offLineMarks; }
  // True while the user text box has the input focus (one for all dialogs).
  static bool IsUserBoxFocused();

 private:
  TXClientSrvInfo* Current();
  void UpdateStates();
  void ApplySingleUserRule();
  bool ListHasUser(int32_t id);
  void AddUserToList(TXClientSrvUsersInfo* user);
  void SetSendBack(bool on);
  void OnSendBackChanged();
  void OnServerChanged();
  void OnUserTextChanged();
  void OnUserTextKey(int key);
  void OnUserListKey(int key);
  void OnEnterInUserBox();
  void OnAdd();
  void OnScheduleButton();
  void OnOK();

  TXBatchClientAgent* m_pClient;
  TXClientSrvList* m_pServers;
  TXScheduleRecord m_schedule;
  bool m_scheduleEdited = false;
  std::unique_ptr<TXBatchTiming> m_timing;
  TXString m_strDocumentName;
  TypeOfContainer* m_pSendMode;
  int m_selectedServer = 0;
  TXString m_strLastServer;
  TXClientSrvInfo* m_pChosenServer = nullptr;
  int m_defaultButton = 1;
  bool m_completing = false;
  bool m_refreshAllowed = true;
  bool m_printAllowed = true;
  bool m_webAllowed = true;
  TXPictureControl m_picture;
  TXImageList m_userMarks;
  TXImageList m_offLineMarks;
};

// The users dialog: marks the users picked from those of the server not
// marked yet. Its list sorts by the column the user clicks, ascending the
// first time and then each way in turn.
class TXClientSrvUsersDlg : public TXDialog {
 public:
  static constexpr int kList = 1000;
  static constexpr int kPicture = 1001;
  explicit TXClientSrvUsersDlg(TXClientSrvInfo* server);
  BOOL OnInitDialog() override;
  BOOL OnNotify(UINT id, UINT code, LPARAM item) override;
  const TXPictureControl& GetPicture() const { return m_picture; }

 private:
  void UpdateOK();
  void SortList(int column);
  TXClientSrvInfo* m_pServer;
  bool m_ascending = true;  // the direction of the next sort
  TXPictureControl m_picture;
  TXImageList m_userMarks;
};

// Fills a list cell with the user's name, selectable; always succeeds.
TXSuccess GetGoodFieldForUser(TXClientSrvUsersInfo* user, TXString& cell);

// Registers templates 17000 and 17001 and the client's texts (at load).
void TXRegisterBatchClientResources();
