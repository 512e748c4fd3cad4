#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Component.h"
#include "game/core/Language.h"

namespace engine {
class World;
}

namespace game {

class dialog;
struct LocaleFile;

// The one machine translator of the game: turns English texts into the other languages through a
// web service and keeps every answer in a cache file.
class Translator : public engine::Component {
 public:
  // What the command line sets for every translator of the world.
  struct Settings {
    // When set, the service's base address instead of the translator's own.
    std::string baseAddress;
    // The cache shipped with the content: read only, asked when the player's own cache lacks a
    // text. Empty: none.
    std::string shippedCache;
  };

  // The service's scheme and host, such as "https://translate.example.org". Empty, or not an
  // https:// address: no request goes out and a text that is not in the cache is shown in
  // English.
  std::string baseAddress;
  // The locale cache file, set at the start.
  std::string path;
  // Cache key -> text; the empty text while its request is under way.
  std::map<std::int32_t, std::string> library;
  bool translatingNow = false;
  // A request has failed in this run.
  bool error = false;

  static void Register();
  static engine::Ref<Translator>& instance(engine::World& world);
  static Settings& settings(engine::World& world);

  void Start() override;
  void Update() override;
  void OnApplicationQuit() override;

  // The text to show for the English `input` in `lang`; may start a request. An empty `message`
  // means no log line. Without a translator in the world the input comes back unchanged.
  static std::string Translate(engine::World& world, const std::string& input, Language lang,
                               std::string_view message = {});
  // The same into `shown`, whose memory is used again.
  static void Translate(engine::World& world, const std::string& input, Language lang,
                        std::string& shown, std::string_view message = {});
  // Asks for the fourteen translations of every English phrase of every dialog in the scene.
  static void TranslateLevel(engine::World& world);
  void SaveData();

  // The hash of a text's UTF-16 units that the cache keys are made of.
  static std::int32_t TextHash(std::u16string_view units);

  static constexpr std::string_view kNotInBase = "Your request not in base, try later";
  // A cache file larger than this is not read: a real one is a small part of it.
  static constexpr std::size_t kMaxCacheBytes = 16u << 20;

 private:
  static void TranslatePhrase(engine::World& world, const std::string& input);
  static const std::string* Lookup(engine::World& world, const std::string& input, Language lang,
                                   std::string_view message, int round);
  std::optional<std::int32_t> KeyOf(const std::string& input, std::string_view code);
  engine::Routine SimpleGetRequest(std::string url, std::int32_t hash, std::string message);
  void RequestFailed(std::int32_t hash, const std::string& why);
  std::string RequestAddress(const std::string& code, const std::string& input) const;
  void RefusePlainAddress();
  void ReadCache();
  void ReadShippedCache();
  const std::string* Shipped(std::int32_t key) const;
  void KeepUnreadableCache(const std::string& why);
  static LocaleFile ToLocaleFile(const std::map<std::int32_t, std::string>& map);
  static std::map<std::int32_t, std::string> ToDictionary(const LocaleFile& file,
                                                          std::string* error);
  static void ClearDictionary(std::map<std::int32_t, std::string>& map);
  static std::vector<const dialog*> FindDialogs(engine::World& world);
  static void FindDialogs(const engine::GameObject& t, std::vector<const dialog*>& out);

  // Off when an unreadable cache file could not be moved aside: it is the only copy there is.
  bool mayWrite_ = true;
  // The content's translations, never written back: the player's own cache wins over them.
  std::map<std::int32_t, std::string> shipped_;
  // The units of the latest cache key, kept so that their memory is used again.
  std::u16string keyUnits_;
};

}  // namespace game
