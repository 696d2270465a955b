#pragma once
// The number of photo rows the album listing left for the photo download: program-wide, kept by
// the program state (app/ProgramState.h). User-interface thread only.

#include <memory>

#include "text/ProgramWide.h"

struct PhotoCount {
  int PhotoTotal = 0;
};

template <>
std::unique_ptr<PhotoCount> MakeProgramWide<PhotoCount>();

inline int& PhotoTotal() { return ProgramWide<PhotoCount>().PhotoTotal; }
