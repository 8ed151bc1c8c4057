/*
 * Checks the NF-e lists, folders and logo on the settings row of an open editor. The tests call
 * ArquivosNfe and read the columns back from the data module; the first also saves and reopens, to
 * show that the list outlives the editor. The logo test compares image sizes and looks for the
 * file left in the temporary folder.
 */
#include "packages/configuracoes/arquivos_nfe.h"

#include <gtest/gtest.h>

#include <QImage>
#include <fstream>

#include "packages/configuracoes/testing/editor_aberto.h"

namespace packages::configuracoes {
namespace {

namespace db = platform::db;

class ArquivosNfeTest : public EditorAberto {
 protected:
  // pasta_ is declared before arquivos_, so it is ready when passed on. Creating the folder
  // afterwards is soon enough, since the ArquivosNfe constructor only stores the path.
  ArquivosNfeTest() : pasta_(host_.Banco().Folder() / "temp"), arquivos_(*dm_, pasta_) {
    std::filesystem::create_directories(pasta_);
  }
  std::filesystem::path pasta_;
  ArquivosNfe arquivos_;
};

TEST_F(ArquivosNfeTest, AuthorisedListKeepsValidNumbersOnceInOrderAndSurvivesOk) {
  EXPECT_EQ(arquivos_.AdicionaAutorizado("123"), std::optional<std::string>("CNPJ inválido"));
  // Eleven digits with wrong check digits, hence the CPF message; the same number ending in 35 is
  // accepted below.
  EXPECT_EQ(arquivos_.AdicionaAutorizado("111.444.777-00"), std::optional<std::string>("CPF inválido"));
  EXPECT_EQ(arquivos_.AdicionaAutorizado("11.222.333/0001-81"), std::nullopt);
  EXPECT_EQ(arquivos_.AdicionaAutorizado("111.444.777-35"), std::nullopt);
  EXPECT_EQ(arquivos_.AdicionaAutorizado("11222333000181"), std::nullopt) << "already listed";
  EXPECT_EQ(arquivos_.CarregaAutorizados(), (std::vector<std::string>{"11222333000181", "11144477735"}));
  EXPECT_EQ(Nfe("CNFE_CNPJ_AUTORIZADOS"), "[CNPJ]\r\nCNPJ_0=11222333000181\r\nCNPJ_1=11144477735\r\n");
  // Removing without an index must change nothing, so the next call still finds the CNPJ at
  // position 0 and leaves the CPF alone.
  arquivos_.RemoveAutorizado(std::nullopt);
  arquivos_.RemoveAutorizado(0);
  editor_->Gravar();
  Reabre();
  // Built on the data module as it stands after Reabre, because arquivos_ keeps the reference it
  // was given at construction.
  ArquivosNfe lido(*dm_, pasta_);
  EXPECT_EQ(lido.CarregaAutorizados(), (std::vector<std::string>{"11144477735"}));
}

TEST_F(ArquivosNfeTest, FoldersEndInASeparatorAndAnEmptySendFolderClearsBoth) {
  arquivos_.EscolhePastaSchema("  /opt/varejon/Schemas ");
  EXPECT_EQ(Nfe("CNFE_PATH_SCHEMA"), "/opt/varejon/Schemas/");
  arquivos_.EscolhePastaSchema("");
  EXPECT_EQ(Nfe("CNFE_PATH_SCHEMA"), "/opt/varejon/Schemas/") << "an empty choice changes nothing";
  arquivos_.EscolhePastaEnvio(false, "/srv/homo");
  EXPECT_EQ(Nfe("CNFE_DIR_ENVIO_HOMO"), "/srv/homo/");
  EXPECT_EQ(Nfe("CNFE_DIR_RETORNO_HOMO"), "/srv/homo/integration/");
  // A Windows path that already ends in a backslash: none is added, and the return folder ends in
  // a backslash too.
  arquivos_.EscolhePastaEnvio(true, "C:\\nfe\\");
  EXPECT_EQ(Nfe("CNFE_DIR_RETORNO_PRODUCAO"), "C:\\nfe\\integration\\");
  arquivos_.EscolhePastaEnvio(false, "");
  EXPECT_EQ(Nfe("CNFE_DIR_ENVIO_HOMO"), "<null>");
  EXPECT_EQ(Nfe("CNFE_DIR_RETORNO_HOMO"), "<null>");
  EXPECT_EQ(Nfe("CNFE_DIR_ENVIO_PRODUCAO"), "C:\\nfe\\") << "the other environment stays";
}

TEST_F(ArquivosNfeTest, LogoIsStoredAsABitmapAndLeftForThePrintoutsAndARemovedOneIsBlank) {
  const auto png = pasta_ / "logo.png";
  // 20 by 10 differs from the 65 by 65 blank logo, so the size alone tells which image the row
  // holds.
  QImage imagem(20, 10, QImage::Format_RGB32);
  imagem.fill(Qt::red);
  ASSERT_TRUE(imagem.save(QString::fromStdString(png.string()), "PNG"));
  EXPECT_EQ(arquivos_.CarregaLogo(png), "");
  const QImage guardada = QImage::fromData(QByteArray::fromStdString(
      dm_->cdsConfNfe.Get(0, "CNFE_LOGO_MARCA").AsBinary().bytes), "BMP");
  EXPECT_EQ(guardada.size(), QSize(20, 10));
  EXPECT_TRUE(std::filesystem::exists(pasta_ / "LogoNFe.bmp"));

  const auto texto = pasta_ / "nao_imagem.png";
  // The temporary stream closes at the end of the statement, so the text is on disk before it is
  // loaded. The .png name must not make it pass for an image.
  std::ofstream(texto) << "isto não é uma imagem";
  EXPECT_EQ(arquivos_.CarregaLogo(texto).rfind(
                "Erro ao carregar imagem ou o arquivo selecionado não possui o formato esperado.\r", 0),
            0u);
  EXPECT_EQ(QImage::fromData(QByteArray::fromStdString(dm_->cdsConfNfe.Get(0, "CNFE_LOGO_MARCA").AsBinary().bytes))
                .size(),
            QSize(20, 10))
      << "a failed load keeps the logo";
  EXPECT_EQ(arquivos_.RetiraLogo(), "");
  EXPECT_EQ(QImage::fromData(QByteArray::fromStdString(dm_->cdsConfNfe.Get(0, "CNFE_LOGO_MARCA").AsBinary().bytes))
                .size(),
            QSize(65, 65));
}

}  // namespace
}  // namespace packages::configuracoes
