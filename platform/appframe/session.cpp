#include "appframe/session.h"

#include <pwd.h>
#include <unistd.h>

#include <cstdlib>

TXUserObject::TXUserObject() {
  if (const char* login = std::getenv("USER"); login && *login) {
    m_strName = login;
  } else if (const passwd* pw = getpwuid(getuid()); pw && pw->pw_name) {
    m_strName = pw->pw_name;
  } else {
    m_strName = "user";
  }
}
