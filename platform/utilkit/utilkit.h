#pragma once
// utilkit's reset between tests: the one call that returns every piece of
// its process-wide state to how a new process finds it.

class TXUtilKit {
 public:
  // Both application modes off, Now() on the system clock, the default
  // number-format settings, the calling thread as the GUI thread.
  static void ResetForTests();
};
