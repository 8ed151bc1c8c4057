#include "packages/serviceorders/precos_os.h"

#include <gtest/gtest.h>

#include "packages/serviceorders/supervisor_os.h"
#include "packages/serviceorders/testing_os.h"
#include "shared/funcoes/senha_hash.h"

namespace packages::serviceorders {
namespace {

// A new order on company 1's price table 514/1, and its prices.
void NovaOsNaTabela(TFuncoes& f, std::unique_ptr<TdmOs_Simplificada>& dm, std::unique_ptr<PrecosOS>& precos) {
  dm = std::make_unique<TdmOs_Simplificada>(f);
  dm->PreparaOS();
  precos = std::make_unique<PrecosOS>(*dm);
  dm->NovaOS();
  dm->SetOs("OSSP_TPRC_GENE_EMPR_ID_TAB_PRC", 1);
  dm->SetOs("OSSP_TPRC_GENE_TGEN_ID_TAB_PRC", 514);
  dm->SetOs("OSSP_TPRC_GENE_ID_TAB_PRC", 1);
}

class PrecosOsTest : public testing::ServiceDesk {
 protected:
  PrecosOsTest() {
    NovaOsNaTabela(f(), dm_, precos_);
  }
  std::vector<std::string> Lista(platform::db::DataSet& ds, const char* campos) {
    std::vector<std::string> linhas;
    for (size_t i = 0; i < ds.RowCount(); ++i) {
      std::string linha;
      for (const std::string& c : TFuncoes::split(";", campos)) {
        linha += TdmOs_Simplificada::Texto(ds.Get(i, c)) + ";";
      }
      linhas.push_back(linha);
    }
    return linhas;
  }
  size_t Peca(const std::string& codigo, double preco) {
    dm_->AbrePesq_Pecas();
    const size_t linha = dm_->NovaPeca();
    dm_->PreenchePeca(linha, f().Busca_Registro(dm_->cdsTabPre_Pecas, TdmOs_Simplificada::kColunasPeca,
                                                "PRODUTO_ID = " + codigo));
    dm_->cdsOs_Pecas.Set(linha, "OSPC_VALOR_VENDA", preco);
    return linha;
  }
  void Direitos(std::initializer_list<int> menus) {
    Executa("DELETE FROM USUARIO_M");
    int id = 1;
    for (int menu : menus) {
      Executa("INSERT INTO USUARIO_M (USRM_ID, USRM_USER_ID, USRM_EMPR_ID, USRM_MENU_ID) VALUES (" + std::to_string(id++) +
              ", 1, 1, " + std::to_string(menu) + ")");
    }
    f().PermissoesUsuario(-1);
  }

  std::unique_ptr<TdmOs_Simplificada> dm_;
  std::unique_ptr<PrecosOS> precos_;
};

TEST_F(PrecosOsTest, ListsShowOnlyProductsWhoseCurrentPriceRowIsInTheOrdersTable) {
  dm_->AbrePesq_Serv();
  EXPECT_EQ(Lista(dm_->cdsTabPre_Serv, "PROD_ID;TPRC_PRC_FINAL"), (std::vector<std::string>{"100;80;", "101;40;"}));
  // A newer valid row of another table hides the service; an expired newer
  // row of another table does not.
  Preco(10, 101, 2, 45, 40, 35, 30, "01.01.2024");
  Preco(11, 100, 2, 99, 90, 80, 70, "01.01.2025", "01.01.2021");
  dm_->AbrePesq_Serv();
  EXPECT_EQ(Lista(dm_->cdsTabPre_Serv, "PROD_ID"), (std::vector<std::string>{"100;"}));

  // A product with three variants gives three variant rows and no plain one.
  Produto(400, "CAPA", 1, 1);
  Preco(12, 400, 1, 30, 25, 20, 15);
  for (int v = 41; v <= 43; ++v) {
    Executa("INSERT INTO PRODUTO_GRADE (PROG_ID, PROG_PROD_ID, PROG_PROD_EMPR_ID, PROG_EMPR_ID, PROG_DESCRICAO)"
            " VALUES (" + std::to_string(v) + ", 400, 1, 1, 'CAPA " + std::to_string(v) + "')");
  }
  dm_->AbrePesq_Pecas();
  EXPECT_EQ(Lista(dm_->cdsTabPre_Pecas, "ID;PRODUTO_ID;PROD_DESCRICAO;ESTOQUE_DISP"),
            (std::vector<std::string>{"G;41;CAPA 41;0;", "G;42;CAPA 42;0;", "G;43;CAPA 43;0;", "P;200;MEMORIA 8GB;10;",
                                      "P;201;SSD 240GB;10;"}));
}

TEST_F(PrecosOsTest, TypedCodesOnlySelectByTheCode) {
  dm_->AbrePesq_Serv();
  // A pasted code that is not a number finds nothing and asks nothing.
  for (const char* codigo : {"100 OR 1=1", "1 OR 1=1", "'100'", "O'BRIEN", "100;DROP", "", " "}) {
    EXPECT_EQ(dm_->BuscaPorCodigo(dm_->cdsTabPre_Serv, TdmOs_Simplificada::kColunasServico, "PROD_ID", codigo), "")
        << codigo;
  }
  EXPECT_EQ(TFuncoes::Buscar_Coluna(
                dm_->BuscaPorCodigo(dm_->cdsTabPre_Serv, TdmOs_Simplificada::kColunasServico, "PROD_ID", " 100 "), 1),
            "100");
  EXPECT_TRUE(Mensagens().empty());
}

TEST_F(PrecosOsTest, PriceBandsNeedTheirOwnRight) {
  // Spare part 200's prices: final 10, minimum 9, special 8, retail 7.
  // Spare part 201's: final 20, minimum 18, special 0 (empty), retail 15.
  struct Caso {
    const char* peca;
    double preco;
    std::initializer_list<int> direitos;
    int faixa;          // first band that passes (0 none)
    bool semPergunta;   // posted without asking for a supervisor
  };
  for (const Caso& c : {Caso{"200", 10.00, {}, 1, true}, Caso{"200", 9.99, {1522}, 1, true},
                        Caso{"200", 9.99, {}, 1, false}, Caso{"200", 9.99, {1523}, 1, false},
                        Caso{"200", 8.50, {1524}, 2, true}, Caso{"200", 7.50, {1523}, 3, true},
                        Caso{"200", 6.99, {1522, 1523, 1524}, 0, false}, Caso{"201", 1.00, {1524}, 2, true}}) {
    Direitos(c.direitos);
    const size_t linha = Peca(c.peca, c.preco);
    int faixa = 0;
    for (int k = 1; k <= 3 && faixa == 0; ++k) {
      if (precos_->ValidaPrecoItem(k, kItemPeca, linha)) faixa = k;
    }
    const double finalDaLinha = TdmOs_Simplificada::Numero(dm_->cdsOs_Pecas.Get(linha, "OSPC_VALOR_FINAL"));
    EXPECT_EQ(c.preco >= finalDaLinha ? 1 : faixa, c.faixa) << c.peca << " " << c.preco;
    // With no supervisor at hand (question answered No).
    host_->Dialogs().QueueAnswer(7);
    int pedidos = 0;
    const bool passou = precos_->AutorizaPrecoItem(kItemPeca, linha, [&](int32_t) {
      ++pedidos;
      return false;
    });
    EXPECT_EQ(passou, c.semPergunta) << c.peca << " " << c.preco;
    EXPECT_EQ(pedidos, 0);
    dm_->ExcluiPeca(linha);
  }
  // A grid variant is checked against its product's row: 400 sells at final
  // 30, minimum 25, special 20, retail 15.
  Produto(400, "CAPA", 1, 1);
  Preco(90, 400, 1, 30, 25, 20, 15);
  Executa("INSERT INTO PRODUTO_GRADE (PROG_ID, PROG_PROD_ID, PROG_PROD_EMPR_ID, PROG_EMPR_ID, PROG_DESCRICAO)"
          " VALUES (41, 400, 1, 1, 'CAPA AZUL')");
  const size_t variante = Peca("41", 24.0);
  ASSERT_TRUE(TdmOs_Simplificada::Texto(dm_->cdsOs_Pecas.Get(variante, "OSPC_TPRC_PROD_ID")).empty());
  EXPECT_FALSE(precos_->ValidaPrecoItem(1, kItemPeca, variante));
  EXPECT_TRUE(precos_->ValidaPrecoItem(2, kItemPeca, variante));
  dm_->ExcluiPeca(variante);
  // A service line is checked against its own price row the same way:
  // service 100 sells at final 80, minimum 70, special 60, retail 50.
  dm_->AbrePesq_Serv();
  const size_t servico = dm_->NovoServico();
  dm_->PreencheServico(servico, f().Busca_Registro(dm_->cdsTabPre_Serv, TdmOs_Simplificada::kColunasServico,
                                                   "PROD_ID = 100"));
  dm_->cdsOs_Servicos.Set(servico, "OSSR_VALOR_VENDA", 65.0);
  EXPECT_FALSE(precos_->ValidaPrecoItem(1, kItemServico, servico));
  EXPECT_TRUE(precos_->ValidaPrecoItem(2, kItemServico, servico));
  Direitos({1524});
  EXPECT_TRUE(precos_->AutorizaPrecoItem(kItemServico, servico, nullptr));
  // A database that cannot answer fails the band with its notice.
  host_->Desconecta();
  EXPECT_FALSE(precos_->ValidaPrecoItem(2, kItemServico, servico));
  host_->Reconecta();
  EXPECT_EQ(Mensagens().back(), "Erro no processo de validação do preço do produto selecionado.");
}

// An expired row of the part in the order's table, besides its current one,
// never decides: the price and the discount are checked against the line's
// own row.
TEST_F(PrecosOsTest, AnExpiredRowOfThePartNeverDecidesItsBands) {
  // Part 200 today: final 10, minimum 9, special 8, retail 7; its row of
  // 2019 let it go down to 5.
  Preco(80, 200, 1, 10, 5, 4, 3, "01.01.2019", "31.12.2019");
  const size_t linha = Peca("200", 6.0);
  ASSERT_EQ(TdmOs_Simplificada::Inteiro(dm_->cdsOs_Pecas.Get(linha, "OSPC_TPRC_ID")), 3);
  for (int faixa : {1, 2, 3}) EXPECT_FALSE(precos_->ValidaPrecoItem(faixa, kItemPeca, linha)) << faixa;
  dm_->boolCobra_Pecas = true;
  const size_t pagamento = dm_->cdsAcertos.Append();
  dm_->cdsAcertos.Set(pagamento, "ACER_VALOR_DOC", 8.5);
  EXPECT_FALSE(precos_->ValidaDesconto(1));
  EXPECT_TRUE(precos_->ValidaDesconto(2));
}

TEST_F(PrecosOsTest, SupervisorGrantsTheBandARightOnlyWhenAnsweredYesAndConfirmed) {
  Direitos({});
  const size_t linha = Peca("200", 9.99);
  for (bool concede : {true, false}) {
    host_->Dialogs().QueueAnswer(6);
    int32_t pedido = 0;
    EXPECT_EQ(precos_->AutorizaPrecoItem(kItemPeca, linha,
                                         [&](int32_t direito) {
                                           pedido = direito;
                                           return concede;
                                         }),
              concede);
    EXPECT_EQ(pedido, 1522);
  }
  EXPECT_EQ(Mensagens().back(), "Usuário sem previlégios e/ou preço abaixo no mínimo permitido.");
}

TEST_F(PrecosOsTest, SupervisorCheckMatchesLoginStoredPasswordValidityAndRight) {
  Executa("INSERT INTO USUARIO (USER_ID, USER_LOGIN, USER_SENHA, USER_ATIVO, USER_NUNCA_EXPIRA, USER_VALIDADE_SENHA)"
          " VALUES (7, 'O''BRIEN', '" + TFuncoes::Criptografar("SEGREDO") + "', 1, 1, '31.12.2099')");
  Executa("INSERT INTO USUARIO (USER_ID, USER_LOGIN, USER_SENHA, USER_ATIVO, USER_NUNCA_EXPIRA, USER_VALIDADE_SENHA)"
          " VALUES (8, 'VENCIDO', '" + TFuncoes::Criptografar("SEGREDO") + "', 1, 1, '01.01.2001')");
  Executa("INSERT INTO USUARIO_EMPR (USEP_ID, USEP_USER_ID, USEP_EMPR_ID) VALUES (1, 7, 1)");
  Executa("INSERT INTO USUARIO_EMPR (USEP_ID, USEP_USER_ID, USEP_EMPR_ID) VALUES (2, 8, 1)");
  Executa("INSERT INTO USUARIO_M (USRM_ID, USRM_USER_ID, USRM_EMPR_ID, USRM_MENU_ID) VALUES (90, 7, 1, 1522)");
  Executa("INSERT INTO USUARIO_M (USRM_ID, USRM_USER_ID, USRM_EMPR_ID, USRM_MENU_ID) VALUES (91, 8, 1, 1522)");
  struct Caso {
    const char* login;
    const char* senha;
    int32_t direito;
    bool autorizado;
  };
  for (const Caso& c : {Caso{"O'BRIEN", "SEGREDO", 1522, true}, Caso{" O'BRIEN ", "SEGREDO", 1522, true},
                        Caso{"O'BRIEN", "ERRADA", 1522, false}, Caso{"O'BRIEN", "SEGREDO", 1524, false},
                        Caso{"O'BRIEN", "", 1522, false}, Caso{"", "SEGREDO", 1522, false},
                        Caso{"O' OR 1=1 --", "SEGREDO", 1522, false}, Caso{"1 OR 1=1", "1 OR 1=1", 1522, false},
                        Caso{"VENCIDO", "SEGREDO", 1522, false}}) {
    EXPECT_EQ(VerificaSupervisor(f(), c.login, c.senha, c.direito), c.autorizado) << c.login << " " << c.senha;
  }
  // A password that never expires (USER_NUNCA_EXPIRA 0) passes after its date.
  Executa("UPDATE USUARIO SET USER_NUNCA_EXPIRA = 0 WHERE USER_ID = 8");
  EXPECT_TRUE(VerificaSupervisor(f(), "VENCIDO", "SEGREDO", 1522));
  // The password the host keeps decides: changed there (as the host does
  // when a password expires), the new one authorises and the old one no
  // longer does, whatever slow hash the user register left beside it.
  Executa("UPDATE USUARIO SET USER_SENHA_HASH = '" + shared::GerarHashSenha("SEGREDO") + "' WHERE USER_ID = 7");
  EXPECT_TRUE(VerificaSupervisor(f(), "O'BRIEN", "SEGREDO", 1522));
  Executa("UPDATE USUARIO SET USER_SENHA = '" + TFuncoes::Criptografar("OUTRA") + "' WHERE USER_ID = 7");
  EXPECT_FALSE(VerificaSupervisor(f(), "O'BRIEN", "SEGREDO", 1522));
  EXPECT_TRUE(VerificaSupervisor(f(), "O'BRIEN", "OUTRA", 1522));
  EXPECT_TRUE(VerificaSupervisor(f(), "O'BRIEN", "outra", 1522));  // checked in upper case, as stored
  // A database that cannot answer denies, and the password is not shown.
  host_->Desconecta();
  EXPECT_FALSE(VerificaSupervisor(f(), "O'BRIEN", "SEGREDO", 1522));
  host_->Reconecta();
  for (const std::string& m : Mensagens()) EXPECT_EQ(m.find("SEGREDO"), std::string::npos) << m;
}

TEST_F(PrecosOsTest, DiscountCheckCountsTheLinesBeingEdited) {
  dm_->boolCobra_Pecas = true;
  const size_t linha = Peca("200", 10);
  dm_->cdsOs_Pecas.Set(linha, "OSPC_QTDE", 2.0);
  ASSERT_TRUE(dm_->PostPeca(linha));
  // Floors of two units: minimum 18, special 16, retail 14.
  const size_t pagamento = dm_->cdsAcertos.Append();
  for (double pago : {18.0, 16.0, 14.0, 13.0}) {
    dm_->cdsAcertos.Set(pagamento, "ACER_VALOR_DOC", pago);
    EXPECT_EQ(precos_->ValidaDesconto(1), pago >= 18) << pago;
    EXPECT_EQ(precos_->ValidaDesconto(2), pago >= 16) << pago;
    EXPECT_EQ(precos_->ValidaDesconto(3), pago >= 14) << pago;
  }
  // Only the groups the phase charges count: a service (minimum 70) raises
  // the floors once services are charged.
  dm_->AbrePesq_Serv();
  const size_t servico = dm_->NovoServico();
  dm_->PreencheServico(servico, f().Busca_Registro(dm_->cdsTabPre_Serv, TdmOs_Simplificada::kColunasServico,
                                                   "PROD_ID = 100"));
  ASSERT_TRUE(dm_->PostServico(servico));
  dm_->cdsAcertos.Set(pagamento, "ACER_VALOR_DOC", 18.0);
  EXPECT_TRUE(precos_->ValidaDesconto(1));
  dm_->boolCobra_Serv = true;
  EXPECT_FALSE(precos_->ValidaDesconto(1));
  dm_->cdsAcertos.Set(pagamento, "ACER_VALOR_DOC", 88.0);
  EXPECT_TRUE(precos_->ValidaDesconto(1));
  // Paid below every floor (retail 14 + 50): no right grants the discount.
  Direitos({1522, 1523, 1524});
  dm_->SetOs("OSSP_VALOR_DESCONTO", 50.0);
  dm_->cdsAcertos.Set(pagamento, "ACER_VALOR_DOC", 63.99);
  EXPECT_FALSE(precos_->AutorizaDesconto(nullptr));
  EXPECT_EQ(Mensagens().back(), "Usuário sem privilégios e/ou preço abaixo no mínimo permitido.");
}

// Products shared by all companies (integration): the price check finds the
// row of the shared product (product company 0) and no longer the company's.
TEST_F(PrecosOsTest, WithSharedProductsThePriceRowOfTheSharedProductDecides) {
  Executa("UPDATE CONF_SISTEMA SET CSIS_FLG_INTEGRACAO = 1 WHERE CSIS_EMPR_ID = 0");
  f().SetIntegracao(true);  // read again
  Executa("INSERT INTO PRODUTOS (PROD_ID, PROD_EMPR_ID, PROD_DESCRICAO, PROD_UNIDADE, PROD_GENE_EMPR_ID_TP_PROD,"
          " PROD_GENE_TGEN_ID_TP_PROD, PROD_GENE_ID_TP_PROD, PROD_FLG_ATIVO, PROD_FLG_ESTOQUE, PROD_FLG_FRACIONADO)"
          " VALUES (500, 0, 'CABO', 'UN', 0, 4, 1, 1, 0, 0)");
  Executa("INSERT INTO TAB_PRECO (TPRC_ID, TPRC_EMPR_ID, TPRC_GENE_EMPR_ID_TAB_PRC, TPRC_GENE_TGEN_ID_TAB_PRC,"
          " TPRC_GENE_ID_TAB_PRC, TPRC_PROD_ID, TPRC_PROD_EMPR_ID, TPRC_DTA_VIGENCIA, TPRC_DTA_VALIDADE, TPRC_PRC_FINAL,"
          " TPRC_PRC_MINIMO, TPRC_PRC_ESP, TPRC_PRC_VAREJO) VALUES (95, 1, 1, 514, 1, 500, 0, '01.01.2020', '31.12.2099',"
          " 10, 9, 8, 7)");
  const size_t linha = Peca("500", 8.50);
  ASSERT_EQ(TdmOs_Simplificada::Inteiro(dm_->cdsOs_Pecas.Get(linha, "OSPC_TPRC_PROD_EMPR_ID")), 0);
  EXPECT_FALSE(precos_->ValidaPrecoItem(1, kItemPeca, linha));
  EXPECT_TRUE(precos_->ValidaPrecoItem(2, kItemPeca, linha));
}

// The floors are money: a payment equal to a floor reaches it to the cent,
// however the unit price times the quantity falls in binary.
TEST_F(PrecosOsTest, AnAmountPaidEqualToTheFloorReachesIt) {
  dm_->boolCobra_Pecas = true;
  struct Caso {
    double minimo;
    double quantidade;
    double pago;
    bool passa;
  };
  const size_t pagamento = dm_->cdsAcertos.Append();
  for (const Caso& c : {Caso{1.10, 3, 3.30, true}, Caso{1.10, 3, 3.29, false}, Caso{12.70, 3, 38.10, true},
                        Caso{0.10, 3, 0.30, true}}) {
    Executa("UPDATE TAB_PRECO SET TPRC_PRC_MINIMO = " + std::to_string(c.minimo) + " WHERE TPRC_ID = 3");
    const size_t linha = Peca("200", 10);
    dm_->cdsOs_Pecas.Set(linha, "OSPC_QTDE", c.quantidade);
    ASSERT_TRUE(dm_->PostPeca(linha));
    dm_->cdsAcertos.Set(pagamento, "ACER_VALOR_DOC", c.pago);
    EXPECT_EQ(precos_->ValidaDesconto(1), c.passa) << c.minimo << " x " << c.quantidade << " paid " << c.pago;
    dm_->ExcluiPeca(linha);
  }
}

// The demo's data: ADMIN holds no price-band right, so a part below its
// table price asks for a supervisor, and the demo's SUPERVISOR (password
// "supervisor", upper-cased as the dialog sends it) passes; ADMIN's own
// login does not.
class SupervisorDaDemoTest : public ::testing::Test {
 protected:
  SupervisorDaDemoTest() {
    platform::ui::TestApplication();
    host_ = std::make_unique<packages::testing::TestHost>(packages::testing::TestHost::Content::kFirstDay);
    host_->Funcoes().SetEmp_ID(1);
    host_->Funcoes().SetUsr_ID(1);
    host_->Funcoes().PermissoesUsuario(-1);
    NovaOsNaTabela(host_->Funcoes(), dm_, precos_);
  }
  TFuncoes& f() { return host_->Funcoes(); }

  std::unique_ptr<packages::testing::TestHost> host_;
  std::unique_ptr<TdmOs_Simplificada> dm_;
  std::unique_ptr<PrecosOS> precos_;
};

TEST_F(SupervisorDaDemoTest, ThePartAt32IsAuthorisedByTheSupervisorNotByAdmin) {
  // The demo's part 12: table price 35,00, minimum 30,00.
  dm_->AbrePesq_Pecas();
  const size_t linha = dm_->NovaPeca();
  dm_->PreenchePeca(linha, f().Busca_Registro(dm_->cdsTabPre_Pecas, TdmOs_Simplificada::kColunasPeca, "PRODUTO_ID = 12"));
  ASSERT_EQ(TdmOs_Simplificada::Numero(dm_->cdsOs_Pecas.Get(linha, "OSPC_VALOR_FINAL")), 35.0);
  dm_->cdsOs_Pecas.Set(linha, "OSPC_VALOR_VENDA", 32.0);
  ASSERT_TRUE(precos_->ValidaPrecoItem(1, kItemPeca, linha));
  for (int32_t direito : {1522, 1524, 1523}) EXPECT_FALSE(f().BuscaPermissaoUsuario(direito)) << direito;

  struct Caso {
    const char* login;
    const char* senha;
    bool passa;
  };
  for (const Caso& c : {Caso{"SUPERVISOR", "SUPERVISOR", true}, Caso{"ADMIN", "VAREJON", false},
                        Caso{"SUPERVISOR", "VAREJON", false}}) {
    host_->Dialogs().QueueAnswer(6);  // "Deseja entrar com outro usuário e senha?"
    int32_t pedido = 0;
    EXPECT_EQ(precos_->AutorizaPrecoItem(kItemPeca, linha,
                                         [&](int32_t direito) {
                                           pedido = direito;
                                           return VerificaSupervisor(f(), c.login, c.senha, direito);
                                         }),
              c.passa)
        << c.login;
    EXPECT_EQ(pedido, 1522) << c.login;
  }
  // The supervisor holds every band's right, in both companies.
  for (int32_t empresa : {1, 2}) {
    f().SetEmp_ID(empresa);
    for (int32_t direito : {1522, 1524, 1523}) {
      EXPECT_TRUE(VerificaSupervisor(f(), "SUPERVISOR", "SUPERVISOR", direito)) << empresa << " " << direito;
      EXPECT_FALSE(VerificaSupervisor(f(), "ADMIN", "VAREJON", direito)) << empresa << " " << direito;
    }
  }
}

}  // namespace
}  // namespace packages::serviceorders
