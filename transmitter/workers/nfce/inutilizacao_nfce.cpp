// The voiding pass: a signed NFC-e whose sales order was cancelled before the
// note reached the tax authority has its number voided instead of being sent.
#include <exception>
#include <stdexcept>
#include <string>

#include "nfe_component/component/fiscal_nfe.h"
#include "nfe_component/webservices/web_services.h"
#include "platform/core/ascii_text.h"
#include "platform/db/transaction.h"
#include "transmitter/workers/nfce/envia_nfce.h"
#include "transmitter/workers/nfce/filas_nfce.h"

namespace transmitter {

namespace {

// "Rejeição: Um número da faixa já foi utilizado": the authority holds a
// document under that number, possibly this very note.
constexpr int kNumeroUtilizado = 241;

std::string OQueFazer(bool naoSaiu) {
  return naoSaiu ? "confira a conexão com a internet e o certificado em Configurações › 8.NF-e; a inutilização é "
                   "tentada de novo sozinha."
                 : "corrija o que a SEFAZ aponta; a inutilização é tentada de novo sozinha. Se a SEFAZ não a aceitar, "
                   "inutilize o número no portal da SEFAZ do estado.";
}

}  // namespace

void TEnviaNFCE::EnviarInutilizacoes() {
  IniciarPassagem();
  LerHoraServidor();
  CarregarGuardadas();
  GravarLogNfce("#AtualizaNotasInutilizacao#");
  const std::vector<NotaFila> fila = LerFila(kFilaInutilizacao, false, inutilizacoes_.NotasRetidas() > 0);
  std::vector<EsperaRecusas::Nota> naFila;
  for (const NotaFila& nota : fila) naFila.push_back({nota.id, nota.empresa});
  inutilizacoes_.ManterSomente(naFila);
  // A note the key query finds authorised goes to the store, which the pass
  // collects before the next pass reads the rows.
  struct AoSair {
    TEnviaNFCE& worker;
    ~AoSair() {
      worker.ConcluirGravacao();
      worker.AtualizarAviso();
    }
  } aoSair{*this};
  int32_t anterior = -1;
  for (const NotaFila& nota : fila) {
    if (PassagemEncerrada()) break;
    const EsperaRecusas::Nota chave{nota.id, nota.empresa};
    // Authorised already, its store pending: never voided; the send pass
    // stores it and the cancellation pass cancels it.
    if (retidas_.Achar(chave) != nullptr) continue;
    // Refused, it waits as a refused send does.
    if (!inutilizacoes_.PodeEnviar(chave, nota.documento, Agora())) continue;
    // One note whose voiding cannot be made or recorded holds back neither
    // the other notes nor the sending that follows in the cycle.
    const uint64_t antes = Postagens();
    try {
      if (nota.empresa != anterior) {
        anterior = -1;
        AtualizaConfigFiscal(nota.empresa);
        anterior = nota.empresa;
      }
      InutilizarNota(nota);
    } catch (const std::exception& e) {
      FalhaInutilizacao(nota, e.what(), AlcanceDaFalha(antes));
    }
  }
}

void TEnviaNFCE::InutilizarNota(const NotaFila& nota) {
  const std::string cnpj = CnpjEmitente(nota.empresa);
  const std::string justificativa =
      "PEDIDO N." + std::to_string(nota.pedido) + " FOI CANCELADO ANTES DA TRANSMISSAO PARA SEFAZ";
  const int ano = platform::DecodeDateTime(nota.emissao).year;
  nfe::TNFeInutilizacao& inut = componente_->WebServices().Inutilizacao;
  const uint64_t antes = Postagens();
  try {
    componente_->WebServices().Inutiliza(cnpj, justificativa, ano, 65, nota.serie, nota.numero, nota.numero);
  } catch (const std::exception& e) {
    const std::string mensagem = e.what();
    // The range voided earlier (a reply that got lost) counts as done.
    if (mensagem.find("Já existe pedido de Inutilização com mesma faixa de inutilização") == std::string::npos) {
      FalhaInutilizacao(nota, mensagem, AlcanceDaFalha(antes));
      return;
    }
    GravarLogNfce(mensagem);
  }

  // The voiding is recorded under the note's company, whose generator the
  // other readers of voidings use; the record and the note's situation go
  // together or not at all (a situation changed meanwhile stays, below).
  const int64_t inutId = funcoes_.ObterSequenciaId("INUTILIZACAO_NFE", std::to_string(nota.empresa));
  funcoes_.StartCommit();
  std::string erro;
  bool ok = funcoes_.ExecuteSQL(
      "INSERT INTO INUTILIZACAO_NFE (INUT_ID, INUT_EMPR_ID, INUT_CNPJ, INUT_SERIE, INUT_ANO, INUT_MODELO,\n"
      "  INUT_NUMERO_INICIAL, INUT_NUMERO_FINAL, INUT_COD_STATUS, INUT_NUM_PROTOCOLO, INUT_MOTIVO, INUT_DATA,\n"
      "  INUT_USER_ID)\n"
      "VALUES (:ID, :EMPR, :CNPJ, :SERIE, :ANO, 65, :NUMERO, :NUMERO, :STATUS, :PROTOCOLO, :MOTIVO,\n"
      "  CURRENT_TIMESTAMP, :USUARIO)",
      {{"ID", inutId},
       {"EMPR", nota.empresa},
       {"CNPJ", cnpj},
       {"SERIE", nota.serie},
       {"ANO", ano},
       {"NUMERO", nota.numero},
       {"STATUS", std::to_string(inut.cStat)},
       {"PROTOCOLO", inut.Protocolo},
       {"MOTIVO", justificativa},
       {"USUARIO", funcoes_.Usr_ID()}},
      erro);
  // The note becomes voided only from the situation the queue found it in:
  // a situation another program wrote since (a cancellation, its own
  // voiding) is newer and stays. The voiding record is the authority's act
  // and is kept all the same.
  bool situacaoMudada = false;
  if (ok) {
    try {
      funcoes_.EmTransacao([&](platform::db::Transaction& t) {
        situacaoMudada =
            t.Execute("UPDATE NOTAS_FISCAIS SET NTFI_SITUACAO_NFE = :SITUACAO\n"
                      "WHERE (NTFI_ID = :ID) AND (NTFI_EMPR_ID = :EMPR) AND NTFI_SITUACAO_NFE = :ESPERADA",
                      {{"SITUACAO", kSituacaoInutilizada},
                       {"ID", nota.id},
                       {"EMPR", nota.empresa},
                       {"ESPERADA", kSituacaoAssinada}}) == 0;
      });
    } catch (const std::exception& e) {
      ok = false;
      erro = e.what();
    }
  }
  if (!ok || !funcoes_.Commit()) {
    funcoes_.Rollback();
    // The authority holds the number voided: the next try hears so and
    // records it, after the wait of a refusal.
    const std::string numero = std::to_string(nota.numero);
    if (erro.empty()) erro = "o banco de dados não confirmou a gravação";
    const std::string aviso =
        "A SEFAZ inutilizou o número da NFC-e " + numero +
        " (venda cancelada antes do envio), mas a inutilização não foi gravada no banco de dados: " +
        platform::OnOneLine(erro) +
        "\nO que fazer: veja se outro programa ou um gatilho do banco impede a gravação da nota; a inutilização é "
        "gravada na próxima tentativa.";
    RegistrarFalhaInutilizacao(nota, "Inutilização da nota " + numero + " não gravada: " + erro, true, aviso,
                               "Inutilização do número feita na SEFAZ, mas não gravada" + std::string(kCrLf) + erro);
    return;
  }
  inutilizacoes_.Esquecer({nota.id, nota.empresa});
  if (situacaoMudada) {
    GravarLogNfce("#inutilizacao# - nota " + std::to_string(nota.id) + "/" + std::to_string(nota.empresa) +
                  ": número inutilizado e registrado; a situação da nota não foi alterada, outro programa a mudou "
                  "depois que o uplinker a leu");
  }
  // The order is the one the queue found cancelled, under its own company.
  if (!funcoes_.ExecuteSQL(
          "UPDATE PEDIDO_FAT SET PDFT_OMIE_STATUS_ID = 2 WHERE PDFT_ID = :PEDIDO AND PDFT_EMPR_ID = :EMPR",
          {{"PEDIDO", nota.pedido}, {"EMPR", nota.pedidoEmpresa}}, erro)) {
    GravarLogNfce("#inutilizacao_pedido# - " + erro);
  }
  ContarSucesso("NFCE_SEFAZ_SUCESSO_INUTILIZACAO", "#sucesso_envio_inutilizacao:", "NFCE_SEFAZ_AGUARDANDO_INUTILIZACAO",
                "#LogAguardandoInutilizacao#", nota.numero);
}

void TEnviaNFCE::FalhaInutilizacao(const NotaFila& nota, const std::string& mensagem, Alcance alcance) {
  if (SemPosse()) return;
  if (alcance == Alcance::kRespondida && (componente_->WebServices().Inutilizacao.cStat == kNumeroUtilizado ||
                                          mensagem.find("Um número da faixa já foi utilizado") != std::string::npos)) {
    NumeroJaUtilizado(nota, mensagem);
    return;
  }
  const bool naoSaiu = alcance == Alcance::kNaoSaiu;
  const std::string aviso = "A venda da NFC-e " + std::to_string(nota.numero) +
                            " foi cancelada antes do envio, mas o número da nota não foi inutilizado na SEFAZ.\n"
                            "Motivo: " +
                            platform::OnOneLine(mensagem) + "\nO que fazer: " + OQueFazer(naoSaiu);
  RegistrarFalhaInutilizacao(nota, mensagem, !naoSaiu, aviso,
                             "Inutilização do número não feita" + std::string(kCrLf) + mensagem);
}

void TEnviaNFCE::NumeroJaUtilizado(const NotaFila& nota, const std::string& mensagem) {
  nfe::TFiscalNFe& nfe = *componente_;
  std::string consultada;
  try {
    nfe.NotasFiscais().Clear();
    std::string nome;
    const std::string xml = store_->LerXML(nota.id, nota.empresa, false, platform::TrimSpace(nota.arquivoXml), nome);
    nfe.NotasFiscais().LoadFromFileContent(xml, (pastaTemp_ / nome).string(), false);
    Autorizacao aut;
    OutraVersaoAutorizada outra;
    switch (ConsultarDuplicidade(aut, outra)) {
      case Duplicidade::kAutorizada: {
        // This very note was authorised (its answer lost, or its store
        // refused before a restart): stored as such, its sale's
        // cancellation follows in the cancellation pass.
        inutilizacoes_.Esquecer({nota.id, nota.empresa});
        if (platform::TrimSpace(aut.chave).empty()) aut.chave = nfe.NotasFiscais().Items(0).NumID();
        GravarLogNfce("#inutilizacao_autorizada:" + std::to_string(nota.numero) + "# protocolo " + aut.protocolo);
        ConcluirGravacao();
        gravador_.Conectar();
        GravarAutorizacao(nota, aut, nome,
                          "A SEFAZ recusou a inutilização do número: esta NFC-e já estava autorizada (protocolo " +
                              aut.protocolo + "), o que a consulta da chave confirmou." + kCrLf +
                              "A nota foi gravada como autorizada; como a venda foi cancelada, ela é cancelada a "
                              "seguir.");
        return;
      }
      case Duplicidade::kOutraVersao: {
        const std::string registro = RegistroOutraVersao(outra);
        RegistrarFalhaInutilizacao(
            nota, registro, true, AvisoOutraVersao(nota.numero, outra),
            "Inutilização do número não feita" + std::string(kCrLf) + mensagem + kCrLf + registro);
        return;
      }
      case Duplicidade::kNaoConfirmada:
        break;
    }
    const nfe::TNFeConsulta& consulta = nfe.WebServices().Consulta;
    consultada =
        consulta.cStat == 0 ? std::string("sem resposta") : std::to_string(consulta.cStat) + " - " + consulta.xMotivo;
  } catch (const std::exception& e) {
    consultada = e.what();
  }
  const std::string numero = std::to_string(nota.numero);
  const std::string aviso =
      "A venda da NFC-e " + numero + " foi cancelada antes do envio, mas a SEFAZ recusou inutilizar o número " +
      numero + " (série " + std::to_string(nota.serie) + "): ele já foi usado. A consulta da chave desta nota não a " +
      "mostra autorizada (" + platform::OnOneLine(consultada) +
      ").\nO que fazer: consulte no portal da SEFAZ do estado as NFC-e de número " + numero + ", série " +
      std::to_string(nota.serie) + ": a que estiver autorizada deve ser cancelada lá.";
  RegistrarFalhaInutilizacao(nota, mensagem, true, aviso,
                             "Inutilização do número não feita" + std::string(kCrLf) + mensagem + kCrLf +
                                 "A consulta da chave desta nota não a mostra autorizada (" + consultada + ").");
}

void TEnviaNFCE::RegistrarFalhaInutilizacao(const NotaFila& nota, const std::string& mensagem, bool recusada,
                                            const std::string& aviso, const std::string& registro) {
  // Told once: again only when the reason or the note changes.
  if (!inutilizacoes_.Registrar({nota.id, nota.empresa}, nota.numero, DocumentoDe(nota), mensagem, recusada, Agora(),
                                aviso)) {
    return;
  }
  try {
    GravarLogNfce(mensagem);
    AdicionaLog(nota.id, nota.empresa, registro);
  } catch (...) {
    // Not told after all: the next failure is told again.
    inutilizacoes_.Esquecer({nota.id, nota.empresa});
    throw;
  }
}

}  // namespace transmitter
