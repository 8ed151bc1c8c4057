/*
 * Checks the two ciphers at three levels: properties that hold for sample texts and single
 * characters, exact results that pin the pairing, and a round trip through a real database.
 * Comparisons by position are made on WIN1252 bytes, where one character is one byte.
 */
#include "shared/funcoes/cifra.h"

#include <gtest/gtest.h>

#include "platform/core/win1252.h"
#include "platform/db/statement.h"
#include "platform/db/transaction.h"
#include "platform/db/testing/isql.h"
#include "platform/db/testing/test_database.h"

namespace shared {
namespace {

namespace db = platform::db;

// Between them these cover the empty text, accents, trailing blanks and the four delimiters the
// cipher leaves alone.
const char* const kTextos[] = {"", "Cadastro de Clientes", "Ação Fiscal ÁÉÍÓÚ çãõ ü ª º", "SENHA123  ",
                               "<LV>", "bpl\\configuracoes.bpl", "it's \"quoted\"; ok"};

TEST(Criptografar, IsAnInvolutionKeepingLengthBlanksAndPrintableCharacters) {
  for (const char* texto : kTextos) {
    SCOPED_TRACE(texto);
    const std::string cifrado = Criptografar(texto);
    EXPECT_EQ(Criptografar(cifrado), texto);
    const std::string antes = platform::Utf8ToWin1252(texto);
    const std::string depois = platform::Utf8ToWin1252(cifrado);
    // Must stop the test on failure, as the loop indexes both texts by the length of the first.
    // The UTF-8 lengths may differ: "C" is one byte and its stored form two.
    ASSERT_EQ(antes.size(), depois.size());
    for (size_t i = 0; i < antes.size(); ++i) {
      unsigned char a = antes[i], d = depois[i];
      EXPECT_EQ(a == ' ', d == ' ') << i;
      if (a > 0x20 && a != 0x7F) {
        EXPECT_TRUE(d > 0x20 && d != 0x7F && d != 0xA0 && d != 0xAD) << i;
      }
      for (char delimitador : {'\'', '"', ';', '\\'}) {
        EXPECT_EQ(a == static_cast<unsigned char>(delimitador), d == static_cast<unsigned char>(delimitador)) << i;
      }
    }
  }
}

TEST(Criptografar, NoLetterOrDigitStaysAsItWasOrBecomesABlank) {
  for (int c = 0x21; c < 0x100; ++c) {
    // Skips the codes that take no part in the pairing. The 184 left are an even number, so they
    // form 92 pairs with none over.
    if (c == 0x7F || (c >= 0x80 && c <= 0xA0) || c == 0xAD || c == '\'' || c == '"' || c == ';' || c == '\\') continue;
    const std::string um(1, static_cast<char>(c));
    const std::string cifrado = platform::Utf8ToWin1252(Criptografar(platform::Win1252ToUtf8(um)));
    ASSERT_EQ(cifrado.size(), 1u);
    EXPECT_NE(cifrado[0], ' ') << c;
  }
}

// Stored menu texts and passwords depend on the pairing: these must never change.
TEST(Criptografar, StoredFormsArePinned) {
  // The literal is split after some escapes because a hex escape swallows every hex digit that
  // follows: "\xA0" and "a" must stay apart. The pairing shows in it: "a" gives "r" and "r" gives
  // "a", wherever they stand.
  EXPECT_EQ(Criptografar("Cadastro de Clientes"), "\xC3\x84rYr^\xC3\xA0" "a\xC3\x9E YK \xC3\x84" "0\xC3\x82K&\xC3\xA0K^");
  EXPECT_EQ(Criptografar("<LV>"), "\xC3\xA4\xC3\xB3" "E(");
  // Five characters give ten digits; "0" becomes 6C, the letter "l".
  EXPECT_EQ(Crypt("E", "HW-01"), "34B7516C60");
}

TEST(Crypt, EncodesAsHexAndDecodesBackRefusingBrokenText) {
  for (const char* texto : kTextos) {
    SCOPED_TRACE(texto);
    const std::string hex = Crypt("E", texto);
    EXPECT_EQ(hex.find_first_not_of("0123456789ABCDEF"), std::string::npos);
    EXPECT_EQ(Crypt("D", hex), texto);
  }
  // Odd length; the next text has an even length but no hex digits, and the last call an unknown
  // mode.
  EXPECT_EQ(Crypt("D", "ABC"), "");
  EXPECT_EQ(Crypt("D", "ZZ"), "");
  EXPECT_EQ(Crypt("X", "texto"), "");
}

TEST(Criptografar, StoredFormReadBackByTheEngineToolTurnsBackIntoTheText) {
  db::testing::TestDatabase banco;
  const std::string texto = "Emissão de NF-e ÁÉÍÓÚ çãõ";
  {
    // The block ends the transaction and connection before the tool runs, and the tool, on its own
    // connection, can see the row only once it is committed.
    db::Connection c = banco.Connect();
    db::Transaction t(c);
    t.Execute("INSERT INTO TERMINAL (TERM_ID, TERM_SERIAL, TERM_HARDWARE) VALUES (1, :S, :H)",
              {{"S", Criptografar(texto)}, {"H", Crypt("E", "HW-01")}});
    t.Commit();
  }
  // Cast to OCTETS, the column is printed as hexadecimal, so the stored bytes can be compared
  // without the tool's character set altering them.
  const std::string out = db::testing::RunIsql(
      banco.File(), "SELECT CAST(TERM_SERIAL AS VARCHAR(60) CHARACTER SET OCTETS), TERM_HARDWARE FROM TERMINAL;\n");
  const std::string bytes = platform::Utf8ToWin1252(Criptografar(texto));
  std::string hex;
  for (unsigned char b : bytes) {
    static const char* d = "0123456789ABCDEF";
    hex += d[b >> 4];
    hex += d[b & 15];
  }
  // The decoding below starts from the expected digits, so it speaks for the stored bytes only
  // once they are found in the output.
  ASSERT_NE(out.find(hex), std::string::npos) << out;
  // The engine tool's bytes, back through the cipher, are the text.
  std::string lidos;
  for (size_t i = 0; i < hex.size(); i += 2) lidos += static_cast<char>(std::stoi(hex.substr(i, 2), nullptr, 16));
  EXPECT_EQ(Criptografar(platform::Win1252ToUtf8(lidos)), texto);
  EXPECT_NE(out.find(Crypt("E", "HW-01")), std::string::npos) << out;
}

}  // namespace
}  // namespace shared
