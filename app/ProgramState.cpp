#include "app/ProgramState.h"

#include <memory>

#include "net/Engine.h"

namespace {

struct ProgramState {
  Engine engine;
  ProgramWideScope<Engine> engineInForce{engine};
};

std::unique_ptr<ProgramState> state;

}  // namespace

void CreateProgramState() {
  state.reset();
  state = std::make_unique<ProgramState>();
}

void FreeProgramState() { state.reset(); }
