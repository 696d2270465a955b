/*
 * Creates the program-wide PhotoCount, its photo total starting at zero.
 */
#include "album/PhotoCount.h"

template <>
std::unique_ptr<PhotoCount> MakeProgramWide<PhotoCount>() {
  return std::make_unique<PhotoCount>();
}
