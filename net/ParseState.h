#pragma once
// The text being taken apart, the compiled expression and its matches: shared by every listing
// on the user-interface thread. The program state owns them once start-up has installed it;
// before that (tools, tests of the text side) a state of this module's own serves.

#include <memory>
#include <vector>

#include <boost/regex.hpp>

#include "net/PatternScan.h"
#include "net/Text.h"

struct ParseState {
  Text ParseBuffer;                       // the text being taken apart
  std::unique_ptr<boost::regex> Pattern;  // the compiled expression of the last scan
  std::vector<MatchResult> MatchList;     // the matches of the last scan
};

// The parse state in force. User-interface thread only.
ParseState& SharedParse();
// Makes `state` the one in force (nullptr: back to this module's own). The caller keeps it alive
// until it installs another.
void InstallParseState(ParseState* state);
