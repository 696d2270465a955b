#pragma once
// The text being taken apart, the compiled expression and its matches: shared by every listing
// on the user-interface thread. The program state owns the one in force (app/ProgramState.h);
// before start-up (tools, tests of the text side) one made on first use serves.

#include <memory>
#include <vector>

#include <boost/regex.hpp>

#include "text/PatternScan.h"
#include "text/ProgramWide.h"
#include "text/Text.h"

struct ParseState {
  Text ParseBuffer;                       // the text being taken apart
  std::unique_ptr<boost::regex> Pattern;  // the compiled expression of the last scan
  std::vector<MatchResult> MatchList;     // the matches of the last scan
};

template <>
std::unique_ptr<ParseState> MakeProgramWide<ParseState>();

// The parse state in force. User-interface thread only.
inline ParseState& SharedParse() { return ProgramWide<ParseState>(); }
