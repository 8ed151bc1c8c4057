#include "packages/serviceorders/cancelamento_os.h"

#include <charconv>
#include <optional>
#include <stdexcept>

#include "packages/serviceorders/texto_os.h"
#include "platform/db/statement.h"
#include "platform/db/transaction.h"
#include "shared/funcoes/operation_scope.h"

namespace packages::serviceorders {

namespace db = platform::db;
using db::Value;

namespace {

constexpr int kCodigoCancelamento = 17;

}  // namespace

CancelamentoOS::CancelamentoOS(TdmOs_Simplificada& dm, EstoqueOS& estoque, PagamentosOS& pagamentos,
                               NotaFiscalOS& nota)
    : dm_(dm), estoque_(estoque), pagamentos_(pagamentos), nota_(nota), f_(dm.Funcoes()) {}

void CancelamentoOS::EscolheFase() {
  if (OnEscolheFase) {
    OnEscolheFase(dm_);
    return;
  }
  dm_.EscolheFaseEncerramento();
}

std::optional<std::string> CancelamentoOS::GetMotivoCancelamentoVenda(bool notaAutorizada) {
  platform::Prompts* perguntas = f_.Perguntas();
  if (perguntas == nullptr) return std::nullopt;
  const std::string pergunta =
      notaAutorizada ? "Informe o motivo do cancelamento da O.S.\r\n\r\nA justificativa não pode conter menos de 15 letras."
                     : "Informe o motivo do cancelamento da O.S.";
  std::optional<std::string> motivo =
      perguntas->InputBox("Cancelamento da Ordem de Serviço", pergunta, "DEVOLUCAO DE MERCADORIAS");
  if (!motivo) return std::nullopt;
  // What the invoice's cancellation carries: plain letters, no blanks or line
  // breaks at its ends, and no ";", which would end the command's last field.
  std::string justificativa = TFuncoes::EliminaCaracteres(Maiusculas(*motivo));
  for (char& c : justificativa) {
    if (c == ';') c = ',';
  }
  const size_t inicio = justificativa.find_first_not_of(' ');
  justificativa = inicio == std::string::npos ? std::string()
                                              : justificativa.substr(inicio, justificativa.find_last_not_of(' ') - inicio + 1);
  // Plain letters are one byte each: the size counts characters.
  if (notaAutorizada && justificativa.size() < 15) return std::nullopt;
  return justificativa;
}

bool CancelamentoOS::ProcessarCancelamento(int64_t osId) {
  concluido_ = false;
  escolheuFase_ = false;
  const int32_t empresa = f_.Emp_ID();
  if (!dm_.AbreOS(osId)) return false;
  const std::vector<std::string> sessao = f_.EstadoCaixa(f_.MacAddress(), empresa);
  if (sessao.empty() || sessao[0].empty()) {
    f_.Alerta("Não e possível cancelar uma O.S., o caixa não está aberto!", platform::kAlertaInformacao);
    return false;
  }
  const int32_t caixa = static_cast<int32_t>(TdmOs_Simplificada::Inteiro(Value(sessao[0])));
  if (!f_.BuscaPermissaoUsuario(1520)) {
    f_.Alerta("Usuário sem permissão para cancelar O.S.!", platform::kAlertaInformacao);
    return false;
  }
  if (dm_.Conf("CFOS_PERM_CANCELAMENTO_OSS") != "1") {
    f_.Alerta("Não e possível cancelar uma O.S. , configuração de cancelamento desabiliatada!",
              platform::kAlertaInformacao);
    return false;
  }
  const int64_t estado = TdmOs_Simplificada::Inteiro(dm_.Os("OSSP_STATUS"));
  if (estado == 3) {
    f_.Alerta("A  O.S. já foi cancelada!", platform::kAlertaInformacao);
    return false;
  }
  // Whether the parts were written off at a closing (they then come back on
  // hand) or only reserved (the reservation goes back to the available
  // stock). Only a closed order may have written them off; which of its parts
  // were is told by the closing's write-off movements (an earlier version
  // closed an order paid at the till with its parts only reserved). The type
  // of the phase the order stands in does not tell it:
  // an order paid at the till and closed with OK stays in the till's phase,
  // the register may make a phase holding open orders a closing one, and a
  // phase stored with company 0 or without its company may be another
  // company's of that number.
  const bool eraEncerrada = estado == 2;
  if (estado == 1) return VoltaParaAndamento(caixa);

  dm_.Reabre(dm_.cdsPesq_Encerr, {{"TP_FASE", 3}});
  if (dm_.cdsPesq_Encerr.RowCount() == 0) {
    f_.Alerta("Cadastre uma fase de cancelamento!", platform::kAlertaInformacao);
    return false;
  }
  std::vector<TLancamentoFinanceiro> lista;
  std::string erro;
  if (!pagamentos_.PossoCancelarPagamentosOS(osId, empresa, lista, erro)) {
    f_.Alerta(erro, platform::kAlertaErro);
    return false;
  }
  dm_.SetOs("OSSP_OSFS_ID", Value());
  dm_.SetOs("OSSP_OSFS_EMPR_ID", Value());
  escolheuFase_ = true;
  EscolheFase();
  if (dm_.OsVazio("OSSP_OSFS_ID")) {
    dm_.AbreOS(osId);
    return false;
  }
  std::optional<DadosNotaOS> nota = nota_.AtualizarGerarNfe(osId, empresa);
  const int situacaoNota = nota ? nota->situacao : -1;
  const bool autorizada = nota && nota->temNf > 0 && situacaoNota == 3;
  std::optional<std::string> motivo = GetMotivoCancelamentoVenda(autorizada);
  if (!motivo) {
    dm_.AbreOS(osId);
    return false;
  }
  if (situacaoNota == 3) {
    f_.MSGAguarde("Cancelando a nota...", true);
    std::string erroNota;
    bool ok = false;
    try {
      ok = nota_.CancelarNotaFiscal(osId, empresa, *motivo, erroNota);
    } catch (const std::exception& e) {
      erroNota = e.what();
    }
    f_.MSGAguarde("", false);
    if (!ok) {
      f_.Alerta(erroNota, platform::kAlertaErro);
      const int resposta = f_.Alerta(
          "ATENÇÃO!\r\r\rNão foi possível cancelar a nota fiscal desta ordem de serviços.\r\rVocê ainda pode cancelar a "
          "O.S., retornando assim a(s) mercadoria(s) e extornando o(s) pagamento(s).\r\rDeseja continuar com o "
          "cancelamento?",
          platform::kAlertaAviso, true);
      if (resposta != 6) {
        dm_.AbreOS(osId);
        return false;
      }
    }
  }
  return Cancela(caixa, estado, eraEncerrada) && (concluido_ = true);
}

int64_t CancelamentoOS::EstadoGravado(int64_t osId) {
  int64_t estado = -1;
  f_.EmTransacao([&](db::Transaction& t) {
    db::Statement s(t, "SELECT OSSP_STATUS FROM OS_SIMPLIFICADA WHERE OSSP_ID = :ID AND OSSP_EMPR_ID = :EMPR");
    s.Set("ID", osId);
    s.Set("EMPR", f_.Emp_ID());
    s.Execute();
    if (s.Fetch()) estado = s.GetInt64(0).value_or(-1);
  });
  return estado;
}

bool CancelamentoOS::GravaEmUmaTransacao(const std::function<void()>& passos) {
  const TdmOs_Simplificada::Instantaneo antes = dm_.Tira();
  try {
    shared::OperationScope escopo(f_);
    passos();
    if (!dm_.GravaOS()) throw Abort();
    escopo.Commit();
  } catch (const std::exception& e) {
    // GravaOS shows its own refusal; anything else is shown here.
    dm_.Restaura(antes);
    if (dynamic_cast<const Abort*>(&e) == nullptr) f_.Alerta(e.what(), platform::kAlertaErro);
    return false;
  }
  return true;
}

double CancelamentoOS::PagoQueFica(int64_t osId) {
  double pago = 0;
  f_.EmTransacao([&](db::Transaction& t) {
    // Reversed payments (given back, or marked reversed in a closed session)
    // hold nothing for the order any more.
    db::Statement s(t,
                    "SELECT COALESCE(SUM(ACER_VALOR_DOC), 0) FROM ACERTOS WHERE ACER_OSSP_ID = :OS"
                    " AND ACER_OSSP_EMPR_ID = :EMPR AND COALESCE(ACER_SITUACAO, 0) NOT IN (2, 999)");
    s.Set("OS", osId);
    s.Set("EMPR", f_.Emp_ID());
    s.Execute();
    if (s.Fetch()) pago = s.GetDouble(0).value_or(0);
  });
  return pago;
}

bool CancelamentoOS::VoltaParaAndamento(int32_t caixa) {
  const int64_t osId = TdmOs_Simplificada::Inteiro(dm_.Os("OSSP_ID"));
  std::vector<TLancamentoFinanceiro> lista;
  std::string erro;
  if (!pagamentos_.PossoCancelarPagamentosOS(osId, f_.Emp_ID(), lista, erro)) {
    f_.Alerta(erro, platform::kAlertaErro);
    return false;
  }
  dm_.Reabre(dm_.cdsFase);
  if (dm_.cdsFase.RowCount() == 0) return false;
  const size_t ultima = dm_.cdsFase.RowCount() - 1;
  return GravaEmUmaTransacao([&] {
    // Sent back or cancelled elsewhere meanwhile: nothing more to do here.
    if (EstadoGravado(osId) != 1) throw Abort();
    dm_.SetOs("OSSP_STATUS", dm_.cdsFase.Get(ultima, "OSFS_GENE_ID_TP_FASE"));
    dm_.SetOs("OSSP_OSFS_ID", dm_.cdsFase.Get(ultima, "OSFS_ID"));
    dm_.SetOs("OSSP_OSFS_EMPR_ID", dm_.cdsFase.Get(ultima, "OSFS_EMPR_ID"));
    dm_.SetOs("FASE", dm_.cdsFase.Get(ultima, "OSFS_DESCRICAO"));
    if (!pagamentos_.CancelarPagamentosOS(lista, caixa, erro)) throw std::runtime_error(erro);
    // The order row and the browse tell what was paid: after the reversal
    // that is what its payments still hold, not the amount given back.
    dm_.SetOs("OSSP_TOTAL_PAGO", PagoQueFica(osId));
  });
}

bool CancelamentoOS::Cancela(int32_t caixa, int64_t estado, bool eraEncerrada) {
  const int64_t osId = TdmOs_Simplificada::Inteiro(dm_.Os("OSSP_ID"));
  std::vector<TLancamentoFinanceiro> lista;
  std::string erro;
  return GravaEmUmaTransacao([&] {
    // Another workstation may have cancelled (or moved) the order while the
    // clerk chose the phase and the reason: its parts and payments are then
    // not given back a second time.
    const int64_t gravado = EstadoGravado(osId);
    if (gravado == 3) {
      f_.Alerta("A  O.S. já foi cancelada!", platform::kAlertaInformacao);
      throw Abort();
    }
    if (gravado != estado) throw Abort();
    // The check again inside the transaction: the balance it read is the one
    // the reversal draws on.
    if (!pagamentos_.PossoCancelarPagamentosOS(osId, f_.Emp_ID(), lista, erro)) throw std::runtime_error(erro);
    dm_.SetOs("OSSP_STATUS", 3);
    if (!pagamentos_.CancelarPagamentosOS(lista, caixa, erro)) throw std::runtime_error(erro);
    dm_.SetOs("OSSP_TOTAL_PAGO", PagoQueFica(osId));
    db::DataSet& pecas = dm_.cdsOs_Pecas;
    // An order closed at the till by an earlier version is closed with its
    // parts only reserved: the closing's own write-off of each part tells
    // whether it comes back on hand.
    EstoqueOS::BaixasDaOrdem baixas;
    if (eraEncerrada) baixas = estoque_.BaixasDoEncerramento();
    for (size_t i = 0; i < pecas.RowCount(); ++i) {
      const Value& produto = pecas.Get(i, "OSPC_TPRC_PROD_ID");
      const Value& grade = pecas.Get(i, "OSPC_TPRC_PROG_ID");
      // A part written off comes back on hand. Otherwise only what was
      // reserved goes back; a part never reserved never left the available
      // stock.
      const bool baixada = eraEncerrada && estoque_.BaixadaNoEncerramento(baixas, i);
      const int tipo = baixada ? 1 : 2;
      const bool devolve = baixada || TdmOs_Simplificada::Inteiro(pecas.Get(i, "OSPC_RESERVADO")) == 1;
      if (!devolve) {
        // Nothing left the stock for it.
      } else if (!produto.IsNull()) {
        const int64_t id = TdmOs_Simplificada::Inteiro(produto);
        if (f_.ProdutoControlaEstoque(std::to_string(id))) {
          estoque_.MovEstoque(tipo, kCodigoCancelamento, +1, id, 'P',
                              TdmOs_Simplificada::Inteiro(pecas.Get(i, "OSPC_ID")));
        } else if (baixada) {
          // The closing wrote the kit's components off: they come back on
          // hand, not as a released reservation.
          estoque_.DevolveComp(id, TdmOs_Simplificada::Numero(pecas.Get(i, "OSPC_QTDE")));
        } else {
          estoque_.CancelaReservaComp(id, TdmOs_Simplificada::Numero(pecas.Get(i, "OSPC_QTDE")));
        }
      } else if (!grade.IsNull()) {
        estoque_.MovEstoque(tipo, kCodigoCancelamento, +1, TdmOs_Simplificada::Inteiro(grade), 'G',
                            TdmOs_Simplificada::Inteiro(pecas.Get(i, "OSPC_ID")));
      }
      pecas.Set(pecas.Edit(i), "OSPC_RESERVADO", 0);
      pecas.Post(i);
    }
  });
}

void CancelamentoOS::ExecutaComando(std::string_view parametros) {
  f_.SetWindowsReturn("ERROR;");
  std::string campo = TFuncoes::Buscar_Coluna(parametros, 2);
  // The id as the list reads it: blanks and line breaks around it don't count.
  const size_t inicio = campo.find_first_not_of(" \t\r\n");
  campo = inicio == std::string::npos ? std::string() : campo.substr(inicio, campo.find_last_not_of(" \t\r\n") - inicio + 1);
  int64_t id = 0;
  auto [fim, ec] = std::from_chars(campo.data(), campo.data() + campo.size(), id);
  const bool numero = !campo.empty() && ec == std::errc() && fim == campo.data() + campo.size();
  if (!numero || !dm_.AbreOS(id)) {
    f_.Alerta("Não foi possivel Cancelar a O.S.", platform::kAlertaInformacao);
    return;
  }
  // The invoice's cancellation goes through the same mailbox and empties
  // it: the caller's reply is written again once the order is settled.
  const bool cancelada = ProcessarCancelamento(id) && concluido_;
  f_.SetWindowsReturn(cancelada ? "OK;" : "ERROR;");
}

}  // namespace packages::serviceorders
