#pragma once
// Running the sample job as a user runs it, for the program's tests.
#include <stdio.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>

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
