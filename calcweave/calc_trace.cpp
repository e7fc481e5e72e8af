/*
 * Keeps one process-wide sink behind a mutex and calls a copy of it after unlocking, so a sink may
 * itself trace or replace the sink.
 */
#include "calcweave/calc_trace.h"

#include <mutex>

namespace {
std::mutex g_mu;
std::function<void(const TXString&)> g_sink;
}  // namespace

void TXCalcTrace(const TXString& line) {
  std::function<void(const TXString&)> sink;
  {
    std::lock_guard lock(g_mu);
    sink = g_sink;
  }
  if (sink) sink(line);
}

void TXSetCalcTraceSink(std::function<void(const TXString&)> sink) {
  std::lock_guard lock(g_mu);
  g_sink = std::move(sink);
}
