// The program state: made once at start-up and put in force for the run, freed at the end; each
// part of it is the one its users reach.
#include <gtest/gtest.h>

#include "app/ProgramState.h"
#include "net/Engine.h"

namespace {

TEST(ProgramState, CreationPutsAFreshStateInForceAndFreeingGivesItUp) {
  // The test program created the state before the first test, as start-up does.
  Engine* engine = &Downloads();
  EXPECT_EQ(&Downloads(), engine) << "one engine for the whole run";

  FreeProgramState();
  // Without a state, the engine is the program's own made on first use, not the freed one.
  Engine* own = &Downloads();
  CreateProgramState();
  EXPECT_NE(&Downloads(), own) << "the new state's engine is in force again";
}

}  // namespace
