#pragma once
// What a sent document carries: the batch script "BATCH_SCRIPT" stored in
// its container, the job record of table "BATCH", and, after a failed
// submission, the status report of the server's view.
//
//   TXDetectBatchScriptActions(client, "BatchRefreshDocument\r\n ");   // actions, codes "1,"
//   TXBuildBatchScript(client, result, "/tmp/doc.rep", 2);              // writes the script
//   InsertJobRecord(client, reference);                                 // inside "MASTER"
//   BuildStatusReport(client, report);                                  // after a failure

#include <cstdint>

#include "fndkit/success.h"
#include "fndkit/tx_string.h"

class TXBatchClientAgent;

inline constexpr const char* kTXBatchScriptName = "BATCH_SCRIPT";

// The call lines of the four actions (exact texts).
inline constexpr const char* kTXCallRefresh = "BatchRefreshDocument\r\n ";
inline constexpr const char* kTXCallPrint = "BatchPrintdoc\r\n ";
inline constexpr const char* kTXCallWeb = "WebPublisher\r\n";
inline constexpr const char* kTXCallSendBack = "Sendbacktome\r\n ";

// The two subs every composed script holds (exact texts).
extern const char* const kTXRefreshTemplate;
extern const char* const kTXPrintTemplate;

// 0 for an empty call line; else adds it to the client's actions and its
// code with "," to the action codes, and answers 1.
int TXDetectBatchScriptActions(TXBatchClientAgent* client, const TXString& callLine);
// The script the client's choices give: the web script when there is one,
// else both templates and the main procedure.
TXString TXComposeBatchScript(const TXBatchClientAgent& client);
// Writes the script into the container file (committed through storecon's
// temporary file and rename); failure with no action or no container.
TXSuccess TXBuildBatchScript(TXBatchClientAgent* client, TXSuccess& result, const TXString& container,
                             int32_t openMode);
TXSuccess InsertJobRecord(TXBatchClientAgent* client, int32_t referenceValue);
void BuildStatusReport(TXBatchClientAgent* client, TXString& report);
// The first 255 characters of a longer text; never half a UTF-8 sequence.
TXString TXCutText(const TXString& text);
