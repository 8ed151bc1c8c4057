#include "packages/nfe/processador_comandos_nfe.h"

#include <algorithm>
#include <exception>

#include "packages/nfe/lista_notas.h"
#include "packages/nfe/textos_nfe.h"
#include "platform/db/statement.h"
#include "platform/db/transaction.h"

namespace packages::nfe {

namespace {

constexpr char kNaoTransmitida[] = "NFe não Transmitida";

int64_t InteiroDe(const platform::db::Value& v, int64_t padrao) {
  if (v.IsNull()) return padrao;
  if (v.GetKind() == platform::db::Value::Kind::kInteger) return v.AsInteger();
  try {
    return std::stoll(platform::db::FormatValue(v));
  } catch (const std::exception&) {
    return padrao;
  }
}

}  // namespace

ProcessadorComandosNfe::ProcessadorComandosNfe(TdmNfe& dm, EmissaoNfe& emissao) : dm_(dm), emissao_(emissao) {}

TCaller ProcessadorComandosNfe::Chamador() const { return nfe::Chamador(dm_.Funcoes().WindowsParams()); }

bool ProcessadorComandosNfe::Executar() {
  TFuncoes& f = dm_.Funcoes();
  const std::string linha = f.WindowsParams();
  const TCaller chamador = nfe::Chamador(linha);
  if (chamador == TCaller::clNone) return false;
  // The reply is exactly what this command collects.
  f.SetWindowsReturn({});
  marcadas_.clear();
  if (chamador == TCaller::clInvoicegen) {
    const ComandoInvoicegens c = DecodificarComandosInvoicegens(linha);
    // Without an order there are no notes to name: the line is not understood.
    // An order without an origin names notes of no origin: nothing is sent.
    if (c.pedido == kSemId) {
      f.SetWindowsReturn(TextoComandoNaoReconhecido(linha));
      return true;
    }
    AtualizaNotasPelaOrigem(c.origem, c.pedido, kSemId);
    SelecionaNotas();
    ProcessarEnvioNFE();
    return true;
  }
  const ComandoNfe c = DecodificarComandos(linha);
  if (!ComandoAceito(c.comando)) {
    f.SetWindowsReturn(TextoComandoNaoReconhecido(linha));
    return true;
  }
  const int origem = OrigemDoChamador(chamador);
  // Nothing named: an empty list, never the notes some filter left loaded.
  AtualizaNotasPelaOrigem(origem, kSemId, c.nota);
  if (c.pedido != kSemId) AtualizaNotasPelaOrigem(origem, c.pedido, kSemId);
  SelecionaNotas();
  if (chamador == TCaller::clPedidoVendas) {
    ProcessarComandosPedidoVendas(c.comando, c.extra);
  } else {
    ProcessarComandosServiceorders(c.comando, c.extra);
  }
  return true;
}

void ProcessadorComandosNfe::AtualizaNotasPelaOrigem(int origem, int32_t pedido, int32_t nota) {
  std::string sql = ColunasNota();
  platform::db::Params params{{"ORIGEM", origem}};
  if (pedido != kSemId) {
    // The order is this company's and so are the notes: another company's
    // note billing it is signed with that company's certificate, never here.
    sql += "WHERE N.NTFI_EMPR_ID = :EMPR AND N.NTFI_PEDIDO_EMPRESA = :EMPR AND N.NTFI_PEDIDO = :PEDIDO "
           "AND N.NTFI_ORIGEM_NOTA = :ORIGEM\n";
    params.emplace_back("PEDIDO", pedido);
  } else if (nota != kSemId) {
    sql += "WHERE N.NTFI_EMPR_ID = :EMPR AND N.NTFI_ID = :ID AND N.NTFI_ORIGEM_NOTA = :ORIGEM\n";
    params.emplace_back("ID", nota);
  } else {
    sql += "WHERE 1 = 0 AND N.NTFI_EMPR_ID = :EMPR AND N.NTFI_ORIGEM_NOTA = :ORIGEM\n";
  }
  params.emplace_back("EMPR", dm_.Funcoes().Emp_ID());
  sql += "ORDER BY N.NTFI_ID";
  dm_.Funcoes().EmTransacao([&](platform::db::Transaction& t) { dm_.cdsNotaFiscal.Open(t, sql, params); });
  dm_.SetNotaAtual(0);
  marcadas_.clear();
}

void ProcessadorComandosNfe::SelecionaNotas() {
  marcadas_.clear();
  if (!dm_.cdsNotaFiscal.IsOpen() || dm_.cdsNotaFiscal.RowCount() == 0) return;
  marcadas_ = NotasAMarcar(dm_.cdsNotaFiscal);
  dm_.SetNotaAtual(dm_.cdsNotaFiscal.RowCount() - 1);
}

void ProcessadorComandosNfe::ProcessarComandosPedidoVendas(const std::string& comando, const std::string& extra) {
  Despacha(comando, extra);
}

void ProcessadorComandosNfe::ProcessarComandosServiceorders(const std::string& comando, const std::string& extra) {
  Despacha(comando, extra);
}

void ProcessadorComandosNfe::Despacha(const std::string& comando, const std::string& extra) {
  if (comando == "ENVIAR") {
    ProcessarEnvioNFE();
  } else if (comando == "CONSULTAR") {
    ProcessarConsultaNFE();
  } else if (comando == "CANCELAR") {
    ProcessarCancelamentoNFE(extra);
  } else if (comando == "IMPRIMIR") {
    ProcessarImprimirNFE();
  }
}

int ProcessadorComandosNfe::SituacaoAtual() const {
  if (!dm_.cdsNotaFiscal.IsOpen() || dm_.NotaAtual() >= dm_.cdsNotaFiscal.RowCount()) return -1;
  return static_cast<int>(InteiroDe(dm_.cdsNotaFiscal.Get(dm_.NotaAtual(), "NTFI_SITUACAO_NFE"), -1));
}

int ProcessadorComandosNfe::SituacaoGravada(int32_t id) {
  int situacao = -1;
  dm_.Funcoes().EmTransacao([&](platform::db::Transaction& t) {
    platform::db::Statement s(t, "SELECT NTFI_SITUACAO_NFE FROM NOTAS_FISCAIS WHERE NTFI_ID = :ID AND NTFI_EMPR_ID = :EMPR");
    s.Set("ID", id);
    s.Set("EMPR", dm_.Funcoes().Emp_ID());
    s.Execute();
    if (s.Fetch()) situacao = s.GetInt(0).value_or(0);
  });
  return situacao;
}

void ProcessadorComandosNfe::ProcessarEnvioNFE() {
  // The command sends what it marked: an order whose last note is already
  // authorised still has its waiting ones sent. Nothing to send: no reply.
  const auto aEnviar = [this](size_t linha) {
    const int64_t situacao = InteiroDe(dm_.cdsNotaFiscal.Get(linha, "NTFI_SITUACAO_NFE"), -1);
    return situacao == 0 || situacao == 1 || situacao == 2;
  };
  const int situacao = SituacaoAtual();
  if (situacao != 0 && situacao != 1 && situacao != 2 && std::none_of(marcadas_.begin(), marcadas_.end(), aEnviar)) {
    return;
  }
  TFuncoes& f = dm_.Funcoes();
  if (marcadas_.empty()) {
    f.SetWindowsReturn(std::string("ERROR;") + kNenhumaSelecionada);
    return;
  }
  // "OK" only when every note the pass tried was authorised: a note that
  // could not be built or has no known model must not read as sent.
  bool todasAutorizadas = true;
  for (size_t linha : marcadas_) {
    const size_t antes = f.WindowsReturn().size();
    std::vector<int32_t> tentadas;
    try {
      tentadas = emissao_.EnviarSelecionadas({linha});
    } catch (const std::exception& e) {
      todasAutorizadas = false;
      f.SetWindowsReturn(f.WindowsReturn() + " " + e.what());
      continue;
    }
    for (int32_t id : tentadas) {
      if (SituacaoGravada(id) == 3) continue;
      todasAutorizadas = false;
      if (f.WindowsReturn().size() != antes) continue;
      // The pass said nothing about this note (no model it knows): the
      // reason goes into the note's log and so into the reply.
      dm_.SetNotaAtual(linha);
      dm_.RecarregaNotaAtual();
      const int64_t tipo = InteiroDe(dm_.cdsNotaFiscal.Get(linha, "NTFI_TIPO_NFE"), -1);
      dm_.StatusNota("Editar");
      dm_.AdicionaLog(std::string(kNaoTransmitida) + "\r\n" +
                      (tipo == 0 || tipo == 1 ? std::string("A nota não foi autorizada.")
                                              : "Tipo de NF-e desconhecido: " + std::to_string(tipo)));
      dm_.GravarSeNaoFinalizada();
    }
  }
  f.SetWindowsReturn(todasAutorizadas ? std::string("OK") : "ERROR;" + f.WindowsReturn());
}

void ProcessadorComandosNfe::ProcessarConsultaNFE() {
  TFuncoes& f = dm_.Funcoes();
  if (marcadas_.empty()) {
    f.SetWindowsReturn(std::string("ERROR;") + kNenhumaSelecionada);
    return;
  }
  bool respondidas = false;
  try {
    respondidas = emissao_.ConsultarSelecionadas(marcadas_);
  } catch (const std::exception& e) {
    f.SetWindowsReturn(f.WindowsReturn() + " " + e.what());
  }
  // The sender takes only an exact "OK": the authority answered every marked
  // note's query and each is now stored as authorised or cancelled; the
  // query's text stays in the note's log.
  bool resolvidas = respondidas;
  for (size_t linha : marcadas_) {
    const int32_t id = static_cast<int32_t>(InteiroDe(dm_.cdsNotaFiscal.Get(linha, "NTFI_ID"), -1));
    const int situacao = SituacaoGravada(id);
    resolvidas = resolvidas && (situacao == 3 || situacao == 4);
  }
  f.SetWindowsReturn(resolvidas ? std::string("OK") : "ERROR;" + f.WindowsReturn());
}

void ProcessadorComandosNfe::ProcessarCancelamentoNFE(const std::string& motivo) {
  TFuncoes& f = dm_.Funcoes();
  if (marcadas_.empty()) {
    f.SetWindowsReturn("ERROR;Nenhuma nota fiscal foi selecionada.");
    return;
  }
  if (!CancelarMarcadas) {
    f.SetWindowsReturn("ERROR;O cancelamento de NF-e não está disponível neste módulo.");
    return;
  }
  // The ids before the cancellation: a deleted note takes its row with it.
  std::vector<int32_t> ids;
  for (size_t linha : marcadas_)
    ids.push_back(static_cast<int32_t>(InteiroDe(dm_.cdsNotaFiscal.Get(linha, "NTFI_ID"), -1)));
  CancelarMarcadas(marcadas_, motivo);
  const std::string texto = f.WindowsReturn();
  // A reply the cancellation already shaped stays as it is.
  if (texto.rfind("OK;", 0) == 0 || texto.rfind("ERROR;", 0) == 0) return;
  if (texto.find("sucesso") != std::string::npos) {
    f.SetWindowsReturn("OK;" + texto);
    return;
  }
  if (!texto.empty()) {
    f.SetWindowsReturn("ERROR;" + texto);
    return;
  }
  // The cancellation said nothing: the sender takes "OK;" as the note
  // cancelled, so it is said only when the database shows every marked note
  // cancelled or deleted.
  for (int32_t id : ids) {
    const int situacao = SituacaoGravada(id);
    if (situacao == 4 || situacao < 0) continue;
    f.SetWindowsReturn("ERROR;O cancelamento da nota " + std::to_string(id) +
                       " não foi confirmado: ela continua na situação " + std::to_string(situacao) +
                       ". Consulte a nota na tela de NF-e antes de tentar de novo.");
    return;
  }
  f.SetWindowsReturn("OK;");
}

void ProcessadorComandosNfe::ProcessarImprimirNFE() {
  TFuncoes& f = dm_.Funcoes();
  if (SituacaoAtual() != 3) {
    f.SetWindowsReturn("ERROR;Não é possível imprimir a nota, ela ainda não foi transmitida para Sefaz.");
    return;
  }
  dm_.StatusNota("Editar");
  emissao_.ImprimirDanfeNFe();
  dm_.StatusNota("Gravar");
  f.SetWindowsReturn(f.WindowsReturn().empty() ? std::string("OK") : "ERROR;" + f.WindowsReturn());
}

}  // namespace packages::nfe
