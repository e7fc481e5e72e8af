#pragma once
// TXCommand and TXCommandStatus: a menu or tool-bar command as the
// application's command targets receive it, and the record its state
// update fills in. An id of 0 is a record without command.

#include <cstdint>

struct TXCommand {
  uint16_t id = 0;
};

struct TXCommandStatus {
  uint16_t id = 0;
  bool enabled = false;
  bool checked = false;
};

// The framework's own commands.
inline constexpr uint16_t kTXCmdFileNew = 0xE100;
inline constexpr uint16_t kTXCmdFileOpen = 0xE101;
inline constexpr uint16_t kTXCmdFileClose = 0xE102;
inline constexpr uint16_t kTXCmdFileSave = 0xE103;
inline constexpr uint16_t kTXCmdFileSaveAs = 0xE104;
inline constexpr uint16_t kTXCmdFileMru1 = 0xE110;  // ... kTXCmdFileMru1 + 15
inline constexpr uint16_t kTXCmdAppExit = 0xE141;
