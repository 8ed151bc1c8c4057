/*
 * Replaces markup characters with XML entities in one pass shared by both public functions, which
 * differ in their treatment of double quotes.
 */
#include "nfe_component/writer/xml_escape.h"

namespace nfe {

namespace {

std::string Escapar(std::string_view text, bool aspas) {
  std::string out;
  out.reserve(text.size());
  for (const char c : text) {
    switch (c) {
      case '&': out += "&amp;"; break;
      case '<': out += "&lt;"; break;
      case '>': out += "&gt;"; break;
      case '"':
        // A quote can end an attribute value, so a"b becomes a&quot;b there but stays as it is in
        // text.
        if (aspas) {
          out += "&quot;";
        } else {
          out.push_back(c);
        }
        break;
      default: out.push_back(c);
    }
  }
  return out;
}

}  // namespace

std::string EscaparTextoXml(std::string_view text) { return Escapar(text, false); }

std::string EscaparAtributoXml(std::string_view text) { return Escapar(text, true); }

}  // namespace nfe
