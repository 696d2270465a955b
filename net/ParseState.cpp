/*
 * Hands out the installed parse state when one is set, otherwise a function-local static of this
 * module's own.
 */
#include "net/ParseState.h"

namespace {
ParseState* installed = nullptr;
}  // namespace

ParseState& SharedParse() {
  static ParseState own;
  return installed ? *installed : own;
}

void InstallParseState(ParseState* state) { installed = state; }
