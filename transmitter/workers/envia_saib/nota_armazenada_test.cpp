/*
 * Checks the stored-note functions on small containers built in memory with ComprimirBytes and
 * read back with DescomprimirBytes. The repair cases compare whole entry lists, so order, names
 * and bytes all have to match.
 */
#include "transmitter/workers/envia_saib/nota_armazenada.h"

#include <gtest/gtest.h>

namespace transmitter {
namespace {

TEST(NotaArmazenadaTest, FileNamesFromTheDatabaseAreReducedToBaseNames) {
  const std::pair<const char*, const char*> casos[] = {
      {"  nota-nfe.xml ", "nota-nfe.xml"},
      {"C:\\Varejon\\Notas\\nota-nfe.xml", "nota-nfe.xml"},
      {"../../etc/passwd", "passwd"},
      {"pasta/..", ""},
      {"   ", ""},
      {"", ""},
  };
  // SCOPED_TRACE adds the input to a failure message, which otherwise would not tell which case of
  // the loop broke.
  for (const auto& [valor, esperado] : casos) {
    SCOPED_TRACE(valor);
    EXPECT_EQ(NomeBaseArquivo(valor), esperado);
  }
}

TEST(NotaArmazenadaTest, KeyRepairTakesOnlyA44DigitKeyAndRenamesTheEntry) {
  const std::string chave(44, '3');
  const std::string xml = "<NFe><infNFe Id=\"NFe" + chave + "\"/></NFe>";
  const auto reparo = PlanejarReparoChave(shared::ComprimirBytes({{"qualquer.xml", xml}}));
  ASSERT_TRUE(reparo);
  EXPECT_EQ(reparo->chave, chave);
  EXPECT_EQ(reparo->arquivo, chave + "-nfe.xml");
  EXPECT_EQ(shared::DescomprimirBytes(reparo->container),
            (std::vector<shared::XmlZipEntry>{{chave + "-nfe.xml", xml}}));
  // Whatever else the stored container holds stays in it; the note is its last entry.
  const auto varias = PlanejarReparoChave(
      shared::ComprimirBytes({{"leiame.txt", "outro"}, {chave + "-nfe.xml", "antigo"}, {"velho.xml", xml}}));
  ASSERT_TRUE(varias);
  // "antigo" already had the new name and is dropped: EntradaDaNota returns the first match and
  // would pick it before the note.
  EXPECT_EQ(shared::DescomprimirBytes(varias->container),
            (std::vector<shared::XmlZipEntry>{{"leiame.txt", "outro"}, {chave + "-nfe.xml", xml}}));

  // Each text fails at a different check: three digits left after the prefix, extra characters
  // after the 44 digits, no Id attribute, and no closing quote.
  for (const std::string& ruim : {std::string("<infNFe Id=\"NFe123\"/>"), "<infNFe Id=\"NFe" + chave + "'; DROP\"/>",
                                  std::string("<infNFe/>"), std::string("<infNFe Id=\"NF")}) {
    SCOPED_TRACE(ruim);
    EXPECT_FALSE(PlanejarReparoChave(shared::ComprimirBytes({{"a.xml", ruim}})));
  }
  EXPECT_FALSE(PlanejarReparoChave(shared::ComprimirBytes({})));
  EXPECT_THROW(PlanejarReparoChave("não é zlib"), shared::XmlZipError);
}

TEST(NotaArmazenadaTest, TheEntryTheRowNamesIsTaken) {
  const std::string container = shared::ComprimirBytes({{"a.xml", "A"}, {"b.xml", "B"}});
  EXPECT_EQ(EntradaDaNota(container, "b.xml"), "B");
  // Two entries and no match give nothing; the line below has a single entry, which is taken
  // whatever its name.
  EXPECT_EQ(EntradaDaNota(container, "c.xml"), std::nullopt);
  EXPECT_EQ(EntradaDaNota(shared::ComprimirBytes({{"x.xml", "X"}}), "outro.xml"), "X");
}

TEST(NotaArmazenadaTest, Base64MatchesTheStandardAlphabet) {
  // Lengths of one, two and three bytes cover both paddings and none. The last case has bytes
  // above 0x7F and yields "/", the final character of the alphabet.
  const std::pair<std::string, std::string> casos[] = {
      {"", ""}, {"f", "Zg=="}, {"fo", "Zm8="}, {"foo", "Zm9v"}, {"ção\xff", "w6fDo2//"}};
  for (const auto& [entrada, esperado] : casos) EXPECT_EQ(Base64(entrada), esperado);
}

}  // namespace
}  // namespace transmitter
