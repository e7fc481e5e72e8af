// The language as a table of scripts run over a recording host: what each
// script answers, the message of a failure, and what reached the host.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "scripter/script_language.h"

namespace {

// Two documents, handles 1 and 2; opening "new.rep" gives 3, anything else
// fails. Every document call is recorded; calls on "fail" paths fail.
class RecordingHost : public TXScriptHost {
 public:
  // Every case therefore runs with an application present, so none of them reaches the failure a
  // host without one would cause.
  bool HasApplication() override { return true; }
  int GetDocumentCount() override { return static_cast<int>(open.size()); }
  // The index is 0-based while scripts count from 1: Item(2) arrives here as index 1 and gives
  // handle 2. Item(3) with two documents open is expected to fail with the range message.
  void* GetDocument(int index) override {
    return index >= 0 && index < GetDocumentCount() ? Handle(open[static_cast<size_t>(index)]) : nullptr;
  }
  // The path is logged before it is compared, so an open that fails leaves a line too; the
  // gone.rep case expects "open gone.rep" next to its error.
  void* OpenDocument(const TXString& path, TXString& why) override {
    log.push_back("open " + path.str());
    if (path != "new.rep") {
      why = "no such file";
      return nullptr;
    }
    open.push_back(3);
    return Handle(3);
  }
  // A handle is open only while it stands in the list. After d.Close removes handle 1, this
  // answers false for it, and the closed-document case expects no "1 Save" line, only "1 Close".
  bool IsOpen(void* document) override {
    for (int d : open)
      if (Handle(d) == document) return true;
    return false;
  }
  TXSuccess CallDocument(void* document, DocumentMethod method, const std::vector<TXString>& args,
                         TXString& why) override {
    // Indexed by the enum's value, so the names must keep the order of DocumentMethod; kSaveAs is
    // 3 and picks "SaveAs".
    static const char* const kNames[] = {"Refresh", "Print", "ExportHtml", "SaveAs", "Save", "Close"};
    std::string line = std::to_string(reinterpret_cast<intptr_t>(document)) + " " + kNames[static_cast<int>(method)];
    // Brackets keep an empty argument visible: ExportHtml with a path, "" and a third text logs
    // "[web/out] []" and then the third in its own brackets.
    for (const TXString& a : args) line += " [" + a.str() + "]";
    log.push_back(line);
    // The document leaves the list here, which also shifts later positions: with 1, 2 and 3 open,
    // closing 3 leaves 1 and 2, so the script's next Item(2) is handle 2.
    if (method == DocumentMethod::kClose) std::erase(open, static_cast<int>(reinterpret_cast<intptr_t>(document)));
    // Only the first argument is searched, and the call is already logged by now. SaveAs
    // "fail.rep" therefore both records "1 SaveAs [fail.rep]" and gives the reason "refused" that
    // ends the script's message.
    if (!args.empty() && args[0].Find("fail") >= 0) {
      why = "refused";
      return TXSuccess::Failure();
    }
    return TXSuccess::Success();
  }
  // Handles are small integers dressed as pointers and must never be dereferenced. Numbering
  // starts at 1 because 0 would become the null that means no document.
  static void* Handle(int d) { return reinterpret_cast<void*>(static_cast<intptr_t>(d)); }

  std::vector<int> open{1, 2};
  std::vector<std::string> log;
};

// One row of the table. The message is compared whole, line number included, and stays empty both
// for success and for Quit; the calls must match in content and order, so an empty list also
// proves that nothing reached the host.
struct Case {
  const char* name;
  std::string script;
  int code;
  const char* message;
  std::vector<std::string> calls;
};

std::string Repeat(const std::string& s, int n) {
  std::string out;
  for (int i = 0; i < n; ++i) out += s;
  return out;
}

// A chain of subs s0 -> s1 -> ... -> s<n-1>, main calling s0.
std::string Chain(int n) {
  std::string s = "sub main\n s0\nend sub\n";
  for (int i = 0; i < n; ++i)
    s += "sub s" + std::to_string(i) + "\n" + (i + 1 < n ? " s" + std::to_string(i + 1) + "\n" : "") + "end sub\n";
  return s;
}

// main -> s0, each s<i> calling s<i+1> `width` times (width^depth calls).
std::string Fanout(int depth, int width) {
  std::string s = "sub main\n s0\nend sub\n";
  for (int i = 0; i < depth; ++i) {
    s += "sub s" + std::to_string(i) + "\n";
    if (i + 1 < depth) s += Repeat(" s" + std::to_string(i + 1) + "\n", width);
    s += "end sub\n";
  }
  return s;
}

TEST(ScriptLanguageTest, ScriptsAnswerTheirCodesAndReachOnlyTheHost) {
  const std::vector<Case> cases = {
      {"the batch script as the client writes it",
       "sub BatchRefreshDocument\r\n dim doc as TXDocument\r\n set doc = Application.Documents.Item(1)\r\n "
       "doc.Refresh\n end sub\r\n sub BatchPrintdoc\r\n  dim doc as TXDocument\r\n  set doc = "
       "Application.Documents.Item(1)\r\n doc.Print\r\n end sub\r\n sub main\r\n BatchRefreshDocument\r\n "
       "BatchPrintdoc\r\n end sub\r\n",
       0, "", {"1 Refresh", "1 Print"}},
      {"the web script with quoted texts",
       "sub WebPublisher\r dim doc as TXDocument\r set doc = Application.Documents.Item(2)\r"
       " doc.ExportHtml \"web/out\", \"\", \"a\"\"b\r\n doc.Quit\"\r end sub\rsub main\r WebPublisher\r end sub\r",
       0, "", {"2 ExportHtml [web/out] [] [a\"b\r\n doc.Quit]"}},
      {"keywords and names in any case, comments, parentheses",
       "SUB Main ' entry\n  Dim d AS TXDocument\n  SET d = application.DOCUMENTS.item(2)\n  d.SaveAs(\"x.rtf\")\n"
       "  call_me()\nEnd Sub\nsub call_me\n Application.Documents.Item(1).Save\nend sub\n",
       0, "", {"2 SaveAs [x.rtf]", "1 Save"}},
      {"open, count and close", "sub main\n set d = Application.Documents.Open(\"new.rep\")\n d.Close\n"
                                "set n = Application.Documents.Count\n Application.Documents.Item(2).Close\nend sub\n",
       0, "", {"open new.rep", "3 Close", "2 Close"}},
      {"quit ends the run at once", "sub main\n Application.Documents.Item(1).Save\n Application.Quit\n"
                                    " Application.Documents.Item(1).Print\nend sub\n",
       2015, "", {"1 Save"}},
      {"an empty main", "sub main\nend sub", 0, "", {}},
      // Syntax errors: nothing runs.
      {"no main", "sub other\n Application.Quit\nend sub\n", 7, "line 3: there is no sub main", {}},
      {"a statement outside a sub", "Application.Quit\nsub main\nend sub\n", 7,
       "line 1: statements belong inside a sub", {}},
      {"a sub without end", "sub main\n Application.Documents.Item(1).Save\n", 7, "line 1: sub main has no 'end sub'", {}},
      {"a sub inside a sub", "sub main\nsub inner\nend sub\n", 7, "line 2: sub inside sub main", {}},
      {"a call of no sub", "sub main\n Application.Documents.Item(1).Save\n nowhere\nend sub\n", 7,
       "line 3: there is no sub nowhere", {}},
      {"a sub defined twice", "sub main\nend sub\nsub MAIN\nend sub\n", 7, "line 3: sub MAIN is defined twice", {}},
      {"an open text", "sub main\n Application.Documents.Open(\"x)\nend sub\n", 7,
       "line 2: the text has no closing quote", {}},
      {"a stray character", "sub main\n Application.Documents.Item(1).Save; \nend sub\n", 7,
       "line 2: unexpected character ';'", {}},
      {"a dangling member dot", "sub main\n Application.\nend sub\n", 7, "line 2: a member name expected", {}},
      {"set without a value", "sub main\n set d =\nend sub\n", 7, "line 2: a value expected", {}},
      // Run-time errors stop the run where they happen.
      {"an item out of range", "sub main\n Application.Documents.Item(1).Save\n Application.Documents.Item(3).Save\n"
                               " Application.Documents.Item(1).Print\nend sub\n",
       7, "line 3: Item(3): the documents are 1 to 2", {"1 Save"}},
      {"a failing method", "sub main\n Application.Documents.Item(1).SaveAs \"fail.rep\"\nend sub\n", 7,
       "line 2: SaveAs failed: refused", {"1 SaveAs [fail.rep]"}},
      {"a file that cannot be opened", "sub main\n set d = Application.Documents.Open(\"gone.rep\")\nend sub\n", 7,
       "line 2: Open cannot open gone.rep: no such file", {"open gone.rep"}},
      {"a closed document", "sub main\n set d = Application.Documents.Item(1)\n d.Close\n d.Save\nend sub\n", 7,
       "line 4: Save: the document is closed", {"1 Close"}},
      {"an undeclared name", "sub main\n doc.Save\nend sub\n", 7, "line 2: doc is not declared", {}},
      {"a member of nothing", "sub main\n dim d as TXDocument\n d.Save\nend sub\n", 7,
       "line 3: an empty value has no member Save", {}},
      {"an unknown member", "sub main\n Application.Documents.Item(1).Burn\nend sub\n", 7,
       "line 2: a document has no member Burn", {}},
      {"a wrong argument count", "sub main\n Application.Documents.Item(1).SaveAs\nend sub\n", 7,
       "line 2: SaveAs takes 1 argument", {}},
      {"a number for a path", "sub main\n Application.Documents.Item(1).SaveAs 5\nend sub\n", 7,
       "line 2: SaveAs needs a text, not a number", {}},
      {"a text for an index", "sub main\n Application.Documents.Item(\"1\").Save\nend sub\n", 7,
       "line 2: Item needs a number, not a text", {}},
      {"recursion ends", "sub main\n main\nend sub\n", 7, "line 2: calls nest deeper than 256", {}},
      {"256 nested calls run", Chain(255), 0, "", {}},
      {"257 do not", Chain(256), 7, "line 767: calls nest deeper than 256", {}},
      {"ten calls a level, eight levels deep, end too", Fanout(8, 10), 7, "line 86: the script runs too long", {}},
  };
  // Each row gets a new host and message, so documents closed or opened by one script cannot
  // change the numbering the next one sees.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    RecordingHost host;
    TXString message;
    EXPECT_EQ(TXRunScript(c.script, host, message), c.code);
    EXPECT_EQ(message, c.message);
    EXPECT_EQ(host.log, c.calls);
  }
}

// The rejected rows each break a different rule: a lead byte with nothing after it, an overlong
// slash, the surrogate U+D800, a value just past U+10FFFF, a byte that UTF-8 never uses, and a
// continuation byte without a lead.
TEST(ScriptLanguageTest, Utf8IsCheckedByteForByte) {
  const struct {
    std::string bytes;
    bool utf8;
  } cases[] = {{"plain", true},      {"\xC3\xA9t\xC3\xA9", true}, {"\xF0\x9F\x98\x80", true},
               {"\xC3", false},      {"\xC0\xAF", false},         {"\xED\xA0\x80", false},
               {"\xF4\x90\x80\x80", false}, {"\xFF", false},      {"a\x80", false}};
  for (const auto& c : cases) EXPECT_EQ(TXIsUtf8(c.bytes), c.utf8) << c.bytes;
}

}  // namespace
