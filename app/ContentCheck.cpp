/*
 * Builds scenes and prefabs in one world without running frames, and gathers every complaint into
 * a list that is printed at the end. Scenes go first, because the prefabs they pull in decide
 * which ones are left to build alone. A failure is recorded and the check moves on, so one run
 * reports as much as it can.
 */
#include "app/ContentCheck.h"

#include <fmt/format.h>

#include <algorithm>
#include <fstream>
#include <ostream>
#include <set>
#include <sstream>

#include "engine/AssetManifest.h"
#include "engine/core/FileName.h"
#include "engine/core/Quote.h"
#include "engine/core/SceneLoader.h"
#include "engine/core/SceneNeeds.h"
#include "engine/core/World.h"

namespace app {

namespace {

namespace fs = std::filesystem;

// The names of the folder's JSON files, sorted.
std::vector<std::string> JsonNames(const fs::path& folder) {
  std::vector<std::string> names;
  // With the error code, a folder that cannot be opened gives an empty list instead of an
  // exception.
  std::error_code error;
  for (const auto& entry : fs::directory_iterator(folder, error)) {
    if (entry.path().extension() == ".json") names.push_back(entry.path().stem().string());
  }
  // Directory order is unspecified; sorting keeps the report in the same order from run to run.
  std::sort(names.begin(), names.end());
  return names;
}

// Gives "1 scene", but "0 scenes" and "2 scenes".
std::string Count(std::size_t n, const char* thing) {
  return fmt::format("{} {}{}", n, thing, n == 1 ? "" : "s");
}

// Call Scene for each scene, then UnusedPrefabs, then Summary; the second relies on what the first
// has noted in used_.
class Checker {
 public:
  explicit Checker(const fs::path& content) {
    world_.SetSceneFolder(content / "scenes");
    if (auto error = engine::LoadAssetManifestFile(content / "assets.json", world_.assets())) {
      problems_.push_back(*error);
    }
  }

  void Scene(const std::string& name) {
    // Counted before the name is tested, so refused and missing scenes are in the summary's total
    // too.
    ++scenes_;
    const std::string file = (world_.sceneFolder() / (name + ".json")).string();
    if (auto why = engine::WhyNotAFileName(name)) {
      problems_.push_back(fmt::format("refused scene name {}: {}", engine::Quote(name), *why));
      return;
    }
    std::ifstream in(file, std::ios::binary);
    if (!in) {
      problems_.push_back(file + ": no such scene file");
      return;
    }
    std::ostringstream text;
    text << in.rdbuf();
    Report(engine::BuildScene(world_, text.str(), file), file, false);
  }

  // A prefab no scene instances is checked as an instance of its own.
  void UnusedPrefabs() {
    for (const std::string& name : JsonNames(world_.prefabFolder())) {
      const std::string file = (world_.prefabFolder() / (name + ".json")).string();
      // Compared as path strings, so this path must be spelled as the scene builder spells it.
      // When only some scenes are named, a prefab used solely by the others is built here as well.
      if (used_.contains(file)) continue;
      ++alone_;
      Report(engine::BuildPrefabAlone(world_, name, file), file, true);
    }
  }

  // The result serves as the exit code: 0 without problems, otherwise 1, however many there are.
  int Summary(std::ostream& out) const {
    for (const std::string& problem : problems_) out << problem << '\n';
    out << fmt::format("checked {} and {} ({} on their own): {}\n", Count(scenes_, "scene"),
                       Count(checked_.size(), "prefab"), alone_,
                       problems_.empty() ? "no problems" : Count(problems_.size(), "problem"));
    return problems_.empty() ? 0 : 1;
  }

 private:
  void Report(const engine::SceneBuild& build, const std::string& file, bool piece) {
    // Noted before the error test, so prefabs listed by a failed build still count as checked and,
    // for a scene, as used.
    checked_.insert(build.prefabs.begin(), build.prefabs.end());
    if (!piece) used_.insert(build.prefabs.begin(), build.prefabs.end());
    if (build.error) {
      problems_.push_back(*build.error);
      return;
    }
    // Templates are asked as well as roots, so a name that only a template looks up is reported
    // too.
    engine::SceneNeeds needs(build.roots, piece);
    for (const auto& root : build.roots) needs.Ask(*root);
    for (const auto& copied : build.templates) needs.Ask(*copied);
    for (const std::string& missing : needs.missing()) problems_.push_back(file + ": " + missing);
  }

  engine::World world_;
  std::vector<std::string> problems_;
  std::set<std::string> used_;     // prefab files the scenes instance
  std::set<std::string> checked_;  // every prefab file loaded
  std::size_t scenes_ = 0;
  std::size_t alone_ = 0;
};

}  // namespace

int CheckContent(const fs::path& content, const std::vector<std::string>& scenes,
                 std::ostream& out) {
  Checker checker(content);
  for (const std::string& name : scenes.empty() ? JsonNames(content / "scenes") : scenes) {
    checker.Scene(name);
  }
  checker.UnusedPrefabs();
  return checker.Summary(out);
}

}  // namespace app
