// Arbitrary bytes (truncated UTF-8, control characters, separators) through every
// text-taking utility: none may crash, read out of bounds or raise, except the
// documented URI errors, and what they return is checked against verdicts
// worked out here on their own (an access key's check digit, the characters a
// filtered field may hold).
#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <string_view>

#include "nfe_component/codes/exceptions.h"
#include "nfe_component/util/assinatura_dfe.h"
#include "nfe_component/util/chave_acesso.h"
#include "nfe_component/util/conferencias.h"
#include "nfe_component/util/documentos.h"
#include "nfe_component/util/numero.h"
#include "nfe_component/util/texto.h"
#include "platform/core/ascii_text.h"

namespace nfe {
namespace {

// The key's check digit as the layout states it: weights 2 to 9 from the
// right, repeating; a remainder of 0 or 1 gives 0, any other 11 - remainder.
int DigitoModulo11(const std::string& digitos43) {
  int soma = 0;
  int peso = 2;
  for (auto it = digitos43.rbegin(); it != digitos43.rend(); ++it) {
    soma += (*it - '0') * peso;
    peso = peso == 9 ? 2 : peso + 1;
  }
  const int resto = soma % 11;
  return resto < 2 ? 0 : 11 - resto;
}

std::string Digitos(std::mt19937& g, size_t n) {
  std::uniform_int_distribution<int> digito(0, 9);
  std::string s;
  for (size_t i = 0; i < n; ++i) s += static_cast<char>('0' + digito(g));
  return s;
}

// What the layout's text fields allow, once the generator's filter ran with
// accents and blanks taken out: printable ASCII, markup characters only as
// entities, no blank at either end and never two in a row.
::testing::AssertionResult CabeNoLeiaute(const std::string& saida) {
  if (!saida.empty() && (saida.front() == ' ' || saida.back() == ' ')) {
    return ::testing::AssertionFailure() << "blank at an end: [" << saida << "]";
  }
  if (saida.find("  ") != std::string::npos) return ::testing::AssertionFailure() << "two blanks: [" << saida << "]";
  for (size_t i = 0; i < saida.size(); ++i) {
    const auto c = static_cast<unsigned char>(saida[i]);
    if (c < 0x20 || c > 0x7E) return ::testing::AssertionFailure() << "byte " << int(c) << " in [" << saida << "]";
    if (c == '<' || c == '>' || c == '"' || c == '\'') {
      return ::testing::AssertionFailure() << "bare " << saida[i] << " in [" << saida << "]";
    }
    if (c == '&') {
      const std::string_view resto = std::string_view(saida).substr(i);
      bool entidade = false;
      for (const char* e : {"&amp;", "&lt;", "&gt;", "&quot;", "&#39;"}) entidade |= resto.rfind(e, 0) == 0;
      if (!entidade) return ::testing::AssertionFailure() << "bare & in [" << saida << "]";
    }
  }
  return ::testing::AssertionSuccess();
}

// The DOM's filter with line breaks deleted and nothing else asked: the text
// without CR and LF, blanks and control characters trimmed from both ends.
std::string SemQuebrasAparado(const std::string& s) {
  std::string out;
  for (char c : s) {
    if (c != '\r' && c != '\n') out += c;
  }
  const auto brancoOuControle = [](char c) { return static_cast<unsigned char>(c) <= ' '; };
  while (!out.empty() && brancoOuControle(out.back())) out.pop_back();
  size_t inicio = 0;
  while (inicio < out.size() && brancoOuControle(out[inicio])) ++inicio;
  return out.substr(inicio);
}

std::string TextoAleatorio(std::mt19937& g) {
  static const std::string kAlfabeto = std::string("0123456789 .,-/<>&\"'=PISENTOabcNFe\r\n\t") +
                                       "\xC3\xA7\xC3\xA3\xE2\x82\xAC\xC3\xFF\x80";
  std::uniform_int_distribution<size_t> tamanho(0, 60);
  std::uniform_int_distribution<size_t> letra(0, kAlfabeto.size() - 1);
  std::string s;
  const size_t n = tamanho(g);
  for (size_t i = 0; i < n; ++i) s += kAlfabeto[letra(g)];
  return s;
}

TEST(Robustez, ArbitraryTextNeverBreaksTheUtilities) {
  std::mt19937 g(42);
  for (int i = 0; i < 3000; ++i) {
    const std::string s = TextoAleatorio(g);
    SCOPED_TRACE(s);
    const std::string gerador = FiltrarTextoGerador(true, s, true, true, ";");
    EXPECT_TRUE(CabeNoLeiaute(gerador));
    if (FiltroPreserva(s)) {
      EXPECT_EQ(gerador, s);
    }
    EXPECT_EQ(FiltrarTextoDOM(false, s, false, true, ""), SemQuebrasAparado(s));

    bool ascii = true;
    size_t naoContinuacao = 0;
    for (char c : s) {
      ascii &= static_cast<unsigned char>(c) < 0x80;
      naoContinuacao += (static_cast<unsigned char>(c) & 0xC0) != 0x80;
    }
    const int caracteres = ContarCaracteres(s);
    if (ascii) {
      EXPECT_EQ(caracteres, static_cast<int>(s.size()));
    }
    EXPECT_GE(caracteres, static_cast<int>(naoContinuacao));
    EXPECT_LE(caracteres, static_cast<int>(s.size()));
    const std::string nome = NormalizarNome(s);
    EXPECT_TRUE(std::none_of(nome.begin(), nome.end(), [](char c) { return c >= 'a' && c <= 'z'; })) << nome;

    const int desde = static_cast<int>(i % 70) - 5;
    const size_t achado = s.find('a', static_cast<size_t>(std::max(desde, 1) - 1));
    EXPECT_EQ(PosAPartirDe("a", s, desde), achado == std::string::npos ? 0 : static_cast<int>(achado) + 1);

    const std::string digitos = platform::OnlyDigits(s);
    int d = -1;
    EXPECT_EQ(GerarDigitoChave(d, s), digitos.size() == 43);
    if (digitos.size() == 43) {
      EXPECT_EQ(d, DigitoModulo11(digitos));
    }
    EXPECT_EQ(CalcularDigitoChave(d, s), s.size() == 43 && digitos == s);
    if (s.size() == 43 && digitos == s) {
      EXPECT_EQ(d, DigitoModulo11(s));
    }
    // Refused unless 44 digits whose last is the check digit of the others.
    if (digitos.size() != 44 || DigitoModulo11(digitos.substr(0, 43)) != digitos[43] - '0') {
      EXPECT_FALSE(ValidarChaveAcesso(s));
    }
    (void)ExtrairModeloChaveAcesso(s);
    (void)ExtrairSerieChaveAcesso(s);
    (void)ExtrairTipoEmissaoChaveAcesso(s);
    (void)ExtrairCNPJCPFChaveAcesso(s);
    (void)ExtrairCodigoNumericoChave(s);
    EXPECT_EQ(ExtrairDigitoChave(s), digitos.empty() ? 0 : digitos.back() - '0');
    EXPECT_EQ(ValidarAAMM(s), s.size() == 4 && digitos == s && s.substr(2) >= "01" && s.substr(2) <= "12");
    (void)ConferirCNPJouCPF(s);
    (void)ConferirInscricaoSuframa(s);
    (void)ValidarGTIN(s);
    for (const char* uf : {"SP", "MG", "BA", "RO", "TO", "GO", "AP", "MT"}) {
      (void)ConferirInscricaoEstadual(s, uf);
    }
    (void)ConferirSiglaUF(s);
    (void)ConferirAnoMes(s);
    (void)ConferirNumeroRE(s);
    (void)ConferirNumeroDrawback(s);
    (void)ConferirNumeroRECOPI(s);
    (void)ConferirCodigoNVE(s);
    (void)ConferirItemListaServico(s);
    (void)XMLEstaAssinado(s);
    (void)ExtrairElementoDFe(s, "NFe", "ns");
    try {
      (void)ExtrairURI(s, "a");
      (void)ExtrairURI(s);
    } catch (const EFiscalDFeException&) {
    }
    double v = 0;
    int64_t e = 0;
    (void)TextoParaDouble(s, v);
    (void)TextoParaEscalado(s, 4, e);
    std::string b;
    (void)DecodificarBase64(s, b);
  }
}

// Keys that are keys in all but, maybe, their check digit: an NFC-e of a
// valid state, month and CNPJ, with random number and code, written plain or
// with the separators of a random text among its digits. Each is accepted
// exactly when its last digit is the one worked out here.
TEST(Robustez, AccessKeysAreAcceptedExactlyWhenTheirCheckDigitHolds) {
  std::mt19937 g(4242);
  for (int i = 0; i < 3000; ++i) {
    const std::string corpo = "35" "2403" "11222333000181" "65" "001" + Digitos(g, 9) + "1" + Digitos(g, 8);
    ASSERT_EQ(corpo.size(), 43u);
    const int certo = DigitoModulo11(corpo);
    const bool digitoCerto = i % 2 == 0;
    const int digito = digitoCerto ? certo : (certo + 1 + static_cast<int>(g() % 9)) % 10;
    std::string chave = corpo + static_cast<char>('0' + digito);
    if (i % 3 == 0) {
      std::string separadores;
      for (char c : TextoAleatorio(g)) {
        if (c < '0' || c > '9') separadores += c;
      }
      chave.insert(g() % chave.size(), separadores);
    }
    SCOPED_TRACE(chave);
    int gerado = -1;
    ASSERT_TRUE(GerarDigitoChave(gerado, chave.substr(0, chave.size() - 1)));
    EXPECT_EQ(gerado, certo);
    EXPECT_EQ(ValidarChaveAcesso(chave), digitoCerto);
    EXPECT_EQ(ConferirChaveAcesso(chave), digitoCerto);
    int calculado = -1;
    ASSERT_TRUE(CalcularDigitoChave(calculado, corpo));
    EXPECT_EQ(calculado, certo);
  }
}

}  // namespace
}  // namespace nfe
