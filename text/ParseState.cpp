/*
 * Builds the default parse state: empty text, no pattern, no matches.
 */
#include "text/ParseState.h"

template <>
std::unique_ptr<ParseState> MakeProgramWide<ParseState>() {
  return std::make_unique<ParseState>();
}
