// Cancellation of marked notes on a real embedded database against the fake
// tax authority over HTTPS on 127.0.0.1: accepted and refused events, mixed
// marks, kept notes, the query before deleting a sent note, the mailbox
// replies, the SVC-RS service, a file named with another key, and a store
// that fails after the authority cancelled, finished by the next try.
#include "packages/nfe/cancelamento_nfe.h"

#include "packages/nfe/testing/fixture_eventos.h"

namespace packages::nfe::testes {
namespace {

// 26 characters, so it passes the 15-character minimum; it has no accents, so the event carries it
// unchanged while the column stores it in capitals.
constexpr char kMotivo[] = "Cliente desistiu da compra";

// Every test drives CancelamentoNfe through Confirmar or Comando on notes prepared in the
// database, then checks what was stored, what the fake authority received and what was logged.
class CancelamentoNfeTest : public FixtureEventos {
 protected:
  // The base set-up has to run first: CancelamentoNfe keeps references to the data module and the
  // emission object, so both must exist before it is built and stay alive while it is used.
  void SetUp() override {
    FixtureEventos::SetUp();
    cancelamento_ = std::make_unique<CancelamentoNfe>(*dm_, *emissao_);
  }
  // The log is read back from the stored note, so text that was rolled back with a failed
  // transaction would not appear here.
  std::string Log(int id) { return Texto(id, "NTFI_VALIDACAO"); }
  std::unique_ptr<CancelamentoNfe> cancelamento_;
};

TEST_F(CancelamentoNfeTest, AcceptedEventStoresTheProcessedEventAndMarksTheNoteCancelled) {
  struct Caso {
    int id;
    std::string motivo;
    std::string xJust;        // as the event carries it
    std::string justificativa;  // NTFI_JUSTIFICATIVA_CANC
  };
  // The second reason comes from a mailbox command, which the memo never
  // cleaned: accents, blanks and line breaks around it.
  const Caso casos[] = {
      {950, kMotivo, kMotivo, "CLIENTE DESISTIU DA COMPRA"},
      {951, "\r\n  Operação não realizada \r\n", "Operacao nao realizada", "OPERAÇÃO NÃO REALIZADA"},
  };
  // Pedidos returns the requests accumulated over the whole test, so the expected total grows with
  // each case: 1 after note 950, 2 after 951. That also shows that an accepted event is sent once.
  size_t enviados = 0;
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.id);
    const int id = c.id;
    Autorizada(id);
    Lista({id});
    EXPECT_TRUE(cancelamento_->Confirmar(c.motivo, {0}));

    EXPECT_EQ(Inteiro(id, "NTFI_SITUACAO_NFE"), 4) << Log(id) << Alertas();
    const std::string chave = Texto(id, "NTFI_CHAVE_ACESSO_NFE");
    const std::string protocolo = Texto(id, "NTFI_NUM_PROTOCOLO_NFE_CANC");
    EXPECT_FALSE(protocolo.empty());
    EXPECT_EQ(Texto(id, "NTFI_CHAVE_ACESSO_NFE_CANC"), chave);
    EXPECT_FALSE(Coluna(id, "NTFI_DTA_HORA_NFE_CANC").IsNull());
    // The reason takes two forms. "Operação não realizada" with blanks and line breaks around it
    // goes into the event as "Operacao nao realizada", trimmed and without accents, while the
    // column keeps the accents and is in capitals.
    EXPECT_EQ(Texto(id, "NTFI_JUSTIFICATIVA_CANC"), c.justificativa);
    const auto [nome, xml] = Arquivo(Texto(id, "NTFI_XML_CANCELAMENTO"));
    EXPECT_EQ(nome, chave + "-nfe_Cancelamento.xml");
    ConfereEvento(xml, "110111");
    EXPECT_NE(xml.find("<nProt>" + protocolo + "</nProt>"), std::string::npos);
    EXPECT_EQ(Log(id).find("Nfe cancelada com sucesso.\r\nCódigo: 135\r\nNumeroProtocolo: " + protocolo + "\r\nMotivo: "),
              Log(id).find("Nfe cancelada"))
        << Log(id);
    const auto eventos = Pedidos("NFeRecepcaoEvento4");
    ASSERT_EQ(eventos.size(), ++enviados);
    EXPECT_EQ(eventos.back().erros, "");
    EXPECT_EQ(eventos.back().caminho, "/ws/NFeRecepcaoEvento4");
    EXPECT_NE(eventos.back().mensagem.find("<xJust>" + c.xJust + "</xJust>"), std::string::npos);
  }
}

TEST_F(CancelamentoNfeTest, RefusedOrUnprocessedEventLeavesTheNoteAuthorisedWithTheReasonLogged) {
  // The cases fail at different depths of the answer: the event itself is refused, the batch is
  // refused before an event result counts, or the batch is processed but the result belongs to
  // another note.
  struct Caso {
    const char* nome;
    ::nfe::teste::Roteiro roteiro;
    std::string log;
  };
  ::nfe::teste::Roteiro recusa;
  recusa.cStat = 573;
  recusa.xMotivo = "Rejeição: Duplicidade de Evento";
  ::nfe::teste::Roteiro loteRecusado;
  loteRecusado.cStatLote = 215;
  // The batch processed, but its only result names another note.
  ::nfe::teste::Roteiro semResultado;
  semResultado.chNFe = "35240112345678000195650010000009991000009990";
  const std::vector<Caso> casos = {
      {"recusa", recusa,
       "Ocorreu o seguinte erro ao cancelar a nota fiscal eletrônica:\r\nCódigo: 573\r\nMotivo: Rejeição: "
       "Duplicidade de Evento"},
      {"lote não processado", loteRecusado, "Nfe não pode ser cancelada\r\n"},
      {"sem o resultado da nota", semResultado,
       "Ocorreu o seguinte erro ao cancelar a nota fiscal eletrônica:\r\nCódigo: 128\r\nMotivo: Lote de evento "
       "processado\r\nA resposta da SEFAZ não traz o resultado do cancelamento desta nota"},
  };
  int id = 950;
  for (const auto& caso : casos) {
    SCOPED_TRACE(caso.nome);
    Autorizada(id);
    Lista({id});
    // The scripted answer is queued before Confirmar, because the event is sent and answered
    // inside that call.
    fake_.ProximaResposta("NFeRecepcaoEvento4", caso.roteiro);
    // A refusal by the authority still returns true, since the walk was done; false is kept for a
    // reason that is too short.
    EXPECT_TRUE(cancelamento_->Confirmar(kMotivo, {0}));
    EXPECT_EQ(Inteiro(id, "NTFI_SITUACAO_NFE"), 3);
    // The cancellation columns must stay null after a refusal, otherwise a note at 3 would look
    // half cancelled.
    EXPECT_TRUE(Coluna(id, "NTFI_XML_CANCELAMENTO").IsNull());
    EXPECT_TRUE(Coluna(id, "NTFI_NUM_PROTOCOLO_NFE_CANC").IsNull());
    EXPECT_NE(Log(id).find(caso.log), std::string::npos) << Log(id);
    ++id;
  }
  // One request per case: a refusal is not repeated when the file name and the XML carry the same
  // key.
  EXPECT_EQ(Pedidos("NFeRecepcaoEvento4").size(), casos.size());

  // A stored XML that cannot be read sends nothing and says why in the log.
  Autorizada(id);
  exemplo_.Executa("UPDATE NOTAS_FISCAIS SET NTFI_XML = :XML WHERE NTFI_ID = :ID",
                   {{"XML", db::Binary{"não é um contêiner"}}, {"ID", id}});
  Lista({id});
  EXPECT_TRUE(cancelamento_->Confirmar(kMotivo, {0}));
  EXPECT_EQ(Inteiro(id, "NTFI_SITUACAO_NFE"), 3);
  EXPECT_NE(Log(id).find("Nfe não pode ser cancelada\r\n"), std::string::npos) << Log(id);
  // The count is still 3, one for each case above, so the unreadable XML stopped the cancellation
  // before the event was sent.
  EXPECT_EQ(Pedidos("NFeRecepcaoEvento4").size(), casos.size());
  // Confirmar shows no box for these failures; the clerk's text waits in Resumo().
  EXPECT_EQ(Alertas(), "");
}

TEST_F(CancelamentoNfeTest, MixedMarksCancelTheAuthorisedNoteDeleteTheWaitingOneAndKeepCancelledAndContingency) {
  Autorizada(950);
  Nota(951);  // waiting, never sent
  Nota(952);  // cancelled already
  Nota(953);  // contingency
  exemplo_.Executa("UPDATE NOTAS_FISCAIS SET NTFI_SITUACAO_NFE = 4 WHERE NTFI_ID = 952");
  exemplo_.Executa("UPDATE NOTAS_FISCAIS SET NTFI_SITUACAO_NFE = 6 WHERE NTFI_ID = 953");
  Lista({950, 951, 952, 953});

  // The marks are row positions: 0 to 3 stand for 950 to 953. The note to be deleted sits in the
  // middle on purpose of the check: removing row 1 must not make the walk miss or mistake the rows
  // for 952 and 953.
  EXPECT_TRUE(cancelamento_->Confirmar(kMotivo, {0, 1, 2, 3}));

  EXPECT_EQ(Pedidos("NFeRecepcaoEvento4").size(), 1u);
  EXPECT_EQ(Inteiro(950, "NTFI_SITUACAO_NFE"), 4);
  EXPECT_FALSE(Existe(951));
  // The items must go with the note, or they would be left pointing to an id that no longer
  // exists.
  EXPECT_EQ(Valor("SELECT COUNT(*) FROM NOTAS_FISCAIS_ITENS WHERE NTIT_NTFI_ID = 951").AsInteger(), 0);
  EXPECT_EQ(Inteiro(952, "NTFI_SITUACAO_NFE"), 4);
  // Note 952 is at 4 but the authority holds no cancellation event for it, so there is nothing to
  // finish and it is kept with this text.
  EXPECT_NE(Log(952).find("Nota Fiscal Cancelada não pode ser excluída."), std::string::npos) << Log(952);
  EXPECT_EQ(Inteiro(953, "NTFI_SITUACAO_NFE"), 6);
  EXPECT_NE(Log(953).find("Nota Fiscal Contingencia não pode ser excluída."), std::string::npos) << Log(953);
}

TEST_F(CancelamentoNfeTest, SentNoteIsQueriedBeforeItIsDeleted) {
  struct Caso {
    int id;
    int situacao;
    // Left empty, the fake answers from what it knows: the note authorised before, or a key it
    // never received.
    std::optional<::nfe::teste::Roteiro> consulta;
    bool autorizarAntes;
    int situacaoFinal;  // -1: deleted
    std::string log;
  };
  ::nfe::teste::Roteiro cancelada;
  cancelada.cStat = 101;
  ::nfe::teste::Roteiro falha;
  falha.falhaSoap = true;
  // Deletion needs a clear answer that the authority does not have the note. 950 turns out
  // authorised and goes to 3, 951 turns out cancelled and goes to 4, 952 is unknown and is
  // deleted. For 953 the query fails, so the note stays at 2, because deleting it could lose an
  // authorised note.
  const std::vector<Caso> casos = {
      {950, 1, std::nullopt, true, 3, "Nota Fiscal autorizada na SEFAZ: não foi excluída."},
      {951, 2, cancelada, true, 4, "Consulta NF-e Realizada com Sucesso"},
      {952, 5, std::nullopt, false, -1, ""},
      {953, 2, falha, true, 2, "Consulta não Realizada"},
  };
  for (const auto& caso : casos) {
    SCOPED_TRACE(caso.id);
    if (caso.autorizarAntes) {
      Autorizada(caso.id);
    } else {
      Nota(caso.id);
      // Sent once with a key the authority never saw.
      exemplo_.Executa("UPDATE NOTAS_FISCAIS SET NTFI_NUMERO_NOTA = 77, NTFI_CHAVE_ACESSO_NFE = "
                       "'35250112345678000195550010000000771384756212' WHERE NTFI_ID = :ID",
                       {{"ID", caso.id}});
    }
    // The status is changed after Autorizada, which leaves the note at 3; at 3 it would be
    // cancelled with an event instead of being queried.
    exemplo_.Executa("UPDATE NOTAS_FISCAIS SET NTFI_SITUACAO_NFE = :S WHERE NTFI_ID = :ID",
                     {{"S", caso.situacao}, {"ID", caso.id}});
    if (caso.consulta) fake_.ProximaResposta("NFeConsultaProtocolo4", *caso.consulta);
    Lista({caso.id});
    EXPECT_TRUE(cancelamento_->Confirmar(kMotivo, {0}));
    if (caso.situacaoFinal < 0) {
      EXPECT_FALSE(Existe(caso.id));
    } else {
      EXPECT_EQ(Inteiro(caso.id, "NTFI_SITUACAO_NFE"), caso.situacaoFinal) << Log(caso.id);
      EXPECT_NE(Log(caso.id).find(caso.log), std::string::npos) << Log(caso.id);
    }
  }
  // One query for each of the four notes and no event: a note found to be authorised is set to 3
  // but not cancelled in the same walk.
  EXPECT_EQ(Pedidos("NFeConsultaProtocolo4").size(), 4u);
  EXPECT_EQ(Pedidos("NFeRecepcaoEvento4").size(), 0u);
}

TEST_F(CancelamentoNfeTest, MailboxRepliesAsTheSenderReadsThem) {
  // A pending command sends the short-reason message to WindowsReturn instead of the screen, which
  // is why no alert is expected at the end.
  host_.Funcoes().SetWindowsParams("SERVICEORDERS;950;-999;CANCELAR;x");
  Autorizada(950);
  Nota(951);
  Nota(952);
  exemplo_.Executa("UPDATE NOTAS_FISCAIS SET NTFI_SITUACAO_NFE = 4 WHERE NTFI_ID = 952");

  Lista({950});
  // "MOTIVO CURTO" has 12 characters, below the 15 needed, so the call ends before the marked note
  // is touched.
  EXPECT_EQ(cancelamento_->Comando("MOTIVO CURTO", {0}),
            "ERROR;Motivo para cancelamento tem que ter pelo menos 15 caracteres!");
  EXPECT_EQ(Pedidos("NFeRecepcaoEvento4").size(), 0u);
  EXPECT_EQ(cancelamento_->Comando(kMotivo, {}), "ERROR;Nenhuma nota fiscal foi selecionada.");

  const std::string ok = cancelamento_->Comando(kMotivo, {0});
  // rfind with position 0 tests the start of the text. The reply has a blank between "OK;" and the
  // log text, unlike the "ERROR;" replies, and the sender reads it in exactly this form.
  EXPECT_EQ(ok.rfind("OK; Nfe cancelada com sucesso.\r\nCódigo: 135", 0), 0u) << ok;
  EXPECT_EQ(host_.Funcoes().WindowsReturn(), ok);

  Lista({951});
  // A deleted note leaves no success text to collect, so the reply is the bare "OK;".
  EXPECT_EQ(cancelamento_->Comando(kMotivo, {0}), "OK;");
  EXPECT_FALSE(Existe(951));

  Lista({952});
  EXPECT_EQ(cancelamento_->Comando(kMotivo, {0}), "ERROR;Nota Fiscal Cancelada não pode ser excluída.");

  Autorizada(953);
  Lista({953});
  ::nfe::teste::Roteiro recusa;
  recusa.cStat = 573;
  recusa.xMotivo = "Rejeição: Duplicidade de Evento";
  fake_.ProximaResposta("NFeRecepcaoEvento4", recusa);
  EXPECT_EQ(cancelamento_->Comando(kMotivo, {0}),
            "ERROR;Ocorreu o seguinte erro ao cancelar a nota fiscal eletrônica:\r\nCódigo: 573\r\nMotivo: Rejeição: "
            "Duplicidade de Evento");
  EXPECT_EQ(Alertas(), "");
}

TEST_F(CancelamentoNfeTest, NoteSentInSvcRsContingencyIsCancelledAtSvcRs) {
  // Each marked note is cancelled where it was sent, also in one walk: the
  // component is set up for every note, not once for the current one.
  Autorizada(950);
  Autorizada(951);
  exemplo_.Executa("UPDATE NOTAS_FISCAIS SET NTFI_FORMA_EMISSAO = 7 WHERE NTFI_ID = 950");
  // The SVC-RS note comes first, so settings left over from it would send 951 to the wrong
  // service.
  Lista({950, 951});
  EXPECT_TRUE(cancelamento_->Confirmar(kMotivo, {0, 1}));
  const auto eventos = Pedidos("NFeRecepcaoEvento4");
  ASSERT_EQ(eventos.size(), 2u);
  EXPECT_EQ(eventos[0].caminho, "/svc-rs/NFeRecepcaoEvento4");
  EXPECT_EQ(eventos[1].caminho, "/ws/NFeRecepcaoEvento4");
  EXPECT_EQ(Inteiro(950, "NTFI_SITUACAO_NFE"), 4) << Log(950);
  EXPECT_EQ(Inteiro(951, "NTFI_SITUACAO_NFE"), 4) << Log(951);

  // The shop now in SVC-RS contingency: a note whose form reads 0 or is
  // empty was issued normally and is cancelled at its own authority.
  Autorizada(952);
  Autorizada(953);
  exemplo_.Executa("UPDATE NOTAS_FISCAIS SET NTFI_FORMA_EMISSAO = 0 WHERE NTFI_ID = 952");
  exemplo_.Executa("UPDATE NOTAS_FISCAIS SET NTFI_FORMA_EMISSAO = NULL WHERE NTFI_ID = 953");
  // With the shop itself at 7, a note that fell back on the shop's setting for 0 or null would go
  // to /svc-rs; the paths checked below rule that out.
  exemplo_.Executa("UPDATE CONF_NFE SET CNFE_FORMA_EMISSAO = 7 WHERE CNFE_EMPR_ID = 1");
  Lista({952, 953});
  EXPECT_TRUE(cancelamento_->Confirmar(kMotivo, {0, 1}));
  const auto depois = Pedidos("NFeRecepcaoEvento4");
  ASSERT_EQ(depois.size(), 4u);
  EXPECT_EQ(depois[2].caminho, "/ws/NFeRecepcaoEvento4");
  EXPECT_EQ(depois[3].caminho, "/ws/NFeRecepcaoEvento4");
  EXPECT_EQ(Inteiro(952, "NTFI_SITUACAO_NFE"), 4) << Log(952);
  EXPECT_EQ(Inteiro(953, "NTFI_SITUACAO_NFE"), 4) << Log(953);
}

TEST_F(CancelamentoNfeTest, FileNamedWithAnotherKeyGetsOneSecondPassWithThatKey) {
  struct Caso {
    int id;
    std::optional<int> segundaResposta;  // none: accepted
    int situacaoFinal;
  };
  // Both notes have the first pass refused. The second pass is accepted for 950, which ends at 4,
  // and refused for 951, which stays at 3 without a third pass.
  for (const Caso& caso : {Caso{950, std::nullopt, 4}, Caso{951, 236, 3}}) {
    SCOPED_TRACE(caso.id);
    Autorizada(caso.id);
    const std::string chave = Texto(caso.id, "NTFI_CHAVE_ACESSO_NFE");
    std::string outra = chave;
    // Changes a single digit, 9 to 8 or whatever else to 9, so the new key has the same length and
    // can never equal the original.
    outra[30] = outra[30] == '9' ? '8' : '9';
    const auto [nome, xml] = Arquivo(Texto(caso.id, "NTFI_XML"));
    ASSERT_EQ(nome, chave + "-nfe.xml");
    // The name changes both inside the container and in NTFI_ARQUIVO_XML, while the XML content
    // keeps the original key. This mismatch is what calls for the second pass.
    exemplo_.Executa("UPDATE NOTAS_FISCAIS SET NTFI_XML = :XML, NTFI_ARQUIVO_XML = :NOME WHERE NTFI_ID = :ID",
                     {{"XML", db::Binary{shared::ComprimirBytes({{outra + "-nfe.xml", xml}})}},
                      {"NOME", outra + "-nfe.xml"},
                      {"ID", caso.id}});
    ::nfe::teste::Roteiro recusa;
    recusa.cStat = 236;
    recusa.xMotivo = "Rejeição: Chave de Acesso com dígito verificador inválido";
    fake_.ProximaResposta("NFeRecepcaoEvento4", recusa);
    if (caso.segundaResposta) {
      recusa.cStat = *caso.segundaResposta;
      fake_.ProximaResposta("NFeRecepcaoEvento4", recusa);
    }
    const size_t antes = Pedidos("NFeRecepcaoEvento4").size();
    Lista({caso.id});
    // Under a mailbox command the reply tells the outcome of the last pass.
    host_.Funcoes().SetWindowsParams("SERVICEORDERS;1;-999;CANCELAR;x");
    const std::string resposta = cancelamento_->Comando(kMotivo, {0});
    host_.Funcoes().SetWindowsParams("");
    EXPECT_EQ(resposta.rfind(caso.situacaoFinal == 4 ? "OK; Nfe cancelada com sucesso." : "ERROR;Ocorreu o seguinte erro", 0),
              0u)
        << resposta;
    const auto eventos = Pedidos("NFeRecepcaoEvento4");
    // Two new requests, the limit set by kMaximoPassagens: first with the key from the XML, then
    // with the key from the file name.
    ASSERT_EQ(eventos.size(), antes + 2);
    EXPECT_NE(eventos[antes].mensagem.find("<chNFe>" + chave + "</chNFe>"), std::string::npos);
    EXPECT_NE(eventos[antes + 1].mensagem.find("<chNFe>" + outra + "</chNFe>"), std::string::npos);
    EXPECT_EQ(Inteiro(caso.id, "NTFI_SITUACAO_NFE"), caso.situacaoFinal) << Texto(caso.id, "NTFI_VALIDACAO");
  }
}

TEST_F(CancelamentoNfeTest, StoreFailingAfterTheAuthorityCancelledIsLoggedApartAndShown) {
  Autorizada(950);
  // The condition matches only a row being stored with status 4, so the authorised note and later
  // log entries at 3 can still be written.
  Falha("NOTAS_FISCAIS", "NEW.NTFI_SITUACAO_NFE = 4");
  Lista({950});
  EXPECT_TRUE(cancelamento_->Confirmar(kMotivo, {0}));

  // The store was undone as a whole, so the note is still at 3 although the authority has
  // cancelled it. The log entry below survives because it is written in a transaction of its own.
  EXPECT_EQ(Inteiro(950, "NTFI_SITUACAO_NFE"), 3);
  const std::string log = Log(950);
  EXPECT_NE(log.find("Nfe cancelada na SEFAZ, mas não registrada no sistema.\r\nNumeroProtocolo: "), std::string::npos)
      << log;
  EXPECT_NE(log.find("gravação recusada no teste"), std::string::npos) << log;
  // Told once the dialog's walk is over, as an error.
  EXPECT_NE(cancelamento_->Resumo().texto.find("Nfe cancelada na SEFAZ, mas não registrada no sistema."),
            std::string::npos)
      << cancelamento_->Resumo().texto;
  // This outcome ranks as an error rather than a warning, since the authority and the database now
  // disagree about the note.
  EXPECT_EQ(cancelamento_->Resumo().tipo, platform::kAlertaErro);
}

// The authority cancelled the note (135) but the store failed. Whichever road
// the clerk takes next, the event the authority holds ends stored with the
// note at 4, and the note keeps its authorisation protocol: the cancellation
// tried again (a real authority refuses the repeated event with 573), the
// main form's query (which sets 4), or a cancellation of a note an older
// query left at 4 without its event.
TEST_F(CancelamentoNfeTest, ACancellationWhoseStoreFailedIsStoredByTheNextTry) {
  ::nfe::teste::Roteiro duplicidade;
  duplicidade.cStat = 573;
  duplicidade.xMotivo = "Rejeição: Duplicidade de Evento";
  constexpr const char* kCancelada = "Nfe cancelada com sucesso.\r\nCódigo: 135\r\nNumeroProtocolo: ";
  enum class Caminho { kCancelaDeNovo, kConsulta, kNotaJaEm4 };
  struct Caso {
    const char* nome;
    Caminho caminho;
    const char* log;  // how the newest log entry starts
  };
  const Caso casos[] = {
      {"cancelled again, 573", Caminho::kCancelaDeNovo, kCancelada},
      {"main form's query", Caminho::kConsulta, "Consulta NF-e Realizada com Sucesso"},
      {"left at 4, cancelled", Caminho::kNotaJaEm4, kCancelada},
  };
  Falha("NOTAS_FISCAIS", "NEW.NTFI_SITUACAO_NFE = 4");
  int id = 950;
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.nome);
    // The trigger is created once and switched for each case: active while the first store must
    // fail, inactive before the next try so that it can succeed.
    exemplo_.Executa("ALTER TRIGGER TR_FALHA_TESTE ACTIVE");
    Autorizada(id);
    const std::string autorizacao = Texto(id, "NTFI_NUM_PROTOCOLO_NFE");
    Lista({id});
    EXPECT_TRUE(cancelamento_->Confirmar(kMotivo, {0}));
    ASSERT_EQ(Inteiro(id, "NTFI_SITUACAO_NFE"), 3);
    const std::string log = Log(id);
    // "NumeroProtocolo: " is 17 characters long, so p is the first digit of the protocol and the
    // text up to the next carriage return is the whole number. It identifies the event the
    // authority accepted.
    const size_t p = log.find("NumeroProtocolo: ") + 17;
    const std::string aceito = log.substr(p, log.find('\r', p) - p);
    exemplo_.Executa("ALTER TRIGGER TR_FALHA_TESTE INACTIVE");

    const size_t eventos = Pedidos("NFeRecepcaoEvento4").size();
    Lista({id});
    switch (c.caminho) {
      case Caminho::kCancelaDeNovo:
        // Without this answer the fake could accept a second event, and the road through the
        // refused duplicate would not be tested.
        fake_.ProximaResposta("NFeRecepcaoEvento4", duplicidade);
        EXPECT_TRUE(cancelamento_->Confirmar(kMotivo, {0}));
        EXPECT_EQ(cancelamento_->Resumo().tipo, platform::kAlertaInformacao) << cancelamento_->Resumo().texto;
        EXPECT_EQ(Pedidos("NFeRecepcaoEvento4").size(), eventos + 1);
        break;
      case Caminho::kConsulta:
        emissao_->ConsultarSelecionadas({0});
        break;
      case Caminho::kNotaJaEm4:
        // The status changes after Lista, when the row was still at 3. That no event is sent below
        // requires the walk to act on the stored 4.
        exemplo_.Executa("UPDATE NOTAS_FISCAIS SET NTFI_SITUACAO_NFE = 4 WHERE NTFI_ID = :ID", {{"ID", id}});
        EXPECT_TRUE(cancelamento_->Confirmar(kMotivo, {0}));
        EXPECT_EQ(Pedidos("NFeRecepcaoEvento4").size(), eventos);
        break;
    }

    EXPECT_EQ(Inteiro(id, "NTFI_SITUACAO_NFE"), 4) << Log(id);
    // The protocol must be the one from the first, unsaved acceptance, which shows that the stored
    // event came from the authority's list and not from a new cancellation.
    EXPECT_EQ(Texto(id, "NTFI_NUM_PROTOCOLO_NFE_CANC"), aceito);
    EXPECT_EQ(Texto(id, "NTFI_NUM_PROTOCOLO_NFE"), autorizacao);
    EXPECT_EQ(Texto(id, "NTFI_CHAVE_ACESSO_NFE_CANC"), Texto(id, "NTFI_CHAVE_ACESSO_NFE"));
    // ConsultarSelecionadas receives no reason, so on that road the text has to come from
    // somewhere other than the call.
    EXPECT_EQ(Texto(id, "NTFI_JUSTIFICATIVA_CANC"), "CLIENTE DESISTIU DA COMPRA");
    EXPECT_FALSE(Coluna(id, "NTFI_DTA_HORA_NFE_CANC").IsNull());
    const auto [nome, xml] = Arquivo(Texto(id, "NTFI_XML_CANCELAMENTO"));
    EXPECT_EQ(nome, Texto(id, "NTFI_CHAVE_ACESSO_NFE") + "-nfe_Cancelamento.xml");
    ConfereEvento(xml, "110111");
    EXPECT_NE(xml.find("<nProt>" + aceito + "</nProt>"), std::string::npos);
    // The newest log entry comes first, with a heading line before its text. If the first line
    // break is at 20, the expected text must begin at 22.
    EXPECT_EQ(Log(id).find(c.log), Log(id).find("\r\n") + 2) << Log(id).substr(0, 600);
    ++id;
  }
}

}  // namespace
}  // namespace packages::nfe::testes
