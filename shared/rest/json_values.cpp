/*
 * Parses JSON replies under a depth limit and turns their members into text, numbers, flags and
 * dates without failing on odd values. Callers get a tree from ParseJson or one of the stricter
 * wrappers around it, look up a field with Member, and hand the pointer to a VariantTo function,
 * where null means a missing field. The conversions read texts through VariantToStr, so trimming
 * is settled there.
 */
#include "shared/rest/json_values.h"

#include <charconv>
#include <cmath>

#include "platform/core/ascii_text.h"

namespace shared::rest {

namespace {

bool NestsTooDeeply(std::string_view text) {
  int depth = 0;
  bool inString = false;
  bool escaped = false;
  for (char c : text) {
    if (inString) {
      // The character after a backslash is skipped, so an escaped quote does not end the string
      // and brackets inside text stay uncounted.
      if (escaped) {
        escaped = false;
      } else if (c == '\\') {
        escaped = true;
      } else if (c == '"') {
        inString = false;
      }
      continue;
    }
    if (c == '"') {
      inString = true;
    } else if (c == '{' || c == '[') {
      // 128 open levels pass and the 129th is refused.
      if (++depth > kMaxJsonDepth) return true;
    } else if (c == '}' || c == ']') {
      --depth;
    }
  }
  return false;
}

std::optional<int32_t> ReadInt(std::string_view text) {
  if (!text.empty() && text.front() == '+') text.remove_prefix(1);
  int32_t value = 0;
  // from_chars takes a minus but no plus, hence the strip above. It must also use up the whole
  // text, so "12.0" gives nothing.
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (ec != std::errc() || end != text.data() + text.size() || text.empty()) return std::nullopt;
  return value;
}

}  // namespace

std::optional<Json> ParseJson(std::string_view text) {
  // Has to come before the parse, which would otherwise build the deep tree.
  if (NestsTooDeeply(text)) return std::nullopt;
  Json value = Json::parse(text, nullptr, /*allow_exceptions=*/false);
  if (value.is_discarded()) return std::nullopt;
  return value;
}

std::optional<Json> ParseObjectWithMembers(std::string_view text) {
  std::optional<Json> json = ParseJson(text);
  if (!json || !json->is_object() || json->empty()) return std::nullopt;
  return json;
}

Json ParseReplyObject(std::string_view text) {
  if (platform::TrimSpace(text).empty()) throw ReplyReadError("Resposta vazia");
  std::optional<Json> value = ParseJson(text);
  if (!value) throw ReplyReadError("Resposta não é um JSON válido");
  if (!value->is_object()) throw ReplyReadError("Resposta não é um objeto JSON");
  return std::move(*value);
}

// The pointer leads into `object` and is good just while that object lives unchanged.
const Json* Member(const Json& object, std::string_view name) {
  if (!object.is_object()) return nullptr;
  auto it = object.find(name);
  return it == object.end() ? nullptr : &*it;
}

std::string VariantToStr(const Json* value) {
  if (value == nullptr || value->is_null()) return "";
  if (value->is_string()) return std::string(platform::TrimSpace(value->get_ref<const std::string&>()));
  return std::string(platform::TrimSpace(WriteJson(*value)));
}

int32_t VariantToInt(const Json* value) {
  if (value != nullptr && value->is_number_integer()) {
    const auto wide = value->get<int64_t>();
    if (wide >= INT32_MIN && wide <= INT32_MAX) return static_cast<int32_t>(wide);
    return 0;
  }
  if (value != nullptr && value->is_number_unsigned()) return 0;  // beyond int64, so beyond int32
  // A fraction arrives here as its JSON text, so 3.0 becomes "3.0" and gives 0, as does true.
  return ReadInt(VariantToStr(value)).value_or(0);
}

bool VariantToBool(const Json* value) {
  if (value == nullptr) return false;
  if (value->is_boolean()) return value->get<bool>();
  if (value->is_number()) return value->get<double>() != 0.0;
  if (value->is_string()) {
    const std::string text = VariantToStr(value);
    if (platform::EqualsIgnoreCase(text, "true")) return true;
    double number = 0;
    const char* begin = text.data() + (!text.empty() && text.front() == '+' ? 1 : 0);
    const auto [end, ec] = std::from_chars(begin, text.data() + text.size(), number);
    return ec == std::errc() && end == text.data() + text.size() && begin != end && number != 0;
  }
  return false;
}

double VariantToDouble(const Json* value) {
  if (value != nullptr && value->is_number()) return value->get<double>();
  std::string text;
  for (char c : VariantToStr(value)) {
    if (c == '.') continue;
    text.push_back(c == ',' ? '.' : c);
  }
  if (text.empty()) return 0;
  double result = 0;
  const char* begin = text.data();
  if (*begin == '+') ++begin;
  const auto [end, ec] = std::from_chars(begin, text.data() + text.size(), result);
  // from_chars also accepts "inf" and "nan", which isfinite turns into 0. The text "1,2,3" has
  // become "1.2.3", is read just up to the second point and gives 0 as well.
  if (ec != std::errc() || end != text.data() + text.size() || !std::isfinite(result)) return 0;
  return result;
}

platform::TDateTime VariantToDateTime(const Json* value) {
  const std::string text = VariantToStr(value);
  if (text.empty() || text == "0" || text == "00/00/0000 00:00:00") return 0;
  return platform::ParseDateTime(text).value_or(0);
}

std::string JsonTextOf(const Json& object, std::string_view name) {
  const Json* value = Member(object, name);
  // A member holding JSON null gives "null", unlike a missing one.
  return value == nullptr ? std::string() : WriteJson(*value);
}

std::string WriteJson(const OrderedJson& value, bool asciiOnly) {
  // An indent of -1 keeps the text on one line. The library's default error handler would throw on
  // invalid UTF-8.
  return value.dump(-1, ' ', asciiOnly, nlohmann::detail::error_handler_t::replace);
}

std::string WriteJson(const Json& value) {
  return value.dump(-1, ' ', false, nlohmann::detail::error_handler_t::replace);
}

}  // namespace shared::rest
