// sendjob: sends a saved document to the local batch server the way a user
// of the program does — command 39977 on the batch client — with the send
// dialog answered from an answer file, then prints the job's row.
//
//   sendjob <document> <answers>
//
// The answer file has "name = value" lines ('#' starts a comment):
//
//   login = ann                    the program's user
//   server = Local                 the server picked in the dialog
//   actions = refresh print        any of refresh, print, web, sendback
//   users = ann                    typed into the user box, one by one
//   priority = 2                   1 low, 2 normal, 3 high
//   description = Nightly run
//   offline = 2                    the answer to the off-line question (2 go, 4 stay)
//
// The servers, the database and the spool come from the configuration and
// the data root, as the program finds them. Exit codes: 0 sent, 1 bad
// arguments or answers, 2 a module failed to load, 3 the document did not
// open, 4 the send failed.

#include <cstdio>
#include <fstream>
#include <map>
#include <memory>
#include <sstream>
#include <string>

#include "appframe/app_engine.h"
#include "appframe/doc_engine.h"
#include "eventwire/bus.h"
#include "modloader/module_loader.h"
#include "relaypost/batch_client.h"
#include "relaypost/send_dialog.h"
#include "repository/repository.h"
#include "widgetkit/dialog_driver.h"
#include "widgetkit/message_box.h"
#include "widgetkit/user_agent.h"

namespace {

namespace ids = TXSendDlgIds;

std::string Trim(const std::string& s) {
  size_t a = s.find_first_not_of(" \t\r");
  size_t b = s.find_last_not_of(" \t\r");
  return a == std::string::npos ? std::string() : s.substr(a, b - a + 1);
}

bool ReadAnswers(const char* path, std::map<std::string, std::string>& out) {
  std::ifstream in(path);
  if (!in) return false;
  for (std::string line; std::getline(in, line);) {
    line = Trim(line.substr(0, line.find('#')));
    if (line.empty()) continue;
    size_t eq = line.find('=');
    if (eq == std::string::npos) return false;
    out[Trim(line.substr(0, eq))] = Trim(line.substr(eq + 1));
  }
  return true;
}

std::vector<std::string> Words(const std::string& s) {
  std::istringstream in(s);
  std::vector<std::string> w;
  for (std::string x; in >> x;) w.push_back(x);
  return w;
}

// Works the send dialog from the answers; what the dialog does not offer
// is left alone, as a user could not pick it.
void ScriptSendDialog(const std::map<std::string, std::string>& a) {
  TXUserAgent::Get().ScriptDialog(17000, [a](TXDialogDriver& d) {
    auto value = [&a](const char* k) { return a.count(k) ? a.at(k) : std::string(); };
    TXControl* servers = d.Find(ids::kServer);
    for (int i = 0; servers && i < servers->GetCount(); ++i)
      if (Trim(servers->GetItemText(i).str()) == value("server")) d.Select(ids::kServer, i);
    const std::map<std::string, int> actions = {
        {"refresh", ids::kRefresh}, {"print", ids::kPrint}, {"web", ids::kWeb}, {"sendback", ids::kSendBack}};
    for (const std::string& w : Words(value("actions")))
      if (actions.count(w)) d.CheckItem(ids::kActions, actions.at(w), 1);
    for (const std::string& user : Words(value("users"))) {
      d.Focus(ids::kUserText);
      d.SetText(ids::kUserText, user);
      d.Click(ids::kAdd);  // Enter in the box: the user named is added
    }
    d.Focus(ids::kDescription);
    d.SetText(ids::kDescription, value("description"));
    if (!value("priority").empty()) d.Select(ids::kPriority, std::atoi(value("priority").c_str()) - 1);
    d.PressOK();
  });
  const std::string offline = a.count("offline") ? a.at("offline") : "2";
  TXUserAgent::Get().ScriptAnswer(TXQuestionKind::MessageBox, std::atoi(offline.c_str()), 17256);
}

void PrintJob(const TXBusClient* sender, int32_t jobId) {
  TXRepositoryMsg msg(sender);
  msg.m_nCommand = TXMsg::kCmdNew;
  msg.m_nWord = 1;
  if (TXBus::SendMessage(msg).Failed() || !msg.GetRepository()) return;
  TXRepository* repository = msg.GetRepository();
  TXRepositoryConnection* c = nullptr;
  std::vector<TXJobRecord> jobs;
  if (repository->OpenConnection(c).Succeeded()) {
    (void)c->ReadJobs(jobId, jobs);  // an unread job prints nothing
    (void)repository->CloseConnection(c);
  }
  for (const TXJobRecord& r : jobs) {
    std::printf("BATCH row:\n");
    std::printf("  job_id %d\n  server_doc_id %d\n  reference_value %d\n  priority %d\n  frequency %d\n", r.jobId,
                r.serverDocId, r.referenceValue, r.priority, r.frequency);
    std::printf("  timing4 %d\n  start_time %d\n  next_run_date %d\n  last_run_date %d\n  last_run_time %d\n",
                r.timing4, r.startTime, r.nextRunDate, r.lastRunDate, r.lastRunTime);
    std::printf("  created %d\n  run_count %d\n  state %d\n  last_result %d\n  server_key %d\n", r.created,
                r.runCount, r.state, r.lastResult, r.serverKey);
    std::printf("  action_codes %s\n  description %s\n", r.actionCodes.c_str(), r.description.c_str());
  }
  msg.m_nCommand = TXMsg::kCmdRelease;
  (void)TXBus::SendMessage(msg);  // the job is printed either way
}

}  // namespace

int main(int argc, char** argv) {
  std::map<std::string, std::string> answers;
  if (argc != 3 || !ReadAnswers(argv[2], answers)) {
    std::fprintf(stderr, "usage: sendjob <document> <answers>\n");
    return 1;
  }
  TXUserAgent::Get().SetLogSink([](const TXString& line) { std::fprintf(stderr, "%s\n", line.c_str()); });
  TXModuleLoader loader;
  if (loader.LoadConfiguration(TXModuleLoader::DefaultConfigurationPath()).Failed()) return 1;
  if (loader.Start().Failed()) {
    for (const TXString& e : loader.GetErrors()) std::fprintf(stderr, "sendjob: %s\n", e.c_str());
    return 2;
  }
  int code = 0;
  {
    TXAppEngine app("deskapp");
    app.GetSession().GetUser().Set(1, answers.count("login") ? answers["login"] : std::string());
    TXString why;
    if (!app.OpenDocument(argv[1], why)) {
      std::fprintf(stderr, "sendjob: %s: %s\n", argv[1], why.c_str());
      return 3;
    }
    TXMsg get(app.GetBusClient(), "BATCHCLIENT");
    get.m_nCommand = TXMsg::kCmdNew;
    if (TXBus::SendMessage(get).Failed() || !get.GetResult()) return 2;
    auto* client = dynamic_cast<TXBatchClientAgent*>(static_cast<_TXBatchClient*>(get.GetResult()));
    ScriptSendDialog(answers);
    const bool sent = client && static_cast<_TXBatchClient*>(client)->OnCommand(uint16_t{39977});
    for (const TXAnswerRecord& r : TXUserAgent::Get().GetLog())
      if (r.question.kind == TXQuestionKind::MessageBox) std::printf("message: %s\n", r.question.text.c_str());
    if (sent && client) {
      std::printf("sent %s as server document %d\n", argv[1], client->m_nServerDocId);
      PrintJob(app.GetBusClient(), client->m_nJobId);
    } else {
      code = 4;
    }
    get.m_nCommand = TXMsg::kCmdRelease;
    (void)TXBus::SendMessage(get);  // the client goes with the process
  }
  loader.Stop();
  return code;
}
