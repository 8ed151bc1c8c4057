#include "packages/configuracoes/numeracao_nfe.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "packages/configuracoes/testing/editor_aberto.h"
#include "platform/core/dialogs.h"
#include "platform/db/statement.h"
#include "platform/db/transaction.h"

namespace packages::configuracoes {
namespace {

namespace db = platform::db;

class NumeracaoTest : public EditorAberto {
 protected:
  int64_t Numero(const std::string& sql) { return std::stoll(Valor(sql)); }
  size_t Restarts() const {
    return static_cast<size_t>(std::count_if(sqls_.begin(), sqls_.end(), [](const std::string& s) {
      return s.find("RESTART WITH") != std::string::npos;
    }));
  }
};

TEST_F(NumeracaoTest, OnlyAConfirmedValueRestartsAtOkAndALowerOneAsksFirst) {
  NumeracaoNfe numeracao(*dm_);
  EXPECT_EQ(numeracao.Generator(Numeracao::kNfe), "GEN_NFE_" + std::to_string(host_.Funcoes().Emp_ID()));
  ASSERT_TRUE(numeracao.Confirma(Numeracao::kNfe, 1200));
  ASSERT_TRUE(numeracao.Grava());
  sqls_.clear();
  // Typing goes through 1, 15, 150 on the way to 1500: nothing happens
  // until the value is confirmed, and the confirmed value waits for OK.
  ASSERT_TRUE(numeracao.Confirma(Numeracao::kNfe, 1500));
  EXPECT_EQ(Restarts(), 0u);
  EXPECT_EQ(numeracao.Atual(Numeracao::kNfe), 1200);
  EXPECT_EQ(numeracao.Mostrado(Numeracao::kNfe), 1500);
  ASSERT_TRUE(numeracao.Grava());
  EXPECT_EQ(Restarts(), 1u);
  EXPECT_NE(std::find(sqls_.begin(), sqls_.end(),
                      "ALTER SEQUENCE " + numeracao.Generator(Numeracao::kNfe) + " RESTART WITH 1500"),
            sqls_.end());
  EXPECT_EQ(numeracao.Atual(Numeracao::kNfe), 1500);
  ASSERT_TRUE(numeracao.Confirma(Numeracao::kNfe, 1500));  // the same value again: nothing
  ASSERT_TRUE(numeracao.Grava());
  EXPECT_EQ(Restarts(), 1u);

  host_.Dialogs().QueueAnswer(7);  // No
  ASSERT_TRUE(numeracao.Confirma(Numeracao::kNfe, 150));
  ASSERT_TRUE(numeracao.Grava());
  EXPECT_EQ(numeracao.Atual(Numeracao::kNfe), 1500);
  EXPECT_NE(Mensagens().back().find("é menor que o atual (1500)"), std::string::npos) << Mensagens().back();
  host_.Dialogs().QueueAnswer(platform::kMrYes);
  ASSERT_TRUE(numeracao.Confirma(Numeracao::kNfe, 150));
  ASSERT_TRUE(numeracao.Grava());
  EXPECT_EQ(numeracao.Atual(Numeracao::kNfe), 150);

  // Cancel drops what waits: the generator keeps its value.
  ASSERT_TRUE(numeracao.Confirma(Numeracao::kNfe, 900));
  numeracao.Descarta();
  ASSERT_TRUE(numeracao.Grava());
  EXPECT_EQ(numeracao.Atual(Numeracao::kNfe), 150);

  // Numbers drawn between the confirmation and OK that pass the value ask again.
  ASSERT_TRUE(numeracao.Confirma(Numeracao::kNfe, 160));
  const std::string gerador = numeracao.Generator(Numeracao::kNfe);
  Valor("SELECT GEN_ID(" + gerador + ", 20) FROM RDB$DATABASE");
  host_.Dialogs().QueueAnswer(7);  // No
  ASSERT_TRUE(numeracao.Grava());
  EXPECT_NE(Mensagens().back().find("é menor que o atual (170)"), std::string::npos) << Mensagens().back();
  EXPECT_EQ(numeracao.Atual(Numeracao::kNfe), 170);
}

// Showing a number makes nothing: a generator not made yet reads 0 and is
// made by the restart of OK.
TEST_F(NumeracaoTest, AGeneratorNotMadeYetReadsZeroAndOkMakesIt) {
  NumeracaoNfe numeracao(*dm_);
  const std::string existe = "SELECT COUNT(*) FROM RDB$GENERATORS WHERE TRIM(RDB$GENERATOR_NAME) = '" +
                             numeracao.Generator(Numeracao::kCfe) + "'";
  ASSERT_EQ(Valor(existe), "0");
  EXPECT_EQ(numeracao.Mostrado(Numeracao::kCfe), 0);
  EXPECT_EQ(Valor(existe), "0");
  ASSERT_TRUE(numeracao.Confirma(Numeracao::kCfe, 40));
  EXPECT_EQ(Valor(existe), "0");
  ASSERT_TRUE(numeracao.Grava());
  EXPECT_EQ(numeracao.Atual(Numeracao::kCfe), 40);
}

TEST_F(NumeracaoTest, ShowingTheSubTabMovesTheOldCountersIntoTheGeneratorsOnceAtOk) {
  // A stored row: each move stores its mark at once.
  ASSERT_TRUE(editor_->Gravar());
  Reabre();
  db::DataSet& nfe = dm_->cdsConfNfe;
  nfe.Set(nfe.Edit(0), "CNFE_NUMERO_NOTA", 1500);
  nfe.Set(0, "CNFE_NUMERO_LOTE", 0);
  NumeracaoNfe numeracao(*dm_);
  numeracao.MostraAba(false);
  const std::string empresa = std::to_string(host_.Funcoes().Emp_ID());
  // Shown, the move waits for OK: the edits show where the numbers go.
  EXPECT_EQ(numeracao.Mostrado(Numeracao::kNfe), 1500);
  EXPECT_EQ(numeracao.Mostrado(Numeracao::kNfeLote), 1500);
  EXPECT_EQ(Restarts(), 0u);
  EXPECT_EQ(Numero("SELECT CNFE_NUMERO_NOTA FROM CONF_NFE"), 1);
  ASSERT_TRUE(numeracao.Grava());
  EXPECT_EQ(Numero("SELECT GEN_ID(GEN_NFE_" + empresa + ", 0) FROM RDB$DATABASE"), 1500);
  EXPECT_EQ(Numero("SELECT GEN_ID(GEN_NFE_LOTE_" + empresa + ", 0) FROM RDB$DATABASE"), 1500);
  EXPECT_EQ(Numero("SELECT CNFE_NUMERO_NOTA FROM CONF_NFE"), -1);
  EXPECT_EQ(Numero("SELECT CNFE_NUMERO_LOTE FROM CONF_NFE"), -2);
  const auto m = Mensagens();
  EXPECT_EQ(std::count(m.begin(), m.end(), "Generator NFE ajustado com sucesso!"), 1);
  EXPECT_EQ(std::count(m.begin(), m.end(), "Generator NFE_LOTE ajustado com sucesso!"), 1);

  // Shown again: nothing moves any more.
  numeracao.MostraAba(false);
  ASSERT_TRUE(numeracao.Grava());
  EXPECT_EQ(Mensagens().size(), m.size());
  EXPECT_EQ(Numero("SELECT GEN_ID(GEN_NFE_" + empresa + ", 0) FROM RDB$DATABASE"), 1500);

  // The NFC-e sub-tab works on its own columns and generators.
  nfe.Set(nfe.Edit(0), "CNFE_NFCE_NUMERO_NOTA", 77);
  nfe.Set(0, "CNFE_NFCE_NUMERO_LOTE", -5);  // another negative value: the batch stays
  numeracao.MostraAba(true);
  ASSERT_TRUE(numeracao.Grava());
  EXPECT_EQ(Numero("SELECT GEN_ID(GEN_NFCE_" + empresa + ", 0) FROM RDB$DATABASE"), 77);
  EXPECT_EQ(Nfe("CNFE_NFCE_NUMERO_LOTE"), "-5");  // still the typed value, stored by OK
  EXPECT_EQ(Mensagens().back(), "Generator NFCE ajustado com sucesso!");

  // A row not stored yet (the company's first opening) keeps the marks for
  // the editor's OK: Cancel leaves no row behind.
  Executa("DELETE FROM CONF_NFE");
  Reabre();
  NumeracaoNfe primeiraVez(*dm_);
  primeiraVez.MostraAba(false);
  ASSERT_TRUE(primeiraVez.Grava());
  EXPECT_EQ(Valor("SELECT COUNT(*) FROM CONF_NFE"), "0");
  EXPECT_EQ(Nfe("CNFE_NUMERO_NOTA") + "|" + Nfe("CNFE_NUMERO_LOTE"), "-1|-2");
  ASSERT_TRUE(editor_->Gravar());
  EXPECT_EQ(Valor("SELECT CNFE_NUMERO_NOTA || '|' || CNFE_NUMERO_LOTE FROM CONF_NFE"), "-1|-2");
}

// Two workstations opened the editor while the row still held its old
// counters. The first to press OK after showing the sub-tab moves them; numbers are drawn; the
// second finds them moved and restarts nothing (no number is issued twice),
// keeping what its person typed.
TEST_F(NumeracaoTest, CountersAnotherWorkstationMovedAreNotMovedAgain) {
  ASSERT_TRUE(editor_->Gravar());
  Executa("UPDATE CONF_NFE SET CNFE_NUMERO_NOTA = 1500, CNFE_NUMERO_LOTE = 0");
  Reabre();
  db::DataSet& nfe = dm_->cdsConfNfe;
  nfe.Set(nfe.Edit(0), "CNFE_RAZAO_SOCIAL", "DIGITADA AQUI");

  TdmConf_Sistema outraDm(host_.Funcoes());
  TdmFast_Food outraFf(host_.Funcoes(), impressoras_);
  EditorConfSistema outroEditor(outraDm, outraFf, host_.Banco().Folder());
  outroEditor.Abrir(true);
  NumeracaoNfe primeira(outraDm);
  primeira.MostraAba(false);
  ASSERT_TRUE(primeira.Grava());
  const std::string empresa = std::to_string(host_.Funcoes().Emp_ID());
  const std::string numero = "SELECT GEN_ID(GEN_NFE_" + empresa + ", 0) FROM RDB$DATABASE";
  const std::string lote = "SELECT GEN_ID(GEN_NFE_LOTE_" + empresa + ", 0) FROM RDB$DATABASE";
  ASSERT_EQ(Numero(numero), 1500);
  Valor("SELECT GEN_ID(GEN_NFE_" + empresa + ", 3) FROM RDB$DATABASE");  // notes 1501 to 1503
  Valor("SELECT GEN_ID(GEN_NFE_LOTE_" + empresa + ", 2) FROM RDB$DATABASE");
  const size_t mensagens = Mensagens().size();

  NumeracaoNfe segunda(*dm_);
  segunda.MostraAba(false);
  ASSERT_TRUE(segunda.Grava());
  EXPECT_EQ(Numero(numero), 1503);
  EXPECT_EQ(Numero(lote), 1502);
  EXPECT_EQ(Mensagens().size(), mensagens);
  EXPECT_EQ(Nfe("CNFE_NUMERO_NOTA") + "|" + Nfe("CNFE_NUMERO_LOTE"), "-1|-2");
  EXPECT_EQ(Nfe("CNFE_RAZAO_SOCIAL"), "DIGITADA AQUI");
  EXPECT_EQ(Valor("SELECT COALESCE(CNFE_RAZAO_SOCIAL, '') FROM CONF_NFE"), "");
}

}  // namespace
}  // namespace packages::configuracoes
