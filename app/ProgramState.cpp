#include "app/ProgramState.h"

#include <memory>

#include "net/Engine.h"
#include "text/ParseState.h"
#include "widgets/HtmlDocumentAccessor.h"

namespace {

// Members are freed in reverse order: the parse state first, the download engine (which stops and
// waits for what it still runs) before the document reader, which goes last.
struct ProgramState {
  HtmlDocumentAccessor documentReader;
  ProgramWideScope<HtmlDocumentAccessor> readerInForce{documentReader};
  Engine engine;
  ProgramWideScope<Engine> engineInForce{engine};
  ParseState parse;
  ProgramWideScope<ParseState> parseInForce{parse};
};

std::unique_ptr<ProgramState> state;

}  // namespace

void CreateProgramState() {
  state.reset();
  state = std::make_unique<ProgramState>();
}

void FreeProgramState() { state.reset(); }
