// The distribution query through the main form's view, offscreen, against
// the fake authority's national endpoint: each request checked against the
// published schema by the fake, the NSU kept per company in the database.
#include "packages/nfe/distribuicao_nfe.h"

#include <gtest/gtest.h>

#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <cstdio>
#include <filesystem>
#include <fstream>

#include "nfe_component/testing/autoridade_fiscal_fake.h"
#include "nfe_component/testing/componente_teste.h"
#include "nfe_component/webservices/distribuicao_dfe.h"
#include "packages/common/testing/test_host.h"
#include "packages/nfe/testing/notas_exemplo.h"
#include "packages/nfe/ui/painel_notas_emitidas.h"
#include "packages/nfe/ui/tf_nfe.h"
#include "nfe_component/webservices/nfe_recepcao.h"
#include "platform/core/base64.h"
#include "platform/db/testing/isql.h"
#include "platform/db/testing/test_database.h"
#include "shared/xmlzip/xml_zip.h"

namespace packages::nfe {
namespace {

// A summary of a note a supplier issued, as the service packs it.
std::pair<std::string, std::string> Resumo(const std::string& chave) {
  const std::string xml = std::string("<resNFe xmlns=\"") + ::nfe::kNamespaceNFe + "\" versao=\"1.01\"><chNFe>" +
                          chave +
                          "</chNFe><CNPJ>11222333000181</CNPJ><xNome>FORNECEDOR</xNome><IE>110042490114</IE>"
                          "<dhEmi>2024-01-15T10:00:00-03:00</dhEmi><tpNF>1</tpNF><vNF>10.00</vNF><digVal>abc=</digVal>"
                          "<dhRecbto>2024-01-15T10:00:05-03:00</dhRecbto><nProt>135240000000001</nProt>"
                          "<cSitNFe>1</cSitNFe></resNFe>";
  return {"resNFe_v1.01.xsd", platform::Base64Codifica(::nfe::CompactarGzip(xml))};
}

class DistribuicaoNfeTest : public ::testing::Test {
 protected:
  void SetUp() override {
    exemplo_.Configuracao();
    form_ = std::make_unique<ui::TfNfe>(host_.Funcoes());
    painel_ = &form_->NotasEmitidas();
    painel_->Distribuicao().AposConfigurar = [this](::nfe::TFiscalNFe& c) {
      ::nfe::teste::ConfigurarCertificado(c);
      fake_.Configurar(c);
    };
  }
  void Responde(std::optional<int> cStat, const std::string& ultNSU, std::vector<std::string> chaves = {}) {
    ::nfe::teste::Roteiro r;
    r.cStat = cStat;
    r.ultNSU = ultNSU;
    for (const auto& c : chaves) r.docZips.push_back(Resumo(c));
    fake_.ProximaResposta("NFeDistribuicaoDFe", r);
  }
  std::vector<::nfe::teste::PedidoRecebido> Pedidos() {
    std::vector<::nfe::teste::PedidoRecebido> lista;
    for (const auto& p : fake_.Pedidos()) {
      if (p.servico == "NFeDistribuicaoDFe") lista.push_back(p);
    }
    return lista;
  }
  QString Texto(const char* memo) { return form_->findChild<QPlainTextEdit*>(memo)->toPlainText(); }
  QLineEdit* UltNSU() { return form_->findChild<QLineEdit*>("edtUltNSU"); }
  void Consultar() {
    painel_->ConsultarNotasEmitidasParaMeuCNPJ1Click();
    form_->findChild<QPushButton*>("SpeedButton4")->click();
  }
  // The NSU the database keeps, read by the engine's own tool.
  std::string NsuNoBanco(int empresa) {
    host_.Desconecta();
    const std::string saida = platform::db::testing::RunIsql(
        host_.Banco().File(), "SELECT GEN_ID(GEN_LAST_NSU_" + std::to_string(empresa) + ", 0) FROM RDB$DATABASE;");
    host_.Reconecta();
    return saida;
  }

  testing::TestHost host_;
  exemplo::NotasExemplo exemplo_{host_.Conexao()};
  ::nfe::teste::AutoridadeFiscalFake fake_;
  std::unique_ptr<ui::TfNfe> form_;
  ui::PainelNotasEmitidas* painel_ = nullptr;
};

const char* const kChave1 = "35240111222333000181550010000000011123456780";
const char* const kChave2 = "35240111222333000181550020000000021123456781";

TEST_F(DistribuicaoNfeTest, NothingFoundIsOneRequest) {
  Responde(137, "000000000000000");
  Consultar();
  ASSERT_EQ(Pedidos().size(), 1u);
  EXPECT_EQ(Pedidos()[0].erros, "");
  EXPECT_NE(Pedidos()[0].mensagem.find("<CNPJ>12345678000195</CNPJ>"), std::string::npos) << Pedidos()[0].mensagem;
  EXPECT_EQ(Texto("Memo1"), "1 Consultas Realizadas e não tem mais Documentos.");
  EXPECT_TRUE(Texto("MemoStatus").contains(QString::fromUtf8(" Nenhum Documento Localizado para o Destinatário")));
  EXPECT_TRUE(form_->Panel3()->isHidden());

  // The title's file tool packs the chosen file beside it; giving up packs nothing.
  const auto pasta = platform::db::testing::MakeTempFolder("distribuicao");
  const auto xml = pasta / "nota.xml";
  std::ofstream(xml) << "<NFe/>";
  host_.Perguntas().QueueAnswer(std::nullopt);
  host_.Perguntas().QueueAnswer(xml.string());
  for (int clique = 0; clique < 2; ++clique) {
    QTest::mouseClick(painel_->findChild<QLabel*>("Label1"), Qt::LeftButton);
    EXPECT_EQ(std::filesystem::exists(pasta / "nota.zip"), clique == 1);
  }
  const auto entradas = shared::DescomprimirBytes(shared::ReadFileBytes(pasta / "nota.zip"));
  ASSERT_EQ(entradas.size(), 1u);
  EXPECT_EQ(entradas[0].data, "<NFe/>");
  // A chosen package is left as it is, and the clerk told why.
  const std::string pacote = shared::ReadFileBytes(pasta / "nota.zip");
  host_.Perguntas().QueueAnswer((pasta / "nota.zip").string());
  QTest::mouseClick(painel_->findChild<QLabel*>("Label1"), Qt::LeftButton);
  EXPECT_EQ(shared::ReadFileBytes(pasta / "nota.zip"), pacote);
  EXPECT_NE(host_.Dialogs().Alertas().back().mensagem.find("já tem a extensão .zip"), std::string::npos);
  std::filesystem::remove_all(pasta);

  form_->FormKeyPress(27);
  EXPECT_FALSE(form_->Panel3()->isHidden());
  EXPECT_TRUE(painel_->isHidden());
}

TEST_F(DistribuicaoNfeTest, FoundDocumentsRepeatWithTheAdvancingNsuAndAreListed) {
  Responde(std::nullopt, "000000000000005", {kChave1});
  Responde(std::nullopt, "000000000000009", {kChave2});
  Responde(138, "000000000000012");
  Responde(137, "000000000000012");
  // Only digits reach the NSU field: letters would be sent as a position.
  UltNSU()->clear();
  QTest::keyClicks(UltNSU(), "a0b");
  EXPECT_EQ(UltNSU()->text(), "0");
  form_->findChild<QPushButton*>("SpeedButton4")->click();
  const auto pedidos = Pedidos();
  ASSERT_EQ(pedidos.size(), 4u);
  const char* esperados[] = {"<ultNSU>000000000000000</ultNSU>", "<ultNSU>000000000000005</ultNSU>",
                             "<ultNSU>000000000000009</ultNSU>", "<ultNSU>000000000000012</ultNSU>"};
  for (size_t i = 0; i < pedidos.size(); ++i) {
    EXPECT_EQ(pedidos[i].erros, "") << i;
    EXPECT_NE(pedidos[i].mensagem.find(esperados[i]), std::string::npos) << pedidos[i].mensagem;
  }
  EXPECT_EQ(Texto("Memo1"), QString::fromUtf8("4 Consultas Realizadas e não tem mais Documentos."));
  EXPECT_EQ(UltNSU()->text(), "12");
  auto* lista = form_->findChild<QListWidget*>("lstChave1");
  ASSERT_EQ(lista->count(), 2);
  EXPECT_TRUE(lista->item(0)->text().startsWith(kChave1));
  EXPECT_TRUE(lista->item(0)->text().contains("11222333000181"));
  EXPECT_TRUE(lista->item(1)->text().contains(QString::fromUtf8("Série 002")));
  EXPECT_NE(NsuNoBanco(1).find("12"), std::string::npos);
}

TEST_F(DistribuicaoNfeTest, KeepsAskingWhileTheServiceDelivers) {
  // A company with a long backlog: the run goes on until the service says
  // nothing is left, however many answers that takes.
  constexpr int kRespostas = 120;
  for (int n = 1; n <= kRespostas; ++n) {
    char nsu[16];
    std::snprintf(nsu, sizeof nsu, "%015d", n);
    Responde(n < kRespostas ? 138 : 137, nsu);
  }
  Consultar();
  EXPECT_EQ(Pedidos().size(), static_cast<size_t>(kRespostas));
  EXPECT_EQ(Texto("Memo1").toStdString(), "120 Consultas Realizadas e não tem mais Documentos.");
  EXPECT_EQ(painel_->Distribuicao().UltimoNSU(), kRespostas);
}

TEST_F(DistribuicaoNfeTest, StopsOnAnUnchangedNsuARefusalOrAFailure) {
  // The same NSU again: one request, more documents said to remain.
  painel_->Distribuicao().GravaUltimoNSU(1);
  Responde(138, "000000000000001");
  Consultar();
  EXPECT_EQ(Pedidos().size(), 1u);
  EXPECT_EQ(Texto("Memo1"), "1 Consultas Realizadas e tem mais Documentos.");

  // A refusal: the failure lines; the stored NSU keeps its place.
  Responde(656, "000000000000000");
  Consultar();
  EXPECT_EQ(Pedidos().size(), 2u);
  EXPECT_TRUE(Texto("MemoStatus").contains(" Falha ao realizar a consulta."));
  EXPECT_TRUE(Texto("MemoStatus").contains("  656 - "));
  EXPECT_EQ(Texto("Memo1"), "1 Consultas Realizadas e tem mais Documentos.");
  EXPECT_EQ(painel_->Distribuicao().UltimoNSU(), 1);

  // An NSU the sequence cannot hold: refused, the run ends, the stored one stays.
  Responde(138, "000009999999999");
  Consultar();
  EXPECT_TRUE(Texto("MemoStatus").contains("Error => NSU fora do intervalo")) << Texto("MemoStatus").toStdString();
  EXPECT_EQ(painel_->Distribuicao().UltimoNSU(), 1);

  // A dropped connection.
  ::nfe::teste::Roteiro queda;
  queda.derrubarConexao = true;
  fake_.ProximaResposta("NFeDistribuicaoDFe", queda);
  Consultar();
  EXPECT_TRUE(Texto("MemoStatus").contains("Error => ")) << Texto("MemoStatus").toStdString();
  EXPECT_EQ(painel_->Distribuicao().UltimoNSU(), 1);
}

TEST_F(DistribuicaoNfeTest, EachCompanyKeepsItsOwnNsu) {
  // The old database-wide value belongs to the one company with a CNPJ.
  exemplo_.Executa("UPDATE CONF_NFE SET CNFE_CNPJ = NULL WHERE CNFE_EMPR_ID <> 1");
  host_.Funcoes().SetGenerator("LAST_NSU", 40);
  EXPECT_EQ(painel_->Distribuicao().UltimoNSU(), 40);
  Responde(137, "000000000000044");
  Consultar();
  EXPECT_EQ(painel_->Distribuicao().UltimoNSU(), 44);

  // Once two companies have a CNPJ, a new counter starts from the beginning.
  exemplo_.Executa("UPDATE CONF_NFE SET CNFE_CNPJ = '11222333000181' WHERE CNFE_EMPR_ID = 2");
  host_.Funcoes().SetEmp_ID(2);
  ui::TfNfe outra(host_.Funcoes());
  EXPECT_EQ(outra.NotasEmitidas().Distribuicao().UltimoNSU(), 0);
  // The sequence takes values up to 2^31 - 1; above that the NSU is refused.
  EXPECT_THROW(outra.NotasEmitidas().Distribuicao().GravaUltimoNSU(2147483648), std::out_of_range);
  outra.NotasEmitidas().Distribuicao().GravaUltimoNSU(2147483647);
  EXPECT_EQ(outra.NotasEmitidas().Distribuicao().UltimoNSU(), 2147483647);
  outra.NotasEmitidas().Distribuicao().GravaUltimoNSU(7);
  host_.Funcoes().SetEmp_ID(1);
  EXPECT_EQ(painel_->Distribuicao().UltimoNSU(), 44);
  host_.Funcoes().SetEmp_ID(2);
  EXPECT_EQ(outra.NotasEmitidas().Distribuicao().UltimoNSU(), 7);
  host_.Funcoes().SetEmp_ID(1);
  EXPECT_NE(NsuNoBanco(2).find("7"), std::string::npos);
}

}  // namespace
}  // namespace packages::nfe
