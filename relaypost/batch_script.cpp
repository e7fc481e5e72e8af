/*
 * Turns the actions chosen on a batch client into script text and a job record, and the server's
 * answers after a failure into a readable report. Call lines gather on the client first, together
 * with their codes; composing then reads those lines, and the result goes into the container under
 * a fixed script name. The job record takes the same codes, so actions must be detected before
 * either the script or the record is made. The client holds the state these steps share.
 */
#include "relaypost/batch_script.h"

#include <memory>

#include "jobwire/batch_timing.h"
#include "relaypost/batch_client.h"
#include "repository/repository.h"
#include "scripter/scripter.h"
#include "storecon/storage_container.h"

const char* const kTXRefreshTemplate =
    "sub BatchRefreshDocument\r\n dim doc as TXDocument\r\n set doc = Application.Documents.Item(1)\r\n "
    "doc.Refresh\n end sub\r\n ";
const char* const kTXPrintTemplate =
    "sub BatchPrintdoc\r\n  dim doc as TXDocument\r\n  set doc = Application.Documents.Item(1)\r\n "
    "doc.Print\r\n end sub\r\n ";

namespace {
constexpr int kCutLength = 255;
}

// Counts characters by stepping over a lead byte and then its continuation bytes (10xxxxxx), so
// the cut lands between characters. With 254 ASCII letters, one two-byte letter and an "x", the
// count reaches 255 at byte 256 and only the "x" is dropped. A text of exactly 255 characters ends
// the loop first and comes back whole.
TXString TXCutText(const TXString& text) {
  const std::string& s = text.str();
  size_t i = 0;
  for (int chars = 0; i < s.size(); ++chars) {
    if (chars == kCutLength) return TXString(s.substr(0, i));
    ++i;
    while (i < s.size() && (static_cast<unsigned char>(s[i]) & 0xC0) == 0x80) ++i;
  }
  return text;
}

int TXDetectBatchScriptActions(TXBatchClientAgent* client, const TXString& callLine) {
  if (!client || callLine.IsEmpty()) return 0;
  client->m_actions.AddTail(callLine);
  TXString code;
  if (callLine.Find(kTXCallRefresh) >= 0) code = "1";
  else if (callLine.Find(kTXCallPrint) >= 0) code = "2";
  else if (callLine.Find(kTXCallWeb) >= 0) code = "3";
  // The first action overwrites the codes, so text left from an earlier selection can't leak in.
  // Refresh followed by print gives "1,2,". A line matching none of the three calls adds just its
  // comma.
  if (client->m_actions.GetCount() == 1) client->m_strActionCodes = code + ",";
  else client->m_strActionCodes += code + ",";
  return 1;
}

TXString TXComposeBatchScript(const TXBatchClientAgent& client) {
  if (!client.m_strWebScript.IsEmpty()) return client.m_strWebScript;
  TXString script(kTXRefreshTemplate);
  script += kTXPrintTemplate;
  script += "sub main\r\n ";
  // The call lines carry their own line breaks, so they are joined without separators, in the
  // order they were detected.
  for (const TXString& line : client.m_actions) script += line;
  script += "end sub\r\n";
  return script;
}

// The outcome goes both into result and into the return value. It starts as failure, so the early
// returns and a container that won't open need no assignment of their own.
TXSuccess TXBuildBatchScript(TXBatchClientAgent* client, TXSuccess& result, const TXString& container,
                             int32_t openMode) {
  result = TXSuccess::Failure();
  if (!client || client->m_actions.IsEmpty()) return result;
  if (container.IsEmpty()) {
    TXBatchMessage(17085);
    return result;
  }
  if (client->AcquireScripter().Failed()) return result;
  TXFileDescriptor file(container);
  std::unique_ptr<TXStorageContainer> storage(TXStorageContainer::Open(&file, openMode, 0, 1));
  if (storage) {
    result = client->GetScripter()->WriteNamedScript(storage.get(), kTXBatchScriptName,
                                                     TXComposeBatchScript(*client));
    // The script counts as written only once the file holds it.
    if (result.Succeeded()) result = storage->Commit();
    // Closes the container before the scripter that wrote into it is released.
    storage.reset();
  }
  (void)client->ReleaseScripter();  // its failure shows its message and leaves the script as written
  return result;
}

TXSuccess InsertJobRecord(TXBatchClientAgent* client, int32_t referenceValue) {
  TXRepositoryConnection* c = client ? client->GetConnection() : nullptr;
  if (!c) return TXSuccess::Failure();
  const int32_t now = TXBatchTiming::GetDSCurrentTime();
  TXBatchTiming timing;
  // The timing wants the plain frequency, so it is extracted here, while the record below keeps
  // the composed value as the client holds it.
  timing.Init(client->m_nStartDate, client->m_nStartTime, ExtractFrequencyFromComposedField(client->m_nFrequency),
              client->m_nInterval);
  const int32_t next = timing.ComputeNextDate();
  // Without an id the record would collide with another job's: nothing is
  // inserted.
  if (c->ReserveIds("BATCH", 1, client->m_nJobId).Failed()) return TXSuccess::Failure();
  TXJobRecord r;
  r.jobId = client->m_nJobId;
  r.serverDocId = client->m_nServerDocId;
  r.referenceValue = referenceValue;
  r.priority = client->m_nPriority;
  r.frequency = client->m_nFrequency;
  r.timing4 = client->m_nInterval;
  r.startTime = client->m_nStartTime;
  r.nextRunDate = next;
  r.lastRunDate = 0;
  r.lastRunTime = 0;
  r.created = now;
  r.runCount = 0;
  r.state = 2;
  r.lastResult = 0;
  r.serverKey = client->m_nServerKey;
  r.actionCodes = TXCutText(client->m_strActionCodes);
  r.description = TXCutText(client->m_strDescription);
  return c->InsertJobRecord(r);
}

// Empties the report first, so without a connection the caller gets an empty text and not an old
// one. Parts with nothing to say are left out: a line with only message "x" and error 5 gives
// "MESSAGE : x", "DB ERROR : 5" and a blank line.
void BuildStatusReport(TXBatchClientAgent* client, TXString& report) {
  report.Empty();
  TXRepositoryConnection* c = client ? client->GetConnection() : nullptr;
  if (!c) return;
  const int count = c->GetStatusCount();
  for (uint16_t i = 0; i < count; ++i) {
    TXStatusLine line = c->GetStatusLine(i);
    TXString block;
    if (!line.status.IsEmpty()) block += "STATUS : " + line.status + "\r\n";
    if (!line.message.IsEmpty()) block += "MESSAGE : " + line.message + "\r\n";
    if (line.dbError != 0) block += "DB ERROR : " + TXString(std::to_string(line.dbError)) + "\r\n";
    if (!block.IsEmpty()) report += block + "\r\n";
  }
}
