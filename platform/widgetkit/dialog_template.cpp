/*
 * Keeps the dialog templates by id, and the control bindings told to fail, in one registry shared
 * by the whole process. Each static method holds the registry's mutex while it reads or changes
 * it.
 */
#include "widgetkit/dialog_template.h"

#include <map>
#include <mutex>
#include <set>

namespace {

struct Registry {
  std::mutex mu;
  std::map<int, TXDialogTemplate> templates;
  std::set<std::pair<int, int>> failing;
};

Registry& R() {
  // Never deleted, so code running during static destruction can still reach it.
  static auto* r = new Registry();
  return *r;
}

}  // namespace

void TXDialogTemplates::Register(TXDialogTemplate dialogTemplate) {
  std::lock_guard lk(R().mu);
  // Taken before the parameter is moved from.
  int id = dialogTemplate.id;
  R().templates[id] = std::move(dialogTemplate);
}

bool TXDialogTemplates::Find(int id, TXDialogTemplate* out) {
  std::lock_guard lk(R().mu);
  auto it = R().templates.find(id);
  if (it == R().templates.end()) return false;
  if (out) *out = it->second;
  return true;
}

void TXDialogTemplates::FailBind(int templateId, int controlId) {
  std::lock_guard lk(R().mu);
  R().failing.insert({templateId, controlId});
}

bool TXDialogTemplates::IsBindFailing(int templateId, int controlId) {
  std::lock_guard lk(R().mu);
  return R().failing.count({templateId, controlId}) != 0;
}

void TXDialogTemplates::ResetForTests() {
  std::lock_guard lk(R().mu);
  R().failing.clear();
}
