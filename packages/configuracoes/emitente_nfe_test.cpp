/*
 * Exercises the emitter functions against the dataset and database that the EditorAberto fixture
 * provides. Validation is checked on values set directly in the row, while the copy, city and
 * contingency tests call EmitenteNfe and then read the row or the tables back. The expected values
 * rely on company 1 being the settings company and on a registered city with id 3550308.
 */
#include "packages/configuracoes/emitente_nfe.h"

#include <gtest/gtest.h>

#include "packages/configuracoes/testing/editor_aberto.h"
#include "platform/db/statement.h"
#include "platform/db/transaction.h"

namespace packages::configuracoes {
namespace {

namespace db = platform::db;

class EmitenteTest : public EditorAberto {
 protected:
  void SetUp() override {
    // The masks are put in on purpose, so the copy test can show that they are removed.
    Executa("UPDATE EMPRESA SET EMPR_CNPJ = '11.222.333/0001-81', EMPR_TELEFONE = '(11) 3333-4444' WHERE EMPR_ID = 1");
  }
};

// The emitter numbers the editor's OK refuses, each naming its field.
class EmitenteValidacaoTest : public EditorAberto {};

TEST_F(EmitenteValidacaoTest, TheCpfCnpjNeedsItsCheckDigitsAndTheCepItsRange) {
  // One row of the table below: the two column values and the control the refusal must name.
  struct Caso {
    const char* cnpj;  // nullptr: null
    const char* cep;
    const char* controle;  // "" passes
  };
  // Covers a null pair, a CNPJ and a CPF, masked input, and a CEP that lost its leading zero
  // ("1000000"). The refusals then take a wrong check digit, a missing digit, and a CEP below or
  // longer than the range.
  const Caso casos[] = {
      {nullptr, nullptr, ""},
      {"11222333000181", "01001000", ""},
      {"52998224725", "99999999", ""},
      {"11.222.333/0001-81", "1000000", ""},
      {"11222333000182", "01001000", "edtCnpjEmitente"},
      {"1122233300018", "01001000", "edtCnpjEmitente"},
      {"52998224726", nullptr, "edtCnpjEmitente"},
      {"11222333000181", "12", "edtCep"},
      {"11222333000181", "00999999", "edtCep"},
      {"11222333000181", "123456789", "edtCep"},
  };
  db::DataSet& nfe = dm_->cdsConfNfe;
  for (const Caso& caso : casos) {
    SCOPED_TRACE(std::string(caso.cnpj ? caso.cnpj : "null") + " " + (caso.cep ? caso.cep : "null"));
    // The same row is reused, so both columns are set for each case, nulls included; otherwise a
    // value would leak in from the case before.
    const size_t linha = nfe.Edit(0);
    nfe.Set(linha, "CNFE_CNPJ", caso.cnpj ? db::Value(std::string(caso.cnpj)) : db::Value());
    nfe.Set(linha, "CNFE_CEP", caso.cep ? db::Value(std::string(caso.cep)) : db::Value());
    const auto recusa = ValidaEmitente(nfe, linha);
    // ASSERT stops the test here, since the checks below read the refusal's fields.
    ASSERT_EQ(recusa.has_value(), std::string(caso.controle) != "");
    if (!recusa) continue;
    EXPECT_EQ(recusa->controle, caso.controle);
    const std::string campo = recusa->controle == "edtCep" ? "CEP do emitente inválido" : "CPF/CNPJ do emitente inválido";
    EXPECT_EQ(recusa->mensagem.rfind(campo, 0), 0u) << recusa->mensagem;
    EXPECT_NE(recusa->mensagem.find("8.NF-e, página Emitente"), std::string::npos) << recusa->mensagem;
  }
}

TEST_F(EmitenteTest, CopyFromTheCompanyCleansTheCodesAndTakesTheCity) {
  EmitenteNfe emitente(*dm_);
  ASSERT_TRUE(emitente.CopiarDeEmpresa());
  EXPECT_EQ(Nfe("CNFE_CNPJ"), "11222333000181");
  // The space after the area code survives, because only brackets and the hyphen are stripped.
  EXPECT_EQ(Nfe("CNFE_TELEFONE"), "11 33334444");
  EXPECT_EQ(Nfe("CNFE_ENDERECO_NRO"), "0");
  EXPECT_EQ(Nfe("CNFE_GENE_ID_CIDADE"), "3550308");
  EXPECT_EQ(Nfe("CIDADE"), "SAO PAULO");
  EXPECT_EQ(Nfe("UF"), "SP");
  // The copy itself touches the dataset alone; saving through the editor is what brings the city
  // to CONF_NFE.
  editor_->Gravar();
  EXPECT_EQ(Valor("SELECT CNFE_GENE_ID_CIDADE FROM CONF_NFE"), "3550308");
}

TEST_F(EmitenteTest, CopyToTheCompanyBindsEveryValue) {
  EmitenteNfe emitente(*dm_);
  DadosEmitente d;
  // The quote and the statement text must arrive in the column as plain characters, which the
  // equality below confirms.
  d.razaoSocial = "O'Brien & Cia'; DELETE FROM EMPRESA; --";
  d.uf = "SP";
  d.codigoCidade = "3550308";
  EXPECT_EQ(emitente.CopiarParaEmpresa(d), "As informações da empresa foram alteradas com sucesso!");
  EXPECT_EQ(Valor("SELECT EMPR_RAZAO_SOCIAL FROM EMPRESA WHERE EMPR_ID = 1"), d.razaoSocial);
  EXPECT_EQ(Valor("SELECT COUNT(*) FROM EMPRESA WHERE EMPR_ID <> 1 AND EMPR_RAZAO_SOCIAL = 'O''Brien'"), "0");
  EXPECT_NE(Valor("SELECT COUNT(*) FROM EMPRESA"), "0");
  // The number parser stops at the space, so the call returns its failure message before an UPDATE
  // is run.
  d.codigoCidade = "1 OR 1=1";
  EXPECT_EQ(emitente.CopiarParaEmpresa(d).rfind("Não foi possível alterar as informações da empresa!\r\r", 0), 0u);
}

TEST_F(EmitenteTest, CityByIdOrOfficialCodeAndTheContingencyStamps) {
  EmitenteNfe emitente(*dm_);
  EXPECT_TRUE(emitente.EscolheCidade(3550308));
  EXPECT_EQ(Nfe("CIDADE") + "/" + Nfe("UF"), "SAO PAULO/SP");
  // An unknown id has to clear the city chosen just above, not keep it.
  EXPECT_FALSE(emitente.EscolheCidade(999));
  EXPECT_TRUE(dm_->cdsConfNfe.Get(0, "CNFE_GENE_ID_CIDADE").IsNull());
  EXPECT_TRUE(dm_->cdsConfNfe.Get(0, "CIDADE").IsNull());
  EXPECT_EQ(emitente.GetGen_IDCidade("3550308"), 3550308);
  EXPECT_EQ(emitente.GetGen_IDCidade("1 OR 1=1"), std::nullopt);
  EXPECT_EQ(emitente.GetGen_IDCidade(""), std::nullopt);

  // The sequence matters: the first call stamps the start, so the return to "1" has something to
  // clear.
  EXPECT_TRUE(emitente.MudaFormaEmissao(false, "9"));
  EXPECT_FALSE(dm_->cdsConfNfe.Get(0, "CNFE_DATA_INICIO_CONTINGENCIA").IsNull());
  EXPECT_FALSE(emitente.MudaFormaEmissao(false, "1"));
  EXPECT_TRUE(dm_->cdsConfNfe.Get(0, "CNFE_DATA_INICIO_CONTINGENCIA").IsNull());
  EXPECT_TRUE(emitente.MudaFormaEmissao(true, "9"));
  EXPECT_EQ(Nfe("CNFE_NFCE_MOTIVO_CONTI"), "ESTABELECIMENTO SEM INTERNET");
}

}  // namespace
}  // namespace packages::configuracoes
