#pragma once

#include <string_view>

#include "engine/core/Component.h"
#include "engine/core/Value.h"

namespace testing_support {

// Runs one operation of a component by its registered name, as a scene's event list entry
// does: what the operation throws goes to the world's log. A name the type does not register
// fails the test.
void CallByName(engine::Component& component, std::string_view op, engine::Value arg = {});

}  // namespace testing_support
