#pragma once
// The user-rights test: whether the user of the session holds a right of
// the suite (rights are numbered; 27 lets a user see the SQL of a data
// provider, 32 its connection).
//
//   if (TXCheckUserRight(27) != kTXRightHeld) ... refuse
//
// The answers: 1 the right is held, 2 or 3 it is not (any other answer of
// the source counts as 3). The answers come from
// the rights table of the application's session, which installs itself as
// the source (appframe); without a source every right is held.

#include <cstdint>
#include <functional>

inline constexpr int kTXRightHeld = 1;

using TXUserRightsSource = std::function<int(uint32_t right)>;

// 1, 2 or 3 for the right.
int TXCheckUserRight(uint32_t right);
// Installs the source of the answers (an empty one: every right is held).
void TXSetUserRightsSource(TXUserRightsSource source);
