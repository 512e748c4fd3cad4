#pragma once

#include <gtest/gtest.h>

#include <concepts>
#include <ostream>
#include <string>
#include <utility>

namespace testing_support {

// The base of a parameterised suite's case: GoogleTest then prints the case by its name, in test
// lists and failure messages, instead of as raw bytes. The constructors are implicit so that a
// deriving case keeps its aggregate initialisation with the name first: {"name", ...}.
struct NamedCase {
  NamedCase(const char* caseName) : name(caseName) {}
  NamedCase(std::string caseName) : name(std::move(caseName)) {}

  std::string name;
};

// A template so that it matches the deriving case exactly: a plain NamedCase overload would need a
// derived-to-base conversion and lose to GoogleTest's catch-all PrintTo. Found by
// argument-dependent lookup through the base.
template <std::derived_from<NamedCase> Case>
void PrintTo(const Case& c, std::ostream* os) {
  *os << c.name;
}

// Names each case of a parameterised suite by its `name` field, so that test lists stay
// readable and the same from build to build.
struct CaseName {
  template <class Case>
  std::string operator()(const ::testing::TestParamInfo<Case>& info) const {
    return info.param.name;
  }
};

}  // namespace testing_support
