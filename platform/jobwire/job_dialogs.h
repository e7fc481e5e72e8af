#pragma once
// jobwire's dialogs, asked through widgetkit's user agent as outside
// dialogs named by class ("TXCliDlg", "TXClientSrvScheduleDlg"): a script
// answers 1 (OK) or 2 (Cancel); without one they answer Cancel.
//
//   TXClientSrvScheduleDlg dlg(record);
//   if (dlg.DoModal() == 1) ... record holds the edited schedule

#include <cstdint>

class TXBatchClient;

// The schedule values the dialog edits.
struct TXScheduleRecord {
  int32_t frequency = 1;
  int32_t startDate = 0;
  int32_t startTime = 0;
  int32_t fourth = 0;
};

// The batch client dialog: lists and edits the jobs of the client's server
// through the client's scheduling operations.
class TXCliDlg {
 public:
  void SetBatchClient(TXBatchClient* client) { m_client = client; }
  TXBatchClient* GetBatchClient() const { return m_client; }
  int DoModal();

 private:
  TXBatchClient* m_client = nullptr;
};

class TXClientSrvScheduleDlg {
 public:
  explicit TXClientSrvScheduleDlg(TXScheduleRecord& record) : m_record(record) {}
  // On OK a scripted text answer "frequency date time fourth" replaces the
  // record's values (numbers separated by blanks); any other text keeps them.
  int DoModal();

 private:
  TXScheduleRecord& m_record;
};
