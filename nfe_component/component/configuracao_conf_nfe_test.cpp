// The CONF_NFE row and the installation's varejon.ini applied to a component:
// relative names are taken from the program folder, never the working folder.
#include "nfe_component/component/configuracao_conf_nfe.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>

#include "nfe_component/security/dfe_ssl.h"
#include "platform/testing/temp_dir.h"

namespace nfe {
namespace {

namespace fs = std::filesystem;

struct Caso {
  std::string pathSchema;  // CNFE_PATH_SCHEMA
  std::string iniNFe;      // section NFe of varejon.ini ("" = no ini at all)
  std::string schemasEsperado;
  std::string caEsperado;
  std::string moduloEsperado = {};  // ModuloPKCS11: the token's module
};

TEST(ConfNfeInstalacao, RelativeNamesAreTakenFromTheProgramFolder) {
  platform::testing::TempDir pasta("conf-nfe");
  const std::string programa = (pasta.Path() / "bin").string() + "/";
  fs::create_directories(programa);
  const Caso casos[] = {
      {"Schemas", "", programa + "Schemas/", ""},
      {"Schemas\\PL_009_V4\\", "ArquivoCA=simulador-ca.pem", programa + "Schemas/PL_009_V4/",
       programa + "simulador-ca.pem"},
      {"/opt/nfe/Schemas/", "ArquivoCA=/etc/ssl/icp-brasil.pem", "/opt/nfe/Schemas/", "/etc/ssl/icp-brasil.pem"},
      {"", "ArquivoCA=..\\certificados\\raizes.pem", programa + "Schemas/", programa + "../certificados/raizes.pem"},
      {"Schemas", "OutraChave=1", programa + "Schemas/", ""},
      // Blanks or a line break typed around the folder are not part of it.
      {" /opt/nfe/Schemas/\r\n", "", "/opt/nfe/Schemas/", ""},
      {" Schemas\\PL_009_V4 ", "", programa + "Schemas/PL_009_V4/", ""},
      {" \r\n", "", programa + "Schemas/", ""},
      {"Schemas", "ModuloPKCS11=/usr/lib/x86_64-linux-gnu/libaetpkss.so", programa + "Schemas/", "",
       "/usr/lib/x86_64-linux-gnu/libaetpkss.so"},
      {"Schemas", "ArquivoCA=raizes.pem\r\nModuloPKCS11=token\\libtoken.so", programa + "Schemas/",
       programa + "raizes.pem", programa + "token/libtoken.so"},
  };
  // Whatever folder the program was started from.
  const fs::path antes = fs::current_path();
  fs::current_path(pasta.Path());
  for (const Caso& c : casos) {
    fs::remove(programa + "varejon.ini");
    if (!c.iniNFe.empty()) std::ofstream(programa + "varejon.ini") << "[DBConfig]\r\nDataBase=x\r\n[NFe]\r\n" << c.iniNFe << "\r\n";
    EXPECT_EQ(ArquivoCAInstalacao(programa), c.caEsperado) << c.iniNFe;
    TFiscalNFe componente;
    const std::map<std::string, std::string, std::less<>> linha = {{"CNFE_PATH_SCHEMA", c.pathSchema}};
    OpcoesConfNfe opcoes;
    opcoes.pastaProgramaBarra = programa;
    AplicaConfNfe(componente, [&linha](std::string_view coluna) {
      const auto it = linha.find(coluna);
      return it == linha.end() ? std::string() : it->second;
    }, opcoes);
    EXPECT_EQ(componente.Configuracoes().Arquivos().PathSchemas(), c.schemasEsperado) << c.pathSchema;
    EXPECT_EQ(componente.SSL().ArquivoCA(), c.caEsperado) << c.iniNFe;
    EXPECT_EQ(ModuloPKCS11Instalacao(programa), c.moduloEsperado) << c.iniNFe;
    EXPECT_EQ(componente.SSL().ModuloPKCS11(), c.moduloEsperado) << c.iniNFe;
  }
  fs::current_path(antes);
}

}  // namespace
}  // namespace nfe
