/*
 * Drives the emitter's register lookup and certificate choice against a fake tax authority, inside
 * an opened editor with its database, settings row and queued dialog answers. The fixture prepares
 * a city, a certificate and the service settings, then hands the shared component to the object
 * under test. Each test makes its call and reads back the row's columns, the messages shown and,
 * where it matters, the requests that reached the fake. Scripted answers have to be queued before
 * the call that uses them.
 */
#include "packages/configuracoes/emitente_sefaz.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "nfe_component/component/fiscal_nfe.h"
#include "nfe_component/security/dfe_ssl.h"
#include "nfe_component/testing/autoridade_fiscal_fake.h"
#include "nfe_component/testing/certificados_teste.h"
#include "packages/configuracoes/emitente_nfe.h"
#include "packages/configuracoes/testing/editor_aberto.h"
#include "platform/testing/source_tree.h"

namespace packages::configuracoes {
namespace {

namespace db = platform::db;

class EmitenteSefazTest : public EditorAberto {
 protected:
  EmitenteSefazTest() : emitente_(*dm_, componente_, editor_->PastaPrograma().string()) {
    // A city whose official code is the one the fake register answers.
    Executa("DELETE FROM GENERICA WHERE GENE_EMPR_ID = 0 AND GENE_TGEN_ID = 501 AND GENE_NUMBER1 = 3550308");
    // The row's own id, 987654, differs from the official code 3550308, so a test can tell which
    // of the two was stored as the city key.
    Executa("INSERT INTO GENERICA (GENE_EMPR_ID, GENE_TGEN_ID, GENE_ID, GENE_DESCR, GENE_NUMBER1) "
            "VALUES (0, 501, 987654, 'São Paulo', 3550308)");
    db::DataSet& nfe = dm_->cdsConfNfe;
    const size_t row = nfe.Edit(0);
    const auto& pki = ::nfe::teste::TestPki();
    nfe.Set(row, "CNFE_CERTIFICADO_SERIE", pki.clientSerial);
    nfe.Set(row, "CNFE_CERTIFICADO_SENHA", pki.senha);
    nfe.Set(row, "CNFE_UF_WS", "SP");
    nfe.Set(row, "CNFE_VERSAO_PROTOCOLO", 1);
    nfe.Set(row, "CNFE_PATH_SCHEMA", platform::testing::SchemasDir());
    emitente_.AposConfigurar = [this](::nfe::TFiscalNFe& c) { fake_.Configurar(c); };
    // The store folder holds the test PKI's e-CNPJ certificate.
    emitente_.AtualizaConfigFiscal();
    // The folder is asked of the component only after AtualizaConfigFiscal has configured it, so
    // keep this order.
    const std::filesystem::path store = componente_.SSL().PastaStore();
    std::filesystem::create_directories(store);
    // Without overwrite_existing the copy would throw as soon as a file of that name is already in
    // the folder.
    std::filesystem::copy_file(pki.clientP12, store / "empresa.pfx",
                               std::filesystem::copy_options::overwrite_existing);
  }
  std::string Nfe(const char* coluna) const { return EditorAberto::Nfe(coluna); }

  ::nfe::teste::AutoridadeFiscalFake fake_;
  ::nfe::TFiscalNFe componente_;
  // Declared after componente_ because members are built in declaration order and the constructor
  // receives that component.
  EmitenteSefaz emitente_;
};

TEST_F(EmitenteSefazTest, FoundRegisterFillsTheEmitterUpperCasedWithTheCityByItsOfficialCode) {
  ASSERT_TRUE(emitente_.BuscarDadosSefaz("sp", "12.345.678/0001-95")) << ::testing::PrintToString(Mensagens());
  // The fake notes what it found wrong with a request, so an empty text means the query itself was
  // well formed.
  EXPECT_EQ(fake_.Pedidos().back().erros, "");
  EXPECT_EQ(Nfe("CNFE_RAZAO_SOCIAL"), "EMPRESA TESTE LTDA");
  EXPECT_EQ(Nfe("CNFE_CNPJ"), "12345678000195");
  EXPECT_EQ(Nfe("CNFE_IE"), "110042490114");
  EXPECT_EQ(Nfe("CNFE_ENDERECO"), "RUA A");
  EXPECT_EQ(Nfe("CNFE_ENDERECO_NRO"), "1");
  // The city is stored as the pair of row id and type, 987654 and 501, not as 3550308.
  EXPECT_EQ(Nfe("CNFE_GENE_ID_CIDADE"), "987654");
  EXPECT_EQ(Nfe("CNFE_GENE_TGEN_ID_CIDADE"), "501");
  EXPECT_EQ(Nfe("CIDADE"), "SAO PAULO");
  EXPECT_EQ(Nfe("UF"), "SP");
  EXPECT_EQ(Nfe("CNFE_CEP"), "1001000");
  EXPECT_TRUE(Mensagens().empty());
  // The wait box closed, and the register query left nothing open.
  EXPECT_FALSE(host_.Dialogs().Aguardes().back().mostrar);
}

TEST_F(EmitenteSefazTest, AnotherStatusShowsTheReasonAndLeavesTheEmitterAlone) {
  ::nfe::teste::Roteiro recusa;
  recusa.cStat = 259;
  recusa.xMotivo = "Rejeição: CNPJ da consulta não cadastrado como contribuinte na UF";
  fake_.ProximaResposta("CadConsultaCadastro4", recusa);
  // A marker value: it can only still be there afterwards if the refused query wrote nothing over
  // it.
  dm_->cdsConfNfe.Set(0, "CNFE_RAZAO_SOCIAL", "ANTES");
  EXPECT_FALSE(emitente_.BuscarDadosSefaz("SP", "12345678000195"));
  EXPECT_EQ(Mensagens().back(),
            "A consulta deste cliente Falhou. Rejeição: CNPJ da consulta não cadastrado como contribuinte na UF");
  EXPECT_EQ(Nfe("CNFE_RAZAO_SOCIAL"), "ANTES");
}

TEST_F(EmitenteSefazTest, MissingDocumentIsAskedForAndGivingUpIsAnInvalidDocument) {
  // An empty optional plays the user closing the question without an answer.
  host_.Perguntas().QueueAnswer(std::nullopt);
  EXPECT_FALSE(emitente_.BuscarDadosSefaz("SP", ""));
  // Checked with ASSERT because calling back() on an empty list in the next line would be
  // undefined.
  ASSERT_FALSE(host_.Perguntas().Perguntas().empty());
  EXPECT_EQ(host_.Perguntas().Perguntas().back().titulo, "Digite o CPF ou CNPJ");
  EXPECT_EQ(Mensagens().back(), "Documento inválido!");
  // No request reached the fake, so the refusal came before any contact with the service.
  EXPECT_TRUE(fake_.Pedidos().empty());
}

TEST_F(EmitenteSefazTest, CityCodeIsBoundAsANumberSoATextFindsNothing) {
  EmitenteNfe emitente(*dm_);
  EXPECT_EQ(emitente.GetGen_IDCidade("3550308"), std::optional<int64_t>(987654));
  // The second text begins with a valid code. A conversion that stopped at the first non-digit
  // would read 3550308 and find 987654, so the whole text has to be numeric.
  for (const char* codigo : {"1 OR 1=1", "3550308; DELETE FROM GENERICA", "", "abc"}) {
    EXPECT_EQ(emitente.GetGen_IDCidade(codigo), std::nullopt) << codigo;
  }
}

TEST_F(EmitenteSefazTest, PickedCertificateGoesIntoTheRowAndANamelessEmitterIsFilledFromTheRegister) {
  Executa("UPDATE EMPRESA SET EMPR_UF = 'SP', EMPR_CNPJ = '12.345.678/0001-95' WHERE EMPR_ID = 1");
  host_.Funcoes().FilaEscolhaRegistro(0);
  ASSERT_TRUE(emitente_.EscolheCertificado()) << ::testing::PrintToString(Mensagens());
  EXPECT_EQ(Nfe("CNFE_CERTIFICADO_SERIE"), ::nfe::teste::TestPki().clientSerial);
  // A null column reads as "<null>", so this checks that an expiry date was stored without tying
  // the test to its value.
  EXPECT_NE(Nfe("CNFE_DATA_VENC_CERTIFICADO"), "<null>");
  EXPECT_EQ(Nfe("CNFE_RAZAO_SOCIAL"), "EMPRESA TESTE LTDA");
  EXPECT_EQ(Nfe("CNFE_UF_WS"), "SP");

  // Without a UF in the company register nothing is asked of the store.
  Executa("UPDATE EMPRESA SET EMPR_UF = NULL WHERE EMPR_ID = 1");
  // No further choice is queued for this call, as the missing UF has to end it before the search.
  EXPECT_FALSE(emitente_.EscolheCertificado());
  EXPECT_EQ(Mensagens().back(), "Favor configurar UF no cadastro de empresa!");
}

}  // namespace
}  // namespace packages::configuracoes
