#include "app/ProgramState.h"

#include <memory>

#include "album/PhotoCount.h"
#include "text/ParseState.h"
#include "video/VideoTexts.h"
#include "widgets/HtmlDocumentAccessor.h"

namespace {

// Members are freed in reverse order: the parse state first, the document reader last.
struct ProgramState {
  HtmlDocumentAccessor documentReader;
  ProgramWideScope<HtmlDocumentAccessor> readerInForce{documentReader};
  VideoTexts videoTexts;
  ProgramWideScope<VideoTexts> videoTextsInForce{videoTexts};
  PhotoCount photoCount;
  ProgramWideScope<PhotoCount> photoCountInForce{photoCount};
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
