#include "widgetkit/resource_texts.h"

#include <map>
#include <mutex>
#include <vector>

namespace {

struct Texts {
  std::mutex mu;
  std::map<UINT, TXString> table;
  std::vector<TXResourceTexts::Loader> loaders;
};

Texts& T() {
  static auto* t = new Texts();
  return *t;
}

}  // namespace

bool TXResourceTexts::Find(UINT id, TXString* text) {
  std::vector<Loader> loaders;
  {
    std::lock_guard lk(T().mu);
    auto it = T().table.find(id);
    if (it != T().table.end()) {
      if (text) *text = it->second;
      return true;
    }
    loaders = T().loaders;
  }
  TXString found;
  for (auto& l : loaders) {
    if (l && l(id, &found)) {
      if (text) *text = found;
      return true;
    }
  }
  return false;
}

TXString TXResourceTexts::Get(UINT id) {
  TXString t;
  if (Find(id, &t)) return t;
  return TXString::Formatted("#%u", id);
}

void TXResourceTexts::Set(UINT id, const TXString& text) {
  std::lock_guard lk(T().mu);
  T().table[id] = text;
}

void TXResourceTexts::AddLoader(Loader loader) {
  std::lock_guard lk(T().mu);
  T().loaders.push_back(std::move(loader));
}

void TXResourceTexts::ResetForTests() {
  std::lock_guard lk(T().mu);
  T().table.clear();
}
