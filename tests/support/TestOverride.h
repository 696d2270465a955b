#pragma once
// A test's own copy of a program-wide object (the hosts, the limits, ...), put in force in place
// of the one in force for the life of this object: the test changes `value`, and the program's
// own comes back untouched when the test ends.
//
//   TestOverride<NetLimits> limits;   // a copy of the limits in force
//   limits.value.stallSeconds = 1;    // or Limits().stallSeconds = 1: the same object now

#include <utility>

#include "net/ProgramWide.h"

template <class T>
class TestOverride {
 public:
  TestOverride() : value(ProgramWide<T>()) {}
  explicit TestOverride(T v) : value(std::move(v)) {}
  TestOverride(const TestOverride&) = delete;
  TestOverride& operator=(const TestOverride&) = delete;

  T value;

 private:
  ProgramWideScope<T> scope_{value};
};
