/*
 * Checks the Base64 functions on known pairs, on line breaks, on round trips of random bytes and
 * on texts that must be refused.
 */
#include "platform/core/base64.h"

#include <gtest/gtest.h>

#include <random>

namespace platform {
namespace {

TEST(Base64, MatchesTheStandardAlphabetAndCutsLinesOf76) {
  const std::pair<const char*, const char*> casos[] = {
      {"", ""}, {"f", "Zg=="}, {"fo", "Zm8="}, {"foo", "Zm9v"}, {"foob", "Zm9vYg=="}, {"\xff\xfe", "//4="}};
  for (const auto& [entrada, esperado] : casos) {
    SCOPED_TRACE(entrada);
    EXPECT_EQ(Base64Codifica(entrada), esperado);
    EXPECT_EQ(Base64Decodifica(esperado), std::string(entrada));
  }
  // 57 bytes fill one line of 76 exactly: it ends in CR LF too.
  const std::string cheia(57, 'a');
  const std::string linha = Base64CodificaEmLinhas(cheia);
  ASSERT_EQ(linha.size(), 78u);
  EXPECT_EQ(linha.substr(76), "\r\n");
  // 60 bytes make 80 characters: a full line of 76 with its CR LF, then 4 with no break after
  // them.
  const std::string duas = Base64CodificaEmLinhas(std::string(60, 'b'));
  EXPECT_EQ(duas.find("\r\n"), 76u);
  EXPECT_EQ(duas.size(), 76u + 2u + 4u);
  EXPECT_EQ(Base64Decodifica(duas), std::string(60, 'b'));
}

TEST(Base64, RoundTripsRandomBytes) {
  // The fixed seed gives the same bytes on each run, so a failure can be repeated.
  std::mt19937 gerador(7);
  // Lengths 0 to 299 cover all three remainders of a division by 3, and texts of several lines.
  for (int n = 0; n < 300; ++n) {
    std::string bytes(static_cast<size_t>(n), '\0');
    for (char& c : bytes) c = static_cast<char>(gerador() & 0xFF);
    const std::string texto = Base64CodificaEmLinhas(bytes);
    // Each full line takes 78 characters with its break, so the breaks stand at 76, 154 and so on.
    for (size_t i = 76; i < texto.size(); i += 78) EXPECT_EQ(texto.substr(i, 2), "\r\n");
    EXPECT_EQ(Base64Decodifica(texto), bytes);
  }
}

TEST(Base64, RefusesWhatIsNotBase64) {
  // In order: length not a multiple of 4, padding in the second place, padding before the last
  // group, a character outside the alphabet, and padding at the start.
  for (const char* ruim : {"Zg=", "Z===", "Zg==Zg==", "Zm9*", "=Zm9"}) {
    SCOPED_TRACE(ruim);
    EXPECT_FALSE(Base64Decodifica(ruim).has_value());
  }
}

}  // namespace
}  // namespace platform
