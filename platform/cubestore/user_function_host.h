#pragma once
// The host of user-defined functions: libraries that declare functions to the
// value store and are called when a formula uses one of them.
//
// A library exports `OnInit` (C linkage, no arguments), which declares each of
// its functions with TXDeclareUserFunction and a declaration text such as
// "Numeric TestSLong(Numeric V)". When a formula calls a declared function,
// the host runs it with an argument cursor: the function fetches its
// arguments in declared order with the TXGet... operations and hands its
// result back with one TXReturn.../TXSetDateTime call.
//
//   TXUserFunctionHost& host = TXUserFunctionHost::Get();
//   if (host.LoadLibrary("/opt/app/lib/libudfdemo.so").Failed()) ... host.GetLastError()
//   TXTypedValue r;
//   host.Call("TestSLong", {TXTypedValue::FromLong(7)}, &r);   // r is 21
//
// Type words: "Numeric" (kinds 2, 5, 6, 7), "String" (kinds 3, 4), "Date"
// (kinds 8, 9, 10). Texts a library writes through TXFormatDate and
// TXFormatTime never exceed kTXUserFunctionTextBuffer - 1 bytes.

#include <cstdint>
#include <memory>
#include <string_view>
#include <vector>

#include "cubestore/typed_value.h"
#include "fndkit/success.h"
#include "fndkit/tx_string.h"

// A declared function: takes nothing and returns nothing; it talks to the host.
using TXUserFunctionProc = void (*)();

// The smallest buffer a library passes to TXFormatDate and TXFormatTime.
inline constexpr int kTXUserFunctionTextBuffer = 52;

// Host operations, exported by name for user-function libraries. Each
// answers 1 on success and 0 on failure (no call in progress, no argument
// left, or a value of the wrong kind, which is then read as 0 or "").
extern "C" {
int TXDeclareUserFunction(TXUserFunctionProc function, const char* declaration);
int TXGetLongArgument(int32_t* value);
int TXReturnLong(int32_t value);
int TXGetDoubleArgument(double* value);
int TXReturnDouble(double value);
// The text stays valid until the function returns.
int TXGetStringArgument(const char** text);
// The text is copied at once.
int TXReturnString(const char* text);
int TXGetDateArgument(int32_t* dayNumber);
// Writes the date text and a terminating zero into `buffer`
// (kTXUserFunctionTextBuffer bytes at least).
int TXFormatDate(int32_t dayNumber, char* buffer);
int TXGetTimeArgument(int32_t* seconds);
// Times past midnight wrap into the day ("00:30:00").
int TXFormatTime(int32_t seconds, char* buffer);
int TXGetDateTime(int32_t* dayNumber, int32_t* seconds);
int TXSetDateTime(int32_t dayNumber, int32_t seconds);
}

enum class TXUserType { kNumeric, kString, kDate };

struct TXUserFunction {
  TXString name;
  TXUserType result = TXUserType::kNumeric;
  std::vector<TXUserType> parameters;
  TXString declaration;
  TXUserFunctionProc procedure = nullptr;
};

class TXUserFunctionHost {
 public:
  // The process's host.
  static TXUserFunctionHost& Get();

  TXUserFunctionHost();
  ~TXUserFunctionHost();  // closes the libraries

  // Parses a declaration text: result type, name, '(' typed parameters ')'.
  static bool ParseDeclaration(std::string_view text, TXUserFunction* out, TXString* error);

  // Loads the library at an absolute path and runs its OnInit. The library is
  // refused, and nothing of it kept, when it cannot be opened, has no OnInit,
  // declares a bad text or a name already declared, or its OnInit fails.
  TXSuccess LoadLibrary(const TXString& path);
  // Loads each library of a configured list; success when all loaded.
  TXSuccess LoadLibraries(const std::vector<TXString>& paths);

  // Declarations in the order they were made.
  const std::vector<TXUserFunction>& GetFunctions() const { return m_functions; }
  // The declared function of that name (case-insensitive), or null.
  const TXUserFunction* Find(std::string_view name) const;

  // Runs a declared function. Fails, with an error value of code 17 in
  // *result, for an unknown name, a wrong argument count or a function that
  // returned nothing; a result of a kind other than the declared type also fails.
  TXSuccess Call(std::string_view name, const std::vector<TXTypedValue>& arguments, TXTypedValue* result);

  const TXString& GetLastError() const { return m_strError; }
  void ResetForTests();

  // Used by the exported host operations.
  struct CallContext;
  struct Declaring;

 private:
  struct Library;
  std::vector<std::unique_ptr<Library>> m_libraries;
  std::vector<TXUserFunction> m_functions;
  TXString m_strError;
};
