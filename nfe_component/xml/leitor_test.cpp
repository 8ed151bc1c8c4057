/*
 * Checks TLeitor by giving it short XML texts and comparing the groups, fields and attributes it
 * reads with expected values. Most tests follow the reader's own order of calls: a text is set, a
 * group is cut from it at some level, and fields or attributes are then read from that current
 * group. Tests that need no cutting hand the group over directly with SetGrupo. Two local
 * functions repeat the field and attribute searches in a slow, direct way, and a randomized test
 * holds the reader to their results. Readers are local to each test, so no state passes between
 * tests.
 */
#include "nfe_component/xml/leitor.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "nfe_component/util/marcacao_sem_elemento.h"
#include "nfe_component/util/texto.h"
#include "nfe_component/xml/espacos_marcas.h"
#include "nfe_component/xml/exceptions.h"
#include "nfe_component/xml/texto_xml.h"
#include "platform/core/date_time.h"

namespace nfe {
namespace {

// xProd stands in each item with a different text and vProd only in the second, so a read from the
// wrong item shows in the value. The blanks and line break after item 2 must not end up in its cut
// text.
const std::string kItens =
    "<NFe><infNFe versao=\"4.00\" Id=\"NFe1\">"
    "<det nItem=\"1\"><prod><xProd>Um</xProd></prod></det>"
    "<det nItem=\"2\"><prod><xProd>Dois</xProd><vProd>2.50</vProd></prod></det>  \r\n"
    "<det nItem=\"3\"><prod><xProd>Tres</xProd></prod></det>"
    "</infNFe></NFe>";

TEST(TLeitorTest, CutsTheRequestedOccurrenceOfAGroup) {
  TLeitor leitor;
  leitor.SetArquivo(kItens);
  // An empty end tag name means the group ends with the same name it starts with.
  EXPECT_EQ(leitor.ExtrairGrupo(1, "det", "", 2),
            "<det nItem=\"2\"><prod><xProd>Dois</xProd><vProd>2.50</vProd></prod></det>");
  EXPECT_EQ(leitor.Grupo(), leitor.Nivel(1));
  // Level 2 is searched inside the text of level 1, which is now item 2. That is why the first
  // prod found is the one with "Dois" and not the first of the whole text.
  EXPECT_EQ(leitor.ExtrairGrupo(2, "prod"), "<prod><xProd>Dois</xProd><vProd>2.50</vProd></prod>");
  EXPECT_EQ(leitor.LerCampo(fcTexto, "xProd").AsString(), "Dois");
  // The scale asked for is independent of the kind's two decimals: 2.50 with four decimals is
  // 25000.
  EXPECT_EQ(leitor.LerCampo(fcDec2, "vProd").AsEscalado(4), 25000);
  // Cutting at level 1 again searches the whole text, whatever deeper group was current, so item 3
  // is still reachable after the cut of prod.
  EXPECT_EQ(leitor.ExtrairGrupo(1, "det", "", 3),
            "<det nItem=\"3\"><prod><xProd>Tres</xProd></prod></det>");
  // A cut that finds nothing empties Grupo but leaves the level as it was. Nivel(1) still holds
  // item 3, so only the returned text or Grupo tells whether the cut worked.
  EXPECT_EQ(leitor.ExtrairGrupo(1, "det", "", 4), "");
  EXPECT_EQ(leitor.Grupo(), "");
  EXPECT_EQ(leitor.Nivel(1), "<det nItem=\"3\"><prod><xProd>Tres</xProd></prod></det>");
}

// An element written empty in its short form is an occurrence of its own:
// a reply whose first protocol is empty still gives the second as item 2,
// never both as one item.
TEST(TLeitorTest, EmptyElementsCountAsOccurrences) {
  const std::string protocolo = "<protNFe versao=\"4.00\"><infProt><nProt>2</nProt></infProt></protNFe>";
  // Covers the short form bare, with an attribute and with a blank before the slash, and the pair
  // with nothing inside. "<protNFe />" is expected back as "<protNFe/>", because the text is put
  // in the reader's whitespace form before it is cut.
  const struct {
    const char* texto;
    std::vector<std::string> itens;
  } casos[] = {
      {"<ret><protNFe/><protNFe versao=\"4.00\"><infProt><nProt>2</nProt></infProt></protNFe></ret>",
       {"<protNFe/>", protocolo}},
      {"<ret><protNFe versao=\"4.00\"/><protNFe versao=\"4.00\"><infProt><nProt>2</nProt></infProt></protNFe></ret>",
       {"<protNFe versao=\"4.00\"/>", protocolo}},
      {"<ret><protNFe versao=\"4.00\"><infProt><nProt>2</nProt></infProt></protNFe><protNFe /><protNFe/></ret>",
       {protocolo, "<protNFe/>", "<protNFe/>"}},
      {"<ret><protNFe></protNFe><protNFe versao=\"4.00\"><infProt><nProt>2</nProt></infProt></protNFe></ret>",
       {"<protNFe></protNFe>", protocolo}},
  };
  for (const auto& c : casos) {
    SCOPED_TRACE(c.texto);
    TLeitor leitor;
    leitor.SetArquivo(c.texto);
    for (size_t i = 0; i < c.itens.size(); ++i) {
      // Items count from 1, hence the index plus one.
      EXPECT_EQ(leitor.ExtrairGrupo(1, "protNFe", "", static_cast<int>(i) + 1), c.itens[i]);
      // Reading nProt after each cut shows that an empty protocol does not borrow the number of
      // the next one.
      EXPECT_EQ(leitor.LerCampo(fcTexto, "nProt").AsString(), c.itens[i] == protocolo ? "2" : "");
    }
    // One item past the last gives an empty text, so a loop over occurrences can stop there.
    EXPECT_EQ(leitor.ExtrairGrupo(1, "protNFe", "", static_cast<int>(c.itens.size()) + 1), "");
  }
}

TEST(TLeitorTest, AbsentGroupLeavesGroupEmpty) {
  TLeitor leitor;
  leitor.SetArquivo(kItens);
  // Only the effect on level 1 matters here; the next cut searches inside it.
  leitor.ExtrairGrupo(1, "infNFe");
  EXPECT_EQ(leitor.ExtrairGrupo(2, "cobr"), "");
  EXPECT_EQ(leitor.Grupo(), "");
  // The failed cut at level 2 did not disturb its parent level, so further groups can still be
  // looked for inside infNFe.
  EXPECT_NE(leitor.Nivel(1).find("<infNFe"), std::string::npos);
  // With kNiveis at 11 the levels run from 0 to 10. Level 11 is past the end, and level 0 is the
  // text itself, which has no parent to be cut from.
  EXPECT_THROW(leitor.ExtrairGrupo(11, "det"), std::out_of_range);
  EXPECT_THROW(leitor.ExtrairGrupo(0, "det"), std::out_of_range);
}

TEST(TLeitorTest, FieldSearchIgnoresCaseOfTheTagButKeepsContent) {
  TLeitor leitor;
  // The text mixes a named reference, a decimal one (65 is A), a hexadecimal one (42 is B), an
  // unknown name and an accented letter's name, so each way of decoding shows in one value.
  leitor.SetGrupo("<emit><XNOME>Loja Água &amp; Cia &#65;&#x42; &bogus; &eacute;</XNOME>"
                  "<empty/><IE>  123  </IE><vazio></vazio></emit>");
  // Blanks around the requested tag name are ignored. The unknown reference is kept as written
  // instead of being dropped or refused.
  EXPECT_EQ(leitor.LerCampo(fcTexto, " xNome ").AsString(), "Loja Água & Cia AB &bogus; é");
  // fcDigitos gives the content undecoded, letters included, so a caller who wants readable text
  // must ask for fcTexto.
  EXPECT_EQ(leitor.LerCampo(fcDigitos, "xNome").AsString(), "Loja Água &amp; Cia &#65;&#x42; "
                                                             "&bogus; &eacute;");
  EXPECT_EQ(leitor.LerCampo(fcTexto, "IE").AsString(), "123");
  // A tag that is absent, in short form or an empty pair reads the same for every kind tried here,
  // so the value alone does not tell a missing field from an empty one.
  for (const char* tag : {"ausente", "empty", "vazio"}) {
    SCOPED_TRACE(tag);
    EXPECT_EQ(leitor.LerCampo(fcTexto, tag).AsString(), "");
    EXPECT_EQ(leitor.LerCampo(fcInteiro, tag).AsInt64(), 0);
    EXPECT_EQ(leitor.LerCampo(fcData, tag).AsDateTime(), 0);
    EXPECT_EQ(leitor.LerCampo(fcDec2, tag).AsDouble(), 0);
  }
}

// A value is the concatenation of the element's text nodes: comments and
// processing instructions are no part of it, and CDATA gives its literal text
// to the number and date kinds; a decimal text that is not a number is
// refused.
TEST(TLeitorTextoDosNosTest, CommentsInstructionsAndCdataReadAsTheirTextNodes) {
  TLeitor leitor;
  leitor.SetGrupo(
      "<g><q>1<!---->.50</q><n>4<!-- 7 -->2</n><t>A <!--x--> &amp; B</t><r><![CDATA[a<!--b-->]]></r>"
      "<p>2<?pi 9?>.5</p><c><![CDATA[3.25]]></c><k>35<!--1-->18</k><ruim>1,0x</ruim><d>2024-05-<!---->06</d></g>");
  // With the comment gone the text is 1.50, which is 150 in hundredths.
  EXPECT_EQ(leitor.LerCampo(fcDec2, "q").AsEscalado(2), 150);
  EXPECT_EQ(leitor.LerCampo(fcInteiro, "n").AsInt64(), 42);
  // Removing the comment leaves the blank on each side of it, so two blanks stay in the middle.
  // Only the ends of a value are trimmed.
  EXPECT_EQ(leitor.LerCampo(fcTexto, "t").AsString(), "A  & B");
  // A CDATA section is its text, comment-like text in it too: the text kind
  // gives it as such, fcDigitos with the escapes it is written with.
  EXPECT_EQ(leitor.LerCampo(fcTexto, "r").AsString(), "a<!--b-->");
  EXPECT_EQ(leitor.LerCampo(fcDigitos, "r").AsString(), "a&lt;!--b--&gt;");
  EXPECT_EQ(leitor.LerCampo(fcDec4, "p").AsEscalado(4), 25000);
  EXPECT_EQ(leitor.LerCampo(fcDec2, "c").AsEscalado(2), 325);
  EXPECT_EQ(leitor.LerCampo(fcDigitos, "k").AsString(), "3518");
  // The tolerance is in days, since a date is a day count held as floating point: 1e-9 of a day is
  // under a tenth of a millisecond.
  EXPECT_NEAR(leitor.LerCampo(fcData, "d").AsDateTime(), platform::EncodeDateTime(2024, 5, 6), 1e-9);
  // The trailing letter makes this fail, not the comma, which ConvertsByKind shows is read as a
  // decimal separator.
  EXPECT_THROW(leitor.LerCampo(fcDec2, "ruim"), EConvertError);
  EXPECT_EQ(leitor.LerCampo(fcDec2, "ausente").AsDouble(), 0);
}

TEST(TLeitorTest, StopTagBeforeTheTagFindsNothing) {
  TLeitor leitor;
  leitor.SetGrupo("<ICMS><ICMSTot><vBC>1.00</vBC></ICMSTot><vBC>9.00</vBC></ICMS>");
  // The stop tag opens at position 7 and the first vBC at 16, inside ICMSTot. As the stop comes
  // first the result is empty, and the later vBC with 9.00 is not tried instead.
  EXPECT_EQ(leitor.LerCampo(fcTexto, "vBC", "ICMSTot").AsString(), "");
  leitor.SetGrupo("<ICMS><vBC>9.00</vBC><ICMSTot><vBC>1.00</vBC></ICMSTot></ICMS>");
  // Here vBC opens at position 7 and the stop tag at 22, so the value is read.
  EXPECT_EQ(leitor.LerCampo(fcTexto, "vBC", "ICMSTot").AsString(), "9.00");
}

TEST(TLeitorTest, TagWithAttributesIsReadAfterItsOpeningTag) {
  TLeitor leitor;
  leitor.SetGrupo("<x><obsCont xCampo=\"a\"><xTexto>t</xTexto> abc &amp; d </obsCont></x>");
  // The opening tag has an attribute, so "<obsCont>" does not occur as such. The content then
  // starts after the last ">" before the end tag, which is that of "</xTexto>", and the child
  // element is left out.
  EXPECT_EQ(leitor.LerCampo(fcTexto, "obsCont").AsString(), "abc & d");
  leitor.SetGrupo("<x><qrCode><![CDATA[https://q?p=1&a=2]]></qrCode></x>");
  // The CDATA section became escaped text when the group was set, so the bare "&" shows as "&amp;"
  // here and is decoded again by fcTexto below.
  EXPECT_EQ(leitor.LerCampo(fcDigitos, "qrCode").AsString(), "https://q?p=1&amp;a=2");
  EXPECT_EQ(leitor.LerCampo(fcTexto, "qrCode").AsString(), "https://q?p=1&a=2");
}

TEST(TLeitorTest, ConvertsByKind) {
  TLeitor leitor;
  leitor.SetGrupo(
      "<g><neg>-15</neg><big>12345678901234</big><dec>1234,5678</dec><dh>2024-05-06T07:08:09-03:00"
      "</dh><dhbr>06/05/2024 07:08:09</dhbr><dhbrt>06/05/2024T07:08</dhbrt><d>2024-05-06</d>"
      "<h>07:08:09</h><dc>20240506</dc><hc>070809</hc><br>06/05/2024</br>"
      "<dhc>20240506070809</dhc><ddmm>06052024</ddmm></g>");
  const platform::TDateTime momento = platform::EncodeDateTime(2024, 5, 6, 7, 8, 9);
  const platform::TDateTime dia = platform::EncodeDateTime(2024, 5, 6);
  // Integers are built from the digits alone, so the minus sign is dropped.
  EXPECT_EQ(leitor.LerCampo(fcInteiro, "neg").AsInt64(), 15);
  // Fourteen digits do not fit 32 bits, and fcInteiro answers 0, the same as for a missing tag.
  // The next line reads the same field whole with the 64-bit kind.
  EXPECT_EQ(leitor.LerCampo(fcInteiro, "big").AsInt64(), 0);
  EXPECT_EQ(leitor.LerCampo(fcInteiro64, "big").AsInt64(), 12345678901234);
  EXPECT_EQ(leitor.LerCampo(fcDec4, "dec").AsEscalado(4), 12345678);
  // The expected time is 07:08:09 as written: the -03:00 offset is not applied to the value.
  EXPECT_NEAR(leitor.LerCampo(fcDataHora, "dh").AsDateTime(), momento, 1e-8);
  EXPECT_NEAR(leitor.LerCampo(fcDataHora, "dhbr").AsDateTime(), momento, 1e-8);
  // Seconds may be left out and then count as 0.
  EXPECT_NEAR(leitor.LerCampo(fcDataHora, "dhbrt").AsDateTime(),
                   platform::EncodeDateTime(2024, 5, 6, 7, 8, 0), 1e-8);
  EXPECT_NEAR(leitor.LerCampo(fcData, "d").AsDateTime(), dia, 1e-8);
  // A time alone is the fraction of a day, which is the full moment less its date.
  EXPECT_NEAR(leitor.LerCampo(fcHora, "h").AsDateTime(), momento - dia, 1e-8);
  EXPECT_NEAR(leitor.LerCampo(fcDataCompacta, "dc").AsDateTime(), dia, 1e-8);
  EXPECT_NEAR(leitor.LerCampo(fcHoraCompacta, "hc").AsDateTime(), momento - dia, 1e-8);
  EXPECT_NEAR(leitor.LerCampo(fcDataBR, "br").AsDateTime(), dia, 1e-8);
  EXPECT_NEAR(leitor.LerCampo(fcDataHoraCompacta, "dhc").AsDateTime(), momento, 1e-8);
  EXPECT_NEAR(leitor.LerCampo(fcDataDDMMAAAA, "ddmm").AsDateTime(), dia, 1e-8);
}

TEST(TLeitorTest, UnreadableKindsAndMalformedDatesRaise) {
  TLeitor leitor;
  leitor.SetGrupo("<g><flag>true</flag><d>2024-13-06</d><h>ab:00:00</h><h2>25:00:00</h2></g>");
  // A try block rather than EXPECT_THROW, because the message is checked too: it names the tag in
  // upper case and quotes the content. FAIL covers the case of no exception.
  try {
    leitor.LerCampo(fcTextoBruto, "flag");
    FAIL() << "no exception";
  } catch (const platform::Error& e) {
    EXPECT_STREQ(e.what(), "Tag <FLAG> com conteúdo inválido. true");
  }
  for (TpcnFormatoCampo kind : {fcBooleano, fcNumeroTexto, fcDec1}) {
    SCOPED_TRACE(static_cast<int>(kind));
    EXPECT_THROW(leitor.LerCampo(kind, "flag"), platform::Error);
  }
  // Month 13 is refused, not carried over into the next year.
  EXPECT_THROW(leitor.LerCampo(fcData, "d"), EConvertError);
  EXPECT_THROW(leitor.LerCampo(fcHora, "h"), EConvertError);
  EXPECT_THROW(leitor.LerCampo(fcHora, "h2"), EConvertError) << "an impossible time";
}

TEST(TLeitorTest, ReadsAttributes) {
  TLeitor leitor;
  leitor.SetGrupo("<infNFe versao=\"4.00\" Id=\"NFe1\"><det nItem='2'><x a=\"&lt;b&amp;lt;&#x41;\" "
                  "c=\"<![CDATA[z&amp;]]>\"/></det></infNFe>");
  EXPECT_EQ(leitor.LerAtributo("versao"), "4.00");
  // The name may be given with its "=" or without it.
  EXPECT_EQ(leitor.LerAtributo("Id="), "NFe1");
  EXPECT_EQ(leitor.LerAtributo("nItem"), "2");
  // Decoding runs once: "&amp;lt;" becomes "&lt;" and is not decoded again into "<".
  EXPECT_EQ(leitor.LerAtributo("a", "<x"), "<b&lt;A");
  // CDATA marks inside an attribute value are taken off and what they hold is literal, so "&amp;"
  // stays as written.
  EXPECT_EQ(leitor.LerAtributo("c"), "z&amp;");
  EXPECT_EQ(leitor.LerAtributo("ausente"), "");
  // A name made only of blanks gives an empty value and does not match some other attribute.
  EXPECT_EQ(leitor.LerAtributo("  "), "");
  leitor.SetGrupo("<ide><cUF>35</cUF></ide>");
  EXPECT_EQ(leitor.LerAtributo("versao"), "");
  // Every reference XML allows in an attribute value.
  leitor.SetGrupo("<x a=\"O&apos;Brien &#65;&#39;&#x42;\"/>");
  EXPECT_EQ(leitor.LerAtributo("a"), "O'Brien A'B");
}

TEST(TLeitorTest, AttributeSearchStartsAtTheGivenTag) {
  TLeitor leitor;
  leitor.SetGrupo("<a Id=\"primeiro\"><b Id=\"segundo\"/></a>");
  EXPECT_EQ(leitor.LerAtributo("Id"), "primeiro");
  // The tag is searched as plain text, which is why the caller writes the "<" too. The search for
  // Id then starts where that text stands.
  EXPECT_EQ(leitor.LerAtributo("Id", "<b"), "segundo");
}

TEST(TLeitorTest, CnpjOrCpf) {
  TLeitor leitor;
  // A CNPJ holding just a blank counts as empty after trimming, so the CPF is taken.
  leitor.SetGrupo("<dest><CNPJ> </CNPJ><CPF>12345678909</CPF></dest>");
  EXPECT_EQ(leitor.LerCNPJCPF(), "12345678909");
  leitor.SetGrupo("<dest><CNPJ>11222333000181</CNPJ></dest>");
  EXPECT_EQ(leitor.LerCNPJCPF(), "11222333000181");
}

TEST(TLeitorTest, PositionHelpers) {
  EXPECT_EQ(TLeitor::UltimaPosicao("ab", "xabyab"), 5u);
  EXPECT_EQ(TLeitor::UltimaPosicao("zz", "xabyab"), 0u);
  // "Id=" is tried before "Id ", and a match inside a longer name counts: the result is the Id
  // within xId at position 5, not the separate one further on.
  EXPECT_EQ(TLeitor::PosAtributo("Id", "<a xId=\"1\" Id \"2\"", 1), 5u);
  EXPECT_EQ(TLeitor::PosAtributo("Id", "<a Id \"2\"", 1), 4u);
  // The first Id starts at 4, before the offset of 5, so the second one at 11 is found. Positions
  // count from the start of the text, not from the offset.
  EXPECT_EQ(TLeitor::PosAtributo("Id=", "<a Id=\"1\" Id=\"2\"", 5), 11u);
}

// The field and attribute searches as first written: over an upper-cased copy
// of the group and over copies of the rest of the group. The reader must give
// exactly what these give.
std::string ConteudoPorCopia(const std::string& grupo, std::string_view TAG,
                             std::string_view TAGparada) {
  const std::string T = MaiusculasAscii(Trim(TAG));
  // Positions found in G are used to cut grupo, so upper-casing must keep every byte in its place.
  // Only ASCII letters may change; multi-byte letters stay as they are.
  const std::string G = MaiusculasAscii(grupo);
  const std::string abre = "<" + T + ">";
  const std::string fecha = "</" + T + ">";
  const std::string parada = MaiusculasAscii(Trim(TAGparada));
  // Positions count from 1 and 0 means absent, and the comparisons of i and f below rely on that 0
  // being lower than any real position.
  auto pos1 = [&](const std::string& padrao) -> size_t {
    size_t p = G.find(padrao);
    return p == std::string::npos ? 0 : p + 1;
  };
  const size_t i = pos1(abre);
  size_t f;
  if (!parada.empty()) {
    f = pos1("<" + parada + ">");
    // A stop tag that does not occur must not block the read, so f is made equal to i and passes
    // the test below.
    if (f == 0) f = i;
  } else {
    f = pos1(fecha);
  }
  std::string conteudo;
  // Reading goes on only when the stop tag, or the end tag when no stop was given, does not come
  // before the opening tag. If both are absent the test passes as 0 >= 0, but inicio stays unset
  // and the content is empty.
  if (f >= i) {
    size_t inicio = std::string::npos;
    if (i > 0) {
      inicio = i - 1 + abre.size();
    } else if (f > 0) {
      // Reached when the plain opening tag is absent, as when it has attributes. In <b x="1">r</b>
      // the end tag is at position 11, the last ">" before it is at index 8, and the content
      // starts at index 9 with "r".
      size_t maior = grupo.rfind('>', f - 1);
      if (maior != std::string::npos) inicio = maior + 1;
    }
    // The content ends at the first end tag of the group, also when a stop tag was given. If that
    // lies before the start, nothing is read.
    size_t fim = G.find(fecha);
    if (inicio != std::string::npos && fim != std::string::npos && fim >= inicio)
      conteudo = Trim(std::string_view(grupo).substr(inicio, fim - inicio));
  }
  return conteudo;
}

// Unlike the field search, this one respects letter case, as neither the group nor the names are
// upper-cased. It finds the name, then the first quote after it, then the next quote of the same
// kind.
std::string AtributoPorCopia(const std::string& grupo, std::string_view Atributo,
                             std::string_view Tag) {
  const std::string atributo = Trim(Atributo);
  if (atributo.empty()) return {};
  const std::string tag = Trim(Tag);
  size_t a = 0;
  if (!tag.empty()) {
    size_t p = grupo.find(tag);
    a = p == std::string::npos ? 0 : p + 1;
  }
  // The search over the whole group comes first and is repeated from the tag only if the match
  // lies before it. A tag that does not occur leaves a at 0, so the first match in the group is
  // kept.
  size_t b = TLeitor::PosAtributo(atributo, grupo, 1);
  if (a > 0 && b < a) b = TLeitor::PosAtributo(atributo, grupo, a);
  if (b == 0) return {};
  // Skips just the name as given. An "=" still in front of the value does no harm, since
  // everything up to the first quote is passed over.
  std::string r = Trim(std::string_view(grupo).substr(b - 1 + atributo.size()));
  size_t aspas = r.find('"');
  size_t apostrofo = r.find('\'');
  char quote = '"';
  // Whichever quote comes first delimits the value, so the other kind can stand inside it: a="O'B"
  // gives O'B.
  if (apostrofo != std::string::npos && (aspas == std::string::npos || apostrofo < aspas))
    quote = '\'';
  size_t primeira = r.find(quote);
  if (primeira == std::string::npos) return {};
  r = Trim(std::string_view(r).substr(primeira + 1));
  size_t segunda = r.find(quote);
  if (segunda == std::string::npos) return {};
  std::string valor = r.substr(0, segunda);
  if (valor.empty()) return {};
  // The 9 and 3 erased below are the lengths of the two CDATA marks. A value with the opening mark
  // is literal text, so it skips the decoding of references in the other branch.
  size_t cdata = valor.find("<![CDATA[");
  if (cdata != std::string::npos) {
    valor.erase(cdata, 9);
    size_t fimCdata = valor.find("]]>");
    if (fimCdata != std::string::npos) valor.erase(fimCdata, 3);
  } else {
    valor = DecodificarEntidadesAtributo(valor);
  }
  return Trim(valor);
}

TEST(TLeitorTest, FieldAndAttributeSearchesGiveWhatCopyingSearchesGave) {
  // Pieces that put tags in every letter case, with and without attributes,
  // in the short form, out of order, unclosed, next to stop tags, quotes of
  // both kinds, blanks, line breaks and accented (multi-byte) letters.
  const std::vector<std::string> pecas = {
      "<xNome>", "</xNome>", "<XNOME>", "</xnome>", "<xNome a=\"1\">", "<xNome/>", "<XnOmE>",
      "</XnOmE>", "<ICMSTot>", "</ICMSTot>", "<icmstot>", "<vBC>", "</vBC>", "<VBC>", "</vbc>",
      "Loja", " ", "  ", "\r\n", "\t", "Água", "ç", "\xFF", "&amp;", "&lt;", "&#x41;", ">", "<",
      "</", "\"", "'", "=", " Id=\"NFe1\"", " Id='x'", " versao = \"4.00\"", " nItem=\"2\"",
      "<![CDATA[a&b]]>", " xId=\"z\"", "<det", " Id", "<x c=\"<![CDATA[q]]>\"/>", "9.00", "-15",
      "<a", "<emit>", "</emit>", "<ide>", "</ide>"};
  // Besides ordinary names in several letter cases there are an empty one and some holding "/",
  // ">", "<" or an attribute. No element has such a name, yet a plain text search can match them,
  // and the reader must agree there too.
  const std::vector<std::pair<std::string, std::string>> buscas = {
      {"xNome", ""}, {" XNOME ", ""}, {"xnome", ""}, {"vBC", "ICMSTot"}, {"VBC", " icmstot "},
      {"vBC", ""}, {"xNome", "vBC"}, {"ICMSTot", ""}, {"emit", "ide"}, {"ide", "xNome"},
      {"a", ""}, {"", ""}, {"xNome", "/xNome"}, {"/vBC", ""}, {"a>b", ""}, {"vBC", "x>"},
      {"a<xNome", ""}, {"xNome a=\"1\"", ""}};
  const std::vector<std::pair<std::string, std::string>> atributos = {
      {"Id", ""}, {"Id=", ""}, {"versao", ""}, {"nItem", "<det"}, {"Id", "<det"},
      {"c", "<x"}, {" Id ", " <xNome "}, {"versao", "<ide>"}, {"a", ""}, {"=", ""}};

  // The fixed seed repeats the same groups on each run, so a failure can be reproduced.
  std::mt19937 aleatorio(20241214);
  std::uniform_int_distribution<size_t> qualPeca(0, pecas.size() - 1);
  // Zero pieces is allowed, so the empty group is among the cases.
  std::uniform_int_distribution<int> quantas(0, 24);
  // This reader keeps one group through all the searches of a case, while primeiraLeitura gets the
  // group anew before each field. Together they exercise both the first read of a group and the
  // later ones, which take different paths.
  TLeitor leitor;
  TLeitor primeiraLeitura;
  for (int caso = 0; caso < 4000; ++caso) {
    std::string grupo;
    for (int n = quantas(aleatorio); n > 0; --n) grupo += pecas[qualPeca(aleatorio)];
    SCOPED_TRACE(grupo);
    leitor.SetGrupo(grupo);
    // The searches run over the text as a parser reads it (CDATA as text),
    // with its tags' whitespace in the reader's form.
    const std::string lido = EspacosPadronizados(TextoSoDeElementos(grupo));
    for (const auto& [tag, parada] : buscas) {
      const std::string esperado = ConteudoPorCopia(lido, tag, parada);
      // fcDigitos hands the content back without decoding, so it can be compared directly with the
      // text cut by the reference function.
      EXPECT_EQ(leitor.LerCampo(fcDigitos, tag, parada).AsString(), esperado) << tag << " / " << parada;
      // The first field read from a group is found without indexing it.
      primeiraLeitura.SetGrupo(grupo);
      EXPECT_EQ(primeiraLeitura.LerCampo(fcDigitos, tag, parada).AsString(), esperado)
          << tag << " / " << parada;
    }
    for (const auto& [atributo, tag] : atributos) {
      EXPECT_EQ(leitor.LerAtributo(atributo, tag), AtributoPorCopia(lido, atributo, tag))
          << atributo << " / " << tag;
    }
  }
}

TEST(TLeitorTest, LoadsAFileWithCrLfLineEnds) {
  // The process number in the name keeps test runs at the same time from sharing the file.
  const auto caminho = std::filesystem::temp_directory_path() /
                       ("leitor-" + std::to_string(::getpid()) + ".xml");
  // Binary mode keeps the line ends as written: one LF, one CR LF and a last line with none. The
  // stream is a temporary, so it is closed by the end of this statement and the file is complete
  // before it is loaded.
  std::ofstream(caminho, std::ios::binary) << "\xEF\xBB\xBF<a>\n<b>1</b>\r\n</a>";
  TLeitor leitor;
  EXPECT_TRUE(leitor.CarregarArquivo(caminho.string()));
  // All three lines now end in CR LF, the last one included, and the byte order mark is gone.
  EXPECT_EQ(leitor.Arquivo(), "<a>\r\n<b>1</b>\r\n</a>\r\n");
  std::filesystem::remove(caminho);
  EXPECT_THROW(leitor.CarregarArquivo(caminho.string()), platform::FileError);
}


// An element inside a comment, a processing instruction, a CDATA section or
// a DTD is no element: groups, occurrences, fields and attributes are found
// as a parser finds them, and a CDATA section reads as its text.
TEST(TLeitorMarcacaoSemElementoTest, ElementsHiddenInMarkupAreNeverFound) {
  // One cut to make. A case lists its cuts from the outer level inwards, because each searches the
  // text left by the one before.
  struct Corte {
    int nivel;
    const char* tag;
    int item;
  };
  const struct {
    const char* caso;
    std::string texto;
    std::vector<Corte> grupos;
    const char* campo;
    TpcnFormatoCampo tipo;
    std::string esperado;
  } casos[] = {
      {"grupo num comentário antes do verdadeiro",
       "<NFe><!--<total><vNF>9999.99</vNF></total>--><total><vNF>40.25</vNF></total></NFe>",
       {{1, "total", 1}}, "vNF", fcDigitos, "40.25"},
      {"campo num comentário dentro do grupo",
       "<NFe><total><!--<vNF>9999.99</vNF>--><vBC>0.00</vBC><vNF>40.25</vNF></total></NFe>",
       {{1, "total", 1}}, "vNF", fcDigitos, "40.25"},
      {"campo numa instrução de processamento",
       "<NFe><total><?x <vNF>9999.99</vNF>?><vNF>40.25</vNF></total></NFe>", {{1, "total", 1}}, "vNF",
       fcDigitos, "40.25"},
      {"campo no CDATA de outro campo",
       "<NFe><ide><natOp><![CDATA[<nNF>999</nNF>]]></natOp><nNF>1001</nNF></ide></NFe>", {{1, "ide", 1}},
       "nNF", fcInteiro, "1001"},
      {"o CDATA lido como texto", "<NFe><ide><natOp><![CDATA[<nNF>999</nNF> & x]]></natOp></ide></NFe>",
       {{1, "ide", 1}}, "natOp", fcTexto, "<nNF>999</nNF> & x"},
      {"grupo num CDATA",
       "<NFe><x><![CDATA[<emit><xNome>FALSO</xNome></emit>]]></x><emit><xNome>LOJA</xNome></emit></NFe>",
       {{1, "emit", 1}}, "xNome", fcTexto, "LOJA"},
      {"fechamento num comentário não conta ocorrência",
       "<a><det><v>1</v></det><!--</det><det><v>X</v></det>--><det><v>2</v></det></a>", {{1, "det", 2}}, "v",
       fcTexto, "2"},
      {"grupo num comentário no segundo nível",
       "<NFe><infNFe><!--<ide><nNF>9</nNF></ide>--><ide><nNF>1</nNF></ide></infNFe></NFe>",
       {{1, "infNFe", 1}, {2, "ide", 1}}, "nNF", fcInteiro, "1"},
      {"grupo numa DTD",
       "<?xml version=\"1.0\"?><!DOCTYPE NFe [<!ENTITY e \"<total><vNF>9</vNF></total>\">]>"
       "<NFe><total><vNF>1.00</vNF></total></NFe>",
       {{1, "total", 1}}, "vNF", fcDigitos, "1.00"},
      {"comentário dentro do valor", "<g><vNF>40<!-- 9 -->.25</vNF></g>", {{1, "g", 1}}, "vNF", fcDigitos,
       "40.25"},
      {"CDATA num valor decimal", "<g><vNF><![CDATA[40.25]]></vNF></g>", {{1, "g", 1}}, "vNF", fcDec2, "4025"},
  };
  for (const auto& c : casos) {
    SCOPED_TRACE(c.caso);
    TLeitor leitor;
    leitor.SetArquivo(c.texto);
    bool achou = true;
    // After a failed cut the && keeps the remaining ones from running, as their parent level would
    // not be the intended one.
    for (const Corte& g : c.grupos) achou = achou && leitor.CortarGrupo(g.nivel, g.tag, {}, g.item);
    EXPECT_TRUE(achou);
    // Without its group the field check would only add a second, misleading failure.
    if (!achou) continue;
    // No comment or CDATA mark may survive in the cut text; CDATA content is there with its "<"
    // escaped.
    EXPECT_EQ(leitor.Grupo().find("<!"), std::string_view::npos) << leitor.Grupo();
    const ValorCampo valor = leitor.LerCampo(c.tipo, c.campo);
    // A decimal compared in hundredths.
    EXPECT_EQ(c.tipo == fcDec2 ? std::to_string(valor.AsEscalado(2)) : valor.AsString(), c.esperado);
  }

  // Every way a text comes in is read the same way.
  const std::string texto = "<g><!--<vNF>9</vNF>--><vNF>1</vNF><!-- Id=\"X\" --><inf Id=\"NFe1\"/></g>";
  // One reader takes the text in four ways in turn, so each must also fully replace what the
  // previous one left.
  TLeitor leitor;
  leitor.SetGrupo(texto);
  EXPECT_EQ(leitor.LerCampo(fcTexto, "vNF").AsString(), "1");
  EXPECT_EQ(leitor.LerAtributo("Id", "inf"), "NFe1");
  leitor.VerGrupo(texto);
  EXPECT_EQ(leitor.LerCampo(fcTexto, "vNF").AsString(), "1");
  EXPECT_EQ(leitor.LerAtributo("Id"), "NFe1");
  leitor.LerTrecho(texto);
  // LerTrecho and VerTrecho replace the whole text and not the group, so a cut is needed before a
  // field can be read.
  ASSERT_TRUE(leitor.CortarGrupo(1, "g"));
  EXPECT_EQ(leitor.LerCampo(fcTexto, "vNF").AsString(), "1");
  leitor.VerTrecho(texto);
  ASSERT_TRUE(leitor.CortarGrupo(1, "g"));
  EXPECT_EQ(leitor.LerCampo(fcTexto, "vNF").AsString(), "1");
  EXPECT_EQ(leitor.Arquivo(), "<g><vNF>1</vNF><inf Id=\"NFe1\"/></g>");
  // A text without such markup is read in place, as before.
  const std::string limpo = "<g><vNF>1</vNF></g>";
  leitor.VerTrecho(limpo);
  // Equal data pointers prove that the reader views the caller's string and made no copy, so limpo
  // must outlive the reading.
  EXPECT_EQ(leitor.Arquivo().data(), limpo.data());
}


// The 64-bit kind holds the layout's widest counts whole; digits that do not
// fit even 64 bits are refused, never read as 0.
TEST(TLeitorInteiro64Test, WideCountsReadWholeAndOverflowIsRefused) {
  TLeitor leitor;
  // The field max is the largest signed 64-bit value and acima is one more, so the limit is tested
  // on both sides. The field vinte has twenty digits, too many for any 64-bit integer.
  leitor.SetGrupo(
      "<g><qVol>999999999999999</qVol><qSelo>999999999999</qSelo><max>9223372036854775807</max>"
      "<acima>9223372036854775808</acima><vinte>99999999999999999999</vinte><vazio></vazio></g>");
  EXPECT_EQ(leitor.LerCampo(fcInteiro64, "qVol").AsInt64(), 999999999999999);
  EXPECT_EQ(leitor.LerCampo(fcInteiro64, "qSelo").AsInt64(), 999999999999);
  EXPECT_EQ(leitor.LerCampo(fcInteiro64, "max").AsInt64(), 9223372036854775807);
  // Having no digits is not an overflow: empty and absent tags still give 0.
  EXPECT_EQ(leitor.LerCampo(fcInteiro64, "vazio").AsInt64(), 0);
  EXPECT_EQ(leitor.LerCampo(fcInteiro64, "ausente").AsInt64(), 0);
  for (const char* tag : {"acima", "vinte"}) {
    SCOPED_TRACE(tag);
    EXPECT_THROW(leitor.LerCampo(fcInteiro64, tag), EConvertError);
  }
}

}  // namespace
}  // namespace nfe

namespace nfe {
namespace {

// Whitespace XML allows inside start and end tags: each form reads as its
// plain form does, through every search of the reader.
TEST(TLeitorEspacosNasMarcasTest, WellFormedTagSpacingReadsAsThePlainForm) {
  // Each case brings its own function, since the spacing has to be tried through fields, stop
  // tags, attributes and group cuts, alone or combined into one text.
  const struct {
    const char* nome;
    std::string texto;
    std::function<std::string(TLeitor&)> ler;
    std::string esperado;
  } casos[] = {
      {"blank before the end tag's >", "<emit><xNome>ABC</xNome ></emit>",
       [](TLeitor& l) { return l.LerCampo(fcTexto, "xNome").AsString(); }, "ABC"},
      {"line break and tab in both tags", "<emit><xNome\r\n>ABC</xNome\t></emit>",
       [](TLeitor& l) { return l.LerCampo(fcTexto, "xNome").AsString(); }, "ABC"},
      {"second field of a group (indexed search)", "<emit><IE>1</IE><xNome>ABC</xNome ></emit>",
       [](TLeitor& l) { return l.LerCampo(fcTexto, "IE").AsString() + l.LerCampo(fcTexto, "xNome").AsString(); },
       "1ABC"},
      {"stop tag written with a blank", "<ICMS><ICMSTot ><vBC>1.00</vBC></ICMSTot><vBC>9.00</vBC></ICMS>",
       [](TLeitor& l) { return l.LerCampo(fcTexto, "vBC", "ICMSTot").AsString(); }, ""},
      {"self-closed with a blank is empty, the next field is read", "<a><CNPJ /><CPF>12345678909</CPF></a>",
       [](TLeitor& l) { return l.LerCNPJCPF(); }, "12345678909"},
      {"group with a line break before its attribute and a blank in its end tag",
       "<r><det\r\n nItem=\"1\"><x>1</x></det ><det  nItem = '2' ><x>2</x></det\n></r>",
       [](TLeitor& l) {
         // The loop below sets just a group, but cutting searches Arquivo, so the text is passed
         // on as one. It is copied into a string of its own before the reader's text changes.
         l.SetArquivo(std::string(l.Grupo()));
         const std::string segundo = l.ExtrairGrupo(1, "det", "", 2);
         // Both reads come from item 2, the current group after the cut. In the expected text the
         // blanks around "=" are gone while the single quotes stay.
         return segundo + "|" + l.LerAtributo("nItem") + "|" + l.LerCampo(fcTexto, "x").AsString();
       },
       "<det nItem='2'><x>2</x></det>|2|2"},
      {"attributes separated by tabs and line breaks",
       "<NFe><infNFe\tversao=\"4.00\"\r\n\tId=\"NFe1\"><ide><mod>65</mod></ide></infNFe></NFe>",
       [](TLeitor& l) {
         l.SetArquivo(std::string(l.Grupo()));
         l.ExtrairGrupo(1, "infNFe");
         return l.LerAtributo("versao") + "|" + l.LerAtributo("Id");
       },
       "4.00|NFe1"},
      {"attribute values and text keep their own blanks", "<a><b x=\" p  q \">  r  s  </b ></a>",
       [](TLeitor& l) { return l.LerAtributo("x") + "|" + l.LerCampo(fcTexto, "b").AsString(); },
       "p  q|r  s"},
  };
  for (const auto& caso : casos) {
    SCOPED_TRACE(caso.nome);
    TLeitor leitor;
    leitor.SetGrupo(caso.texto);
    EXPECT_EQ(caso.ler(leitor), caso.esperado);
  }
}

}  // namespace
}  // namespace nfe
