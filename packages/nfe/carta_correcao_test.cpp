// Correction letters on a real embedded database against the fake tax
// authority over HTTPS on 127.0.0.1: numbering, an accepted letter stored,
// logged and printed as PDF, a refused one, a store that fails after the
// authority accepted (stored by the next opening), and saving a letter's XML.
#include "packages/nfe/carta_correcao.h"

#include <filesystem>
#include <functional>
#include <regex>

#include "nfe_component/testing/componente_teste.h"
#include "packages/nfe/testing/fixture_eventos.h"

namespace packages::nfe::testes {
namespace {

constexpr char kCorrecao[] = "Corrigir o endereco do destinatario para Rua das Flores, 25";

class CartaCorrecaoTest : public FixtureEventos {
 protected:
  void SetUp() override {
    FixtureEventos::SetUp();
    carta_ = std::make_unique<CartaCorrecao>(*dm_, *emissao_);
    carta_->SetDestino(&impressora_);
    carta_->SetPastaRecuperacao(pasta_.Caminho() / "recuperacao");
  }
  void Carta(int id, int nota, int numero, const std::string& texto) {
    exemplo_.Executa("INSERT INTO NOTAS_FISCAIS_CORRECOES (NTFC_ID, NTFC_EMPR_ID, NTFC_NTFI_ID, NTFC_NTFI_EMPR_ID, "
                     "NTFC_NUMERO_CARTA, NTFC_DESCRICAO) VALUES (:ID, 1, :NOTA, 1, :NUMERO, :TEXTO)",
                     {{"ID", id}, {"NOTA", nota}, {"NUMERO", numero}, {"TEXTO", texto}});
  }
  int64_t Cartas(int nota) {
    return Valor("SELECT COUNT(*) FROM NOTAS_FISCAIS_CORRECOES WHERE NTFC_NTFI_ID = " + std::to_string(nota))
        .AsInteger();
  }
  // A new letter for note `id`, sent with `texto`.
  bool Envia(int id, const std::string& texto) {
    Lista({id});
    carta_->SetModoCarta(TModeCC::mcCriar);
    carta_->Mostrar();
    return carta_->Confirmar(texto, std::nullopt);
  }

  DestinoEventoPdf impressora_{pasta_.Caminho().string() + "/cce"};
  std::unique_ptr<CartaCorrecao> carta_;
};

TEST_F(CartaCorrecaoTest, ShowingNumbersTheNewLetterAfterThePreviousOnes) {
  Nota(950);
  Carta(1, 950, 1, "PRIMEIRA CARTA DA NOTA");
  Carta(2, 950, 2, "SEGUNDA CARTA DA NOTA");
  Lista({950});
  const ApresentacaoCarta a = carta_->Mostrar();
  EXPECT_TRUE(a.abaCriacao);
  EXPECT_FALSE(a.abaImpressao);
  EXPECT_TRUE(a.cartaAnterior);
  EXPECT_EQ(a.numeroAnterior, 2);
  EXPECT_EQ(a.textoAnterior, "SEGUNDA CARTA DA NOTA");
  ASSERT_TRUE(carta_->LinhaNova());
  EXPECT_EQ(dm_->cdsCartaCorrecao.Get(*carta_->LinhaNova(), "NTFC_NUMERO_CARTA").AsInteger(), 3);
  EXPECT_EQ(dm_->cdsCartaCorrecao.Get(*carta_->LinhaNova(), "NTFC_NTFI_ID").AsInteger(), 950);

  // Too short or too long: nothing sent, the row waits for another try.
  EXPECT_FALSE(carta_->Confirmar("  CURTA DEMAIS  ", std::nullopt));
  EXPECT_FALSE(carta_->Confirmar(std::string(1001, 'A'), std::nullopt));
  EXPECT_EQ(Alertas(), std::string(kCartaCurta) + "\n" + kCartaLonga + "\n");
  EXPECT_TRUE(Pedidos("NFeRecepcaoEvento4").empty());

  // A note without letters has nothing to print or save.
  Nota(951);
  Lista({951});
  for (TModeCC modo : {TModeCC::mcImprimir, TModeCC::mcSalvarXml}) {
    carta_->SetModoCarta(modo);
    EXPECT_TRUE(carta_->Mostrar().fechar);
  }
  EXPECT_NE(Alertas().find(std::string(kSemCartas) + "\n" + kSemCartas), std::string::npos);
  carta_->SetModoCarta(TModeCC::mcEnviarEmail);
  EXPECT_FALSE(carta_->Mostrar().fechar);
  EXPECT_FALSE(carta_->Confirmar(kCorrecao, std::nullopt));
}

TEST_F(CartaCorrecaoTest, AcceptedLetterIsStoredLoggedAndPrinted) {
  Autorizada(950);
  ASSERT_TRUE(Envia(950, kCorrecao)) << Alertas();
  EXPECT_EQ(carta_->ModoCarta(), TModeCC::mcImprimir);

  ASSERT_EQ(Cartas(950), 1) << Alertas() << Texto(950, "NTFI_VALIDACAO");
  const std::string chave = Texto(950, "NTFI_CHAVE_ACESSO_NFE");
  EXPECT_EQ(TextoDe(Valor("SELECT NTFC_DESCRICAO FROM NOTAS_FISCAIS_CORRECOES")), kCorrecao);
  EXPECT_EQ(Valor("SELECT NTFC_NUMERO_CARTA FROM NOTAS_FISCAIS_CORRECOES").AsInteger(), 1);
  EXPECT_FALSE(Valor("SELECT NTFC_DTA_CADASTRO FROM NOTAS_FISCAIS_CORRECOES").IsNull());
  const auto [nome, xml] = Arquivo(TextoDe(Valor("SELECT NTFC_XML FROM NOTAS_FISCAIS_CORRECOES")));
  EXPECT_EQ(nome, chave + "-procEventoNFe.xml");
  ConfereEvento(xml, "110110");
  const auto eventos = Pedidos("NFeRecepcaoEvento4");
  ASSERT_EQ(eventos.size(), 1u);
  EXPECT_EQ(eventos[0].erros, "");

  const size_t abre = xml.rfind("<nProt>");
  ASSERT_NE(abre, std::string::npos);
  const std::string protocolo = xml.substr(abre + 7, xml.find("</nProt>", abre) - abre - 7);
  const std::string log = Texto(950, "NTFI_VALIDACAO");
  EXPECT_NE(log.find("Carta de Correção:\r135 - Evento registrado e vinculado a NF-e\rProtocolo de Autorização: " +
                     protocolo),
            std::string::npos)
      << log;

  ASSERT_EQ(impressora_.Impressos().size(), 1u);
  std::string texto;
  ASSERT_EQ(::nfe::testes::Executar("pdftotext -layout '" + impressora_.Impressos()[0] + "' -", texto), 0);
  EXPECT_NE(texto.find("Rua das Flores, 25"), std::string::npos) << texto;
  EXPECT_NE(texto.find(protocolo), std::string::npos) << texto;
  EXPECT_NE(texto.find("CARTA DE CORREÇÃO"), std::string::npos) << texto;
  // The issuer's document formatted, address and IE; the key as a bar code;
  // the homologation stamp.
  EXPECT_TRUE(std::regex_search(texto, std::regex(R"(CNPJ/CPF \d{2}\.\d{3}\.\d{3}/\d{4}-\d{2})"))) << texto;
  EXPECT_NE(texto.find("ENDEREÇO DO EMITENTE"), std::string::npos) << texto;
  EXPECT_TRUE(std::regex_search(texto, std::regex(R"(ENDEREÇO DO EMITENTE\s+\S+.* - [A-Z]{2} - CEP \d{5}-\d{3})")))
      << texto;
  EXPECT_NE(texto.find("INSCRIÇÃO ESTADUAL DO EMITENTE"), std::string::npos) << texto;
  EXPECT_NE(texto.find("EMITIDA EM AMBIENTE DE HOMOLOGAÇÃO - SEM VALOR FISCAL"), std::string::npos) << texto;
  const std::string png = (pasta_.Caminho() / "cce").string();
  std::string saida;
  ASSERT_EQ(::nfe::testes::Executar("pdftoppm -r 300 -png -f 1 -l 1 -singlefile '" + impressora_.Impressos()[0] +
                                        "' '" + png + "'", saida), 0) << saida;
  std::string lidos;
  ::nfe::testes::Executar("zbarimg -q '" + png + ".png'", lidos);
  EXPECT_NE(lidos.find("CODE-128:" + chave), std::string::npos) << lidos;

  // The next letter of the note is number 2.
  Lista({950});
  carta_->SetModoCarta(TModeCC::mcCriar);
  EXPECT_EQ(carta_->Mostrar().numeroAnterior, 1);
  EXPECT_EQ(dm_->cdsCartaCorrecao.Get(*carta_->LinhaNova(), "NTFC_NUMERO_CARTA").AsInteger(), 2);
}

TEST_F(CartaCorrecaoTest, RefusedLetterLeavesNoRowAndLogsTheRefusal) {
  struct Caso {
    const char* nome;
    ::nfe::teste::Roteiro roteiro;
    const char* log;     // the note's new log entry; "" for none
    const char* alerta;  // how the error box goes on
    std::function<void()> antes = {};  // what the answer goes through before the letter is sent
  };
  ::nfe::teste::Roteiro recusa;
  recusa.cStat = 573;
  recusa.xMotivo = "Rejeição: Duplicidade de Evento";
  ::nfe::teste::Roteiro falha;
  falha.falhaSoap = true;
  // The batch processed, but its only result names another note.
  ::nfe::teste::Roteiro semResultado;
  semResultado.chNFe = "35240112345678000195650010000009991000009990";
  const Caso casos[] = {
      {"recusa", recusa, "Carta de Correção:\r573 - Rejeição: Duplicidade de Evento",
       "Erro na geração da Carta de Correção.\r\nCarta de Correção:\r573 - "},
      // A communication failure is shown in the same box and not logged.
      {"falha de comunicação", falha, "", "Erro na geração da Carta de Correção.\r\n[ Erro no processamento da carta.\r"},
      {"sem o resultado da carta", semResultado,
       "Carta de Correção:\r128 - Lote de evento processado\rA resposta da SEFAZ não traz o resultado desta carta.",
       "Erro na geração da Carta de Correção.\r\nCarta de Correção:\r128 - "},
      // The only result names this note, but another letter's sequence: it
      // is that letter's, not this one's.
      {"o resultado de outra carta da nota", {},
       "Carta de Correção:\r128 - Lote de evento processado\rA resposta da SEFAZ não traz o resultado desta carta.",
       "Erro na geração da Carta de Correção.\r\nCarta de Correção:\r128 - ",
       [this] {
         ::nfe::teste::TrocarNaRespostaDeEvento(dm_->FiscalNFe(), "<nSeqEvento>1</nSeqEvento>",
                                                 "<nSeqEvento>7</nSeqEvento>");
       }},
  };
  int id = 950;
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.nome);
    Autorizada(id);
    const std::string logAntes = Texto(id, "NTFI_VALIDACAO");
    fake_.ProximaResposta("NFeRecepcaoEvento4", c.roteiro);
    if (c.antes) c.antes();
    carta_->SetModoCarta(TModeCC::mcCriar);
    EXPECT_TRUE(Envia(id, kCorrecao));
    dm_->FiscalNFe().OnTransmit = nullptr;
    EXPECT_EQ(Cartas(id), 0);
    const std::string log = Texto(id, "NTFI_VALIDACAO");
    if (*c.log != '\0') {
      EXPECT_NE(log.find(c.log), std::string::npos) << log;
    } else {
      EXPECT_EQ(log, logAntes);
    }
    EXPECT_NE(Alertas().find(c.alerta), std::string::npos) << Alertas();
    EXPECT_TRUE(impressora_.Impressos().empty());
    EXPECT_EQ(carta_->ModoCarta(), TModeCC::mcCriar);
    ++id;
  }
}

TEST_F(CartaCorrecaoTest, StoreFailingAfterAcceptanceKeepsTheEventInARecoveryFile) {
  Autorizada(950);
  Falha("NOTAS_FISCAIS_CORRECOES", "1 = 1");
  EXPECT_TRUE(Envia(950, kCorrecao));
  EXPECT_EQ(Cartas(950), 0);
  const std::string chave = Texto(950, "NTFI_CHAVE_ACESSO_NFE");
  const auto arquivo = pasta_.Caminho() / "recuperacao" / (chave + "-1-procEventoNFe.xml");
  ASSERT_TRUE(std::filesystem::exists(arquivo)) << Alertas();
  std::string xml;
  ASSERT_EQ(::nfe::testes::Executar("cat '" + arquivo.string() + "'", xml), 0);
  ConfereEvento(xml, "110110");
  // The refused row in the data module's words, then where the event was kept.
  EXPECT_EQ(Alertas().rfind("Erro ao gravar carta de correção!\n", 0), 0u) << Alertas();
  EXPECT_NE(Alertas().find("Carta de Correção registrada na SEFAZ"), std::string::npos) << Alertas();
  EXPECT_NE(Alertas().find(arquivo.string()), std::string::npos) << Alertas();
  EXPECT_NE(Texto(950, "NTFI_VALIDACAO").find("O XML do evento foi guardado em: " + arquivo.string()),
            std::string::npos);

  // The next time the dialog opens for the note the accepted letter is
  // stored, as the authority holds it, and the new letter takes the next
  // number (the authority refuses a repeated one with 573). While the store
  // still fails, the file stays and the new letter is numbered after it.
  for (const bool falha : {true, false}) {
    SCOPED_TRACE(falha ? "store still failing" : "store working");
    if (!falha) exemplo_.Executa("DROP TRIGGER TR_FALHA_TESTE");
    Lista({950});
    carta_->SetModoCarta(TModeCC::mcCriar);
    const ApresentacaoCarta a = carta_->Mostrar();
    ASSERT_TRUE(carta_->LinhaNova());
    EXPECT_EQ(dm_->cdsCartaCorrecao.Get(*carta_->LinhaNova(), "NTFC_NUMERO_CARTA").AsInteger(), 2);
    EXPECT_EQ(std::filesystem::exists(arquivo), falha);
    EXPECT_EQ(Cartas(950), falha ? 0 : 1);
    EXPECT_EQ(a.cartaAnterior, !falha);
  }
  EXPECT_EQ(Valor("SELECT NTFC_NUMERO_CARTA FROM NOTAS_FISCAIS_CORRECOES WHERE NTFC_NTFI_ID = 950").AsInteger(), 1);
  EXPECT_EQ(TextoDe(Valor("SELECT NTFC_DESCRICAO FROM NOTAS_FISCAIS_CORRECOES WHERE NTFC_NTFI_ID = 950")), kCorrecao);
  const auto [nome, guardado] =
      Arquivo(TextoDe(Valor("SELECT NTFC_XML FROM NOTAS_FISCAIS_CORRECOES WHERE NTFC_NTFI_ID = 950")));
  EXPECT_EQ(nome, chave + "-procEventoNFe.xml");
  EXPECT_EQ(guardado, xml);
  EXPECT_NE(Texto(950, "NTFI_VALIDACAO").find("Carta de Correção 1 registrada na SEFAZ e gravada agora no sistema."),
            std::string::npos);
  ASSERT_TRUE(carta_->Confirmar("Corrigir o bairro do destinatario para Centro", std::nullopt)) << Alertas();
  EXPECT_EQ(Cartas(950), 2) << Alertas();
  const auto eventos = Pedidos("NFeRecepcaoEvento4");
  ASSERT_EQ(eventos.size(), 2u);
  EXPECT_NE(eventos.back().mensagem.find("<nSeqEvento>2</nSeqEvento>"), std::string::npos);
}

TEST_F(CartaCorrecaoTest, SavingTheXmlLeavesExactlyTheLetterFileInTheChosenFolder) {
  Autorizada(950);
  ASSERT_TRUE(Envia(950, kCorrecao));
  const auto destino = pasta_.Caminho() / "escolhida";
  std::filesystem::create_directories(destino);
  host_.Perguntas().QueueAnswer(destino.string());
  Lista({950});
  carta_->SetModoCarta(TModeCC::mcSalvarXml);
  const ApresentacaoCarta a = carta_->Mostrar();
  EXPECT_EQ(a.tituloImpressao, "Salvar XML - Carta de Correção");
  EXPECT_FALSE(carta_->Confirmar("", 0));

  std::vector<std::string> arquivos;
  for (const auto& e : std::filesystem::directory_iterator(destino)) arquivos.push_back(e.path().filename().string());
  const std::string chave = Texto(950, "NTFI_CHAVE_ACESSO_NFE");
  EXPECT_EQ(arquivos, std::vector<std::string>{chave + "-procEventoNFe.xml"});
  EXPECT_NE(Alertas().find("Carta de correção salva com sucesso em:" + (destino / (chave + "-procEventoNFe.xml")).string()),
            std::string::npos)
      << Alertas();
  ASSERT_EQ(host_.Perguntas().Perguntas().size(), 1u);
  EXPECT_EQ(host_.Perguntas().Perguntas()[0].titulo, kTituloPastaCarta);
}

// Containers holding a second entry beside the named one: saving writes only
// the letter's own entry, printing takes the note's data from the entry its
// row names, and a letter container without its entry saves nothing.
TEST_F(CartaCorrecaoTest, OnlyTheNamedEntriesOfTheContainersAreSavedAndPrinted) {
  Autorizada(950);
  ASSERT_TRUE(Envia(950, kCorrecao));
  const std::string chave = Texto(950, "NTFI_CHAVE_ACESSO_NFE");
  const auto [nomeCarta, xmlCarta] = Arquivo(TextoDe(Valor("SELECT NTFC_XML FROM NOTAS_FISCAIS_CORRECOES")));
  const auto [nomeNota, xmlNota] = Arquivo(Texto(950, "NTFI_XML"));
  ASSERT_FALSE(xmlCarta.empty());
  ASSERT_FALSE(xmlNota.empty());
  // An intruder before the note (the first entry) and after the letter.
  std::string intrusa = xmlNota;
  const size_t nome = intrusa.find("<xNome>");
  ASSERT_NE(nome, std::string::npos);
  intrusa.insert(nome + 7, "INTRUSA ");
  exemplo_.Executa("UPDATE NOTAS_FISCAIS SET NTFI_XML = :XML WHERE NTFI_ID = 950",
                   {{"XML", db::Binary{shared::ComprimirBytes({{"intrusa-nfe.xml", intrusa}, {nomeNota, xmlNota}})}}});
  exemplo_.Executa("UPDATE NOTAS_FISCAIS_CORRECOES SET NTFC_XML = :XML",
                   {{"XML", db::Binary{shared::ComprimirBytes({{nomeCarta, xmlCarta}, {"intrusa.xml", "<x/>"}})}}});
  Lista({950});
  carta_->SetModoCarta(TModeCC::mcSalvarXml);
  carta_->Mostrar();
  EXPECT_EQ(carta_->XmlCarta(0), xmlCarta);
  const DadosCartaCorrecao dados = carta_->DadosImpressao(0);
  EXPECT_FALSE(dados.emitente.empty());
  EXPECT_EQ(dados.emitente.find("INTRUSA"), std::string::npos);
  EXPECT_EQ(dados.destinatario.find("INTRUSA"), std::string::npos);

  const auto destino = pasta_.Caminho() / "escolhida";
  std::filesystem::create_directories(destino);
  host_.Perguntas().QueueAnswer(destino.string());
  carta_->SalvarXml(0);
  std::vector<std::string> arquivos;
  for (const auto& e : std::filesystem::directory_iterator(destino)) arquivos.push_back(e.path().filename().string());
  EXPECT_EQ(arquivos, std::vector<std::string>{chave + "-procEventoNFe.xml"});

  // Without its own entry the letter is not saved: the error says so.
  exemplo_.Executa("UPDATE NOTAS_FISCAIS_CORRECOES SET NTFC_XML = :XML",
                   {{"XML", db::Binary{shared::ComprimirBytes({{"intrusa.xml", "<x/>"}})}}});
  Lista({950});
  carta_->Mostrar();
  std::filesystem::remove_all(destino);
  std::filesystem::create_directories(destino);
  host_.Perguntas().QueueAnswer(destino.string());
  carta_->SalvarXml(0);
  EXPECT_TRUE(std::filesystem::is_empty(destino));
  EXPECT_NE(Alertas().find("Não foi possível salvar a carta de correção."), std::string::npos) << Alertas();
}

}  // namespace
}  // namespace packages::nfe::testes
