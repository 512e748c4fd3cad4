/*
 * Looks the operation up on the component's type and invokes it through a temporary event list
 * with that single entry.
 */
#include "tests/support/CallByName.h"

#include <gtest/gtest.h>

#include <utility>

#include "engine/core/EventList.h"

namespace testing_support {

void CallByName(engine::Component& component, std::string_view op, engine::Value arg) {
  const engine::OperationInfo* info = component.type().FindOperation(op);
  // ASSERT_NE returns from this function only; the calling test carries on.
  ASSERT_NE(info, nullptr) << component.type().name << " registers no operation " << op;
  engine::EventList list;
  list.Add({component.gameObject().ref(), component.ref(), info, std::move(arg)});
  list.Invoke();
}

}  // namespace testing_support
