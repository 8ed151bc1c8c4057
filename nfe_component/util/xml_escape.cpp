/*
 * Builds strings ready to be placed in hand-written XML. Both public escapers run the same loop
 * and differ only in the flag for the double quote, and the date form is joined from zero-filled
 * parts.
 */
#include "nfe_component/util/xml_escape.h"

#include "nfe_component/util/texto.h"

namespace nfe {

namespace {

std::string Escapar(std::string_view text, bool aspas) {
  std::string out;
  out.reserve(text.size());
  // Reads the input, never the output, so the "&" of an entity just written is not escaped again.
  // Bytes of multi-byte UTF-8 characters match no case and pass through unchanged.
  for (const char c : text) {
    switch (c) {
      case '&': out += "&amp;"; break;
      case '<': out += "&lt;"; break;
      case '>': out += "&gt;"; break;
      case '"':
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

std::string Dois(int v) { return PreencherZeros(v, 2); }

}  // namespace

std::string DataHoraSemFuso(platform::TDateTime value) {
  const platform::DateTimeParts p = platform::DecodeDateTime(value);
  return PreencherZeros(p.year, 4) + "-" + Dois(p.month) + "-" + Dois(p.day) + "T" +
         Dois(p.hour) + ":" + Dois(p.minute) + ":" + Dois(p.second);
}

std::string EscaparTextoXml(std::string_view text) { return Escapar(text, false); }

std::string EscaparAtributoXml(std::string_view text) { return Escapar(text, true); }

}  // namespace nfe
