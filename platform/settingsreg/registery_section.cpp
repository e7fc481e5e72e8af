/*
 * Gives access to settings values through section objects that hold only a path, not a pointer
 * into the store. Each operation resolves that path again inside TXSettingsStore::With, passing
 * false to read and true to change something. The typed getters and setters share ReadValue and
 * WriteValue, which refuse an empty path, so a null section fails without reaching the store.
 */
#include "settingsreg/registery_section.h"

#include <cstring>
#include <limits>

#include "settingsreg/settings_store.h"

using txsettings::Section;
using txsettings::Value;

namespace {

// Walks from the root one component at a time. Without create, the first absent component ends the
// walk with null; with it, absent sections are added on the way. An empty path would give the root
// itself, which is why callers reject it first.
Section* Resolve(Section& root, const std::vector<TXString>& path, bool create) {
  if (path.size() > kTXMaxSectionDepth) return nullptr;
  Section* s = &root;
  for (const TXString& name : path) {
    Section* child = s->FindChild(name);
    if (!child) {
      if (!create) return nullptr;
      child = s->AddChild(name);
    }
    s = child;
  }
  return s;
}

// Looks a value up and hands it to `f` (read only).
template <class F>
TXSuccess ReadValue(const std::vector<TXString>& path, const TXString& name, Value::Type type, F&& f) {
  if (path.empty()) return TXSuccess::Failure();
  return TXSettingsStore::Get().With(false, [&](Section& root) {
    Section* s = Resolve(root, path, false);
    Value* v = s ? s->FindValue(name) : nullptr;
    // A value of another type counts as absent, so the callback can use the field of its type
    // without checking.
    if (!v || v->type != type) return TXSuccess::Failure();
    // The callback sees the store's own value, so it has to copy out what it needs.
    return f(*v);
  });
}

TXSuccess WriteValue(const std::vector<TXString>& path, const TXString& name, Value value) {
  if (path.empty() || name.IsEmpty()) return TXSuccess::Failure();
  return TXSettingsStore::Get().With(true, [&](Section& root) {
    // Sections on the path are created here too, so a root object works before its section has
    // ever been stored.
    Section* s = Resolve(root, path, true);
    if (!s) return TXSuccess::Failure();
    s->SetValue(name, std::move(value));
    return TXSuccess::Success();
  });
}

}  // namespace

TXString TXRegisterySection::GetPath() const {
  TXString p;
  // Components are joined unescaped, so a name that itself contains a slash looks like two
  // components here.
  for (size_t i = 0; i < m_path.size(); ++i) p += (i ? "/" : "") + m_path[i];
  return p;
}

TXRegisterySection TXRegisterySection::GetSubSection(const TXString& name, TXBool create) const {
  // The depth test uses >= because one more component is about to be added.
  if (m_path.empty() || name.IsEmpty() || m_path.size() >= kTXMaxSectionDepth) return {};
  std::vector<TXString> path = m_path;
  path.push_back(name);
  auto exists = [&](Section& root) { return TXSuccess::From(Resolve(root, path, false) != nullptr); };
  TXSuccess found = TXSettingsStore::Get().With(false, exists);
  if (found.Failed() && create == TXTrue) {
    // Only a new section needs the file written.
    found = TXSettingsStore::Get().With(true, [&](Section& root) { return TXSuccess::From(Resolve(root, path, true)); });
  }
  return found.Succeeded() ? TXRegisterySection(std::move(path)) : TXRegisterySection();
}

TXSuccess TXRegisterySection::GetStringValue(const TXString& name, TXString& value) const {
  return ReadValue(m_path, name, Value::Type::kString, [&](const Value& v) {
    value = v.text;
    return TXSuccess::Success();
  });
}

TXSuccess TXRegisterySection::SetStringValue(const TXString& name, const TXString& value) {
  Value v;
  v.type = Value::Type::kString;
  v.text = value;
  return WriteValue(m_path, name, std::move(v));
}

TXSuccess TXRegisterySection::GetLongValue(const TXString& name, int32_t& value) const {
  return ReadValue(m_path, name, Value::Type::kLong, [&](const Value& v) {
    // The cast would change a number that does not fit: a stored 2147483648 fails instead of
    // coming back negative.
    if (v.number < std::numeric_limits<int32_t>::min() || v.number > std::numeric_limits<int32_t>::max())
      return TXSuccess::Failure();
    value = static_cast<int32_t>(v.number);
    return TXSuccess::Success();
  });
}

TXSuccess TXRegisterySection::SetLongValue(const TXString& name, int32_t value) {
  Value v;
  v.type = Value::Type::kLong;
  v.number = value;
  return WriteValue(m_path, name, std::move(v));
}

TXSuccess TXRegisterySection::GetBinaryValue(const TXString& name, void* buffer, uint32_t& size) const {
  // Size is both input and output, so the capacity is taken before anything overwrites it. For a
  // 10-byte value and a capacity of 4, the call fails, size becomes 10 and the buffer stays
  // untouched.
  uint32_t capacity = size;
  return ReadValue(m_path, name, Value::Type::kBinary, [&](const Value& v) {
    auto n = static_cast<uint32_t>(v.bytes.size());
    if (!buffer) {
      size = n;
      return TXSuccess::Success();
    }
    if (capacity < n) {
      size = n;
      return TXSuccess::Failure();
    }
    // An empty vector may have a null data pointer, which memcpy must not be given.
    if (n) std::memcpy(buffer, v.bytes.data(), n);
    size = n;
    return TXSuccess::Success();
  });
}

TXSuccess TXRegisterySection::SetBinaryValue(const TXString& name, const void* data, uint32_t size) {
  // Null data with size 0 is accepted and stores an empty value.
  if (!data && size) return TXSuccess::Failure();
  Value v;
  v.type = Value::Type::kBinary;
  const auto* p = static_cast<const uint8_t*>(data);
  v.bytes.assign(p, p + size);
  return WriteValue(m_path, name, std::move(v));
}

TXSuccess TXRegisterySection::RemoveValue(const TXString& name) {
  if (m_path.empty()) return TXSuccess::Failure();
  return TXSettingsStore::Get().With(true, [&](Section& root) {
    // Resolved without create, so removing from an absent section fails instead of adding that
    // section.
    Section* s = Resolve(root, m_path, false);
    return TXSuccess::From(s && s->RemoveValue(name));
  });
}

// The names are copied out, so a caller may remove values while going through the result.
std::vector<TXString> TXRegisterySection::GetValueNames() const {
  std::vector<TXString> names;
  if (m_path.empty()) return names;
  (void)TXSettingsStore::Get().With(false, [&](Section& root) {
    if (Section* s = Resolve(root, m_path, false))
      for (const auto& [name, v] : s->values) names.push_back(name);
    return TXSuccess::Success();
  });
  return names;
}

TXRegisterySection TXPrf_GetRootSection() { return TXRegisterySection({TXString("Preferences")}); }
TXRegisterySection TXCfg_GetRootSection() { return TXRegisterySection({TXString("Configuration")}); }
TXRegisterySection GetApplicationSection() { return TXRegisterySection({TXString("Application")}); }
