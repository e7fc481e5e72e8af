#pragma once
// The command-line launch: the options "-batch" and "-script", the launch
// request they fill, and the launch run with its result codes.
//
//   deskshell -script samples/demo.bas          # runs the script file after start-up
//   deskshell -batch "job|out/sample.rep"       # runs the document's stored batch script, then ends
//
// The option table is registered before main (a static initialiser), so the
// framework leaves both options and their values out of its command-line
// record. TXRunLaunchScript hands its code to the framework's status report
// (TXStatusReport); the program's exit status is 0 for the codes 0 and 2015
// and 1 for the others, which are told on standard error as
// "deskshell: <code>: <text>".

#include <vector>

#include "fndkit/success.h"
#include "fndkit/tx_string.h"

class TXLaunchRecord;
class TXLaunchRequest;
class TXUserBusClient;

// Result codes of a launch run.
enum TXLaunchCodes : int {
  kTXLaunchSucceeded = 0,
  kTXLaunchNoScripting = 2001,
  kTXLaunchNoBatchClient = 2002,
  kTXLaunchNoDocument = 2003,
  kTXLaunchNoFile = 2005,
  kTXLaunchContainerFailed = 2006,
  kTXLaunchOpenFailed = 2007,
  kTXLaunchScriptUnreadable = 2011,
  kTXLaunchQuit = 2015,
  kTXLaunchException = 2017,
  kTXLaunchCloseFailed = 2019,
};

void TXOnBatchOption(TXLaunchRecord* request, const TXString& value);
void TXOnScriptOption(TXLaunchRecord* request, const TXString& value);
// The program's arguments through the option table; status 1 when parsed.
void TXParseLaunchOptions(TXLaunchRequest* request, int& status);
// The run (see the file comment); success exactly when the code is 0.
void TXRunLaunchScript(TXUserBusClient* client, TXSuccess& result, const TXLaunchRequest* request);

// What the last run said about its code beyond TXLaunchCodeText: the
// script's message ("line 3: ..."), the file that is missing, ...; "" for
// none.
TXString TXLastLaunchDetail();

// 2019 + error for storecon's errors 1 to 12, 2006 for any other.
int TXLaunchCodeOfContainerError(int error);
// A short text for a code ("the run succeeded", ...); the scripting
// engine's codes (7 and others) say the script failed.
TXString TXLaunchCodeText(int code);
// The exit status of a launch code: 0 for 0 and 2015, else 1.
int TXLaunchExitStatus(int code);

// Checks the arguments before anything starts: an unknown option, or
// "-batch" or "-script" without a value, gives false and the reason.
bool TXCheckLaunchArguments(const std::vector<TXString>& args, TXString& why);
extern const char* const kTXUsageText;
