/*
 * Tests the customer register against a test database and a scripted postal-code server. The
 * fixture registers one city and its state, teaches the server two codes and opens the register on
 * a new customer. A test fills the rows, usually with Preenche, calls PesquisaCep or Grava, then
 * looks at the rows held, the rows stored and the last messages shown.
 */
#include "packages/serviceorders/dm_cad_cliente.h"

#include <gtest/gtest.h>

#include "packages/serviceorders/dm_os_simplificada.h"
#include "packages/serviceorders/testing_os.h"
#include "platform/testing/fake_server.h"

namespace packages::serviceorders {
namespace {

using platform::testing::FakeServer;
using platform::testing::ScriptedReply;

class CadClienteTest : public testing::ServiceDesk {
 protected:
  CadClienteTest() : dm_(f()) {
    // The city below points to this row as its parent, which is how "SP" reaches the UF column of
    // an address.
    Executa("INSERT INTO GENERICA (GENE_EMPR_ID, GENE_TGEN_ID, GENE_ID, GENE_DESCR, GENE_PAR1) VALUES (0, 500, 35,"
            " 'SAO PAULO', 'SP')");
    // Registered without an accent, as PesquisaCep looks it up.
    Executa("INSERT INTO GENERICA (GENE_EMPR_ID, GENE_TGEN_ID, GENE_ID, GENE_DESCR, GENE_GENE_EMPR_ID_PROP,"
            " GENE_GENE_TGEN_ID_PROP, GENE_GENE_ID_PROP) VALUES (0, 501, 10, 'SAO PAULO', 0, 500, 35)");
    servidor_.SetHandler([](const platform::testing::RecordedRequest& r) {
      ScriptedReply resposta;
      if (r.Path() == "/cep/01310100") {
        resposta.body = R"({"cidade":"São Paulo","uf":"SP","tipo_logradouro":"Avenida","logradouro":"Paulista",)"
                        R"("bairro":"Bela Vista"})";
      } else if (r.Path() == "/cep/13201000") {
        // A code the server knows but whose city is not registered in the database.
        resposta.body = R"({"cidade":"Jundiaí","uf":"SP","tipo_logradouro":"Rua","logradouro":"X","bairro":"Y"})";
      } else {
        // Any other code answers 404, which must end as a code not found and not as a connection
        // failure.
        resposta.status = 404;
      }
      return resposta;
    });
    // Comes after the inserts, because Abre reads the city list that PreencheCidade searches.
    dm_.Abre();
  }
  // The code takes the place of {cep}. The handler matches digits only, so "01310-100" has to
  // arrive as /cep/01310100.
  TFiscalCEP Cep() { return TFiscalCEP({servidor_.BaseUrl() + "/cep/{cep}", "loja", "senha", "", 5000}); }
  // Fills what ValidaDados asks for: name, document, birth date, an address through the postal
  // code, and a residential phone.
  void Preenche(const std::string& nome, const std::string& doc) {
    auto& c = dm_.cdsCliente;
    c.Set(c.Edit(0), "CLIE_RAZAO_SOCIAL", nome);
    c.Set(0, "CLIE_CNPJ", doc);
    c.Set(0, "CLIE_DTA_ANIVERSARIO", platform::db::Timestamp{platform::EncodeDateTime(1980, 5, 1)});
    ASSERT_TRUE(dm_.PesquisaCep(Cep(), "01310-100")) << ::testing::PrintToString(Mensagens());
    dm_.cdsTel_Res.Set(dm_.cdsTel_Res.Edit(0), "CLIT_DDD", "11");
    dm_.cdsTel_Res.Set(0, "CLIT_NUMERO", "33334444");
  }

  FakeServer servidor_;
  Tdmcad_cliente dm_;
};

TEST_F(CadClienteTest, PostalCodeFillsTheAddressAndAnUnknownCityIsNamedPlain) {
  ASSERT_TRUE(dm_.PesquisaCep(Cep(), "01310-100"));
  EXPECT_EQ(TdmOs_Simplificada::Texto(dm_.cdsEnderecoCliente.Get(0, "CLEN_ENDERECO")), "AVENIDA PAULISTA");
  EXPECT_EQ(TdmOs_Simplificada::Texto(dm_.cdsEnderecoCliente.Get(0, "CLEN_BAIRRO")), "BELA VISTA");
  EXPECT_EQ(TdmOs_Simplificada::Texto(dm_.cdsEnderecoCliente.Get(0, "CLEN_GENE_ID_CIDADE")), "10");
  EXPECT_EQ(TdmOs_Simplificada::Texto(dm_.cdsEnderecoCliente.Get(0, "UF")), "SP");
  EXPECT_EQ(TdmOs_Simplificada::Texto(dm_.cdsEnderecoCliente.Get(0, "CLEN_CEP")), "01310100");
  EXPECT_FALSE(dm_.PesquisaCep(Cep(), "13201-000"));
  // The city is named as "JUNDIAI", in the spelling under which GetGen_IDCidade would find it once
  // registered.
  EXPECT_EQ(Mensagens().back(),
            "ATENÇÃO\r\n\r\nO Cep localizado pertence a uma cidade que não está cadastrada.\r\nCadastre a cidade "
            "JUNDIAI em Adm. Sistema->Conf. do Sistema->Cad. de Cidades...");
  // The failed search must leave the address of the earlier one in place.
  EXPECT_EQ(TdmOs_Simplificada::Texto(dm_.cdsEnderecoCliente.Get(0, "CLEN_ENDERECO")), "AVENIDA PAULISTA");
  EXPECT_FALSE(dm_.PesquisaCep(Cep(), "99999-999"));
  EXPECT_EQ(Mensagens().back(), "Cep não localizado.");
}

TEST_F(CadClienteTest, NameWithAQuoteSavesAndIsFoundAgain) {
  // The name holds one quote; the doubled quote in the queries below is only how an SQL literal
  // writes it.
  Preenche("JOSE D'ÁVILA", "12345678909");
  ASSERT_TRUE(dm_.Grava()) << ::testing::PrintToString(Mensagens());
  EXPECT_EQ(Conta("SELECT COUNT(*) FROM CLIENTES WHERE CLIE_RAZAO_SOCIAL = 'JOSE D''ÁVILA'"), 1);
  EXPECT_EQ(Conta("SELECT COUNT(*) FROM CLIENTE_END E INNER JOIN CLIENTES C ON C.CLIE_ID = E.CLEN_CLIE_ID"
                  " WHERE C.CLIE_RAZAO_SOCIAL = 'JOSE D''ÁVILA'"), 1);
  // The commercial number was left empty: no row for it.
  EXPECT_EQ(Conta("SELECT COUNT(*) FROM CLIENTE_TEL WHERE CLIT_GENE_ID_TP_TEL = 2"), 0);
  // A second register with a new customer of its own, so JaExiste searches without leaving any id
  // out.
  Tdmcad_cliente outro(f());
  outro.Abre();
  outro.cdsCliente.Set(outro.cdsCliente.Edit(0), "CLIE_RAZAO_SOCIAL", "JOSE D'ÁVILA");
  outro.cdsCliente.Set(0, "CLIE_CNPJ", "12345678909");
  EXPECT_TRUE(outro.JaExiste());
  // This register has no address or phone, yet the message is about the duplicate, because Grava
  // looks for one before the field checks.
  EXPECT_FALSE(outro.Grava());
  EXPECT_EQ(Mensagens().back(), "Já existe cliente cadastrado com mesmo nome e CPF/CNPJ");
}

TEST_F(CadClienteTest, RefusedPhoneLeavesNoCustomerNorAddress) {
  Executa("CREATE EXCEPTION E_TEL 'telefone recusado'");
  // Refuses every phone insert. By then the customer and the address have been applied, so the
  // zero counts below show that they were undone.
  Executa("CREATE TRIGGER TR_TEL FOR CLIENTE_TEL BEFORE INSERT AS BEGIN EXCEPTION E_TEL; END");
  Preenche("MARIA NOVA", "11144477735");
  EXPECT_FALSE(dm_.Grava());
  ASSERT_GE(Mensagens().size(), 2u);
  // The refused row is named, then the save as a whole is reported.
  const std::string recusa = Mensagens()[Mensagens().size() - 2];
  // rfind with position 0 matches only at the start, so a result of 0 means the message begins
  // with this text.
  EXPECT_EQ(recusa.rfind("[cdsTel_Res] - Erro ao salvar o registro.\r[", 0), 0u) << recusa;
  EXPECT_NE(recusa.find("telefone recusado"), std::string::npos) << recusa;
  EXPECT_EQ(recusa.back(), ']');
  EXPECT_EQ(Mensagens().back().rfind("Erro ao salvar as informações no banco.\r[", 0), 0u) << Mensagens().back();
  EXPECT_EQ(Conta("SELECT COUNT(*) FROM CLIENTES WHERE CLIE_RAZAO_SOCIAL = 'MARIA NOVA'"), 0);
  EXPECT_EQ(Conta("SELECT COUNT(*) FROM CLIENTE_END WHERE CLEN_ENDERECO = 'AVENIDA PAULISTA'"), 0);
  // The editing is kept for another try, which writes each row once.
  EXPECT_TRUE(dm_.Novo());
  EXPECT_EQ(TdmOs_Simplificada::Texto(dm_.cdsCliente.Get(0, "CLIE_RAZAO_SOCIAL")), "MARIA NOVA");
  Executa("DROP TRIGGER TR_TEL");
  // Saves again without retyping anything, so it depends on the copies Grava put back.
  EXPECT_TRUE(dm_.Grava()) << ::testing::PrintToString(Mensagens());
  EXPECT_EQ(Conta("SELECT COUNT(*) FROM CLIENTES WHERE CLIE_RAZAO_SOCIAL = 'MARIA NOVA'"), 1);
  // A count of 0 would mean the restored row was taken as already saved, and 2 that the first try
  // had left one behind.
  EXPECT_EQ(Conta("SELECT COUNT(*) FROM CLIENTE_END E JOIN CLIENTES C ON C.CLIE_ID = E.CLEN_CLIE_ID"
                  " WHERE C.CLIE_RAZAO_SOCIAL = 'MARIA NOVA'"),
            1);
  EXPECT_EQ(Conta("SELECT COUNT(*) FROM CLIENTE_TEL T JOIN CLIENTES C ON C.CLIE_ID = T.CLIT_CLIE_ID"
                  " WHERE C.CLIE_RAZAO_SOCIAL = 'MARIA NOVA' AND T.CLIT_NUMERO = '33334444'"),
            1);
}

TEST_F(CadClienteTest, OnlyACommercialNumberIsRefused) {
  auto& c = dm_.cdsCliente;
  c.Set(c.Edit(0), "CLIE_RAZAO_SOCIAL", "ANA");
  c.Set(0, "CLIE_CNPJ", "11144477735");
  c.Set(0, "CLIE_DTA_ANIVERSARIO", platform::db::Timestamp{platform::EncodeDateTime(1980, 5, 1)});
  ASSERT_TRUE(dm_.PesquisaCep(Cep(), "01310100"));
  // The commercial phone is the only one filled; ValidaDados wants a residential or a mobile
  // number.
  dm_.cdsTel_Com.Set(dm_.cdsTel_Com.Edit(0), "CLIT_NUMERO", "33334444");
  EXPECT_FALSE(dm_.Grava());
  EXPECT_EQ(Mensagens().back(), "Informe o telefone do cliente antes de continuar.");
}

}  // namespace
}  // namespace packages::serviceorders
