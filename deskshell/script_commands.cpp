// The application engine's scripting: the scripting object of "SCRIPTER",
// the script commands and their states, the script tool tips and the
// events sent to a running script.
#include <array>

#include "deskshell/main_frame.h"
#include "deskshell/preferences_holder.h"
#include "deskshell/user_app_engine.h"
#include "eventwire/bus.h"
#include "fndkit/file_kinds.h"
#include "mfc/win_app.h"
#include "scripter/scripter.h"
#include "settingsreg/registery_section.h"
#include "widgetkit/busy_state.h"
#include "widgetkit/command_table.h"
#include "widgetkit/file_dialog.h"
#include "widgetkit/frame/bar_manager.h"
#include "widgetkit/message_box.h"
#include "widgetkit/resource_texts.h"

namespace {

// Runs the script commands against one scripting object, which the "SCRIPTER" engine hands out
// over the bus and the client caches in m_pScriptingObject. A command fetches the object through
// GetScriptingObject, acts on it and, for the slots, 37953 and 38120, offers it back through
// ReleaseScriptingObject. The update handler shares the same cache: it probes the engine before it
// asks for a state, and a fetched object stays cached. The slot commands turn their id into a
// number from 1 to 5 and look up tool tip, switch and file in the preferences holder.
constexpr uint32_t kRightScripting = 120;
constexpr uint16_t kCmdScript5 = 37866;
constexpr uint16_t kCmdScript1 = 37870;
constexpr uint16_t kCmdScriptWindow = 37950;
constexpr uint16_t kCmdScriptAction = 37953;
constexpr uint16_t kCmdRunScriptFile = 37955;
constexpr uint16_t kCmdScriptRunning = 38119;
constexpr uint16_t kCmdScriptStop = 38120;
constexpr UINT kScriptWindowTitle = 8510;
constexpr int32_t kFileTypeScriptPackage = 175;

// Slot 1 is command 37870, slot 5 command 37866.
int SlotOf(uint16_t id) { return kCmdScript1 - id + 1; }

// Looks up the engine's id instead of sending it a command, so it says nothing about whether the
// engine would answer a probe.
bool ScripterKnown() { return TXBus::GetEngineId(TXScripterMsg::kEngineName) != 0; }

// "SCRIPTER" command 4 from the client.
bool ScripterAnswersProbe(TXUserBusClient* client) {
  TXScripterMsg probe(client);
  probe.m_nCommand = TXMsg::kCmdProbe;
  return TXBus::SendMessage(probe).Succeeded();
}

// The default branch serves slot 5 but also takes every number outside 1 to 4, so callers must
// check the id range before they call SlotOf. ScriptOn and ScriptLocation follow the same rule.
TXString ScriptToolTip(TXPreferencesHolder* prefs, int slot) {
  switch (slot) {
    case 1: return prefs->GetScript1ToolTip();
    case 2: return prefs->GetScript2ToolTip();
    case 3: return prefs->GetScript3ToolTip();
    case 4: return prefs->GetScript4ToolTip();
    default: return prefs->GetScript5ToolTip();
  }
}

TXBool ScriptOn(TXPreferencesHolder* prefs, int slot) {
  switch (slot) {
    case 1: return prefs->GetScript1();
    case 2: return prefs->GetScript2();
    case 3: return prefs->GetScript3();
    case 4: return prefs->GetScript4();
    default: return prefs->GetScript5();
  }
}

// The result may be null, which the slot command takes as nothing to run.
TXFileDescriptor* ScriptLocation(TXPreferencesHolder* prefs, int slot) {
  switch (slot) {
    case 1: return prefs->GetScript1Location();
    case 2: return prefs->GetScript2Location();
    case 3: return prefs->GetScript3Location();
    case 4: return prefs->GetScript4Location();
    default: return prefs->GetScript5Location();
  }
}

void SetScriptToolTips(TXPreferencesHolder* prefs) {
  if (!prefs) return;
  // Counts from 37870 down to 37866, which is slot 1 up to slot 5. The unsigned id stops at 37865,
  // far from wrapping below zero.
  for (uint16_t id = kCmdScript1; id >= kCmdScript5; --id) {
    // Only kind 1 comes from the preferences. Kinds 0 and 2 are read from the table and passed
    // back, because Register takes the whole set of texts at once.
    std::array<TXString, TXCommandTable::kKinds> texts{TXCommandTable::GetText(id, 0), ScriptToolTip(prefs, SlotOf(id)),
                                                       TXCommandTable::GetText(id, 2)};
    TXCommandTable::Register(id, texts);
  }
}

}  // namespace

// Returns null without a client, without the right, or when the engine refuses. A refusal by the
// engine is not remembered, so the next call asks again.
TXScriptingObject* TXUserAppEngine::GetScriptingObject(TXUserBusClient* client, bool quiet) {
  if (!client) return nullptr;
  // The right is tested before the cache, so a client whose right is withdrawn gets null even
  // while it holds an object. Just the value 1 grants it; 2, for example, is refused.
  if (client->GetSession().GetRight(kRightScripting) != 1) {
    if (!quiet)
      (void)TXMessageBox("You are not authorized to use the scripting module or it is not available.", "Warning",
                         MB_OK | MB_ICONWARNING);
    return nullptr;
  }
  // With an object already held no message goes out, so two commands in a row cost one request
  // when the object is kept between them.
  if (client->m_pScriptingObject) return client->m_pScriptingObject;
  TXScripterMsg msg(client);
  msg.m_nCommand = TXScripter::kCmdShared;
  if (TXBus::SendMessage(msg).Succeeded()) client->m_pScriptingObject = msg.GetScripter();
  return client->m_pScriptingObject;
}

// Having nothing to release, or keeping the object because of the setting, also counts as success.
// Failure means that the engine refused the release.
void TXUserAppEngine::ReleaseScriptingObject(TXUserBusClient* client, TXSuccess& result) {
  result = TXSuccess::Success();
  if (!client || !client->m_pScriptingObject) return;
  int32_t keep = 0;
  const TXRegisterySection app = GetApplicationSection();
  // A missing section or an unreadable value counts as 0, so the object is given back unless the
  // setting plainly says otherwise.
  if (app.IsNull() || app.GetLongValue("KeepScriptingLoaded", keep).Failed()) keep = 0;
  if (keep != 0) return;
  TXScripterMsg msg(client);
  msg.m_nCommand = TXMsg::kCmdRelease;
  msg.SetScripter(client->m_pScriptingObject);
  if (TXBus::SendMessage(msg).Failed()) {
    result = TXSuccess::Failure();  // kept: the next release tries again
    return;
  }
  // Cleared only once the engine has accepted the release. Clearing it earlier would lose the
  // pointer that a second attempt has to send.
  client->m_pScriptingObject = nullptr;
}

int TXUserAppEngine::GetScriptingState(TXUserBusClient* client) {
  // Quiet, because update handlers call this and must not raise the warning box. The fetch may
  // fill the client's cache as a side effect.
  TXScriptingObject* object = GetScriptingObject(client, true);
  return object ? object->GetState() : TXScriptingObject::kStateIdle;
}

void TXUserAppEngine::SendScriptEvent(TXUserBusClient* client, int code, const TXString& first, const void* second) {
  if (!client || !ScripterKnown()) return;
  // Remembers whether the client had its own object. One fetched below stays local to this call,
  // and the end of the method uses this pointer to decide whether to give it back.
  TXScriptingObject* held = client->m_pScriptingObject;
  TXScriptingObject* object = held;
  TXScripterMsg msg(client);
  if (!object) {
    // As the document engine does around its events: probe, share, release.
    if (!ScripterAnswersProbe(client)) return;
    msg.m_nCommand = TXScripter::kCmdShared;
    if (TXBus::SendMessage(msg).Failed() || !msg.GetScripter()) return;
    object = msg.GetScripter();
  }
  // In any other state the event is dropped, but control still reaches the release below, so a
  // borrowed object is returned either way.
  if (object->GetState() == TXScriptingObject::kStateRunning) {
    TXSuccess told;
    object->Event(told, code, first, second);
    (void)told;  // the script decides what an event means to it
  }
  if (!held) {
    // The message is used a second time and still carries the scripter from the shared reply, so
    // only the command number has to change.
    msg.m_nCommand = TXMsg::kCmdRelease;
    (void)TXBus::SendMessage(msg);  // the engine answers a release of its shared object with success
  }
}

void TXUserAppEngine::RunScriptFile(TXScriptingObject* script, const TXFileDescriptor* file) {
  // Any result but kRunQuit ends here. On a quit the exit is requested after the run has returned,
  // and the caller still goes on to its own release. The script pointer must not be null.
  if (script->RunFile(file) != TXScriptingObject::kRunQuit) return;
  TXSuccess exited;
  GetBusClient()->ApplicationExit(exited);
  (void)exited;  // the exit is posted; nothing else to do here
}

// True means that the id belongs to this handler, even if a missing right or object kept the
// action from running. False leaves the id to others.
bool TXUserAppEngine::OnScriptCommand(const TXCommand& command) {
  TXUserBusClient* client = GetUserBusClient();
  const uint16_t id = command.id;
  TXSuccess released;
  if (id >= kCmdScript5 && id <= kCmdScript1) {
    TXScriptingObject* script = GetScriptingObject(client);
    TXPreferencesHolder* prefs = GetPreferencesHolder();
    if (!script || !prefs) return true;
    if (TXFileDescriptor* location = ScriptLocation(prefs, SlotOf(id))) {
      const TXFileDescriptor file = *location;  // the holder's buffer is reused by the next getter
      RunScriptFile(script, &file);
    }
    ReleaseScriptingObject(client, released);
    (void)released;  // a refused release keeps the object for the next one
    return true;
  }
  switch (id) {
    case kCmdScriptWindow:
      // Nothing is released after this action, so the object stays cached for the commands that
      // follow.
      if (TXScriptingObject* script = GetScriptingObject(client)) {
        // The tool window titled text 8510 is a bar of the main frame's bar
        // manager (none headless without a main frame).
        if (auto* frame = dynamic_cast<CGUIUserMainFrame*>(AfxGetApp() ? AfxGetApp()->m_pMainWnd : nullptr))
          if (TXBarManager* bars = frame->GetBarManager()) (void)bars->ShowBar(kScriptWindowTitle, true);
        TXSuccess done;
        script->RunAction37950(done);
        (void)done;
      }
      return true;
    case kCmdScriptAction:
      if (TXScriptingObject* script = GetScriptingObject(client)) {
        TXSuccess done;
        script->RunAction37953(done, 0);
        (void)done;
        ReleaseScriptingObject(client, released);
        (void)released;
      }
      return true;
    case kCmdRunScriptFile: {
      // No path returns between Begin and End, so a missing object or a cancelled dialog still
      // ends the busy state.
      TXBusyState::Begin();
      if (TXScriptingObject* script = GetScriptingObject(client)) {
        TXFileDialog dialog(true, TXString());
        dialog.AddEntry("*." + TXGetFileTypeExtension(kTXFileTypeScript), TXResourceTexts::Get(8536));
        dialog.SetFolder(TXGetDirectoryOfKind(kTXDirScripts));
        dialog.AddEntry("*." + TXGetFileTypeExtension(kFileTypeScriptPackage), TXResourceTexts::Get(8538));
        dialog.AddEntry("*." + TXGetFileTypeExtension(TXGetFileTypeFromExtension("sbx")), TXResourceTexts::Get(8537));
        // Read before the run, since the run itself may change the state. An object that was idle
        // is offered back, even after a cancelled dialog; one already loaded or running stays with
        // the client.
        const int before = script->GetState();
        if (dialog.DoModal() == IDOK) {
          const TXFileDescriptor chosen(dialog.GetPathName());
          RunScriptFile(script, &chosen);
        }
        if (before == TXScriptingObject::kStateIdle) {
          ReleaseScriptingObject(client, released);
          (void)released;
        }
      }
      TXBusyState::End();
      return true;
    }
    case kCmdScriptRunning:
      if (TXScriptingObject* script = GetScriptingObject(client)) {
        TXSuccess done;
        if (script->GetState() == TXScriptingObject::kStateRunning) script->RunRunningAction38119(done);
        else script->RunOtherAction38119(done);
        (void)done;
      }
      return true;
    case kCmdScriptStop:
      if (TXScriptingObject* script = GetScriptingObject(client)) {
        TXSuccess done;
        script->RunAction38120(done);
        (void)done;
        ReleaseScriptingObject(client, released);
        (void)released;
      }
      return true;
    default:
      return false;
  }
}

bool TXUserAppEngine::OnUpdateScriptCommand(TXCommandStatus& status) {
  TXUserBusClient* client = GetUserBusClient();
  const uint16_t id = status.id;
  if (id >= kCmdScript5 && id <= kCmdScript1) {
    TXPreferencesHolder* prefs = GetPreferencesHolder();
    // Sets enabled but does not clear it: when a condition fails, the status keeps the value it
    // came with. Commands 37953 and 37955 do the same, while the other three write it both ways.
    if (ScripterKnown() && prefs && ScriptOn(prefs, SlotOf(id))) status.enabled = true;
    return true;
  }
  switch (id) {
    case kCmdScriptWindow:
      // Disabled only if the engine answers and its object is not idle. Without an engine the
      // probe fails first, no object is fetched and the command stays enabled.
      status.enabled = !(ScripterAnswersProbe(client) && GetScriptingState(client) != TXScriptingObject::kStateIdle);
      return true;
    case kCmdScriptAction:
    case kCmdRunScriptFile:
      if (ScripterKnown()) status.enabled = true;
      return true;
    case kCmdScriptRunning: {
      // An engine that does not answer counts as idle, which disables the command.
      const int state = ScripterAnswersProbe(client) ? GetScriptingState(client) : TXScriptingObject::kStateIdle;
      status.enabled = state == TXScriptingObject::kStateLoaded || state == TXScriptingObject::kStateRunning;
      return true;
    }
    case kCmdScriptStop:
      status.enabled =
          ScripterAnswersProbe(client) && GetScriptingState(client) == TXScriptingObject::kStateRunning;
      return true;
    default:
      return false;
  }
}

void TXUserAppEngine::CreateScriptToolTips() {
  m_bScriptToolTips = true;
  SetScriptToolTips(GetPreferencesHolder());
}

void TXUserAppEngine::DeleteScriptToolTips() { m_bScriptToolTips = false; }

// A tip changed in the preferences shows up only after it is registered again. Both uses of the
// holder accept null, and the result is 1 in every case.
int TXUserAppEngine::RefreshScriptSettings() {
  // The framework's own step has nothing to refresh here.
  SetScriptToolTips(GetPreferencesHolder());
  TXPreferencesHolder* prefs = GetPreferencesHolder();
  if (prefs && prefs->GetNotifyDocumentReception()) CheckReceivedDocuments();
  return 1;
}
