// main() for test programs that need widgets: one QApplication on the offscreen platform with the
// program's media backend, and the program state created before the first test and freed after
// the last, as start-up does.
#include <gtest/gtest.h>
#include <QApplication>

#include "app/ProgramState.h"
#include "widgets/VideoPlayerBox.h"

int main(int argc, char** argv) {
  qputenv("QT_QPA_PLATFORM", "offscreen");
  ChooseMediaBackend();
  QApplication app(argc, argv);
  ::testing::InitGoogleTest(&argc, argv);
  CreateProgramState();
  const int result = RUN_ALL_TESTS();
  FreeProgramState();
  return result;
}
