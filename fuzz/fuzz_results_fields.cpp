// Results fields and localised labels over a record read from any bytes: the bytes are a legacy
// save (the record's JSON, unscrambled), migrated at start-up; then one field of every kind and
// a number label show that record. Whatever it holds, nothing fails and each text keeps its form.
#include <cstddef>
#include <cstdint>
#include <fstream>
#include <string>

#include "engine/render/Text.h"
#include "fuzz/ContentWorld.h"

namespace {

using fuzzing::Check;

constexpr const char* kFields = R"({"objects": [
  {"name": "Canvas", "children": [
    {"name": "Галочка", "components": [{"type": "Image"}]},
    {"name": "Крестик", "components": [{"type": "Image"}]}]},
  {"name": "Time", "components": [{"type": "Text"},
    {"type": "Pooling", "fields": {"poolType": 0, "dataName": "firstTime"}}]},
  {"name": "Goals", "components": [{"type": "Text"},
    {"type": "Pooling", "fields": {"poolType": 1, "dataName": "secondGoals"}}]},
  {"name": "Key", "components": [{"type": "Image"},
    {"type": "Pooling", "fields": {"poolType": 2, "dataName": "thirdKey"}}]},
  {"name": "Bool", "components": [{"type": "Image"},
    {"type": "Pooling", "fields": {"poolType": 3, "dataName": "4"}}]},
  {"name": "Coefficient", "components": [{"type": "Text"},
    {"type": "Pooling", "fields": {"poolType": 4}}]},
  {"name": "Score", "components": [{"type": "Text"},
    {"type": "Pooling", "fields": {"poolType": 5, "dataName": "firstScore"}}]},
  {"name": "Medal", "components": [{"type": "Image"},
    {"type": "Pooling", "fields": {"poolType": 6, "dataName": "secondScore"}}]},
  {"name": "Label", "components": [{"type": "Text"},
    {"type": "VariableLanguage", "fields": {"dataType": 1, "strRus": "а\\nб", "strEng": "a\\nb"}}]},
  {"name": "Number", "components": [{"type": "Text"},
    {"type": "VariableLanguage", "fields": {"dataType": 2, "category": "thirdScore"}}]}]})";

std::string TextOf(const engine::World& world, const char* name) {
  const engine::GameObject* object = world.Find(name);
  Check(object != nullptr);
  return object->GetComponent<engine::Text>()->text;
}

bool Digits(const std::string& text) {
  return text.find_first_not_of("-0123456789") == std::string::npos && !text.empty();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::filesystem::path folder = fuzzing::FreshFolder("results");
  {
    std::ofstream out(folder / "Save.poop", std::ios::binary);
    out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
  }
  engine::World world;
  fuzzing::SetUp(world, folder);
  world.Frame(0.02f);
  Check(!world.LoadSceneText("Results", kFields, "Results.json"));
  world.Frame(0.02f);
  world.Frame(0.02f);
  // A line quoting the fuzzed file may hold any words; only the world's own reports start so.
  for (const std::string& line : world.log().recent()) Check(line.rfind("error in ", 0) != 0);
  const std::string time = TextOf(world, "Time");
  Check(time == "--/--/--" || time.find(':') != time.rfind(':'));
  const std::string goals = TextOf(world, "Goals");
  Check(goals.size() == 3 && goals[0] >= '0' && goals[0] <= '5' && goals.substr(1) == "/5");
  Check(Digits(TextOf(world, "Coefficient")));
  Check(Digits(TextOf(world, "Score")));
  Check(Digits(TextOf(world, "Number")));
  const std::string label = TextOf(world, "Label");
  Check(label == "a\nb" || label == "а\nб");
  return 0;
}
