#pragma once
// Running the sample job as a user runs it, for the program's tests.
#include <stdio.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fcntl.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <utility>
#include <vector>

// Starts samplejob over `samples` into `out`, its output dropped; its pid.
inline pid_t StartSampleJob(const std::filesystem::path& samples, const std::filesystem::path& out) {
  pid_t pid = fork();
  if (pid == 0) {
    freopen("/dev/null", "w", stdout);
    freopen("/dev/null", "w", stderr);
    execl(TX_SAMPLEJOB, TX_SAMPLEJOB, samples.c_str(), out.c_str(), static_cast<char*>(nullptr));
    _exit(127);
  }
  return pid;
}

// The exit code, or minus the signal that ended it.
inline int WaitForExit(pid_t pid) {
  int status = 0;
  waitpid(pid, &status, 0);
  return WIFEXITED(status) ? WEXITSTATUS(status) : -WTERMSIG(status);
}

#ifdef TX_DESKSHELL
// The program as a user starts it: its exit code and what it logged.
struct ProgramRun {
  int code = -1;
  std::string log;
};

// Settings in `config`; `env` adds variables for the program. The program
// runs headless unless `env` names a DISPLAY.
inline ProgramRun Program(const std::filesystem::path& config, const std::vector<std::string>& args,
                          const std::filesystem::path& cwd = {}, const char* libraryPath = nullptr,
                          const std::vector<std::pair<std::string, std::string>>& env = {}) {
  const std::filesystem::path logFile = config / "stderr.txt";
  pid_t pid = fork();
  if (pid == 0) {
    setenv("TX_CONFIG_HOME", config.c_str(), 1);
    if (libraryPath) setenv("LD_LIBRARY_PATH", libraryPath, 1);
    unsetenv("DISPLAY");  // headless unless the test gives a display
    for (const auto& [name, value] : env) setenv(name.c_str(), value.c_str(), 1);
    if (!cwd.empty() && chdir(cwd.c_str()) != 0) _exit(126);
    int fd = open(logFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    dup2(fd, 2);
    freopen("/dev/null", "w", stdout);
    std::vector<const char*> argv{TX_DESKSHELL};
    for (const auto& a : args) argv.push_back(a.c_str());
    argv.push_back(nullptr);
    execv(TX_DESKSHELL, const_cast<char* const*>(argv.data()));
    _exit(127);
  }
  ProgramRun r;
  r.code = WaitForExit(pid);
  std::ifstream in(logFile);
  r.log.assign(std::istreambuf_iterator<char>(in), {});
  return r;
}
#endif
