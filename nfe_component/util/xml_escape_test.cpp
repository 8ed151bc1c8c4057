#include "nfe_component/util/xml_escape.h"

#include <gtest/gtest.h>

namespace nfe {
namespace {

TEST(XmlEscape, TextAndAttributeDifferOnlyInTheDoubleQuote) {
  struct Caso {
    std::string texto;
    std::string conteudo;
    std::string atributo;
  };
  const Caso casos[] = {
      {"", "", ""},
      {"Autorizado o uso da NF-e", "Autorizado o uso da NF-e", "Autorizado o uso da NF-e"},
      {"A&B <x> \"y\" 'z'", "A&amp;B &lt;x&gt; \"y\" 'z'", "A&amp;B &lt;x&gt; &quot;y&quot; 'z'"},
      // An entity already in the text is escaped once more: the value is text, not markup.
      {"&amp;", "&amp;amp;", "&amp;amp;"},
      {"ação\r\n", "ação\r\n", "ação\r\n"},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.texto);
    EXPECT_EQ(EscaparTextoXml(c.texto), c.conteudo);
    EXPECT_EQ(EscaparAtributoXml(c.texto), c.atributo);
  }
}

TEST(XmlEscape, DateTimeWithoutOffsetKeepsLeadingZeros) {
  EXPECT_EQ(DataHoraSemFuso(platform::EncodeDateTime(2009, 3, 7, 8, 5, 9)), "2009-03-07T08:05:09");
}

}  // namespace
}  // namespace nfe
