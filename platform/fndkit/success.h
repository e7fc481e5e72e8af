#pragma once
// Result records shared by every library.
//
// TXSuccess is the result of most operations: code 1 is success, anything
// else failure (a default-constructed record holds failure, code 0). A
// failure may carry a message id in its upper 16 bits and a failure state in
// its lower 16. Results are [[nodiscard]]: handle each one, or drop it
// visibly with (void) where its outcome does not matter.
//
//   TXSuccess r = DoIt();
//   if (r.Failed()) return r;
//   return TXSuccess::Failure();        // failure, spelled out
//
// TXBool is the boolean enumeration of the stored and bus interfaces.

#include <cstdint>

enum TXBool : int32_t { TXFalse = 0, TXTrue = 1 };

inline constexpr TXBool TXToBool(bool b) { return b ? TXTrue : TXFalse; }

class [[nodiscard]] TXSuccess {
 public:
  static constexpr uint32_t kFailure = 0;
  static constexpr uint32_t kSuccess = 1;

  constexpr TXSuccess() = default;
  constexpr explicit TXSuccess(uint32_t code) : m_code(code) {}

  static constexpr TXSuccess Success() { return TXSuccess(kSuccess); }
  // A failure that names the message id of its cause (0: none) and a state.
  static constexpr TXSuccess Failure(uint16_t messageId = 0, uint16_t state = 0) {
    return TXSuccess((static_cast<uint32_t>(messageId) << 16) | state);
  }
  static constexpr TXSuccess From(bool ok) { return ok ? Success() : Failure(); }

  constexpr bool Succeeded() const { return m_code == kSuccess; }
  constexpr bool Failed() const { return !Succeeded(); }
  constexpr uint32_t GetCode() const { return m_code; }
  constexpr void SetCode(uint32_t code) { m_code = code; }
  constexpr uint16_t GetMessageId() const { return static_cast<uint16_t>(m_code >> 16); }

  constexpr bool operator==(const TXSuccess&) const = default;

 private:
  uint32_t m_code = kFailure;
};
