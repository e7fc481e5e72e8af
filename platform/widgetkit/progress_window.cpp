#include "widgetkit/progress_window.h"

#include <algorithm>
#include <atomic>

namespace {
std::atomic<int> g_live{0};
}

TXProgressWindow::TXProgressWindow() { ++g_live; }

TXProgressWindow::~TXProgressWindow() { --g_live; }

bool TXProgressWindow::Create(HWND, const TXString& title) {
  m_title = title;
  m_created = true;
  return true;
}

void TXProgressWindow::SetRange(int low, int high) {
  m_low = std::min(low, high);
  m_high = std::max(low, high);
  m_pos = std::clamp(m_pos, m_low, m_high);
}

void TXProgressWindow::SetPos(int pos) { m_pos = std::clamp(pos, m_low, m_high); }

int TXProgressWindow::LiveCount() { return g_live.load(); }
