#pragma once
// TXAppMode: how the application runs, process-wide.
//
// Silent mode: the application runs without user interface (batch
// conversions); nothing asks the user and messages go to logs instead of
// message boxes. Unattended operation: no one watches the run (batch
// printing, scripts); messages that only inform are left out. The program
// sets both at start-up from its launch options; both are off by default.
//
//   if (!TXAppMode::IsSilent()) ShowMessage(...);

class TXAppMode {
 public:
  static bool IsSilent();
  static void SetSilent(bool on);
  static bool IsUnattended();
  static void SetUnattended(bool on);
  // Both modes off.
  static void ResetForTests();
};
