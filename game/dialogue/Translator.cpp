#include "game/dialogue/Translator.h"

#include <fmt/format.h>
#include <utf8/cpp17.h>

#include <algorithm>
#include <cctype>
#include <iterator>
#include <optional>

#include "engine/core/Registry.h"
#include "engine/core/World.h"
#include "engine/io/TextFile.h"
#include "engine/io/UriEscape.h"
#include "engine/io/Utf16.h"
#include "engine/services/Http.h"
#include "game/core/GameManager.h"
#include "game/dialogue/LocaleFile.h"
#include "game/dialogue/TranslationAnswer.h"
#include "game/dialogue/dialog.h"

namespace game {

using engine::GameObject;
using engine::Ref;

namespace {

constexpr int kOtherLanguages = 14;

void LogIfGiven(engine::World& world, std::string_view message) {
  if (!message.empty()) world.log().Write(message);
}

std::string Upper(std::string text) {
  std::transform(text.begin(), text.end(), text.begin(),
                 [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
  return text;
}

// The first ten UTF-16 units of the text with its line feeds as spaces, without cutting a
// surrogate pair in two.
std::string Head(std::string text) {
  std::replace(text.begin(), text.end(), '\n', ' ');
  std::optional<std::u16string> units = engine::ToUtf16(text, nullptr);
  if (!units || units->size() <= 10) return text;
  std::size_t keep = 10;
  if ((*units)[keep - 1] >= 0xD800 && (*units)[keep - 1] <= 0xDBFF) --keep;
  return engine::ToUtf8(std::u16string_view(*units).substr(0, keep), nullptr).value_or(text);
}

}  // namespace

void Translator::Register() {
  engine::Registry::Get()
      .Register<Translator>("Translator")
      .Field("baseAddress", &Translator::baseAddress)
      .Op("SaveData", &Translator::SaveData)
      .Op("TranslateLevel", engine::ArgKind::None,
          [](Translator& t, const engine::Value&) { TranslateLevel(t.world()); });
}

Ref<Translator>& Translator::instance(engine::World& world) {
  return world.Slot<Ref<Translator>>();
}

Translator::Settings& Translator::settings(engine::World& world) {
  return world.Slot<Settings>();
}

// ---- start, frame and quit ---------------------------------------------------------------

void Translator::Start() {
  // A scene that holds a translator of its own (the menu, when the player comes back to it)
  // keeps the one in use, with its cache and its requests under way.
  Ref<Translator>& current = instance(world());
  if (current && current.get() != this) {
    world().Destroy(this);
    return;
  }
  if (!settings(world()).baseAddress.empty()) baseAddress = settings(world()).baseAddress;
  RefusePlainAddress();
  path = world().folders().AppDataPath("Locale.poop").string();
  ReadCache();
  ReadShippedCache();
  current = ref<Translator>();
  world().DontDestroyOnLoad(gameObject());
  translatingNow = false;
}

// A scene's address is only a setting: one that is not HTTPS leaves the game playing without a
// service (texts not in the cache stay English) rather than refusing the whole scene.
void Translator::RefusePlainAddress() {
  if (baseAddress.empty() || engine::IsHttpsBase(baseAddress)) return;
  world().log().Write(fmt::format(
      "the translation service {} is not an https:// address: nothing is sent to it", baseAddress));
  baseAddress.clear();
}

void Translator::Update() {
  if (error) world().log().Write("[][][]ERROR[][][]");
}

void Translator::OnApplicationQuit() {
  SaveData();
}

void Translator::ReadCache() {
  if (!engine::TextFile::Exists(path)) return;
  std::string why;
  std::optional<LocaleFile> file;
  if (std::optional<std::string> text = engine::TextFile::ReadAll(path, &why, kMaxCacheBytes)) {
    file = LocaleFile::FromJson(*text, &why);
  }
  if (file) {
    std::map<std::int32_t, std::string> read = ToDictionary(*file, &why);
    if (why.empty()) {
      library = std::move(read);
      return;
    }
  }
  KeepUnreadableCache(why);
}

// A damaged shipped file is content's fault, not the player's: it is left where it is, and the
// game goes on with what the player's cache and the service give.
void Translator::ReadShippedCache() {
  const std::string& shippedPath = settings(world()).shippedCache;
  if (shippedPath.empty()) return;
  std::string why;
  std::optional<LocaleFile> file;
  if (std::optional<std::string> text =
          engine::TextFile::ReadAll(shippedPath, &why, kMaxCacheBytes)) {
    file = LocaleFile::FromJson(*text, &why);
  }
  if (file) {
    std::map<std::int32_t, std::string> read = ToDictionary(*file, &why);
    if (why.empty()) {
      shipped_ = std::move(read);
      return;
    }
  }
  world().log().Write(
      fmt::format("the shipped translations {} cannot be read: {}; only the player's cache is used",
                  shippedPath, why));
}

const std::string* Translator::Shipped(std::int32_t key) const {
  const auto found = shipped_.find(key);
  return found == shipped_.end() ? nullptr : &found->second;
}

// The bytes go aside so that the next save does not destroy what someone may want to look at.
void Translator::KeepUnreadableCache(const std::string& why) {
  engine::Log& log = world().log();
  log.Write(fmt::format("locale cache {} cannot be read: {}", path, why));
  std::filesystem::path aside;
  std::string error;
  if (engine::TextFile::MoveAside(path, "unreadable", &aside, &error)) {
    log.Write(fmt::format("kept it as {}; the cache starts empty", aside.string()));
    return;
  }
  mayWrite_ = false;
  log.Write(
      fmt::format("could not keep it aside ({}): it will not be saved over in this run", error));
}

// ---- translating -------------------------------------------------------------------------

std::string Translator::Translate(engine::World& world, const std::string& input, Language lang,
                                  std::string_view message) {
  std::string shown;
  Translate(world, input, lang, shown, message);
  return shown;
}

void Translator::Translate(engine::World& world, const std::string& input, Language lang,
                           std::string& shown, std::string_view message) {
  const std::string* text = Lookup(world, input, lang, message, 0);
  shown = text ? std::string_view(*text) : kNotInBase;
}

// The cache key of the English text and the language's code, built in a buffer of the
// translator's own so that looking a phrase up again needs no new memory.
std::optional<std::int32_t> Translator::KeyOf(const std::string& input, std::string_view code) {
  if (utf8::find_invalid(input) != std::string::npos) return std::nullopt;
  keyUnits_.clear();
  utf8::utf8to16(input.begin(), input.end(), std::back_inserter(keyUnits_));
  utf8::utf8to16(code.begin(), code.end(), std::back_inserter(keyUnits_));
  return TextHash(keyUnits_);
}

// The text to show, or nothing while a request for it is under way. The log line is `message`,
// or for the phrase's round of the other languages (`round` above 0) made only when written.
const std::string* Translator::Lookup(engine::World& world, const std::string& input, Language lang,
                                      std::string_view message, int round) {
  Translator* t = instance(world).get();
  if (!t) return &input;
  const std::string code = GameManager::GetLocale(lang);
  const std::optional<std::int32_t> key = t->KeyOf(input, code);
  if (!key) {
    std::string why;
    engine::ToUtf16(input + code, &why);
    world.log().Write("cannot translate a text that is not UTF-8: " + why);
    return &input;
  }
  const auto log = [&] {
    if (round > 0) {
      world.log().Write(
          fmt::format("{}... is translating ({}/{})", Head(input), round, kOtherLanguages));
    } else {
      LogIfGiven(world, message);
    }
  };
  if (code == "en") {
    // Assigned in place: the entry of a phrase said before keeps its memory.
    t->library[*key] = input;
    log();
    TranslatePhrase(world, input);
    return &input;
  }
  if (auto cached = t->library.find(*key); cached != t->library.end()) {
    log();
    return &cached->second;
  }
  if (const std::string* shipped = t->Shipped(*key)) {
    log();
    return shipped;
  }
  // Without a service the English reads better than a promise that never comes true; a blank
  // text reads the same in every language.
  if (t->baseAddress.empty() || IsBlank(input)) return &input;
  t->library.emplace(*key, std::string());
  const std::string line =
      round > 0 ? fmt::format("{}... is translating ({}/{})", Head(input), round, kOtherLanguages)
                : std::string(message);
  t->StartRoutine(t->SimpleGetRequest(t->RequestAddress(code, input), *key, line));
  return nullptr;
}

void Translator::TranslatePhrase(engine::World& world, const std::string& input) {
  for (int i = 1; i <= kOtherLanguages; ++i) {
    Lookup(world, input, static_cast<Language>(i + 1), {}, i);
  }
}

// Each value is escaped on its own, so a phrase holding "&", "#", "+" or "=" arrives whole.
std::string Translator::RequestAddress(const std::string& code, const std::string& input) const {
  std::string base = baseAddress;
  while (base.ends_with('/')) base.pop_back();
  return fmt::format("{}/translate_a/single?client=gtx&sl=en&tl={}&dt=t&q={}", base,
                     engine::EscapeUriComponent(code), engine::EscapeUriComponent(input));
}

engine::Routine Translator::SimpleGetRequest(std::string url, std::int32_t hash,
                                             std::string message) {
  while (translatingNow) co_await engine::NextFrame{};
  translatingNow = true;
  const std::shared_ptr<const engine::HttpRequest> request =
      world().Service<engine::Http>().Get(url);
  // Named, not a temporary: g++ 12 destroys a temporary awaitable's captures twice.
  const engine::Until answered{[request] { return request->done(); }};
  co_await answered;
  const engine::HttpResponse& response = request->response();
  std::string why;
  if (response.networkError || response.httpError) {
    RequestFailed(hash, response.error);
  } else if (std::optional<std::string> text = ReadTranslationAnswer(response.body, &why)) {
    library.erase(hash);
    library.emplace(hash, std::move(*text));
    LogIfGiven(world(), message);
  } else {
    RequestFailed(hash, why);
  }
  translatingNow = false;
}

void Translator::RequestFailed(std::int32_t hash, const std::string& why) {
  error = true;
  world().log().Write(Upper(why));
  library.erase(hash);
}

void Translator::TranslateLevel(engine::World& world) {
  const std::vector<const dialog*> dialogs = FindDialogs(world);
  world.log().Write(fmt::format("Найдено {} диалогов", dialogs.size()));
  std::size_t count = 0;
  for (const dialog* d : dialogs) count += d->engPhrases.size();
  const std::size_t total = kOtherLanguages * count;
  std::size_t k = 0;
  for (int lang = static_cast<int>(Language::IT); lang <= static_cast<int>(Language::CS); ++lang) {
    for (const dialog* d : dialogs) {
      for (const std::string& phrase : d->engPhrases) {
        ++k;
        Translate(world, phrase, static_cast<Language>(lang),
                  fmt::format("Translating... ({}/{})", k, total));
      }
    }
  }
}

// The whole scene, inactive objects too, each child before its parent; an object's first dialog
// stands for the object.
std::vector<const dialog*> Translator::FindDialogs(engine::World& world) {
  std::vector<const dialog*> out;
  for (const auto& root : world.roots()) FindDialogs(*root, out);
  return out;
}

void Translator::FindDialogs(const GameObject& t, std::vector<const dialog*>& out) {
  for (const auto& child : t.children()) FindDialogs(*child, out);
  if (const dialog* d = t.GetComponent<dialog>()) out.push_back(d);
}

// ---- the cache and its file --------------------------------------------------------------

std::int32_t Translator::TextHash(std::u16string_view units) {
  std::uint32_t h1 = 5381;
  std::uint32_t h2 = 5381;
  for (std::size_t i = 0; i < units.size() && units[i] != 0; i += 2) {
    h1 = (h1 * 33u) ^ units[i];
    if (i + 1 >= units.size() || units[i + 1] == 0) break;
    h2 = (h2 * 33u) ^ units[i + 1];
  }
  return static_cast<std::int32_t>(h1 + h2 * 1566083941u);
}

void Translator::SaveData() {
  StopAllRoutines();
  // The abandoned request will never clear the flag itself.
  translatingNow = false;
  ClearDictionary(library);
  engine::Log& log = world().log();
  // Before the start there is no cache to write.
  if (path.empty()) {
    log.Write("Dictionary is null");
    return;
  }
  log.Write(fmt::format("Strings will be serialized: {}", library.size()));
  const LocaleFile file = ToLocaleFile(library);
  if (!mayWrite_) return;
  std::string why;
  if (!world().folders().EnsureAppData(&why) ||
      !engine::TextFile::WriteAtomic(path, file.ToJson(), &why)) {
    log.Write(fmt::format("could not save the locale cache: {}", why));
  }
}

void Translator::ClearDictionary(std::map<std::int32_t, std::string>& map) {
  std::erase_if(map, [](const auto& entry) { return entry.second.empty(); });
}

LocaleFile Translator::ToLocaleFile(const std::map<std::int32_t, std::string>& map) {
  LocaleFile file;
  for (const auto& [key, text] : map) {
    // Texts come from valid UTF-8; one that would not convert is asked for again next run.
    if (std::optional<std::u16string> units = engine::ToUtf16(text, nullptr)) {
      file.items.push_back({key, std::move(*units)});
    }
  }
  return file;
}

// Blank values would keep their texts blank for good (an empty one even stands for a request
// under way): those texts are asked for again.
std::map<std::int32_t, std::string> Translator::ToDictionary(const LocaleFile& file,
                                                             std::string* error) {
  std::map<std::int32_t, std::string> map;
  for (std::size_t i = 0; i < file.items.size(); ++i) {
    const LocaleFile::Item& item = file.items[i];
    std::string why;
    std::optional<std::string> text = engine::ToUtf8(item.value, &why);
    if (!text) {
      *error = fmt::format("item {}: {}", i, why);
      return {};
    }
    if (!IsBlank(*text)) map.emplace(item.key, std::move(*text));
  }
  return map;
}

}  // namespace game
