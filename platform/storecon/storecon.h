#pragma once
// storecon's process-wide state: the last error, the call log and the test
// hooks.
//
// Every storecon operation that fails records one of the error codes below as
// the last error; a success leaves it as it was. A caller that wants to know
// why an open failed reads it and clears it:
//
//   TXStorageContainer* c = TXStorageContainer::Open(&file, 0, 2, 1);
//   if (!c) {
//     int32_t e = TXStorecon::GetLastError();   // 1..12
//     TXStorecon::ClearLastError();
//   }
//
// The call log lists what reached the outside (files opened and saved), one
// line per event, for tests.

#include <cstdint>
#include <vector>

#include "fndkit/tx_string.h"

// storecon's error codes. Each has one meaning; 0 is "no error".
enum TXStoreconError : int32_t {
  kTXStgNoError = 0,
  kTXStgNotFound = 1,         // the file, or the named storage or stream, does not exist
  kTXStgInvalidArgument = 2,  // a null or closed handle, bad mode arguments, an invalid name
  kTXStgAccessDenied = 3,     // the file system refused to open or create the file
  kTXStgRefused = 4,          // the file is not a container (signature, header, version)
  kTXStgTruncated = 5,        // the file ends before a structure it declares
  kTXStgBadSectorChain = 6,   // a sector chain leaves the file, loops or is too short
  kTXStgBadDirectory = 7,     // a directory entry is invalid, the tree loops or repeats a name
  kTXStgTooLarge = 8,         // a size beyond what a container can hold
  kTXStgReadOnly = 9,         // a change to a container opened read-only
  kTXStgAlreadyExists = 10,   // a create of a name that is already taken
  kTXStgInUse = 11,           // a remove of a storage or stream that is still open
  kTXStgWriteFailed = 12,     // a save could not write, flush or rename; the old file stays
};

class TXStorecon {
 public:
  // The last error recorded by any storecon operation, 0 when none.
  static int32_t GetLastError();
  static void ClearLastError();
  // A short English text for an error code ("" for unknown codes).
  static const char* GetErrorText(int32_t error);
  // The last error's text, with what the system said when it names more
  // than the code ("save failed: no space left on the device").
  static TXString GetLastErrorText();

  // Lines such as "open /x/a.rep rw", "save /x/a.rep", "save-failed /x/a.rep 12".
  static std::vector<TXString> GetCallLog();
  static void ClearCallLog();

  // Makes the n-th write of the next saves fail (1 = the first write);
  // 0 turns the injection off. Counts across saves until it fires once.
  static void FailNthWriteForTests(int n);

  // Makes every write into a file fail as the system would with `error`
  // (an errno value such as ENOSPC); 0 turns it off.
  static void FailFileWritesForTests(int error);

  // Clears the last error, the call log and both write-failure injections.
  static void ResetForTests();

  // Used by storecon itself. The detail is what the system said (empty: the
  // code says it all).
  static void SetLastError(int32_t error, const TXString& detail = TXString());
  static int FileWriteFailureForTests();
  static void Log(const TXString& line);
  // True when this write is the one to fail (advances the counter).
  static bool ShouldFailWrite();
};
