/*
 * Publishes a document as web pages. ExportHtml settles which sheets go out, makes the folders,
 * fills one TXHtmlFramesetPages with base, title, first sheet and sheet list, and then writes what
 * its page methods return. The links in those texts and the paths ExportHtml writes to are built
 * separately from the same base and sheet file names, so a change to the layout has to be made in
 * both. Once the folders exist, a part that fails is noted and the remaining parts are still
 * attempted.
 */
#include "viewhost/html_frameset_export.h"

#include <filesystem>
#include <system_error>

#include "appframe/doc_engine.h"
#include "fndkit/file_descriptor.h"
#include "tx/html_export_options.h"
#include "tx/export_text.h"
#include "tx/report_interface.h"
#include "viewhost/report_sheet.h"
#include "viewhost/report_sheets_list.h"
#include "viewhost/user_doc_engine.h"

namespace {

// As the HTML writer escapes cell text.
TXString Escape(const TXString& text) {
  // The escaper appends to a std::string, so the text is gathered there and converted to a
  // TXString on return.
  std::string out;
  TXAppendHtmlEscaped(text.str(), out);
  return out;
}

// A path piece inside a link.
TXString Link(const TXString& piece) {
  // Percent-encoding comes first and goes one character at a time, so the "%" of an added "%23" is
  // not encoded again. Escaping comes last because the result stands in an attribute: "a#b&c"
  // becomes "a%23b&c" and then "a%23b&amp;c".
  std::string out;
  for (char c : piece.str()) {
    if (c == '%') out += "%25";
    else if (c == '#') out += "%23";
    else out += c;
  }
  return Escape(out);
}

// "Download <title>.rep": the document's name already ends in ".rep" here
// (it is the file's name), which is not written twice.
TXString DownloadName(const TXString& title) {
  // Only the comparison uses the lowered copy: "SALES.REP" is kept as it is, and "sales" becomes
  // "sales.rep".
  TXString lower = title;
  lower.MakeLower();
  return Escape(lower.GetLength() >= 4 && lower.Right(4) == ".rep" ? title : title + ".rep");
}

// Shared by the links, download and index pages. Frameset() writes its own tag with a different
// wording, and the tests compare both byte for byte.
const char* const kGenerator = "<META NAME=\"GENERATOR\" CONTENT=\"Tessellographix 4.0 on Windows\">\n";

// Hands over exactly GetLength() bytes, without the terminating null.
bool WritePage(const std::filesystem::path& file, const TXString& text) {
  TXFileDescriptor out(file.string());
  return out.WriteAll(std::span<const uint8_t>(reinterpret_cast<const uint8_t*>(text.c_str()),
                                               static_cast<size_t>(text.GetLength())))
      .Succeeded();
}

// create_directories returns false for a folder that already exists, so the answer comes from
// is_directory instead. A plain file in the folder's place gives false, and the error_code
// overloads report failures without throwing.
bool MakeFolder(const std::filesystem::path& folder) {
  std::error_code ec;
  std::filesystem::create_directories(folder, ec);
  return std::filesystem::is_directory(folder, ec);
}

}  // namespace

void TXMakeHtmlFileName(TXString& name) {
  // Each character is replaced by one "_", so "Q 2" becomes "Q_2" and the length stays the same.
  for (const char* c : {" ", "&", "/", "\\", ":", "*", "?", "\"", "<", ">", "|"}) name.Replace(c, "_");
  // "", "." and ".." would name the folder itself or the one above it.
  if (name.str().find_first_not_of('.') == std::string::npos) {
    // An empty name gets here too, and Replace leaves it empty, hence the separate "_". ".."
    // becomes "__", while "a.b" keeps its dot.
    name.Replace(".", "_");
    if (name.IsEmpty()) name = "_";
  }
}

TXString TXHtmlFramesetPages::Frameset() const {
  // The frameset lies beside the base folder, so its links start with base: "sales" and "Q_2" give
  // "sales/Q_2/Q_2.htm".
  const TXString b = Link(base), f = Link(first);
  TXString s = "<HTML>\n<HEAD>\n <TITLE>" + Escape(title) + "</TITLE>\n";
  s += "<META NAME=\"GENERATOR\" CONTENT=\"Tessellographix 4 for Windows\">\n";
  s += "</HEAD>\n<FRAMESET ROWS=\"*, 50\" FRAMESPACING=0>\n";
  s += "<FRAME NAME=\"ReportArea\" SRC=\"" + b + "/" + f + "/" + f +
       ".htm\" FRAMEBORDER=2 MARGINWIDTH=0 MARGINHEIGHT=0>\n";
  // With a download the bottom row is split in two by an inner frameset, which must be closed
  // again after the Download frame.
  if (download) s += "<FRAMESET COLS=\"*, 160\" FRAMESPACING=0>\n";
  // "#Link" jumps to the anchor of that name, which Links() and Download() both write.
  s += "<FRAME NAME=\"ReportLinks\" SRC=\"" + b + "/DocLinks.htm#Link\" FRAMEBORDER=2 MARGINWIDTH=0 MARGINHEIGHT=0>\n";
  if (download) {
    s += "<FRAME NAME=\"Download\" SRC=\"" + b + "/Download.htm#Link\" FRAMEBORDER=2 MARGINWIDTH=0 MARGINHEIGHT=0>\n";
    s += "</FRAMESET>\n";
  }
  s += "</FRAMESET>\n</HTML>\n";
  return s;
}

TXString TXHtmlFramesetPages::Links() const {
  TXString s = "<HTML>\n<HEAD>\n <TITLE>ReportLinks of " + Escape(title) + "</TITLE>\n";
  s += kGenerator;
  s += "</HEAD>\n<BODY>\n<A NAME=\"Link\"><TABLE BORDER=2 CELLSPACING=3 CELLPADDING=3>\n<TR>\n";
  // DocLinks.htm lies inside the base folder, so these links leave base out. The target must match
  // the frame name "ReportArea" in Frameset(), or the sheet would not open in that frame.
  for (const Sheet& sheet : sheets)
    s += "<TD><A HREF=\"" + Link(sheet.file) + "/" + Link(sheet.file) + ".htm\"" + " TARGET=\"ReportArea\">" +
         Escape(sheet.name) + "</A></TD>\n";
  s += "</TR>\n</TABLE>\n</BODY>\n</HTML>\n";
  return s;
}

TXString TXHtmlFramesetPages::Download() const {
  TXString s = "<HTML>\n<HEAD>\n <TITLE>Download " + DownloadName(title) + "</TITLE>\n";
  s += kGenerator;
  s += "</HEAD>\n<BODY>\n<A NAME=\"Link\"><TABLE><TR><TH ALIGN=CENTER>";
  // The copy lies in the same folder as this page, so the link is the bare file name, such as
  // "sales.rep".
  s += "<A HREF=\"" + Link(base) + ".rep\"><FONT SIZE=-1>Download " + DownloadName(title) +
       "</FONT></A></TH></TR></TABLE>\n</BODY>\n</HTML>\n";
  return s;
}

TXString TXHtmlFramesetPages::Index() const {
  const TXString b = Link(base);
  TXString s = "<HTML>\n<HEAD>\n <TITLE>ReportLinks of " + Escape(title) + "</TITLE>\n";
  s += kGenerator;
  s += "</HEAD>\n<BODY>\n<H1>" + Escape(title) + "</H1>\n<UL>\n";
  // The index page lies one level above the copy and the sheets, so each link here carries the
  // base folder: "sales/sales.rep".
  if (download) s += "<LI><A HREF=\"" + b + "/" + b + ".rep\">Download " + DownloadName(title) + "</A></LI>\n";
  for (const Sheet& sheet : sheets)
    s += "<LI><A HREF=\"" + b + "/" + Link(sheet.file) + "/" + Link(sheet.file) + ".htm\"" + ">" +
         Escape(sheet.name) + "</A></LI>\n";
  s += "</UL>\n</BODY>\n</HTML>\n";
  return s;
}

TXSuccess _TXUserDocEngine::ExportHtml(const TXString& target, const TXArrayULong& sheets, int pictures, int border,
                                       int colors, int fontColor, int fontAttributes, int grid, int frameset,
                                       int download, int last) {
  namespace fs = std::filesystem;
  // 1. The sheets: those given, or all in list order.
  // A number that names no sheet is left out (and fails the export).
  std::vector<int32_t> numbers;
  // Keeps the first unmatched number only. It later seeds the failure text, so it is reported
  // ahead of any page that could not be written.
  TXString unknown;
  for (int i = 0; i < sheets.GetSize(); ++i) {
    const auto n = static_cast<int32_t>(sheets.GetAt(i));
    if (GetSheetByNumber(n)) numbers.push_back(n);
    else if (unknown.IsEmpty()) unknown = TXString::Formatted("the sheet number %d", n);
  }
  // Only an empty request means every sheet. A request of nothing but unknown numbers, such as
  // {999}, must not publish the whole document and fails below.
  if (sheets.GetSize() == 0 && m_pSheets)
    for (int i = 0; i < m_pSheets->GetCount(); ++i) numbers.push_back(m_pSheets->GetAt(i)->GetSheetNumber());
  // Returns before any folder is made, so a request without a usable sheet leaves the disk
  // untouched.
  if (numbers.empty()) return Fail("the document has no sheet to publish");
  // 2. base, title and folder, both folders made.
  const fs::path targetPath(target.str());
  TXHtmlFramesetPages pages;
  // "web/sales.htm" gives the base "sales", which names both the folder and the copy of the
  // document.
  pages.base = targetPath.stem().string();
  pages.title = GetDocumentName();
  pages.download = download != 0;
  // A bare "sales.htm" has an empty parent path, which MakeFolder would refuse, so the current
  // folder stands in.
  const fs::path directory = targetPath.parent_path().empty() ? fs::path(".") : targetPath.parent_path();
  const fs::path folder = directory / pages.base.str();
  if (pages.base.IsEmpty() || !MakeFolder(directory) || !MakeFolder(folder))
    return Fail("the folder " + TXString(folder.string()) + " cannot be made");
  // 3. The sheet the report area shows first: the active one when it is
  // published.
  int32_t firstNumber = numbers.front();
  if (TXReportSheet* active = GetSheetByIndex(GetActiveSheet()))
    for (int32_t n : numbers)
      if (n == active->GetSheetNumber()) firstNumber = n;
  for (int32_t n : numbers) {
    TXReportSheet* sheet = GetSheetByNumber(n);
    // One entry is added per number, in the same order, because step 5 reads pages.sheets with the
    // index it uses for numbers.
    TXHtmlFramesetPages::Sheet entry{sheet ? sheet->GetName() : TXString(), sheet ? sheet->GetName() : TXString()};
    TXMakeHtmlFileName(entry.file);
    if (n == firstNumber) pages.first = entry.file;
    pages.sheets.push_back(entry);
  }
  // 4. The frameset's pages, or the index page.
  bool ok = unknown.IsEmpty();
  TXString failed = unknown;
  // The write is an argument, so it has already run when note is called. Only the first failure is
  // kept for the message, and later parts are still written.
  auto note = [&](bool written, const TXString& what) {
    if (written) return;
    ok = false;
    if (failed.IsEmpty()) failed = what;
  };
  if (frameset) {
    note(WritePage(targetPath, pages.Frameset()), target);
    note(WritePage(folder / "DocLinks.htm", pages.Links()), "DocLinks.htm");
    if (download) note(WritePage(folder / "Download.htm", pages.Download()), "Download.htm");
  } else {
    note(WritePage(targetPath, pages.Index()), target);
  }
  // 5. Each sheet's page in folder/S/S.htm; the lists and texts are made
  // once and shared by every sheet in turn.
  TXHtmlExportOptions options;
  options.m_nPictures = pictures;
  options.m_nBorder = border;
  options.m_nColors = colors;
  options.m_nFontColor = fontColor;
  options.m_nFontAttributes = fontAttributes;
  options.m_nGrid = grid;
  options.m_nFrameset = frameset;
  options.m_nRefreshSeconds = last;
  for (size_t i = 0; i < numbers.size(); ++i) {
    const TXString& s = pages.sheets[i].file;
    TXReportSheet* sheet = GetSheetByNumber(numbers[i]);
    TXReportInterface* report = sheet ? sheet->GetReport() : nullptr;
    const fs::path page = folder / s.str() / (s.str() + ".htm");
    // The order matters: a missing sheet or report stops the chain before a folder is made, and
    // the page is saved only once its folder exists.
    note(report && MakeFolder(page.parent_path()) &&
             report->SaveAsHtml(page.string(), &options).Succeeded(),
         "the sheet " + pages.sheets[i].name);
  }
  // 6. The copy of the document to download.
  if (download) {
    // The name has to stay base plus ".rep", since Download() and Index() link to it.
    const fs::path copy = folder / (pages.base.str() + ".rep");
    note(SaveToFile(copy.string(), 0, 0).Succeeded(), "the copy of the document");
  }
  if (!ok) return Fail("the web pages are incomplete: " + failed + " could not be written");
  return TXSuccess::Success();
}
