/*
 * Exercises the look-ups against real files in a temporary folder. The fixture gives each test a
 * folder of its own; the test writes the municipality file there with Escrever and passes the path
 * to the functions, so a list cached for one test does not answer another.
 */
#include "nfe_component/util/municipios.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <random>

#include "nfe_component/codes/exceptions.h"

namespace nfe {
namespace {

namespace fs = std::filesystem;

class Municipios : public ::testing::Test {
 protected:
  void SetUp() override {
    std::random_device rd;
    pasta_ = fs::temp_directory_path() / ("municipios_" + std::to_string(rd()) + "_" +
                                          std::to_string(::getpid()));
    fs::create_directories(pasta_);
  }
  void TearDown() override {
    std::error_code ec;
    // Gives back the permissions removed by the unreadable-file test. The error code overload
    // keeps this from throwing when a test ended without writing a file.
    fs::permissions(pasta_ / kArquivoMunicipios, fs::perms::owner_all, ec);
    fs::remove_all(pasta_, ec);
  }
  void Escrever(const std::string& conteudo) {
    std::ofstream out(pasta_ / kArquivoMunicipios, std::ios::binary | std::ios::trunc);
    out << conteudo;
  }
  fs::path pasta_;
};

TEST_F(Municipios, LooksUpByNameIgnoringAccentsAndCase) {
  Escrever("# codigo;nome;uf\n3550308;São Paulo;SP\r\n3304557;Rio de Janeiro;RJ\n"
           "5300108;Brasília;DF\n\nlixo\n");
  EXPECT_EQ(BuscarCodigoMunicipio("SAO PAULO", "SP", pasta_.string()), 3550308);
  EXPECT_EQ(BuscarCodigoMunicipio(" são paulo ", "sp", pasta_.string()), 3550308);
  EXPECT_EQ(BuscarCodigoMunicipio("Brasilia", "DF", pasta_.string()), 5300108);
  EXPECT_EQ(BuscarCodigoMunicipio("São Paulo", "RJ", pasta_.string()), 0);
  EXPECT_EQ(BuscarCodigoMunicipio("Campinas", "SP", pasta_.string()), 0);
  // The file itself may be named instead of its folder.
  EXPECT_EQ(BuscarCodigoMunicipio("Rio de Janeiro", "RJ", (pasta_ / kArquivoMunicipios).string()),
            3304557);

  std::string nome;
  std::string uf = "x";
  BuscarMunicipioPorCodigo(5300108, pasta_.string(), true, nome, uf);
  EXPECT_EQ(nome, "Brasília");
  EXPECT_EQ(uf, "DF");
  BuscarMunicipioPorCodigo(9912345, pasta_.string(), true, nome, uf);
  EXPECT_EQ(nome, "");
  EXPECT_EQ(uf, "");
  // The prefix 35 is a state's, but this code is not in the file, so the search runs to the end
  // and leaves the outputs cleared.
  BuscarMunicipioPorCodigo(3550309, pasta_.string(), true, nome, uf);
  EXPECT_EQ(nome, "");
}

TEST_F(Municipios, ReadsSingleByteFilesAndNoticesChanges) {
  // A byte E3 followed by "o" is not valid UTF-8, so the text is converted from Windows-1252,
  // where E3 is "ã".
  Escrever("3550308;S\xE3o Paulo;SP\n");
  std::string nome;
  std::string uf;
  BuscarMunicipioPorCodigo(3550308, pasta_.string(), false, nome, uf);
  EXPECT_EQ(nome, "São Paulo");
  Escrever("3550308;S\xE3o Paulo;SP\n3509502;Campinas;SP\n");
  // Moves the time forward so the change shows even where file times are coarse; the longer
  // content alters the size as well.
  fs::last_write_time(pasta_ / kArquivoMunicipios,
                      fs::last_write_time(pasta_ / kArquivoMunicipios) + std::chrono::seconds(2));
  EXPECT_EQ(BuscarCodigoMunicipio("campinas", "SP", pasta_.string()), 3509502);
}

TEST_F(Municipios, MissingOrUnreadableFile) {
  std::string nome = "x";
  std::string uf = "y";
  EXPECT_EQ(BuscarCodigoMunicipio("São Paulo", "SP", pasta_.string()), 0);
  BuscarMunicipioPorCodigo(3550308, pasta_.string(), true, nome, uf);
  EXPECT_EQ(nome, "");
  EXPECT_EQ(uf, "");
  if (::geteuid() == 0) GTEST_SKIP() << "root reads files without permission";
  Escrever("3550308;São Paulo;SP\n");
  // Permissions go before the first load: removing them changes neither the modification time nor
  // the size, so a list already cached would be returned without reading the file and nothing
  // would throw.
  fs::permissions(pasta_ / kArquivoMunicipios, fs::perms::none);
  EXPECT_THROW(BuscarMunicipioPorCodigo(3550308, pasta_.string(), true, nome, uf),
               EFiscalDFeException);
  EXPECT_NO_THROW(BuscarMunicipioPorCodigo(3550308, pasta_.string(), false, nome, uf));
  EXPECT_EQ(BuscarCodigoMunicipio("São Paulo", "SP", pasta_.string()), 0);
}

}  // namespace
}  // namespace nfe
