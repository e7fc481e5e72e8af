// The picture editor gets a cell's text as one argument, never a shell.
#include "layoutcore/interact/picture_editor.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace {

TEST(PictureEditorTest, TheTextArrivesAsOneArgumentAndRunsNothing) {
  const std::filesystem::path dir =
      std::filesystem::temp_directory_path() / ("txeditor" + std::to_string(getpid()));
  std::filesystem::create_directories(dir);
  const std::filesystem::path editor = dir / "editor.sh";
  {
    std::ofstream script(editor);
    script << "#!/bin/sh\nprintf '%s|%s' \"$#\" \"$1\" > \"$(dirname \"$0\")/argument.txt\"\n";
  }
  ::chmod(editor.c_str(), 0755);
  const std::string text = "a.bmp; touch " + (dir / "x").string();
  const pid_t pid = TXStartPictureEditor(editor.string(), text);
  ASSERT_GT(pid, 0);
  int status = 0;
  ASSERT_EQ(waitpid(pid, &status, 0), pid);
  std::ifstream in(dir / "argument.txt");
  std::stringstream got;
  got << in.rdbuf();
  EXPECT_EQ(got.str(), "1|" + text);
  EXPECT_FALSE(std::filesystem::exists(dir / "x"));
  // No editor, no text, or an editor that does not exist: nothing starts.
  EXPECT_EQ(TXStartPictureEditor("", "a.bmp"), 0);
  EXPECT_EQ(TXStartPictureEditor(editor.string(), ""), 0);
  EXPECT_EQ(TXStartPictureEditor((dir / "missing").string(), "a.bmp"), 0);
  std::filesystem::remove_all(dir);
}

}  // namespace
