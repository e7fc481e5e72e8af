/*
 * Runs the file dialog to its end and hands back one path. TXChooseFile registers a template
 * worded for opening or saving, then runs a dialog over it that keeps the current folder in
 * m_folder. Fill rebuilds m_rows and the list control together, so an index the list reports is
 * also an index into m_rows. Moves to another folder go through Enter, and chosen or typed names
 * through Accept, which sets m_path before it ends the dialog.
 */
#include "widgetkit/show/file_chooser.h"

#include <algorithm>
#include <filesystem>
#include <system_error>
#include <vector>

#include "widgetkit/show/dialog_window.h"
#include "win32/win_messages.h"

namespace fs = std::filesystem;

namespace {

constexpr int kTemplate = -0x4643;
constexpr int kFolderLabel = 1100, kFolder = 1101, kFiles = 1102, kNameLabel = 1103, kName = 1104,
              kTypeLabel = 1105, kTypes = 1106;

void RegisterTemplate(bool open, const TXString& title) {
  TXDialogTemplate t;
  t.id = kTemplate;
  t.caption = title.IsEmpty() ? TXString(open ? "Open" : "Save As") : title;
  t.controls = {
      TXControlTemplate(kFolderLabel, TXControlKind::Static, "Look in:").At(7, 9, 40, 8),
      TXControlTemplate(kFolder, TXControlKind::Static, "").At(50, 9, 200, 8),
      TXControlTemplate(kFiles, TXControlKind::List).At(7, 22, 243, 98),
      TXControlTemplate(kNameLabel, TXControlKind::Static, "File &name:").At(7, 128, 50, 8),
      TXControlTemplate(kName, TXControlKind::Edit).At(60, 126, 130, 12),
      TXControlTemplate(kTypeLabel, TXControlKind::Static, "Files of &type:").At(7, 144, 50, 8),
      TXControlTemplate(kTypes, TXControlKind::Combo).At(60, 142, 130, 12),
      TXControlTemplate(1, TXControlKind::Button, open ? "&Open" : "&Save").At(200, 126, 50, 14),
      TXControlTemplate(2, TXControlKind::Button, "Cancel").At(200, 142, 50, 14),
  };
  TXDialogTemplates::Register(std::move(t));
}

// "*.rep" -> ".rep"; "" for the patterns that take every file.
std::string ExtensionOf(const TXString& pattern) {
  const std::string& p = pattern.str();
  // The size test refuses "*." and shorter patterns, which would leave no extension to compare. An
  // empty result means no filter to Fill and nothing to append to Accept.
  if (p.size() < 3 || p.compare(0, 2, "*.") != 0 || p == "*.*") return {};
  return p.substr(1);
}

bool SameNoCase(const std::string& a, const std::string& b) {
  // Sizes are compared first because this form of std::equal reads b for the whole length of a.
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
           return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
         });
}

class TXFileChooserDialog : public TXShownOnlyDialog {
 public:
  TXFileChooserDialog(const TXFileDialog& chooser, HWND owner)
      : TXShownOnlyDialog(owner, kTemplate, 0, owner), m_chooser(chooser) {}

  const TXString& GetPath() const { return m_path; }

  BOOL OnInitDialog() override {
    std::error_code ec;
    m_folder = m_chooser.GetFolder().IsEmpty() ? fs::current_path(ec) : fs::path(m_chooser.GetFolder().str());
    // A folder that is gone or cannot be examined falls back to the current directory, so the list
    // does not start on a dead path.
    if (!fs::is_directory(m_folder, ec)) m_folder = fs::current_path(ec);
    SetControlText(kName, m_chooser.GetFileName());
    TXControl* types = GetControl(kTypes);
    int initial = 0;
    const auto& entries = m_chooser.GetEntries();
    for (size_t i = 0; i < entries.size(); ++i) {
      types->AddString(entries[i].label + " (" + entries[i].type + ")");
      // A negative fileType matches nothing, and where several entries share the initial type the
      // last one is selected.
      if (entries[i].fileType >= 0 && entries[i].fileType == m_chooser.GetInitialType()) initial = static_cast<int>(i);
    }
    // This line has no entry behind it: ChosenExtension finds index 0 outside the empty entries
    // and answers "", so Fill lists every type.
    if (entries.empty()) types->AddString("All files (*.*)");
    (void)types->SetCurSel(initial);
    // Fill reads the selection of the types box, so it has to come after SetCurSel.
    Fill();
    return TRUE;
  }

  BOOL OnNotify(UINT id, UINT code, LPARAM item) override {
    if (id == kFiles && code == TXNotify::kListSelection) {
      // Selecting a folder row leaves the name field alone, so a name already typed survives
      // browsing.
      if (item >= 0 && item < static_cast<LPARAM>(m_rows.size()) && !m_rows[static_cast<size_t>(item)].folder)
        SetControlText(kName, TXString(m_rows[static_cast<size_t>(item)].name));
      return TRUE;
    }
    if (id == kFiles && code == TXNotify::kListDoubleClick) {
      if (item < 0 || item >= static_cast<LPARAM>(m_rows.size())) return TRUE;
      // The reference dies when Enter leads to Fill, which clears m_rows. Both calls below
      // therefore pass a new object built from the name, not the row itself.
      const Row& row = m_rows[static_cast<size_t>(item)];
      if (row.folder)
        Enter(row.name == ".." ? m_folder.parent_path() : m_folder / row.name);
      else
        Accept(TXString(row.name));
      return TRUE;
    }
    if (id == kTypes && code == TXNotify::kComboSelection) {
      Fill();
      return TRUE;
    }
    if (id == 1 && code == TXNotify::kButton) {
      TXControl* name = GetControl(kName);
      Accept(name ? name->GetText() : TXString());
      return TRUE;
    }
    return FALSE;
  }

 private:
  struct Row {
    std::string name;
    bool folder;
  };

  std::string ChosenExtension() {
    TXControl* types = GetControl(kTypes);
    const auto& entries = m_chooser.GetEntries();
    const int sel = types ? types->GetCurSel() : -1;
    return sel >= 0 && sel < static_cast<int>(entries.size()) ? ExtensionOf(entries[static_cast<size_t>(sel)].type)
                                                              : std::string();
  }

  void Enter(const fs::path& folder) {
    std::error_code ec;
    // A target that is not a directory changes nothing: folder, name field and list stay as they
    // were.
    if (!fs::is_directory(folder, ec)) return;
    // Resolves ".." and links, so "/a/b/.." is kept as "/a" and a later parent_path() really goes
    // one level up.
    m_folder = fs::weakly_canonical(folder, ec);
    SetControlText(kName, "");
    Fill();
  }

  void Fill() {
    SetControlText(kFolder, TXString(m_folder.string()));
    m_rows.clear();
    std::vector<Row> folders, files;
    const std::string ext = ChosenExtension();
    std::error_code ec;
    // The error_code forms do not throw: an unreadable folder gives an empty list, and a failure
    // midway keeps the rows read so far.
    for (fs::directory_iterator it(m_folder, ec), end; !ec && it != end; it.increment(ec)) {
      const std::string name = it->path().filename().string();
      if (name.empty() || name[0] == '.') continue;
      // A separate code, because the loop stops on ec and one entry that cannot be examined must
      // not cut the listing short.
      std::error_code kind;
      if (it->is_directory(kind))
        folders.push_back({name, true});
      else if (ext.empty() || SameNoCase(it->path().extension().string(), ext))
        files.push_back({name, false});
    }
    auto byName = [](const Row& a, const Row& b) { return a.name < b.name; };
    std::sort(folders.begin(), folders.end(), byName);
    std::sort(files.begin(), files.end(), byName);
    // A root has no row for its parent, as there is nowhere further up to go.
    if (m_folder.has_parent_path() && m_folder != m_folder.root_path()) m_rows.push_back({"..", true});
    m_rows.insert(m_rows.end(), folders.begin(), folders.end());
    m_rows.insert(m_rows.end(), files.begin(), files.end());
    TXControl* list = GetControl(kFiles);
    list->ResetContent();
    // The brackets exist only in the list control; m_rows keeps the bare name, which is what gets
    // joined to m_folder.
    for (const Row& r : m_rows) list->AddString(TXString(r.folder ? "[" + r.name + "]" : r.name));
  }

  void Accept(const TXString& typed) {
    if (typed.IsEmpty()) return;
    const fs::path given(typed.str());
    // A relative name is taken from the folder on show, not from the process's current directory.
    fs::path full = given.is_absolute() ? given : m_folder / given;
    std::error_code ec;
    // Tested before the extension is added, so typing the name of an existing folder opens it even
    // when saving.
    if (fs::is_directory(full, ec)) {
      Enter(full);
      return;
    }
    const std::string ext = ChosenExtension();
    // With "*.rep" chosen, "sales" becomes "sales.rep", while "sales.txt" keeps its own extension.
    if (!m_chooser.IsOpen() && !ext.empty() && full.extension().empty()) full += ext;
    if (m_chooser.IsOpen() && !fs::is_regular_file(full, ec)) return;  // nothing to open: the chooser stays
    m_path = TXString(full.string());
    EndDialog(1);
  }

  // Held by reference, so the chooser must outlive the dialog; in TXChooseFile it belongs to the
  // caller.
  const TXFileDialog& m_chooser;
  fs::path m_folder;
  std::vector<Row> m_rows;
  TXString m_path;
};

}  // namespace

int TXChooseFile(const TXFileDialog& chooser, HWND owner, TXString* path) {
  RegisterTemplate(chooser.IsOpen(), chooser.GetTitle());
  TXFileChooserDialog dialog(chooser, owner);
  // On a cancel the caller's *path is left untouched.
  if (dialog.RunShown(1, 2, kName) != 1 || dialog.GetPath().IsEmpty()) return IDCANCEL;
  if (path) *path = dialog.GetPath();
  return IDOK;
}
