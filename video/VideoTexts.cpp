/*
 * Makes the program-wide VideoTexts with its four texts default-constructed.
 */
#include "video/VideoTexts.h"

template <>
std::unique_ptr<VideoTexts> MakeProgramWide<VideoTexts>() {
  return std::make_unique<VideoTexts>();
}
