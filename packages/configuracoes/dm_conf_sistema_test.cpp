/*
 * Runs the company bootstrap, the terminal lookup and the new-row defaults against the test host's
 * database. Each test starts with a company 3 that exists in EMPRESA but was given no settings.
 * The module is called as a form would call it, and the outcome is read back with SQL over the
 * host's connection, from the alerts the host's dialogs recorded and from the statement texts
 * collected through OnSql. One test adds a second connection and a thread to make two workstations
 * meet on the same company.
 */
#include "packages/configuracoes/dm_conf_sistema.h"

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "packages/common/testing/test_host.h"
#include "platform/db/statement.h"
#include "platform/db/testing/isql.h"
#include "platform/db/transaction.h"
#include "platform/db/testing/consulta.h"
#include "platform/db/testing/espera_trava.h"

namespace packages::configuracoes {
namespace {

namespace db = platform::db;

class BootstrapTest : public ::testing::Test {
 protected:
  // Company 3 is stored and made current before the module is built on the host's helper.
  void SetUp() override {
    host_ = std::make_unique<testing::TestHost>();
    Executa("INSERT INTO EMPRESA (EMPR_ID, EMPR_RAZAO_SOCIAL) VALUES (3, 'Nova Empresa')");
    host_->Funcoes().SetEmp_ID(3);
    dm_ = std::make_unique<TdmConf_Sistema>(host_->Funcoes());
    dm_->OnSql = [this](const std::string& sql) { sqls_.push_back(sql); };
  }
  void Executa(const std::string& sql) { db::ExecuteAutoCommit(host_->Conexao(), sql); }
  int64_t Conta(const std::string& sql) { return platform::db::testing::Conta(host_->Conexao(), sql); }
  std::vector<platform::AlertaPedido> Alertas() { return host_->Dialogs().Alertas(); }

  // Declared before dm_ so that it is destroyed after it: the module keeps a reference to this
  // host's helper.
  std::unique_ptr<testing::TestHost> host_;
  std::unique_ptr<TdmConf_Sistema> dm_;
  std::vector<std::string> sqls_;
};

TEST_F(BootstrapTest, NewCompanyGetsOneSettingsRowAndNineFlagsAndASecondOpenOnlyCounts) {
  // One flag row is planted beforehand, so the nine counted below are this one plus eight the
  // bootstrap adds. Its value 1 is checked again at the end.
  Executa("INSERT INTO GENERICA (GENE_EMPR_ID, GENE_TGEN_ID, GENE_ID, GENE_NUMBER1) VALUES (3, 517, 2, 1)");
  ASSERT_FALSE(dm_->ConfSistemaExiste("3"));
  dm_->CriarConfSistema("3");
  EXPECT_TRUE(Alertas().empty());
  EXPECT_EQ(Conta("SELECT COUNT(*) FROM CONF_SISTEMA WHERE CSIS_EMPR_ID = 3"), 1);
  EXPECT_EQ(Conta("SELECT CSIS_NR_LOG FROM CONF_SISTEMA WHERE CSIS_EMPR_ID = 3"), 2);
  EXPECT_EQ(Conta("SELECT CSIS_HABILITA_CHECK FROM CONF_SISTEMA WHERE CSIS_EMPR_ID = 3"), 0);
  // Several columns are checked in one count: it is 1 only when the row meets every condition, and
  // a single wrong column makes it 0.
  EXPECT_EQ(Conta("SELECT COUNT(*) FROM CONF_SISTEMA WHERE CSIS_EMPR_ID = 3 AND CSIS_GENE_TGEN_ID_TAB_PRC IS NULL "
                  "AND CSIS_GENE_ID_TITULO = 6 AND CSIS_GENE_ID_NR_PATRIM = 5"),
            1);
  EXPECT_EQ(Conta("SELECT COUNT(*) FROM GENERICA WHERE GENE_EMPR_ID = 3 AND GENE_TGEN_ID BETWEEN 515 AND 519"), 9);
  EXPECT_EQ(Conta("SELECT COUNT(*) FROM GENERICA WHERE GENE_EMPR_ID = 3 AND GENE_TGEN_ID = 519 AND GENE_ID = 1 "
                  "AND GENE_NUMBER1 IS NULL"),
            1);
  EXPECT_EQ(Conta("SELECT CAST(GENE_NUMBER1 AS INTEGER) FROM GENERICA WHERE GENE_EMPR_ID = 3 AND GENE_TGEN_ID = 516 "
                  "AND GENE_ID = 1"),
            1);
  // A flag row that was there keeps its value.
  EXPECT_EQ(Conta("SELECT CAST(GENE_NUMBER1 AS INTEGER) FROM GENERICA WHERE GENE_EMPR_ID = 3 AND GENE_TGEN_ID = 517 "
                  "AND GENE_ID = 2"),
            1);

  // Forget the bootstrap's statements, so that the size of 1 below proves the second check ran its
  // count and nothing else.
  sqls_.clear();
  EXPECT_TRUE(dm_->ConfSistemaExiste("3"));
  ASSERT_EQ(sqls_.size(), 1u);
  EXPECT_NE(sqls_[0].find("COUNT(CSIS_ID)"), std::string::npos);

  // The registration date is the server's day, with no time of day.
  host_->Desconecta();
  // isql opens the database file by itself, so the host disconnects first and connects again
  // afterwards. Midnight comes back as "HORA=0:0".
  const std::string saida = platform::db::testing::RunIsql(
      host_->Banco().File(),
      "SELECT 'HORA=' || EXTRACT(HOUR FROM CSIS_DTA_CADASTRO) || ':' || EXTRACT(MINUTE FROM CSIS_DTA_CADASTRO) "
      "FROM CONF_SISTEMA WHERE CSIS_EMPR_ID = 3;\n");
  host_->Reconecta();
  EXPECT_NE(saida.find("HORA=0:0"), std::string::npos) << saida;
}

TEST_F(BootstrapTest, FailingInsertIsShownRolledBackAndLeavesNoTransaction) {
  Executa("CREATE EXCEPTION E_CONF_RECUSADA 'configuracao recusada'");
  // The trigger refuses every insert into CONF_SISTEMA, so the failure comes from the engine while
  // the GENERICA inserts still work.
  Executa("CREATE TRIGGER T_CONF_RECUSA FOR CONF_SISTEMA BEFORE INSERT AS BEGIN EXCEPTION E_CONF_RECUSADA; END");
  dm_->CriarConfSistema("3");
  const auto alertas = Alertas();
  ASSERT_EQ(alertas.size(), 1u);
  // rfind with position 0 compares the start only; what follows the bracket is the engine's own
  // message.
  EXPECT_EQ(alertas[0].mensagem.rfind("Erro ao salvar as configurações desta empresa.\r[", 0), 0u);
  EXPECT_EQ(alertas[0].tipo, platform::kAlertaAviso);
  EXPECT_EQ(Conta("SELECT COUNT(*) FROM CONF_SISTEMA WHERE CSIS_EMPR_ID = 3"), 0);
  // Flag rows committed before the failure stay.
  EXPECT_EQ(Conta("SELECT COUNT(*) FROM GENERICA WHERE GENE_EMPR_ID = 3 AND GENE_TGEN_ID BETWEEN 515 AND 519"), 9);
  // Nothing of the bootstrap is left open on this attachment (only the counting transaction).
  EXPECT_EQ(Conta("SELECT COUNT(*) FROM MON$TRANSACTIONS WHERE MON$ATTACHMENT_ID = CURRENT_CONNECTION"), 1);
  EXPECT_EQ(host_->Funcoes().Transact(), nullptr);
}

TEST_F(BootstrapTest, AWorkstationBootstrappingMeanwhileLeavesOneSettingsRow) {
  // Another workstation holds the company's row and creates the settings
  // while this one bootstraps: this one waits, then finds them (or is
  // refused and says so); never a second row.
  db::Connection outra = host_->Banco().Connect();
  db::Transaction t(outra);
  {
    db::Statement lock(t, "SELECT EMPR_ID FROM EMPRESA WHERE EMPR_ID = 3 WITH LOCK");
    lock.Execute();
    // The loop body is empty on purpose: WITH LOCK locks a row when it is fetched, so executing
    // the statement alone would not hold it.
    while (lock.Fetch()) {
    }
  }
  // The bootstrap blocks on the lock, so it needs its own thread. Until the join, this thread uses
  // only the second connection and leaves the host's to the bootstrap.
  std::thread estacao([this] { dm_->CriarConfSistema("3"); });
  // Go on once the bootstrap waits on the lock (the engine shows its statement
  // running); a minute at most, which a loaded machine needs.
  (void)db::testing::EsperaOutraConexaoNaTrava(outra);
  // Inserted while the lock is still held. The commit then publishes row 77 and frees the lock
  // together; freeing it first would let the bootstrap count zero rows and insert its own.
  db::Statement(t, "INSERT INTO CONF_SISTEMA (CSIS_ID, CSIS_EMPR_ID) VALUES (77, 3)").Execute();
  t.Commit();
  estacao.join();
  EXPECT_EQ(Conta("SELECT COUNT(*) FROM CONF_SISTEMA WHERE CSIS_EMPR_ID = 3"), 1);
  // Both outcomes pass: no alert when the bootstrap finds row 77, or the save message when the
  // engine refuses it. Other messages fail the test.
  for (const auto& alerta : Alertas()) {
    EXPECT_EQ(alerta.mensagem.rfind("Erro ao salvar as configurações desta empresa.\r[", 0), 0u);
  }
}

TEST_F(BootstrapTest, CountThatFailsIsShownAndCountsAsMissing) {
  // A company text that cannot be read as a number makes the count fail.
  EXPECT_FALSE(dm_->ConfSistemaExiste("não é número"));
  ASSERT_EQ(Alertas().size(), 1u);
  EXPECT_EQ(Alertas()[0].mensagem, "Erro no processo de abertura da rotina.");
}

TEST_F(BootstrapTest, TerminalLookupComparesTheDecipheredHardwareExactly) {
  EXPECT_EQ(dm_->RetornaIdTerminal("MAQUINA-1"), 0);
  const std::string cifrado = TFuncoes::Crypt("E", "MAQUINA-1");
  db::ExecuteAutoCommit(host_->Conexao(), "UPDATE TERMINAL SET TERM_HARDWARE = :H WHERE TERM_ID = 2", {{"H", cifrado}});
  // Terminal 1 gets the same name in lower case, so a comparison that ignored case could answer 1
  // instead of 2.
  db::ExecuteAutoCommit(host_->Conexao(), "UPDATE TERMINAL SET TERM_HARDWARE = :H WHERE TERM_ID = 1",
                        {{"H", TFuncoes::Crypt("E", "maquina-1")}});
  EXPECT_EQ(dm_->RetornaIdTerminal("MAQUINA-1"), 2);
  // The beginning of a stored name is not a match; the whole text must be equal.
  EXPECT_EQ(dm_->RetornaIdTerminal("MAQUINA"), 0);
}

TEST_F(BootstrapTest, NewSettingsAndFlagRowsTakeTheirDefaults) {
  Executa("INSERT INTO USUARIO_EMPR (USEP_ID, USEP_USER_ID, USEP_EMPR_ID) VALUES (900, 1, 3)");
  dm_->CriarConfSistema("3");
  dm_->Abre(dm_->cdsConf_Sistema, {{"EMPR_ID", 3}, {"USER_ID", 1}});
  ASSERT_EQ(dm_->cdsConf_Sistema.RowCount(), 1u);
  // With its row deleted, the flag set opens empty and Edit(0) has to create the row, which is
  // what runs the editor's defaults.
  Executa("DELETE FROM GENERICA WHERE GENE_EMPR_ID = 3 AND GENE_TGEN_ID = 516 AND GENE_ID = 2");
  dm_->Abre(dm_->cds516_2, {{"EMPR_ID", 3}});
  ASSERT_EQ(dm_->cds516_2.RowCount(), 0u);
  const size_t row = dm_->cds516_2.Edit(0);
  EXPECT_EQ(db::FormatValue(dm_->cds516_2.Get(row, "GENE_NUMBER1")), "1");
  EXPECT_EQ(db::FormatValue(dm_->cds516_2.Get(row, "GENE_DESCR")), "Permite Estoque Negativo");
  EXPECT_EQ(dm_->cds516_2.Get(row, "GENE_EMPR_ID").AsInteger(), 3);

  db::DataSet& cds = dm_->cdsConf_Sistema;
  const size_t novo = cds.Append();
  // The editor's defaults differ from the bootstrap's: this column is 1 here and 0 there, and the
  // price table type is 514 here and Null there. The appended row is not stored.
  EXPECT_EQ(cds.Get(novo, "CSIS_HABILITA_CHECK").AsInteger(), 1);
  EXPECT_EQ(cds.Get(novo, "CSIS_GENE_TGEN_ID_TAB_PRC").AsInteger(), 514);
  EXPECT_EQ(cds.Get(novo, "CSIS_GENE_ID_TITULO").AsInteger(), 6);
  EXPECT_EQ(cds.Get(novo, "CSIS_USER_ID").AsInteger(), 1);
}

}  // namespace
}  // namespace packages::configuracoes
