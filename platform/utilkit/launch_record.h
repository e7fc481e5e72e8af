#pragma once
// The launch record and the command-line parser of the launch options.
//
// A program registers its option table once, by a static initialiser
// (each entry: the option's text, 1 when it takes a value, its handler).
// The parser walks the command line, calls the handler of each option it
// finds with the option's value (the next argument, taken as it is: a value
// such as "text|path" is one argument), and leaves every other argument to
// the framework's command-line record:
//
//   const TXLaunchOption kOptions[] = {{"-batch", 1, OnBatch}, {"-script", 1, OnScript}};
//   static const bool registered = TXRegisterLaunchOptions(kOptions, 2);
//   int status = 0;
//   TXParseLaunchCommandLine(record, kOptions, 2, args, status);   // status 1: parsed
//   std::vector<TXString> rest = TXWithoutLaunchOptions(args);    // for CCommandLineInfo
//
// An option that takes a value but ends the command line has none: the
// handler is not called and the status is 0.

#include <cstdint>
#include <vector>

#include "fndkit/first.h"
#include "fndkit/tx_string.h"

class TXLaunchRecord : public TXFirst {
 public:
  ~TXLaunchRecord() override;

  // The framework's value, given when the record is made.
  int32_t m_nFrameworkValue = 0;
  // The two settings a batch launch switches on: no user interface
  // (silent) and no one watching (unattended).
  void SetSilent(bool on) { m_bSilent = on; }
  void SetUnattended(bool on) { m_bUnattended = on; }
  bool IsSilent() const { return m_bSilent; }
  bool IsUnattended() const { return m_bUnattended; }
  // The launch's text setting.
  void SetText(const TXString& text) { m_strText = text; }
  const TXString& GetText() const { return m_strText; }

 private:
  bool m_bSilent = false;
  bool m_bUnattended = false;
  TXString m_strText;
};

using TXLaunchOptionHandler = void (*)(TXLaunchRecord* record, const TXString& value);

struct TXLaunchOption {
  const char* text;
  int32_t takesValue;
  TXLaunchOptionHandler handler;
};

// Registers the program's table (kept, not copied); answers true.
bool TXRegisterLaunchOptions(const TXLaunchOption* table, int count);
// The registered entry whose text is `argument` (as written), or null.
const TXLaunchOption* TXFindLaunchOption(const TXString& argument);
// Calls the handlers of the options of `table` found in `args`; status 1
// when every option that takes a value had one, else 0 (the others are
// still handled).
void TXParseLaunchCommandLine(TXLaunchRecord* record, const TXLaunchOption* table, int count,
                              const std::vector<TXString>& args, int& status);
// `args` without the registered options and their values.
std::vector<TXString> TXWithoutLaunchOptions(const std::vector<TXString>& args);
