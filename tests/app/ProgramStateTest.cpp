// The program state: made once at start-up and put in force for the run, freed at the end; each
// part of it is the one its users reach.
#include <gtest/gtest.h>

#include "app/ProgramState.h"
#include "text/ParseState.h"
#include "widgets/HtmlDocumentAccessor.h"

namespace {

TEST(ProgramState, CreationPutsAFreshStateInForceAndFreeingGivesItUp) {
  // The test program created the state before the first test, as start-up does.
  HtmlDocumentAccessor* reader = &DocumentReader();
  EXPECT_EQ(&DocumentReader(), reader) << "one reader for the whole run";
  SharedParse().ParseBuffer = "p";

  FreeProgramState();
  // Without a state, the parts are the program's own made on first use, not the freed ones.
  EXPECT_NE(&DocumentReader(), reader);

  CreateProgramState();
  EXPECT_EQ(SharedParse().ParseBuffer, "");
  EXPECT_EQ(SharedParse().MatchList.size(), 0u);
  EXPECT_EQ(DocumentReader().Document(), nullptr) << "a new reader holds no document";
}

}  // namespace
