/*
 * Checks the order in which the sources of the data root are consulted. Each row sets the folder
 * and three environment variables, then compares the answer; the variables are put back after each
 * row and the folder at the end.
 */
#include "fndkit/file_descriptor.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <optional>
#include <string>

namespace {

// Sets or clears one variable for the life of the object.
class ScopedEnv {
 public:
  ScopedEnv(const char* name, std::optional<std::string> value) : m_name(name) {
    // Copied into a string, because a later setenv may invalidate the pointer from getenv.
    if (const char* old = getenv(name)) m_old = old;
    if (value) setenv(name, value->c_str(), 1);
    else unsetenv(name);
  }
  ~ScopedEnv() {
    if (m_old) setenv(m_name, m_old->c_str(), 1);
    else unsetenv(m_name);
  }

 private:
  const char* m_name;
  std::optional<std::string> m_old;
};

TEST(DataRoot, SetterThenEnvironmentThenXdgThenHome) {
  struct Case {
    const char* set;
    std::optional<std::string> root, xdg, home;
    const char* expected;
  };
  // Each row disables the source that won before it, by an empty value or by a missing variable.
  const Case cases[] = {
      {"/t/set", "/t/root", "/t/xdg", "/t/home", "/t/set"},
      {"", "/t/root", "/t/xdg", "/t/home", "/t/root"},
      {"", "", "/t/xdg", "/t/home", "/t/xdg/deskapp"},
      {"", std::nullopt, std::nullopt, "/t/home", "/t/home/.local/share/deskapp"},
  };
  for (const Case& c : cases) {
    // Destroyed at the end of each pass, so no row sees another's values.
    ScopedEnv root("TX_DATA_ROOT", c.root), xdg("XDG_DATA_HOME", c.xdg), home("HOME", c.home);
    TXSetDataRoot(c.set);
    EXPECT_EQ(TXGetDataRoot().str(), c.expected) << "set \"" << c.set << "\"";
  }
  TXSetDataRoot("");
}

}  // namespace
