/*
 * Answers queries about the process, its threads and the system settings. The ids come from the
 * kernel, while the version and code page are fixed. Metrics, colours and the double-click time
 * live in one table for the whole process, and each access takes its mutex. A setter's value is
 * therefore seen by later queries on every thread until a reset brings the defaults back.
 */
#include "win32/system.h"

#include <sys/syscall.h>
#include <unistd.h>

#include <map>
#include <mutex>

namespace {

// mu guards the other members. The constructor fills them without it, since no other thread can
// reach the table yet.
struct SystemTable {
  std::mutex mu;
  std::map<int, int> metrics;
  std::map<int, COLORREF> colors;
  UINT doubleClickMs = 500;
  SystemTable() { Defaults(); }
  // Replaces both maps whole, so entries a test added under new indices go away too. Once the
  // table is shared, the caller must hold mu.
  void Defaults() {
    doubleClickMs = 500;
    metrics = {{SM_CXSCREEN, 1024}, {SM_CYSCREEN, 768}, {SM_CXVSCROLL, 16}, {SM_CYHSCROLL, 16},
               {SM_CYCAPTION, 18},  {SM_CXBORDER, 1},   {SM_CYBORDER, 1},   {SM_CXICON, 32},
               {SM_CYICON, 32},     {SM_CXCURSOR, 32},  {SM_CYCURSOR, 32},  {SM_CYMENU, 18},
               {SM_CXFRAME, 4},     {SM_CYFRAME, 4},
               {SM_CXDOUBLECLK, 4}, {SM_CYDOUBLECLK, 4}, {SM_CXDRAG, 4},    {SM_CYDRAG, 4}};
    colors = {{COLOR_SCROLLBAR, RGB(192, 192, 192)}, {COLOR_BACKGROUND, RGB(0, 128, 128)},
              {COLOR_WINDOW, RGB(255, 255, 255)},    {COLOR_WINDOWFRAME, RGB(0, 0, 0)},
              {COLOR_WINDOWTEXT, RGB(0, 0, 0)},      {COLOR_HIGHLIGHT, RGB(0, 0, 128)},
              {COLOR_HIGHLIGHTTEXT, RGB(255, 255, 255)}, {COLOR_BTNFACE, RGB(192, 192, 192)},
              {COLOR_BTNSHADOW, RGB(128, 128, 128)}, {COLOR_GRAYTEXT, RGB(128, 128, 128)},
              {COLOR_BTNTEXT, RGB(0, 0, 0)},         {COLOR_BTNHIGHLIGHT, RGB(255, 255, 255)},
              {COLOR_APPWORKSPACE, RGB(128, 128, 128)}, {COLOR_3DLIGHT, RGB(223, 223, 223)},
              {COLOR_INFOTEXT, RGB(0, 0, 0)},        {COLOR_INFOBK, RGB(255, 255, 225)},
              {COLOR_ACTIVECAPTION, RGB(0, 0, 128)}, {COLOR_INACTIVECAPTION, RGB(128, 128, 128)},
              {COLOR_MENU, RGB(192, 192, 192)},      {COLOR_MENUTEXT, RGB(0, 0, 0)},
              {COLOR_CAPTIONTEXT, RGB(255, 255, 255)}, {COLOR_INACTIVECAPTIONTEXT, RGB(192, 192, 192)},
              {COLOR_3DDKSHADOW, RGB(0, 0, 0)}};
  }
};

SystemTable& Table() {
  // Never deleted, so code running during static destruction can still query it.
  static auto* t = new SystemTable();
  return *t;
}

}  // namespace

DWORD GetCurrentThreadId() {
  // Cached per thread, so the system call is made once for each thread.
  thread_local DWORD id = static_cast<DWORD>(syscall(SYS_gettid));
  return id;
}

DWORD GetCurrentProcessId() { return static_cast<DWORD>(getpid()); }

int GetSystemMetrics(int index) {
  std::lock_guard lk(Table().mu);
  // find, unlike operator[], adds no entry for an unknown index.
  auto it = Table().metrics.find(index);
  return it == Table().metrics.end() ? 0 : it->second;
}

COLORREF GetSysColor(int index) {
  std::lock_guard lk(Table().mu);
  auto it = Table().colors.find(index);
  return it == Table().colors.end() ? RGB(0, 0, 0) : it->second;
}

DWORD GetVersion() { return 0x0004; }

BOOL GetVersionEx(OSVERSIONINFO* info) {
  if (!info || info->dwOSVersionInfoSize != sizeof(OSVERSIONINFO)) return FALSE;
  *info = OSVERSIONINFO{};
  // The major version is the low byte and the minor the next one: 0x0004 gives 4 and 0.
  info->dwMajorVersion = GetVersion() & 0xFF;
  info->dwMinorVersion = (GetVersion() >> 8) & 0xFF;
  info->dwPlatformId = VER_PLATFORM_WIN32_NT;
  return TRUE;
}

UINT GetACP() { return 65001; }

UINT GetDoubleClickTime() {
  std::lock_guard lk(Table().mu);
  return Table().doubleClickMs;
}

BOOL SetDoubleClickTime(UINT ms) {
  std::lock_guard lk(Table().mu);
  Table().doubleClickMs = ms ? ms : 500;
  return TRUE;
}

void TXWin32System::SetMetric(int index, int value) {
  std::lock_guard lk(Table().mu);
  Table().metrics[index] = value;
}

void TXWin32System::SetSysColor(int index, COLORREF color) {
  std::lock_guard lk(Table().mu);
  Table().colors[index] = color;
}

// The double-click time goes back to 500 ms as well.
void TXWin32System::ResetForTests() {
  std::lock_guard lk(Table().mu);
  Table().Defaults();
}
