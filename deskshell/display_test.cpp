// The program on a display: deskshell started on a private Xvfb with the
// sample document, looked at through screenshots (XGetImage) and driven by
// xdotool and the window manager's requests.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <optional>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "job_testing.h"
#include "win32/gdi/gdi.h"
#include "win32/gdi/png_file.h"
#include "win32/gdi/surface.h"
#include "win32/system.h"
#include "x11/xvfb.h"

#include <X11/Xlib.h>

namespace fs = std::filesystem;

namespace {

// Pixels of a picture, top row first.
struct Picture {
  int width = 0, height = 0;
  std::vector<uint32_t> pixels;
  uint32_t At(int x, int y) const { return pixels[static_cast<size_t>(y) * width + x] & 0xFFFFFFu; }
};

std::optional<Picture> ReadPng(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), {});
  HBITMAP b = TXReadPng(bytes.data(), bytes.size());
  if (!b) return std::nullopt;
  Picture p;
  const bool ok = TXGetBitmapPixels(b, &p.pixels, &p.width, &p.height);
  DeleteObject(b);
  if (!ok) return std::nullopt;
  return p;
}

Picture FromSurface(TXRasterSurface& s) {
  Picture p;
  p.width = s.Width();
  p.height = s.Height();
  const TXPixelView v = s.Pixels();
  for (int y = 0; y < p.height; ++y) p.pixels.insert(p.pixels.end(), v.Row(y), v.Row(y) + p.width);
  return p;
}

// The bounding box of what is not white.
RECT Content(const Picture& p) {
  RECT r{p.width, p.height, 0, 0};
  for (int y = 0; y < p.height; ++y)
    for (int x = 0; x < p.width; ++x)
      if (p.At(x, y) != 0xFFFFFFu) {
        r.left = std::min<LONG>(r.left, x);
        r.top = std::min<LONG>(r.top, y);
        r.right = std::max<LONG>(r.right, x + 1);
        r.bottom = std::max<LONG>(r.bottom, y + 1);
      }
  return r;
}

bool SameBlock(const Picture& a, int ax, int ay, const Picture& b, int bx, int by, int w, int h) {
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x)
      if (a.At(ax + x, ay + y) != b.At(bx + x, by + y)) return false;
  return true;
}

// Where the page's content lies in the screenshot: the screenshot offset
// of the page's content corner, when the whole content box is there pixel
// for pixel.
std::optional<POINT> FindPage(const Picture& page, const RECT& content, const Picture& shot) {
  const int w = content.right - content.left, h = content.bottom - content.top;
  if (w <= 0 || h <= 0 || w > shot.width || h > shot.height) return std::nullopt;
  for (int y = 0; y + h <= shot.height; ++y)
    for (int x = 0; x + w <= shot.width; ++x)
      if (SameBlock(page, content.left, content.top, shot, x, y, std::min(w, 24), std::min(h, 12)) &&
          SameBlock(page, content.left, content.top, shot, x, y, w, h))
        return POINT{x, y};
  return std::nullopt;
}

// Keeps a screenshot for a failure's reader; answers where.
std::string Saved(const Picture& p, const std::string& what) {
  const std::string path = (fs::temp_directory_path() / ("tx_display_" + what + ".png")).string();
  TXPixelView v{reinterpret_cast<uint8_t*>(const_cast<uint32_t*>(p.pixels.data())), p.width * 4, p.width, p.height};
  return TXWritePng(v, path) ? "the screen is in " + path + "\n" : std::string();
}

class ProgramOnDisplay : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string why;
    if (!m_server.Start(1024, 768, &why)) GTEST_SKIP() << "no X server for the display tests: " << why;
    char tmpl[] = "/tmp/tx_display_XXXXXX";
    ASSERT_NE(mkdtemp(tmpl), nullptr);
    m_dir = tmpl;
    const char* top = std::getenv("TX_TEST_SOURCE_DIR");
    ASSERT_NE(top, nullptr);
    fs::create_directories(m_dir / "samples");
    fs::create_directories(m_dir / "out");
    fs::create_directories(m_dir / "config");
    fs::copy(fs::path(top) / "samples", m_dir / "samples", fs::copy_options::recursive);
    ASSERT_EQ(WaitForExit(StartSampleJob(m_dir / "samples", m_dir / "out")), 0);
  }
  void TearDown() override {
    if (m_pid > 0) {
      kill(m_pid, SIGKILL);
      WaitForExit(m_pid);
    }
    m_server.Stop();
    std::error_code ec;
    if (!m_dir.empty()) fs::remove_all(m_dir, ec);
  }

  fs::path Document() const { return m_dir / "out" / "sample.rep"; }
  std::string DocumentBytes() const {
    std::ifstream in(Document(), std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), {});
  }
  // A menu (a popup nobody decorates) is shown.
  bool MenuShown() const {
    for (const TXXWindowInfo& w : TXXListWindows(m_server.Display()))
      if (w.mapped && w.overrideRedirect) return true;
    return false;
  }

  void Start() {
    m_pid = fork();
    if (m_pid == 0) {
      setenv("TX_CONFIG_HOME", (m_dir / "config").c_str(), 1);
      setenv("TX_DATA_ROOT", (m_dir / "samples").c_str(), 1);
      setenv("DISPLAY", m_server.Display().c_str(), 1);
      int fd = open((m_dir / "stderr.txt").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
      dup2(fd, 2);
      freopen("/dev/null", "w", stdout);
      execl(TX_DESKSHELL, TX_DESKSHELL, Document().c_str(), static_cast<char*>(nullptr));
      _exit(127);
    }
  }

  // The exit code once the program ended by itself (within `seconds`), -1000 when it did not.
  int Ended(int seconds) {
    for (int i = 0; i < seconds * 20; ++i) {
      int status = 0;
      if (waitpid(m_pid, &status, WNOHANG) == m_pid) {
        m_pid = -1;
        return WIFEXITED(status) ? WEXITSTATUS(status) : -WTERMSIG(status);
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return -1000;
  }

  std::string Log() const {
    std::ifstream in(m_dir / "stderr.txt");
    return std::string((std::istreambuf_iterator<char>(in)), {});
  }

  std::optional<TXXWindowInfo> MainWindow() const {
    for (const TXXWindowInfo& w : TXXListWindows(m_server.Display()))
      if (w.mapped && w.name.find("sample.rep") != std::string::npos) return w;
    return std::nullopt;
  }

  Picture Shot(unsigned long window) const {
    TXRasterSurface s(1, 1);
    EXPECT_TRUE(TXXScreenshot(m_server.Display(), window, &s));
    return FromSurface(s);
  }

  // Polls (up to 30 s: the program starts under the sanitizers) until `ok`.
  static bool Eventually(const std::function<bool()>& ok) {
    for (int i = 0; i < 300; ++i) {
      if (ok()) return true;
      std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    return false;
  }

  void Xdotool(const std::string& args) const {
    const std::string command = "DISPLAY=" + m_server.Display() + " xdotool " + args + " >/dev/null 2>&1";
    ASSERT_EQ(std::system(command.c_str()), 0) << command;
  }

  // What the window manager sends when the user closes the window.
  void RequestClose(unsigned long window) const {
    Display* d = XOpenDisplay(m_server.Display().c_str());
    ASSERT_TRUE(d);
    XEvent ev{};
    ev.xclient.type = ClientMessage;
    ev.xclient.window = window;
    ev.xclient.message_type = XInternAtom(d, "WM_PROTOCOLS", False);
    ev.xclient.format = 32;
    ev.xclient.data.l[0] = static_cast<long>(XInternAtom(d, "WM_DELETE_WINDOW", False));
    XSendEvent(d, window, False, 0, &ev);
    XCloseDisplay(d);
  }

  TXXvfb m_server;
  fs::path m_dir;
  pid_t m_pid = -1;
};

TEST_F(ProgramOnDisplay, ShowsTheFirstPageAsPrintedSelectsRelayoutsAndAsksToSaveOnClose) {
  ASSERT_EQ(std::system(("TX_DATA_ROOT='" + (m_dir / "samples").string() + "' " + TX_PAGEPNG + " '" +
                         Document().string() + "' '" + (m_dir / "out").string() + "' >/dev/null 2>&1")
                            .c_str()),
            0);
  const std::optional<Picture> page = ReadPng(m_dir / "out" / "Sales-page1.png");
  ASSERT_TRUE(page);
  const RECT content = Content(*page);
  ASSERT_LT(content.left, content.right) << "the page has content";

  Start();
  std::optional<TXXWindowInfo> main;
  ASSERT_TRUE(Eventually([&] { return (main = MainWindow()).has_value(); })) << Log();
  EXPECT_EQ(main->width, 1024) << "the main window fills the screen";
  // The report view shows the page exactly as printing draws it.
  std::optional<POINT> at;
  Picture shot;
  ASSERT_TRUE(Eventually([&] {
    shot = Shot(main->id);
    return (at = FindPage(*page, content, shot)).has_value();
  })) << Saved(shot, "page") << Log();

  const int farX = at->x + (content.right - content.left) - 20, farY = at->y + (content.bottom - content.top) - 10;
  // The sheet tabs along the bottom of the document window (above the
  // status bar), in the button colour with the five sheets' titles.
  Picture tabs;
  ASSERT_TRUE(Eventually([&] {
    tabs = Shot(main->id);
    const uint32_t face = GetSysColor(COLOR_BTNFACE) & 0xFFFFFFu, text = GetSysColor(COLOR_BTNTEXT) & 0xFFFFFFu;
    const int rows = 60, columns = 300;
    int faces = 0, inks = 0;
    for (int y = tabs.height - rows; y < tabs.height; ++y)
      for (int x = 0; x < columns; ++x) {
        faces += tabs.At(x, y) == face;
        inks += tabs.At(x, y) == text;
      }
    return faces > rows * columns / 2 && inks > 200;
  })) << "no sheet tabs\n" << Saved(tabs, "tabs");

  // Shrinking the window and growing it again lays the frame out anew:
  // the view grows back and paints the page again (before anything is
  // selected: a repaint shows a selection's marks on every instance of the
  // cell).
  Picture before;
  ASSERT_TRUE(Eventually([&] {  // the screen settled
    Picture now = Shot(main->id);
    const bool same = now.pixels == before.pixels;
    before = std::move(now);
    return same;
  }));
  Xdotool("windowsize " + std::to_string(main->id) + " 300 200");
  ASSERT_TRUE(Eventually([&] {
    auto w = MainWindow();
    return w && w->width == 300 && w->height == 200;
  }));
  // The document window and its view follow the new size: the top of the
  // view's vertical scroll bar (below the bars) looks as it did at the
  // right edge of the full window.
  Picture small;
  const int strip = 16, arrowTop = 30, arrowRows = 12;
  ASSERT_TRUE(Eventually([&] {
    small = Shot(main->id);
    return small.width == 300 &&
           SameBlock(before, 1024 - strip, arrowTop, small, 300 - strip, arrowTop, strip, arrowRows);
  })) << Saved(small, "small") << Saved(before, "full");
  Xdotool("windowsize " + std::to_string(main->id) + " 1024 768");
  ASSERT_TRUE(Eventually([&] {
    auto w = MainWindow();
    if (!w || w->width != 1024) return false;
    Picture again = Shot(w->id);
    // The page painted again where the window grew, and the bars' dock
    // along the whole width as at first.
    return SameBlock(*page, content.left + (farX - at->x), content.top + (farY - at->y), again, farX, farY, 10, 5) &&
           SameBlock(before, 1024 - 40, 0, again, 1024 - 40, 0, 40, 24) &&
           SameBlock(before, 1024 - strip, arrowTop, again, 1024 - strip, arrowTop, strip, arrowRows);
  })) << "the window grew back as it was";

  // A click on a cell selects it: its marks appear about it and nowhere far.
  const POINT cell{at->x + 40, at->y + 30};  // inside the first body row
  Xdotool("mousemove --window " + std::to_string(main->id) + " " + std::to_string(cell.x) + " " +
          std::to_string(cell.y) + " click 1");
  Picture selected;
  ASSERT_TRUE(Eventually([&] {
    selected = Shot(main->id);
    return !SameBlock(selected, cell.x - 38, cell.y - 14, before, cell.x - 38, cell.y - 14, 100, 28);
  })) << "no selection marks appeared";
  EXPECT_TRUE(SameBlock(selected, farX, farY, before, farX, farY, 10, 5)) << "a cell far away stays as it was";

  // A change: the selected cell cut through its context menu's first entry.
  Xdotool("mousemove --window " + std::to_string(main->id) + " " + std::to_string(cell.x) + " " +
          std::to_string(cell.y) + " click 3");
  ASSERT_TRUE(Eventually([&] { return MenuShown(); })) << "no context menu";
  Xdotool("key Down Return");
  Picture cut;
  ASSERT_TRUE(Eventually([&] {
    cut = Shot(main->id);
    return !MenuShown() && !SameBlock(cut, cell.x - 30, cell.y - 8, selected, cell.x - 30, cell.y - 8, 60, 16);
  })) << Saved(cut, "cut");

  // File > Exit on the menu bar, and the window manager's close, ask
  // whether to save the changed document in a message box of its own,
  // once. Escape keeps the program and its document open; closed again and
  // answered No, the program ends, leaves no window behind and the file as
  // it was.
  const std::string stored = DocumentBytes();
  auto box = [&]() -> std::optional<TXXWindowInfo> {
    for (const TXXWindowInfo& w : TXXListWindows(m_server.Display()))
      if (w.mapped && w.id != main->id && !w.overrideRedirect) return w;
    return std::nullopt;
  };
  std::optional<TXXWindowInfo> question;
  auto asked = [&] {
    return Eventually([&] {
      if (!(question = box())) return false;
      const Picture b = Shot(question->id);  // painted: its buttons are there
      return b.width > 4 && b.At(2, 2) == (GetSysColor(COLOR_BTNFACE) & 0xFFFFFFu);
    });
  };
  Xdotool("mousemove --window " + std::to_string(main->id) + " 12 10 click 1");  // the menu bar's "File"
  std::optional<TXXWindowInfo> fileMenu;
  ASSERT_TRUE(Eventually([&] {
    for (const TXXWindowInfo& w : TXXListWindows(m_server.Display()))
      if (w.mapped && w.overrideRedirect) fileMenu = w;
    return fileMenu.has_value();
  })) << "the File menu did not open\n" << Saved(Shot(main->id), "menubar");
  // Exit is the menu's last entry.
  Xdotool("mousemove " + std::to_string(fileMenu->x + 20) + " " +
          std::to_string(fileMenu->y + fileMenu->height - 8) + " click 1");
  ASSERT_TRUE(asked()) << "File > Exit asked no question\n" << Log();
  Xdotool("key Escape");
  ASSERT_TRUE(Eventually([&] { return !box().has_value(); }));
  EXPECT_EQ(Ended(1), -1000) << "Escape cancels the close";
  EXPECT_TRUE(Eventually([&] {
    for (const TXXWindowInfo& w : TXXListWindows(m_server.Display()))
      if (w.id == question->id) return false;
    return true;
  })) << "the answered box's window is destroyed";
  ASSERT_TRUE(MainWindow().has_value());
  RequestClose(main->id);
  ASSERT_TRUE(asked());
  Xdotool("key n");  // No, by its letter
  EXPECT_EQ(Ended(30), 0) << Log();
  EXPECT_TRUE(TXXListWindows(m_server.Display()).empty());
  EXPECT_EQ(DocumentBytes(), stored) << "No leaves the file as it was";
}

// ---- Editing the report as a user does: its context menu, the Format
// sheet and the formula bar.

// The rows where a menu draws its separators (a shadow line over a
// highlight line across the menu's middle).
std::vector<int> SeparatorRows(const Picture& menu) {
  std::vector<int> rows;
  const int x = menu.width / 2;
  for (int y = 0; y + 1 < menu.height; ++y)
    if (menu.At(x, y) == 0x808080u && menu.At(x, y + 1) == 0xFFFFFFu) rows.push_back(y);
  return rows;
}

// Runs of one colour along a row: [first, last] pairs at least `least` long.
std::vector<std::pair<int, int>> Runs(const Picture& p, int y, uint32_t colour, int least) {
  std::vector<std::pair<int, int>> out;
  for (int x = 0; x < p.width;) {
    if (p.At(x, y) != colour) {
      ++x;
      continue;
    }
    int end = x;
    while (end + 1 < p.width && p.At(end + 1, y) == colour) ++end;
    if (end - x + 1 >= least) out.push_back({x, end});
    x = end + 1;
  }
  return out;
}

// The push buttons of a dialog's bottom row, from the left: the lowest row
// with two or more button-wide runs of the buttons' dark lower edge.
std::vector<RECT> BottomButtons(const Picture& dialog) {
  for (int y = dialog.height - 1; y >= 0; --y) {
    std::vector<RECT> buttons;
    for (const auto& [a, b] : Runs(dialog, y, 0x000000u, 30))
      if (b - a < 200) buttons.push_back(RECT{a, y - 20, b + 1, y + 1});
    if (buttons.size() >= 2) return buttons;
  }
  return {};
}

class ProgramEditsOnDisplay : public ProgramOnDisplay {
 protected:
  // Starts the program and waits until its view shows the printed first
  // page; the main window and where the page's content begins on it.
  void StartAndFindPage() {
    ASSERT_EQ(std::system(("TX_DATA_ROOT='" + (m_dir / "samples").string() + "' " + TX_PAGEPNG + " '" +
                           Document().string() + "' '" + (m_dir / "out").string() + "' >/dev/null 2>&1")
                              .c_str()),
              0);
    page = ReadPng(m_dir / "out" / "Sales-page1.png");
    ASSERT_TRUE(page);
    content = Content(*page);
    Start();
    std::optional<TXXWindowInfo> shown;
    ASSERT_TRUE(Eventually([&] { return (shown = MainWindow()).has_value(); })) << Log();
    main = *shown;
    ASSERT_TRUE(FindPageAgain()) << Log();
  }
  // Waits until the page shows (again, after a change of the frame); true
  // when it was found, `at` then its place.
  bool FindPageAgain(const std::function<bool(POINT)>& where = nullptr) {
    std::optional<POINT> found;
    Picture shot;
    const bool ok = Eventually([&] {
      shot = Shot(main.id);
      found = FindPage(*page, content, shot);
      return found && (!where || where(*found));
    });
    if (!ok) {
      ADD_FAILURE() << Saved(shot, "edit_page");
      return false;
    }
    at = *found;
    return true;
  }
  void Click(POINT p, int button) const {
    Xdotool("mousemove --window " + std::to_string(main.id) + " " + std::to_string(p.x) + " " + std::to_string(p.y) +
            " click " + std::to_string(button));
  }
  // Clicks the cell and waits for its selection marks; the screen then.
  void Select(POINT cell, Picture* selected) const {
    const Picture unselected = Shot(main.id);
    Click(cell, 1);
    ASSERT_TRUE(Eventually([&] {
      *selected = Shot(main.id);
      return !SameBlock(*selected, cell.x - 38, cell.y - 14, unselected, cell.x - 38, cell.y - 14, 100, 28);
    })) << "no selection marks appeared";
  }
  void ClickOnScreen(POINT p) const {
    Xdotool("mousemove " + std::to_string(p.x) + " " + std::to_string(p.y) + " click 1");
  }
  // A window mapped after `before` was listed that `ok` accepts.
  std::optional<TXXWindowInfo> NewWindow(const std::set<unsigned long>& before,
                                         const std::function<bool(const TXXWindowInfo&)>& ok) const {
    std::optional<TXXWindowInfo> found;
    Eventually([&] {
      for (const TXXWindowInfo& w : TXXListWindows(m_server.Display()))
        if (w.mapped && !before.count(w.id) && ok(w)) found = w;
      return found.has_value();
    });
    return found;
  }
  std::set<unsigned long> Listed() const {
    std::set<unsigned long> ids;
    for (const TXXWindowInfo& w : TXXListWindows(m_server.Display())) ids.insert(w.id);
    return ids;
  }
  // A window still mapped.
  bool IsShown(unsigned long id) const {
    for (const TXXWindowInfo& w : TXXListWindows(m_server.Display()))
      if (w.id == id) return w.mapped;
    return false;
  }

  std::optional<Picture> page;
  RECT content{};
  TXXWindowInfo main;
  POINT at{};
};

TEST_F(ProgramEditsOnDisplay, ACellsMenuOpensTheFormatSheetAndItsCancelButtonClosesIt) {
  ASSERT_NO_FATAL_FAILURE(StartAndFindPage());
  // A right click on a cell of the table: the block's context menu at the
  // pointer, its Format entry the first below the second separator.
  const POINT cell{at.x + 40, at.y + 30};
  std::set<unsigned long> before = Listed();
  Click(cell, 3);
  std::optional<TXXWindowInfo> menu = NewWindow(before, [](const TXXWindowInfo& w) { return w.overrideRedirect; });
  ASSERT_TRUE(menu) << "no context menu" << Log();
  EXPECT_EQ(menu->x, main.x + cell.x);
  EXPECT_EQ(menu->y, main.y + cell.y);
  // Its entries are the commands' texts ("Format Cells...", "Apply
  // Calculation"): wider than five-digit command numbers would make it.
  EXPECT_GT(menu->width, 100);
  std::vector<int> separators;
  Picture shot;
  ASSERT_TRUE(Eventually([&] {
    shot = Shot(menu->id);
    return (separators = SeparatorRows(shot)).size() >= 2;
  })) << Saved(shot, "edit_menu");
  before = Listed();
  ClickOnScreen(POINT{menu->x + menu->width / 2, menu->y + separators[1] + 11});

  std::optional<TXXWindowInfo> sheet =
      NewWindow(before, [](const TXXWindowInfo& w) { return w.name == "Format Cells"; });
  ASSERT_TRUE(sheet) << "the Format sheet did not open" << Log();
  EXPECT_FALSE(IsShown(menu->id)) << "the menu closed";
  // OK, Cancel, Apply, Help.
  std::vector<RECT> buttons;
  ASSERT_TRUE(Eventually([&] {
    shot = Shot(sheet->id);
    return (buttons = BottomButtons(shot)).size() == 4;
  })) << Saved(shot, "edit_sheet");
  const RECT& cancel = buttons[1];
  ClickOnScreen(POINT{sheet->x + (cancel.left + cancel.right) / 2, sheet->y + (cancel.top + cancel.bottom) / 2});
  EXPECT_TRUE(Eventually([&] { return !IsShown(sheet->id); })) << "Cancel closed the sheet";

  // Cancel changed nothing: the window manager's close ends the program
  // without asking to save.
  RequestClose(main.id);
  EXPECT_EQ(Ended(30), 0) << Log();
}

TEST_F(ProgramEditsOnDisplay, TypingInTheFormulaBarAndEnterChangesTheSelectedCell) {
  ASSERT_NO_FATAL_FAILURE(StartAndFindPage());
  // The bars' menu from a right click on the tool bar (below the menu
  // bar); F shows the formula bar, and the view moves down below it.
  const POINT firstTop = at;
  const std::set<unsigned long> before = Listed();
  Click(POINT{12, 32}, 3);
  ASSERT_TRUE(NewWindow(before, [](const TXXWindowInfo& w) { return w.overrideRedirect && w.height > 50; }))
      << "no bars' menu" << Log();
  Xdotool("type f");
  ASSERT_TRUE(FindPageAgain([&](POINT p) { return p.y > firstTop.y; })) << "the formula bar did not show";

  // The formula bar's box: the widest white field right of the bar's
  // buttons, above the page (the view's own white begins at the left).
  Picture shot = Shot(main.id);
  std::pair<int, int> box{0, -1};
  int boxRow = -1;
  for (int y = 0; y < at.y; ++y)
    for (const auto& run : Runs(shot, y, 0xFFFFFFu, 100))
      if (run.first > 50 && run.second - run.first > box.second - box.first) box = run, boxRow = y;
  ASSERT_GE(boxRow, 0) << Saved(shot, "edit_bar");

  // The Revenue cell of the first line; its formula goes to the bar.
  const POINT revenue{at.x + 380, at.y + 30};
  const POINT country{at.x + 150, at.y + 30};
  Click(revenue, 1);
  Picture selected;
  ASSERT_TRUE(Eventually([&] {
    selected = Shot(main.id);
    return !SameBlock(selected, box.first, boxRow - 4, shot, box.first, boxRow - 4, box.second - box.first, 8);
  })) << "the bar did not take the cell's formula" << Saved(selected, "edit_selected");
  EXPECT_FALSE(SameBlock(selected, revenue.x - 40, revenue.y + 132, shot, revenue.x - 40, revenue.y + 132, 90, 16))
      << "the click marks the cell on every line at once" << Saved(selected, "edit_selected");

  Click(POINT{(box.first + box.second) / 2, boxRow}, 1);
  Xdotool("key End");
  Xdotool("key --repeat 40 BackSpace");
  Xdotool("type --delay 20 '=<Revenue>*2'");
  Xdotool("key Return");
  // The column shows the doubled revenue on every line; the others stay.
  // The view is drawn anew on its background, so a shot may catch it
  // between the erase and the page: wait for the page with the others back.
  Picture changed;
  auto revenueChanged = [&] {
    return !SameBlock(changed, revenue.x - 40, revenue.y - 8, selected, revenue.x - 40, revenue.y - 8, 90, 16) &&
           !SameBlock(changed, revenue.x - 40, revenue.y + 132, selected, revenue.x - 40, revenue.y + 132, 90, 16);
  };
  auto othersKept = [&] {
    return SameBlock(changed, country.x - 30, country.y - 8, selected, country.x - 30, country.y - 8, 80, 16);
  };
  const bool settled = Eventually([&] {
    changed = Shot(main.id);
    return revenueChanged() && othersKept();
  });
  EXPECT_TRUE(revenueChanged()) << "the cell did not change" << Saved(changed, "edit_changed");
  EXPECT_TRUE(settled && othersKept()) << "the other columns changed" << Saved(changed, "edit_changed");
}

// Drag and drop with the mouse: the selected cell of the first column,
// pressed and dragged with Ctrl held onto the Revenue cell of its line,
// is copied there: the Revenue column shows the first column's texts on
// every line, and closing asks to save the change.
TEST_F(ProgramEditsOnDisplay, ASelectedCellDraggedWithCtrlOntoAnotherIsCopiedThere) {
  ASSERT_NO_FATAL_FAILURE(StartAndFindPage());
  const POINT cell{at.x + 40, at.y + 30};
  const POINT revenue{at.x + 380, at.y + 30};
  Picture selected;
  ASSERT_NO_FATAL_FAILURE(Select(cell, &selected));
  auto revenueAs = [&](const Picture& p, const Picture& q, int line) {
    return SameBlock(p, revenue.x - 40, revenue.y - 8 + line, q, revenue.x - 40, revenue.y - 8 + line, 90, 16);
  };
  Xdotool("mousemove --window " + std::to_string(main.id) + " " + std::to_string(cell.x) + " " +
          std::to_string(cell.y) + " mousedown 1 sleep 0.3 mousemove_relative 12 0 sleep 0.3 mousemove --window " +
          std::to_string(main.id) + " " + std::to_string(revenue.x) + " " + std::to_string(revenue.y) +
          " sleep 0.3 keydown ctrl sleep 0.3 mousemove_relative 1 0 sleep 0.3 mouseup 1 keyup ctrl");
  Picture dropped;
  EXPECT_TRUE(Eventually([&] {
    dropped = Shot(main.id);
    return !revenueAs(dropped, selected, 0) && !revenueAs(dropped, selected, 132);
  })) << "the Revenue column did not change" << Saved(dropped, "drag_dropped") << Log();

  const std::set<unsigned long> before = Listed();
  RequestClose(main.id);
  std::optional<TXXWindowInfo> question =
      NewWindow(before, [&](const TXXWindowInfo& w) { return !w.overrideRedirect && w.id != main.id; });
  ASSERT_TRUE(question) << "closing asked nothing: the drop changed nothing" << Log();
  Xdotool("key n");
  EXPECT_EQ(Ended(30), 0) << Log();
}

// ---- Looking at the report: zoom and the mouse wheel.

TEST_F(ProgramEditsOnDisplay, TheWheelScrollsTheViewAndAZoomOutDrawsItAllAnew) {
  ASSERT_NO_FATAL_FAILURE(StartAndFindPage());
  // The zoom box: the white field on the tool bar row right of the
  // buttons; its list opens from the arrow at its right end.
  Picture shot = Shot(main.id);
  std::pair<int, int> field{0, -1};
  int fieldRow = -1;
  for (int y = at.y - 24; y < at.y - 4 && fieldRow < 0; ++y)
    for (const auto& run : Runs(shot, y, 0xFFFFFFu, 40))
      if (run.first > 100) field = run, fieldRow = y;
  ASSERT_GE(fieldRow, 0) << Saved(shot, "zoom_bar");
  auto zoomTo = [&](int index) {  // 25, 50, 75, 100, 150, 200, 400 %
    const std::set<unsigned long> before = Listed();
    Click(POINT{field.second + 8, fieldRow}, 1);
    std::optional<TXXWindowInfo> list =
        NewWindow(before, [](const TXXWindowInfo& w) { return w.overrideRedirect; });
    ASSERT_TRUE(list) << "the zoom list did not open";
    ClickOnScreen(POINT{list->x + 10, list->y + 6 + 14 * index});
    ASSERT_TRUE(Eventually([&] { return !IsShown(list->id); }));
  };
  // At 400 % the page is larger than the window: the wheel scrolls it by
  // three lines a notch (a line of 300 twips: 80 pixels), down and back up.
  ASSERT_NO_FATAL_FAILURE(zoomTo(6));
  const RECT view{at.x, at.y, at.x + 600, at.y + 400};
  Picture zoomed;
  ASSERT_TRUE(Eventually([&] {  // drawn and settled
    Picture now = Shot(main.id);
    const bool same = now.pixels == zoomed.pixels && !SameBlock(now, view.left, view.top, shot, view.left, view.top, 300, 200);
    zoomed = std::move(now);
    return same;
  })) << Saved(zoomed, "zoom_400");
  const POINT inside{view.left + 100, view.top + 150};
  Xdotool("mousemove --window " + std::to_string(main.id) + " " + std::to_string(inside.x) + " " +
          std::to_string(inside.y) + " click 5");
  Picture scrolled;
  EXPECT_TRUE(Eventually([&] {
    scrolled = Shot(main.id);
    return SameBlock(zoomed, view.left, view.top + 240, scrolled, view.left, view.top, 500, 150);
  })) << "a notch down moves the page up by 240 pixels\n" << Saved(scrolled, "wheel_down");
  // The scroll bar's up arrow (the first black mark down the bar's middle)
  // steps back one line.
  const int barX = static_cast<int>(main.width) - 8;
  int arrowY = -1;
  for (int y = at.y - 20; y < at.y + 40 && arrowY < 0; ++y)
    if (scrolled.At(barX, y) == 0x000000u) arrowY = y;
  ASSERT_GE(arrowY, 0) << Saved(scrolled, "wheel_bar");
  Click(POINT{barX, arrowY + 1}, 1);
  EXPECT_TRUE(Eventually([&] {
    scrolled = Shot(main.id);
    return SameBlock(zoomed, view.left, view.top + 160, scrolled, view.left, view.top, 500, 150);
  })) << "the arrow steps back 80 pixels\n" << Saved(scrolled, "arrow_up");
  Xdotool("mousemove --window " + std::to_string(main.id) + " " + std::to_string(inside.x) + " " +
          std::to_string(inside.y) + " click 4");
  EXPECT_TRUE(Eventually([&] { return Shot(main.id).pixels == zoomed.pixels; })) << "a notch up moves it back to the top";

  // Zoomed out to 50 %, the page is a small picture at the corner and
  // nothing of the 400 % picture is left beside or below it.
  ASSERT_NO_FATAL_FAILURE(zoomTo(1));
  const int halfW = (content.right - content.left) / 2, halfH = (content.bottom - content.top) / 2;
  Picture out;
  EXPECT_TRUE(Eventually([&] {
    out = Shot(main.id);
    for (int y = view.top; y < view.top + 2 * halfH; ++y)
      for (int x = view.left + halfW + 4; x < view.left + 2 * halfW; ++x)
        if (out.At(x, y) != 0xFFFFFFu) return false;
    for (int y = view.top + halfH + 4; y < view.top + 2 * halfH; ++y)
      for (int x = view.left; x < view.left + 2 * halfW; ++x)
        if (out.At(x, y) != 0xFFFFFFu) return false;
    return true;
  })) << "the view keeps the old drawing beside the zoomed page\n" << Saved(out, "zoom_50");
}

// The menu bar from the keyboard: Alt+F opens the File menu, Escape closes
// it and the program goes on; F10, Down and Enter choose the menu's first
// entry, Open, whose chooser Escape closes. After a change Ctrl+S saves the
// document, Ctrl+P asks how to print it, and Alt+F and X (Exit by its
// letter) end the program without a question.
TEST_F(ProgramEditsOnDisplay, TheMenuBarIsWorkedFromTheKeyboardAndCtrlSSaves) {
  ASSERT_NO_FATAL_FAILURE(StartAndFindPage());
  // The menu bar's File title, lit or not.
  const Picture unlit = Shot(main.id);
  auto titleAsUnlit = [&] { return SameBlock(Shot(main.id), 0, 0, unlit, 0, 0, 60, 20); };
  Xdotool("key alt+f");
  ASSERT_TRUE(Eventually([&] { return MenuShown(); })) << "Alt+F opened no menu" << Saved(Shot(main.id), "keys_bar");
  Xdotool("key Escape");
  ASSERT_TRUE(Eventually([&] { return !MenuShown() && !titleAsUnlit(); }))
      << "Escape did not go back to the lit title" << Saved(Shot(main.id), "keys_lit");
  Xdotool("key Escape");
  EXPECT_TRUE(Eventually(titleAsUnlit)) << "the second Escape left the title lit";
  EXPECT_EQ(Ended(1), -1000) << "Escape keeps the program";

  // Keys that ask a question in a window of its own, which Escape closes:
  // whether both happened.
  auto asksAndEscapeCloses = [&](const std::string& keys) {
    const std::set<unsigned long> before = Listed();
    Xdotool("key " + keys);
    const std::optional<TXXWindowInfo> asking =
        NewWindow(before, [&](const TXXWindowInfo& w) { return !w.overrideRedirect && w.id != main.id; });
    if (!asking) return false;
    Xdotool("key Escape");
    return Eventually([&] { return !IsShown(asking->id); });
  };
  ASSERT_TRUE(asksAndEscapeCloses("F10 Down Return")) << "F10, Down and Enter did not choose Open" << Log();

  // The change: a cell cut through its context menu, once the screen shows it.
  const std::string stored = DocumentBytes();
  const POINT cell{at.x + 40, at.y + 30};
  Picture selected;
  ASSERT_NO_FATAL_FAILURE(Select(cell, &selected));
  Click(cell, 3);
  ASSERT_TRUE(Eventually([&] { return MenuShown(); })) << "no context menu";
  Xdotool("key Down Return");
  Picture cut;
  ASSERT_TRUE(Eventually([&] {
    cut = Shot(main.id);
    return !MenuShown() && !SameBlock(cut, cell.x - 30, cell.y - 8, selected, cell.x - 30, cell.y - 8, 60, 16);
  })) << Saved(cut, "keys_cut");
  Xdotool("key ctrl+s");
  EXPECT_TRUE(Eventually([&] { return DocumentBytes() != stored; })) << "Ctrl+S saved nothing" << Log();
  ASSERT_TRUE(asksAndEscapeCloses("ctrl+p")) << "Ctrl+P did not ask how to print" << Log();

  Xdotool("key alt+f");
  ASSERT_TRUE(Eventually([&] { return MenuShown(); }));
  Xdotool("key x");
  EXPECT_EQ(Ended(30), 0) << "Exit asked about a document just saved" << Log();
}

// ---- The document window worked by its caption and buttons.

TEST_F(ProgramEditsOnDisplay, TheDocumentWindowIsRestoredMovedMaximisedAndMinimisedByTheMouse) {
  ASSERT_NO_FATAL_FAILURE(StartAndFindPage());
  const POINT maximised = at;
  const COLORREF sys = GetSysColor(COLOR_ACTIVECAPTION);  // 0x00BBGGRR; the screen's pixels are 0x00RRGGBB
  const uint32_t captionColour = (GetRValue(sys) << 16) | (GetGValue(sys) << 8) | GetBValue(sys);
  // The caption above the page: the row of its colour nearest above the
  // page, right of the page's content; its run ends at the first button.
  struct Caption {
    int y = -1, right = -1;
  };
  auto caption = [&](const Picture& shot) {
    Caption c;
    const int x = at.x + 100;  // right of the title
    for (int y = at.y - 1; y > 0 && c.y < 0; --y)
      if (shot.At(x, y) == captionColour) c.y = y;
    if (c.y < 0) return c;
    int topRow = c.y;
    while (topRow > 0 && shot.At(x, topRow - 1) == captionColour) --topRow;
    c.y = (topRow + c.y) / 2;  // the middle row, through the buttons
    for (c.right = x; c.right + 1 < shot.width && shot.At(c.right + 1, c.y) == captionColour; ++c.right) {
    }
    return c;
  };
  auto moved = [&](POINT by) { return [=](POINT p) { return p.x == by.x && p.y == by.y; }; };
  // A restored window shows the top of the page only: where that shows.
  RECT top = content;
  top.bottom = std::min<LONG>(top.bottom, top.top + 150);
  auto found = [&](const std::function<bool(POINT)>& where, const std::string& what) {
    Picture shot;
    std::optional<POINT> p;
    if (Eventually([&] {
          shot = Shot(main.id);
          return (p = FindPage(*page, top, shot)) && where(*p);
        })) {
      at = *p;
      return true;
    }
    ADD_FAILURE() << Saved(shot, what);
    return false;
  };

  // Maximised, its minimise, restore and close buttons are at the right end
  // of the menu bar; restore shows it framed, its page further in.
  Click(POINT{static_cast<int>(main.width) - 25, 10}, 1);
  ASSERT_TRUE(found([&](POINT p) { return p.x > maximised.x && p.y > maximised.y; }, "caption_restore")) << "not restored";
  const POINT restored = at;
  Picture shot = Shot(main.id);
  Caption bar = caption(shot);
  ASSERT_GE(bar.y, 0) << "no caption" << Saved(shot, "caption_restored");

  // Dragged by its caption, it moves with the pointer.
  const POINT grab{at.x + 100, bar.y};
  Xdotool("mousemove --window " + std::to_string(main.id) + " " + std::to_string(grab.x) + " " +
          std::to_string(grab.y) + " mousedown 1 mousemove_relative 60 40 mousemove_relative 90 60 mouseup 1");
  ASSERT_TRUE(found(moved(POINT{restored.x + 150, restored.y + 100}), "caption_drag")) << "the drag did not move it";
  const POINT dragged = at;

  // Its right border dragged by 100 pixels widens it by as much: the
  // caption's last pixel moves with it.
  auto captionEnd = [&](const Picture& p, const Caption& c) {
    int end = -1;
    for (int x = c.right; x < std::min(p.width, c.right + 100); ++x)
      if (p.At(x, c.y) == captionColour) end = x;
    return end;
  };
  shot = Shot(main.id);
  bar = caption(shot);
  const int end = captionEnd(shot, bar);
  ASSERT_GT(end, 0) << Saved(shot, "border_before");
  Xdotool("mousemove --window " + std::to_string(main.id) + " " + std::to_string(end + 2) + " " +
          std::to_string(bar.y + 40) + " mousedown 1 mousemove_relative 40 0 mousemove_relative 60 0 mouseup 1");
  EXPECT_TRUE(Eventually([&] {
    shot = Shot(main.id);
    return captionEnd(shot, caption(shot)) == end + 100;
  })) << "the border did not size it" << Saved(shot, "border_after");

  // A double click on the caption maximises it; restored again it is back
  // where it was dragged.
  Xdotool("mousemove --window " + std::to_string(main.id) + " " + std::to_string(grab.x + 150) + " " +
          std::to_string(bar.y) + " click --repeat 2 --delay 80 1");
  ASSERT_TRUE(found(moved(maximised), "caption_maximise")) << "the double click did not maximise it";
  Click(POINT{static_cast<int>(main.width) - 25, 10}, 1);
  ASSERT_TRUE(found(moved(dragged), "caption_back"));

  // Its minimise button leaves only its caption, at the bottom-left of the
  // MDI client (above the status bar); a double click there restores it.
  shot = Shot(main.id);
  bar = caption(shot);
  ASSERT_GE(bar.right, 0) << Saved(shot, "caption_dragged");
  Click(POINT{bar.right + 8, bar.y}, 1);
  Picture minimised;
  int stripY = -1;
  ASSERT_TRUE(Eventually([&] {
    minimised = Shot(main.id);
    if (FindPage(*page, top, minimised)) return false;
    for (int y = minimised.height - 1; y > minimised.height / 2 && stripY < 0; --y)
      if (minimised.At(20, y) == captionColour && minimised.At(150, y) != captionColour) stripY = y;
    return stripY > 0;
  })) << "no minimised caption" << Saved(minimised, "caption_minimised");
  Xdotool("mousemove --window " + std::to_string(main.id) + " 40 " + std::to_string(stripY) +
          " click --repeat 2 --delay 80 1");
  ASSERT_TRUE(found(moved(dragged), "caption_unminimise")) << "the minimised window did not come back";

  // The main window shrinks: the window moves up to keep its caption in
  // the MDI client, and stays there when the main window grows again.
  Xdotool("windowsize " + std::to_string(main.id) + " 300 150");
  ASSERT_TRUE(Eventually([&] { return Shot(main.id).width == 300; }));
  Xdotool("windowsize " + std::to_string(main.id) + " 1024 768");
  ASSERT_TRUE(found([&](POINT p) { return p.x == dragged.x && p.y < dragged.y; }, "caption_reach"))
      << "the window was not kept in reach";
}

}  // namespace
