/*
 * Loads shared libraries that declare functions, and runs those functions with typed arguments.
 * LoadLibrary points a thread-local at a Declaring while OnInit runs; TXDeclareUserFunction fills
 * it, and the host takes the functions over once the whole library is accepted. Call checks the
 * arguments, points another thread-local at a CallContext and runs the procedure, which takes
 * arguments through the TXGet... operations and leaves its result through Finish. The exported C
 * operations have no host parameter, so these two pointers are their link to the work in progress.
 * The host's own lists have no lock.
 */
#include "cubestore/user_function_host.h"

#include <dlfcn.h>

#include <cctype>
#include <cstdio>
#include <cstring>
#include <deque>

// What a function running under TXUserFunctionHost::Call reads and writes.
struct TXUserFunctionHost::CallContext {
  const std::vector<TXTypedValue>* arguments = nullptr;
  // Shared by the TXGet... operations, so they must be called in declared order.
  size_t next = 0;
  // A deque keeps references to its elements valid when it grows at the end. A vector could move
  // the strings, and a pointer handed out earlier would then dangle.
  std::deque<std::string> texts;  // string arguments handed out: stable until the call ends
  bool returned = false;
  TXTypedValue result;

  // Moves on before the caller looks at the kind, so a TXGet... that refuses an argument has still
  // used it up. Gives null once the arguments run out.
  const TXTypedValue* Next() {
    if (!arguments || next >= arguments->size()) return nullptr;
    return &(*arguments)[next++];
  }
};

// The declarations an OnInit makes, collected before the library is accepted.
struct TXUserFunctionHost::Declaring {
  std::vector<TXUserFunction> functions;
  TXString error;
};

// Owns the handle, so a library that is refused is closed when LoadLibrary drops its unique_ptr.
struct TXUserFunctionHost::Library {
  TXString path;
  void* handle = nullptr;
  ~Library() {
    if (handle) dlclose(handle);
  }
};

namespace {

// Calls and declarations run on the caller's thread; each thread has its own.
thread_local TXUserFunctionHost::CallContext* t_call = nullptr;
// Null except while an OnInit runs, which is how TXDeclareUserFunction refuses declarations made
// at other times.
thread_local TXUserFunctionHost::Declaring* t_declaring = nullptr;

// The words are matched exactly, case included. On failure *type is left unset.
bool ParseType(std::string_view word, TXUserType* type) {
  if (word == "Numeric") *type = TXUserType::kNumeric;
  else if (word == "String") *type = TXUserType::kString;
  else if (word == "Date") *type = TXUserType::kDate;
  else return false;
  return true;
}

// A small cursor over a declaration text.
struct Cursor {
  std::string_view s;
  size_t i = 0;
  void Blanks() {
    while (i < s.size() && (s[i] == ' ' || s[i] == '\t')) ++i;
  }
  // Gives an empty view when the next character cannot belong to a word; callers use that as their
  // error test. The cast matters because std::isalnum is undefined for negative char values.
  std::string_view Word() {
    Blanks();
    size_t start = i;
    while (i < s.size() && (std::isalnum(static_cast<unsigned char>(s[i])) || s[i] == '_')) ++i;
    return s.substr(start, i - start);
  }
  bool Take(char c) {
    Blanks();
    if (i < s.size() && s[i] == c) {
      ++i;
      return true;
    }
    return false;
  }
  bool AtEnd() {
    Blanks();
    return i == s.size();
  }
};

// Serves both directions: Call uses it for the arguments going in and for the result coming out.
bool Accepts(TXUserType type, const TXTypedValue& v) {
  switch (type) {
    case TXUserType::kNumeric:
      return v.IsNumeric();
    case TXUserType::kString:
      return v.IsText();
    case TXUserType::kDate:
      return v.GetKind() == kTXValueDate || v.GetKind() == kTXValueTime || v.GetKind() == kTXValueDateTime;
  }
  return false;
}

// A later return in the same call replaces an earlier one. Answers 0 when no call is running on
// this thread.
int Finish(TXTypedValue v) {
  if (!t_call) return 0;
  t_call->result = std::move(v);
  t_call->returned = true;
  return 1;
}

}  // namespace

TXUserFunctionHost& TXUserFunctionHost::Get() {
  static TXUserFunctionHost host;
  return host;
}

// Defined here, where Library is complete, because the unique_ptr members need its destructor.
// Members are destroyed in reverse order, so the function list goes before the libraries its
// procedures point into.
TXUserFunctionHost::TXUserFunctionHost() = default;
TXUserFunctionHost::~TXUserFunctionHost() = default;

// For "Numeric F(Numeric V, String S)" it reads the result type, the name F and '(', then one type
// and name per turn of the loop until no comma follows. Parameter names are required but not kept.
// *out is written only on success; both out and error may be null.
bool TXUserFunctionHost::ParseDeclaration(std::string_view text, TXUserFunction* out, TXString* error) {
  auto fail = [&](const char* why) {
    if (error) *error = TXString::Formatted("bad declaration \"%s\": %s", std::string(text), why);
    return false;
  };
  Cursor c{text};
  TXUserFunction f;
  f.declaration = text;
  if (!ParseType(c.Word(), &f.result)) return fail("the result type must be Numeric, String or Date");
  std::string_view name = c.Word();
  if (name.empty() || std::isdigit(static_cast<unsigned char>(name[0]))) return fail("no function name");
  f.name = name;
  if (!c.Take('(')) return fail("'(' expected after the name");
  // An empty list has to be recognised first, since the loop insists on at least one parameter.
  // For the same reason a comma before ')' fails: no type word follows it.
  if (!c.Take(')')) {
    do {
      TXUserType t;
      if (!ParseType(c.Word(), &t)) return fail("a parameter type must be Numeric, String or Date");
      if (c.Word().empty()) return fail("a parameter has no name");
      f.parameters.push_back(t);
    } while (c.Take(','));
    if (!c.Take(')')) return fail("')' expected");
  }
  if (!c.AtEnd()) return fail("text after ')'");
  if (out) *out = std::move(f);
  return true;
}

TXSuccess TXUserFunctionHost::LoadLibrary(const TXString& path) {
  m_strError = TXString();
  if (path.IsEmpty() || path.GetAt(0) != '/') {
    m_strError = TXString::Formatted("user-function library %s: only absolute paths are loaded", path);
    return TXSuccess::Failure();
  }
  auto lib = std::make_unique<Library>();
  lib->path = path;
  // RTLD_NOW resolves the library's functions at once, so a missing one makes the load fail here
  // instead of ending the process during a later call. RTLD_LOCAL keeps its symbols from serving
  // libraries loaded later.
  lib->handle = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (!lib->handle) {
    // Reading dlerror also clears it, so it is fetched once and kept.
    const char* why = dlerror();
    m_strError = TXString::Formatted("user-function library %s cannot be opened: %s", path, why ? why : "");
    return TXSuccess::Failure();
  }
  auto onInit = reinterpret_cast<int (*)()>(dlsym(lib->handle, "OnInit"));
  if (!onInit) {
    m_strError = TXString::Formatted("user-function library %s has no OnInit", path);
    return TXSuccess::Failure();
  }
  Declaring declaring;
  // Put back afterwards, so an OnInit that itself loads a library goes on declaring into its own
  // list.
  Declaring* outer = t_declaring;
  t_declaring = &declaring;
  int answer = onInit();
  t_declaring = outer;
  // A declaration error is reported in preference to the answer, and it refuses the library even
  // if OnInit ignored it and answered 1.
  if (declaring.error.IsEmpty() && answer != 1) declaring.error = "its OnInit failed";
  for (const TXUserFunction& f : declaring.functions)
    if (declaring.error.IsEmpty() && Find(f.name.str()))
      declaring.error = TXString::Formatted("function %s is already declared", f.name);
  if (!declaring.error.IsEmpty()) {
    m_strError = TXString::Formatted("user-function library %s refused: %s", path, declaring.error);
    return TXSuccess::Failure();
  }
  // Reached only after the checks, so a refused library leaves no function behind. The procedures
  // point into the library's code, so its handle must be kept as long as they are.
  for (TXUserFunction& f : declaring.functions) m_functions.push_back(std::move(f));
  m_libraries.push_back(std::move(lib));
  return TXSuccess::Success();
}

TXSuccess TXUserFunctionHost::LoadLibraries(const std::vector<TXString>& paths) {
  bool all = true;
  // LoadLibrary clears m_strError on each call, so the messages are gathered here and stored at
  // the end. A failure does not stop the remaining paths.
  TXString errors;
  for (const TXString& p : paths) {
    if (LoadLibrary(p).Failed()) {
      all = false;
      errors += (errors.IsEmpty() ? "" : "; ") + m_strError;
    }
  }
  m_strError = errors;
  return TXSuccess::From(all);
}

// The pointer leads into m_functions and may dangle once another library is loaded or the host is
// reset.
const TXUserFunction* TXUserFunctionHost::Find(std::string_view name) const {
  for (const TXUserFunction& f : m_functions)
    if (f.name.CompareNoCase(name) == 0) return &f;
  return nullptr;
}

TXSuccess TXUserFunctionHost::Call(std::string_view name, const std::vector<TXTypedValue>& arguments,
                                   TXTypedValue* result) {
  TXTypedValue scratch;
  if (!result) result = &scratch;
  *result = TXTypedValue::FromError(kTXErrorCannotCompute);
  const TXUserFunction* f = Find(name);
  if (!f || arguments.size() != f->parameters.size()) return TXSuccess::Failure();
  for (size_t i = 0; i < arguments.size(); ++i)
    if (!Accepts(f->parameters[i], arguments[i])) return TXSuccess::Failure();
  CallContext ctx;
  ctx.arguments = &arguments;
  // A function may itself use Call; the inner call gets its own context, and the outer one then
  // continues with its own arguments.
  CallContext* outer = t_call;
  t_call = &ctx;
  f->procedure();
  t_call = outer;
  // A function declared String that calls TXReturnLong fails here, and *result keeps the error
  // value set at the start.
  if (!ctx.returned || !Accepts(f->result, ctx.result)) return TXSuccess::Failure();
  *result = std::move(ctx.result);
  return TXSuccess::Success();
}

// The functions go first, because their procedures point into the libraries closed next.
void TXUserFunctionHost::ResetForTests() {
  m_functions.clear();
  m_libraries.clear();
  m_strError = TXString();
}

extern "C" {

int TXDeclareUserFunction(TXUserFunctionProc function, const char* declaration) {
  if (!t_declaring) return 0;
  TXUserFunction f;
  TXString error;
  if (!function) error = "a declaration without a function";
  else if (!declaration) error = "a declaration without a text";
  else if (!TXUserFunctionHost::ParseDeclaration(declaration, &f, &error)) {
  }
  if (!error.IsEmpty()) {
    // The first error is kept, so later failures in the same OnInit do not hide the cause.
    if (t_declaring->error.IsEmpty()) t_declaring->error = error;
    return 0;
  }
  f.procedure = function;
  t_declaring->functions.push_back(std::move(f));
  return 1;
}

int TXGetLongArgument(int32_t* value) {
  if (value) *value = 0;
  const TXTypedValue* v = t_call ? t_call->Next() : nullptr;
  // Stays false when there is no call or no argument left, so those cases and a failed conversion
  // share one exit.
  bool ok = false;
  int64_t n = v ? v->ToLong(&ok) : 0;
  // ToLong works in 64 bits; an argument of 4000000000 converts but is above 2147483647, so it is
  // refused rather than wrapped.
  if (!ok || n < INT32_MIN || n > INT32_MAX) return 0;
  if (value) *value = static_cast<int32_t>(n);
  return 1;
}

int TXReturnLong(int32_t value) { return Finish(TXTypedValue::FromLong(value)); }

int TXGetDoubleArgument(double* value) {
  if (value) *value = 0.0;
  const TXTypedValue* v = t_call ? t_call->Next() : nullptr;
  bool ok = false;
  double d = v ? v->ToDouble(&ok) : 0.0;
  if (!ok) return 0;
  if (value) *value = d;
  return 1;
}

int TXReturnDouble(double value) { return Finish(TXTypedValue::FromDouble(value)); }

int TXGetStringArgument(const char** text) {
  static const char kEmpty[] = "";
  if (text) *text = kEmpty;
  const TXTypedValue* v = t_call ? t_call->Next() : nullptr;
  if (!v || !v->IsText()) return 0;
  // The copy belongs to the call, which is what keeps the pointer valid until the function
  // returns.
  t_call->texts.push_back(v->GetString());
  if (text) *text = t_call->texts.back().c_str();
  return 1;
}

int TXReturnString(const char* text) { return Finish(TXTypedValue::FromString(text ? text : "")); }

int TXGetDateArgument(int32_t* dayNumber) {
  if (dayNumber) *dayNumber = 0;
  const TXTypedValue* v = t_call ? t_call->Next() : nullptr;
  // A bare time has no day to give, so it is refused; TXGetTimeArgument refuses a bare date in the
  // same way.
  if (!v || (v->GetKind() != kTXValueDate && v->GetKind() != kTXValueDateTime)) return 0;
  if (dayNumber) *dayNumber = v->GetDateNumber();
  return 1;
}

int TXGetTimeArgument(int32_t* seconds) {
  if (seconds) *seconds = 0;
  const TXTypedValue* v = t_call ? t_call->Next() : nullptr;
  if (!v || (v->GetKind() != kTXValueTime && v->GetKind() != kTXValueDateTime)) return 0;
  if (seconds) *seconds = v->GetTimeNumber();
  return 1;
}

int TXGetDateTime(int32_t* dayNumber, int32_t* seconds) {
  if (dayNumber) *dayNumber = 0;
  if (seconds) *seconds = 0;
  const TXTypedValue* v = t_call ? t_call->Next() : nullptr;
  if (!v) return 0;
  switch (v->GetKind()) {
    case kTXValueDate:
    case kTXValueTime:
    case kTXValueDateTime:
      if (dayNumber) *dayNumber = v->GetDateNumber();
      if (seconds) *seconds = v->GetTimeNumber();
      return 1;
    default:
      return 0;
  }
}

int TXSetDateTime(int32_t dayNumber, int32_t seconds) {
  // Seconds beyond a day carry into the date, so the pair stays a valid value.
  int64_t total = static_cast<int64_t>(dayNumber) * 86400 + seconds;
  int64_t day = total / 86400, rest = total % 86400;
  // Division rounds toward zero, so a negative total needs a correction. Day 0 with -1 seconds
  // gives day 0 and rest -1, which becomes day -1 and second 86399.
  if (rest < 0) {
    rest += 86400;
    --day;
  }
  // The carry can push the day out of 32 bits. No result is recorded then, and the call fails
  // unless the function returns something else.
  if (day < INT32_MIN || day > INT32_MAX) return 0;
  return Finish(TXTypedValue::FromDateTime(static_cast<int32_t>(day), static_cast<int32_t>(rest)));
}

int TXFormatDate(int32_t dayNumber, char* buffer) {
  if (!buffer) return 0;
  buffer[0] = '\0';
  int y = 0, m = 0, d = 0;
  TXSplitDateNumber(dayNumber, y, m, d);
  // Keeps the year at four digits; outside that range the buffer holds the empty text set above.
  if (y < 1 || y > 9999) return 0;
  std::snprintf(buffer, kTXUserFunctionTextBuffer, "%04d-%02d-%02d", y, m, d);
  return 1;
}

int TXFormatTime(int32_t seconds, char* buffer) {
  if (!buffer) return 0;
  // Whole days are dropped: 90061 leaves 3661, which prints as "01:01:01".
  int64_t s = seconds % 86400;
  if (s < 0) s += 86400;
  std::snprintf(buffer, kTXUserFunctionTextBuffer, "%02d:%02d:%02d", static_cast<int>(s / 3600),
                static_cast<int>(s / 60 % 60), static_cast<int>(s % 60));
  return 1;
}

}  // extern "C"
