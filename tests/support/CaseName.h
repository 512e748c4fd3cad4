#pragma once

#include <gtest/gtest.h>

#include <string>

namespace testing_support {

// Names each case of a parameterised suite by its `name` field, so that test lists stay
// readable and the same from build to build.
struct CaseName {
  template <class Case>
  std::string operator()(const ::testing::TestParamInfo<Case>& info) const {
    return info.param.name;
  }
};

}  // namespace testing_support
