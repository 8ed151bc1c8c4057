/*
 * Pins the text helpers to literal results and, in two places, to a model: a sweep over generated
 * texts ties FiltroPreserva to both filters, and Localizar is held against string_view::find. The
 * FiltrarTexto and TextoUtil suites are parameterised through the fixture of locale_teste.h and
 * instantiated at the end, while SubstituirTodos is a plain test that runs once. The tests share
 * no state and can run in any order.
 */
#include "nfe_component/util/texto.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "nfe_component/util/locale_teste.h"

namespace nfe {
namespace {

// The two fixtures add nothing to their base; they only give TEST_P two suite names. A suite's
// cases run only because it is instantiated at the end of the file, so a new fixture needs its own
// line there.
class FiltrarTexto : public teste::TesteSobLocale {};
class TextoUtil : public teste::TesteSobLocale {};

TEST_P(FiltrarTexto, LineBreaksFollowQuebraLinha) {
  EXPECT_EQ(FiltrarTextoGerador(true, "a\r\nb", true, true, ";"), "a;b");
  EXPECT_EQ(FiltrarTextoGerador(true, "a\r\nb", true, true, ""), "ab");
  EXPECT_EQ(FiltrarTextoGerador(true, "a\rb\nc", true, true, "|"), "a|b|c");
  // With LF itself as the replacement, CR LF is still reduced to a single LF.
  EXPECT_EQ(FiltrarTextoGerador(true, "a\r\nb", true, true, "\n"), "a\nb");
  // With TrocarQuebras off the ";" is ignored and both bytes of the break stay.
  EXPECT_EQ(FiltrarTextoGerador(true, "a\r\nb", true, false, ";"), "a\r\nb");
  EXPECT_EQ(FiltrarTextoDOM(true, "a\r\nb", true, true, ";"), "a;b");
}

TEST_P(FiltrarTexto, EscapingOnlyInGeneratorFilter) {
  // Escaping and collapsing both act here: the "&" becomes an entity and the two blanks after it
  // become one.
  EXPECT_EQ(FiltrarTextoGerador(true, "a &  b <c", true, true, ""), "a &amp; b &lt;c");
  EXPECT_EQ(FiltrarTextoDOM(true, "a &  b <c", true, true, ""), "a & b <c");
  // The apostrophe comes out as the numeric entity &#39;, not as a named one.
  EXPECT_EQ(FiltrarTextoGerador(false, "\"x\" 'y' >", true), "&quot;x&quot; &#39;y&#39; &gt;");
  // An entity already in the text is escaped once more.
  EXPECT_EQ(FiltrarTextoGerador(true, "&amp;", true), "&amp;amp;");
  EXPECT_EQ(FiltrarTextoGerador(false, "a    b", true), "a    b");
  EXPECT_EQ(FiltrarTextoGerador(true, "a    b", true), "a b");
}

TEST_P(FiltrarTexto, FoldsLatin1AccentsAndBlanksTheRest) {
  struct Caso {
    const char* entrada;
    const char* esperado;
  };
  const Caso casos[] = {
      {"AÇÃO É ÓTIMA", "ACAO E OTIMA"},
      {"àáâãäåæ çèéêë ìíîï ñòóôõö ùúûü", "aaaaaaa ceeee iiii nooooo uuuu"},
      {"ÀÆ", "AA"},
      {"nº 5", "n  5"},             // º is not a letter: one blank per character
      {"x\ty", "x y"},              // tab is not kept
      {"x€y", "x y"},               // one blank for a three-byte character
      {"ýÿÐ", ""},                  // all blanks, trimmed away
      {"a\bb", "a\bb"},             // backspace is kept
      {"  \x01 pão  ", "pao"},      // control characters trimmed at the ends
  };
  for (const auto& c : casos) {
    SCOPED_TRACE(c.entrada);
    // Blank collapsing is off so that each replaced character can be counted: "nº 5" gives two
    // blanks, one for º and one that was already there.
    EXPECT_EQ(FiltrarTextoGerador(false, c.entrada, true, false), c.esperado);
  }
  // Without accent folding º is kept too, yet the double blank still collapses: the options work
  // independently.
  EXPECT_EQ(FiltrarTextoGerador(true, "AÇÃO  nº", false), "AÇÃO nº");
}

TEST_P(TextoUtil, PreencherZerosKeepsLowOrderDigits) {
  EXPECT_EQ(PreencherZeros(7, 3), "007");
  EXPECT_EQ(PreencherZeros(12345, 3), "345");
  EXPECT_EQ(PreencherZeros(0, 2), "00");
  EXPECT_EQ(PreencherZeros(5, 0), "");
  // Twelve digits do not fit in 32 bits, so this fails if the number is ever narrowed to an int.
  EXPECT_EQ(PreencherZeros(123456789012LL, 12), "123456789012");
}

TEST_P(TextoUtil, PosAPartirDe) {
  EXPECT_EQ(PosAPartirDe("ab", "xxabyyab", 1), 3);
  // The offset is inclusive: a match starting exactly at byte 3 counts, and from 4 on the next
  // one, at 7, is found.
  EXPECT_EQ(PosAPartirDe("ab", "xxabyyab", 3), 3);
  EXPECT_EQ(PosAPartirDe("ab", "xxabyyab", 4), 7);
  EXPECT_EQ(PosAPartirDe("ab", "xxabyyab", 8), 0);
  EXPECT_EQ(PosAPartirDe("ab", "xxabyyab", 99), 0);
  EXPECT_EQ(PosAPartirDe("", "xxabyyab", 1), 0);
}

TEST_P(FiltrarTexto, TextTheFiltersKeepIsCopiedAsItIs) {
  // Every text over these pieces: wherever FiltroPreserva says yes, every
  // option of both filters gives the text back.
  const std::vector<std::string> pecas = {"a", "Z", "9", ".", "-", " ", "  ", "&", "<", ">", "\"",
                                          "'", "\t", "\r\n", "\x7F", "\xC3\xA1", "~", "/"};
  int preservados = 0;
  // The 18 pieces give 18 * 18 * 18 = 5832 texts. Neighbouring pieces also form cases that no
  // piece holds alone, such as a double blank from two single ones.
  for (size_t a = 0; a < pecas.size(); ++a)
    for (size_t b = 0; b < pecas.size(); ++b)
      for (size_t c = 0; c < pecas.size(); ++c) {
        const std::string texto = pecas[a] + pecas[b] + pecas[c];
        // Only a yes is checked, because a no merely sends the text through the filters.
        if (!FiltroPreserva(texto)) continue;
        ++preservados;
        for (bool espacos : {false, true})
          for (bool acentos : {false, true}) {
            // The two calls take opposite line-break settings, so both branches are covered
            // without another loop.
            EXPECT_EQ(FiltrarTextoGerador(espacos, texto, acentos, true, ";"), texto);
            EXPECT_EQ(FiltrarTextoDOM(espacos, texto, acentos, false, ""), texto);
          }
      }
  // Keeps the sweep from passing emptily if FiltroPreserva refused everything. Seven pieces are
  // plain, so 7 * 7 * 7 = 343 texts plus 7 * 7 = 49 with one blank in the middle, 392 in all,
  // should be preserved.
  EXPECT_GT(preservados, 100);
  EXPECT_TRUE(FiltroPreserva("PRODUTO 1 - 12.50"));
  // Each of these is changed by at least one option of one filter: "a  b" only when blanks are
  // collapsed, "a&b" only by the generator's escaping.
  for (const char* muda : {" a", "a ", "a  b", "a&b", "\xC3\xA1", "a\tb", "a\x7F"})
    EXPECT_FALSE(FiltroPreserva(muda)) << muda;
}

TEST_P(TextoUtil, CountsAsciiAndMultiByteCharacters) {
  EXPECT_EQ(ContarCaracteres(""), 0);
  EXPECT_EQ(ContarCaracteres("12.50"), 5);
  // The literal is split because "b" is a hexadecimal digit and would otherwise be read as part of
  // the \xA1 escape.
  EXPECT_EQ(ContarCaracteres("a\xC3\xA1" "b"), 3);
}

TEST_P(TextoUtil, LocalizarAnswersAsFind) {
  const std::string markup = "<a><det nItem=\"1\"></det><det nItem=\"2\"></det>\r\n<total>";
  const std::vector<std::string_view> padroes = {"<det nItem=", "</det>", "<total", "\r\n", "<", "",
                                                 "<totalx", "<a><det", ">"};
  for (std::string_view padrao : padroes) {
    // The last three starts test the end of the text: an empty pattern is found at size() itself,
    // but past it find answers npos.
    for (size_t desde : {size_t{0}, size_t{1}, size_t{20}, markup.size() - 1, markup.size(), markup.size() + 5}) {
      EXPECT_EQ(Localizar(markup, padrao, desde), std::string_view(markup).find(padrao, desde))
          << padrao << " from " << desde;
    }
  }
  EXPECT_EQ(Localizar("", "a"), std::string_view::npos);
  EXPECT_EQ(Localizar("", ""), 0u);
}

TEST_P(TextoUtil, CountsCodePointsNotBytes) {
  EXPECT_EQ(ContarCaracteres("AÇÃO"), 4);
  EXPECT_EQ(ContarCaracteres("€"), 1);
  EXPECT_EQ(ContarCaracteres("\xC3"), 1);  // a truncated sequence is one character
  EXPECT_EQ(ContarCaracteres(""), 0);
  EXPECT_EQ(SomenteNumeros("12.345-6/x"), "123456");
  EXPECT_TRUE(EhNumerico("0123"));
  EXPECT_FALSE(EhNumerico(""));
  EXPECT_FALSE(EhNumerico("12a"));
  EXPECT_EQ(NormalizarNome("São João d'Aliança"), "SAO JOAO D'ALIANCA");
  EXPECT_EQ(Trim("\t a b \r\n"), "a b");
}

TEST(SubstituirTodos, ReplacesLeftToRightWithoutSearchingTheReplacement) {
  struct Caso {
    std::string texto;
    std::string de;
    std::string para;
    std::string esperado;
  };
  // In "aaa" the first two letters are consumed and the third has no partner, hence "ba". The
  // %TAG% row has a replacement that contains the pattern: searching it again would never end.
  const Caso casos[] = {
      {"a&b&c", "&", "&amp;", "a&amp;b&amp;c"},
      {"aaa", "aa", "b", "ba"},
      {"%TAG% - %TAG%", "%TAG%", "%TAG%x", "%TAG%x - %TAG%x"},
      {"abc", "", "x", "abc"},
      {"\r\n\r", "\r", "", "\n"},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.texto + " / " + c.de);
    // The replacement works in place and the table is const, so each case runs on a copy.
    std::string texto = c.texto;
    SubstituirTodos(texto, c.de, c.para);
    EXPECT_EQ(texto, c.esperado);
  }
}

INSTANTIATE_SOB_LOCALES(FiltrarTexto);
INSTANTIATE_SOB_LOCALES(TextoUtil);

}  // namespace
}  // namespace nfe
