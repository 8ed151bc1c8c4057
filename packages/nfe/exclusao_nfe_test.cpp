// Deletion of never-authorised notes on a real embedded database against the
// fake tax authority: the number voided, recorded and the note deleted; a
// refused voiding or a failing delete kept on the note's log and finished by
// the next try.
#include "packages/nfe/exclusao_nfe.h"

#include <gtest/gtest.h>

#include "nfe_component/testing/autoridade_fiscal_fake.h"
#include "nfe_component/testing/componente_teste.h"
#include "packages/common/testing/test_host.h"
#include "packages/nfe/testing/notas_exemplo.h"
#include "platform/core/date_time.h"
#include "platform/db/testing/consulta.h"

namespace packages::nfe {
namespace {

namespace db = platform::db;

class ExclusaoNfeTest : public ::testing::Test {
 protected:
  static constexpr const char* kMotivo = "NOTA DIGITADA EM DUPLICIDADE";

  void SetUp() override {
    exemplo_.Configuracao();
    dm_ = std::make_unique<TdmNfe>(host_.Funcoes());
    exclusao_ = std::make_unique<ExclusaoNfe>(*dm_);
    exclusao_->AposConfigurar = [this](::nfe::TFiscalNFe& c) {
      ::nfe::teste::ConfigurarCertificado(c);
      fake_.Configurar(c);
    };
  }
  // The sample note (series 9, number 1234, NF-e) in status `situacao`.
  void Nota(int id, int situacao, int numero, int tipo = 0) {
    exemplo_.NotaRegimeNormal(id);
    exemplo_.Executa("UPDATE NOTAS_FISCAIS SET NTFI_SITUACAO_NFE = :S, NTFI_NUMERO_NOTA = :N, NTFI_TIPO_NFE = :T "
                     "WHERE NTFI_ID = :ID",
                     {{"S", situacao}, {"N", numero}, {"T", tipo}, {"ID", id}});
  }
  void Lista() {
    db::Transaction t(host_.Conexao());
    dm_->cdsNotaFiscal.Open(t, std::string(ColunasNota()) + "WHERE N.NTFI_EMPR_ID = 1 AND N.NTFI_ID >= 950 "
                                                             "ORDER BY N.NTFI_ID");
    t.Commit();
  }
  int64_t Conta(const std::string& sql) { return platform::db::testing::Conta(host_.Conexao(), sql); }
  std::string Log(int id) {
    return platform::db::testing::PrimeiroTexto(host_.Conexao(),
                                                "SELECT NTFI_VALIDACAO FROM NOTAS_FISCAIS WHERE NTFI_ID = :ID",
                                                {.semLinha = ""}, {{"ID", id}});
  }

  testing::TestHost host_;
  exemplo::NotasExemplo exemplo_{host_.Conexao()};
  ::nfe::teste::AutoridadeFiscalFake fake_;
  std::unique_ptr<TdmNfe> dm_;
  std::unique_ptr<ExclusaoNfe> exclusao_;
};

TEST_F(ExclusaoNfeTest, ChosenUnsentNotesAreVoidedRecordedAndDeletedOthersSkipped) {
  Nota(950, 5, 1234);      // rejected NF-e
  Nota(951, 1, 77, 1);     // validated NFC-e
  Nota(952, 3, 1235);      // authorised: skipped
  Nota(953, 4, 1236);      // cancelled: skipped
  Nota(954, 6, 1237);      // contingency: skipped
  Nota(955, 0, -1);        // never numbered: nothing to void
  Lista();
  ASSERT_TRUE(exclusao_->Confirmar(kMotivo, {0, 1, 2, 3, 4, 5}));

  const auto pedidos = fake_.Pedidos();
  ASSERT_EQ(pedidos.size(), 2u);
  for (const auto& p : pedidos) EXPECT_EQ(p.erros, "") << p.mensagem;
  const std::string ano = platform::FormatDateTime("yy", platform::Now());
  EXPECT_NE(pedidos[0].mensagem.find("<ano>" + ano + "</ano>"), std::string::npos) << pedidos[0].mensagem;
  EXPECT_NE(pedidos[0].mensagem.find("<mod>55</mod><serie>9</serie><nNFIni>1234</nNFIni><nNFFin>1234</nNFFin>"),
            std::string::npos)
      << pedidos[0].mensagem;
  EXPECT_NE(pedidos[1].mensagem.find("<mod>65</mod><serie>9</serie><nNFIni>77</nNFIni><nNFFin>77</nNFFin>"),
            std::string::npos)
      << pedidos[1].mensagem;
  EXPECT_NE(pedidos[0].mensagem.find(std::string("<xJust>") + kMotivo + "</xJust>"), std::string::npos);

  EXPECT_EQ(Conta("SELECT COUNT(*) FROM INUTILIZACAO_NFE WHERE INUT_MODELO = 55 AND INUT_SERIE = 9 AND "
                  "INUT_NUMERO_INICIAL = 1234 AND INUT_NUMERO_FINAL = 1234 AND INUT_COD_STATUS = '102' AND "
                  "INUT_MOTIVO = 'NOTA DIGITADA EM DUPLICIDADE' AND INUT_NUM_PROTOCOLO IS NOT NULL"),
            1);
  EXPECT_EQ(Conta("SELECT COUNT(*) FROM INUTILIZACAO_NFE WHERE INUT_MODELO = 65 AND INUT_NUMERO_INICIAL = 77"), 1);
  EXPECT_EQ(Conta("SELECT COUNT(*) FROM INUTILIZACAO_NFE"), 2);
  EXPECT_EQ(Conta("SELECT COUNT(*) FROM NOTAS_FISCAIS WHERE NTFI_ID IN (950, 951, 955)"), 0);
  EXPECT_EQ(Conta("SELECT COUNT(*) FROM NOTAS_FISCAIS_ITENS WHERE NTIT_NTFI_ID IN (950, 951, 955)"), 0);
  EXPECT_EQ(Conta("SELECT COUNT(*) FROM NOTAS_FISCAIS_ACERTOS WHERE NFAC_NTFI_ID IN (950, 951, 955)"), 0);
  EXPECT_EQ(Conta("SELECT COUNT(*) FROM NOTAS_FISCAIS WHERE NTFI_ID IN (952, 953, 954)"), 3);
  EXPECT_TRUE(host_.Dialogs().Alertas().empty());
}

TEST_F(ExclusaoNfeTest, ShortReasonIsRefusedAndNothingIsSent) {
  Nota(950, 0, 1234);
  Lista();
  EXPECT_FALSE(exclusao_->Confirmar("  CURTO DEMAIS  ", {0}));
  ASSERT_EQ(host_.Dialogs().Alertas().size(), 1u);
  EXPECT_EQ(host_.Dialogs().Alertas()[0].mensagem, "Motivo para exclusão tem que ter pelo menos 15 caracteres!");
  EXPECT_TRUE(fake_.Pedidos().empty());
  EXPECT_EQ(Conta("SELECT COUNT(*) FROM NOTAS_FISCAIS WHERE NTFI_ID = 950"), 1);
}

TEST_F(ExclusaoNfeTest, RefusedVoidingKeepsTheNoteWithTheAuthoritysReasonOnItsLog) {
  Nota(950, 5, 1234);
  Lista();
  ::nfe::teste::Roteiro recusa;
  recusa.cStat = 241;
  recusa.xMotivo = "Rejeição: Um número da faixa já foi utilizado";
  fake_.ProximaResposta("NFeInutilizacao4", recusa);
  ASSERT_TRUE(exclusao_->Confirmar(kMotivo, {0}));

  EXPECT_EQ(Conta("SELECT COUNT(*) FROM INUTILIZACAO_NFE"), 0);
  EXPECT_EQ(Conta("SELECT COUNT(*) FROM NOTAS_FISCAIS WHERE NTFI_ID = 950 AND NTFI_SITUACAO_NFE = 5"), 1);
  const std::string log = Log(950);
  EXPECT_NE(log.find("\r\nExclusão não pode ser realizada\r\n"), std::string::npos) << log;
  EXPECT_NE(log.find("Um número da faixa já foi utilizado"), std::string::npos) << log;
  EXPECT_TRUE(host_.Dialogs().Alertas().empty());
}

TEST_F(ExclusaoNfeTest, DeleteFailingAfterTheRecordKeepsTheNoteAndSaysHowFarItWent) {
  // Each row: a trigger refuses one step after the authority voided the
  // number; the note stays and its log says how far the deletion went. The
  // deletion tried again then finishes: the number is never voided twice
  // (a real authority refuses it with 256, without a protocol), the voiding
  // the authority accepted is recorded with its own protocol, and the note goes.
  struct Caso {
    const char* nome;
    const char* gatilho;  // refuses the step
    int64_t registros;    // INUTILIZACAO_NFE rows left
    const char* log;
    bool pedeDeNovo;      // the retry reaches the authority (and gets 256)
  };
  const Caso casos[] = {
      {"registro recusado", "CREATE TRIGGER TG_PRENDE FOR INUTILIZACAO_NFE BEFORE INSERT AS BEGIN EXCEPTION E_PRESA; END",
       0, "\r\nInutilização(OK) - Registrado(Erro) - Exclusão(Não)\r\n", true},
      {"exclusão recusada", "CREATE TRIGGER TG_PRENDE FOR NOTAS_FISCAIS BEFORE DELETE AS BEGIN EXCEPTION E_PRESA; END",
       1, "\r\nInutilização(OK) - Registrado(OK) - Exclusão(Erro)\r\n", false},
  };
  exemplo_.Executa("CREATE EXCEPTION E_PRESA 'nota presa'");
  int numero = 1234;
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.nome);
    exemplo_.Executa("DELETE FROM NOTAS_FISCAIS_ACERTOS");
    exemplo_.Executa("DELETE FROM NOTAS_FISCAIS_ITENS");
    exemplo_.Executa("DELETE FROM NOTAS_FISCAIS");
    Nota(950, 0, numero);
    Lista();
    exemplo_.Executa(c.gatilho);
    const size_t antes = fake_.Pedidos().size();
    ASSERT_TRUE(exclusao_->Confirmar(kMotivo, {0}));
    exemplo_.Executa("DROP TRIGGER TG_PRENDE");
    ASSERT_EQ(fake_.Pedidos().size(), antes + 1);
    const std::string sql =
        "SELECT COUNT(*) FROM INUTILIZACAO_NFE WHERE INUT_NUMERO_INICIAL = " + std::to_string(numero);

    EXPECT_EQ(Conta(sql), c.registros);
    EXPECT_EQ(Conta("SELECT COUNT(*) FROM NOTAS_FISCAIS WHERE NTFI_ID = 950"), 1);
    // The items went back with the failed delete.
    EXPECT_EQ(Conta("SELECT COUNT(*) FROM NOTAS_FISCAIS_ITENS WHERE NTIT_NTFI_ID = 950"), 3);
    const std::string log = Log(950);
    EXPECT_NE(log.find(c.log), std::string::npos) << log;
    EXPECT_NE(log.find("nota presa"), std::string::npos) << log;

    if (c.pedeDeNovo) {
      ::nfe::teste::Roteiro jaInutilizado;
      jaInutilizado.cStat = 256;
      jaInutilizado.xMotivo = "Rejeição: Uma NF-e da faixa já está inutilizada na Base de dados da SEFAZ";
      fake_.ProximaResposta("NFeInutilizacao4", jaInutilizado);
    }
    const size_t pedidos = fake_.Pedidos().size();
    Lista();
    ASSERT_TRUE(exclusao_->Confirmar(kMotivo, {0}));
    EXPECT_EQ(fake_.Pedidos().size(), pedidos + (c.pedeDeNovo ? 1 : 0));
    EXPECT_EQ(Conta("SELECT COUNT(*) FROM NOTAS_FISCAIS WHERE NTFI_ID = 950"), 0) << Log(950);
    EXPECT_EQ(Conta("SELECT COUNT(*) FROM NOTAS_FISCAIS_ITENS WHERE NTIT_NTFI_ID = 950"), 0);
    EXPECT_EQ(Conta(sql), 1);
    // Recorded as the authority accepted it: code 102 and the protocol the
    // first try was given (the log kept it), not the refusal's.
    if (c.pedeDeNovo) {
      const size_t p = log.find("NumeroProtocolo: ");
      ASSERT_NE(p, std::string::npos) << log;
      const std::string protocolo = log.substr(p + 17, log.find('\r', p) - p - 17);
      EXPECT_FALSE(protocolo.empty());
      EXPECT_EQ(Conta(sql + " AND INUT_COD_STATUS = '102' AND INUT_NUM_PROTOCOLO = '" + protocolo + "'"), 1);
    }
    ++numero;
  }
  EXPECT_TRUE(host_.Dialogs().Alertas().empty());
}

}  // namespace
}  // namespace packages::nfe
