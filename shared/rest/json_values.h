// Reading and writing the JSON of the REST clients: a bounded parser, the
// lenient value conversions the shops' replies need (a value of the wrong kind
// gives an empty or zero value, never an exception) and compact writers.
// Pure functions; safe from any thread.
#pragma once

#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "platform/core/date_time.h"

namespace shared::rest {

using Json = nlohmann::json;
// Objects written by the clients keep their members in insertion order.
using OrderedJson = nlohmann::ordered_json;

// A reply whose shape the reader cannot take; the message says what was
// wrong, never quoting the reply.
class ReplyReadError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// The reply text as a JSON object. Throws ReplyReadError when it is empty, not
// JSON or not an object.
Json ParseReplyObject(std::string_view text);

// Deeper nesting than this is refused before it is parsed, so hostile replies
// cannot exhaust the stack of the writer or of the tree's destructor.
inline constexpr int kMaxJsonDepth = 128;

// The value of `text`, or nothing when it is not JSON (or nests too deeply).
std::optional<Json> ParseJson(std::string_view text);

// The object of a reply that counts as read, or nothing for one that does
// not (empty, not JSON, not an object, an object without members).
std::optional<Json> ParseObjectWithMembers(std::string_view text);

// The member `name` of `object`, or null when `object` is not an object or
// has no such member.
const Json* Member(const Json& object, std::string_view name);

// The value's text, trimmed of white space: a string's content, a number or
// Boolean as written in JSON, an object or array as compact JSON. A missing
// value or JSON null gives "".
std::string VariantToStr(const Json* value);
// VariantToStr read as a decimal integer (optional sign); any other text, or
// one out of the 32-bit range, gives 0.
int32_t VariantToInt(const Json* value);
// true/false as they stand; numbers, and texts that are numbers written with
// ".", are true when not 0; the text "true" in any case is true; everything
// else is false.
bool VariantToBool(const Json* value);
// A JSON number as it stands. A text has every "." removed and is then read
// with "," as decimal separator ("1.234,56" is 1234.56, "12.50" is 1250); an
// empty or unreadable text gives 0.
double VariantToDouble(const Json* value);
// VariantToStr read as "dd/MM/yyyy", "dd/MM/yyyy hh:mm" or "dd/MM/yyyy
// hh:mm:ss". "", "0", "00/00/0000 00:00:00" and unreadable texts give 0 (no date).
platform::TDateTime VariantToDateTime(const Json* value);

// The member written back as compact JSON (a string with its quotes); a
// missing member gives "".
std::string JsonTextOf(const Json& object, std::string_view name);

// Compact JSON text. With `asciiOnly` every character above 0x7F is written
// as a \u escape. Invalid UTF-8 is replaced by U+FFFD, never thrown.
std::string WriteJson(const OrderedJson& value, bool asciiOnly);
std::string WriteJson(const Json& value);

}  // namespace shared::rest
