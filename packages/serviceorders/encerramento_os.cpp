/*
 * Takes an order into closing and back out of it. Encerrar runs the checks, writes an order in
 * state 0 or 1, then has a closing phase chosen and leaves that phase and its state in the data
 * module, unwritten. It first keeps the phase, state and phase name it found. Restaura puts these
 * back, both when no phase is chosen and in CancelaEncerramento, which therefore relies on an
 * earlier Encerrar.
 */
#include "packages/serviceorders/encerramento_os.h"

#include <cmath>

namespace packages::serviceorders {

namespace db = platform::db;
using db::Value;

EncerramentoOS::EncerramentoOS(TdmOs_Simplificada& dm, EstoqueOS& estoque)
    : dm_(dm), estoque_(estoque), f_(dm.Funcoes()) {}

void EncerramentoOS::Restaura() {
  // A kept id of 0 goes back as null, so an order without a phase does not end up pointing at
  // phase 0.
  dm_.SetOs("OSSP_OSFS_ID", intOSSP_OSFS_ID == 0 ? Value() : Value(intOSSP_OSFS_ID));
  dm_.SetOs("OSSP_OSFS_EMPR_ID", empresaFaseLida_);
  dm_.SetOs("OSSP_STATUS", intTipoFase);
  dm_.SetOs("FASE", strFASE);
}

// A handler, when set, replaces the module's own search. Encerrar judges either one only by
// whether OSSP_OSFS_ID is filled afterwards.
void EncerramentoOS::EscolheFase() {
  if (OnEscolheFase) {
    OnEscolheFase(dm_);
    return;
  }
  dm_.EscolheFaseEncerramento();
}

bool EncerramentoOS::Encerrar() {
  if (!f_.BuscaPermissaoUsuario(1525)) return false;
  dm_.SomaOS();
  intOSSP_OSFS_ID = TdmOs_Simplificada::Inteiro(dm_.Os("OSSP_OSFS_ID"));
  intOSSP_OSFS_EMPR_ID = TdmOs_Simplificada::Inteiro(dm_.Os("OSSP_OSFS_EMPR_ID"));
  empresaFaseLida_ = dm_.Os("OSSP_OSFS_EMPR_ID");
  strFASE = TdmOs_Simplificada::Texto(dm_.Os("FASE"));
  intTipoFase = TdmOs_Simplificada::Inteiro(dm_.Os("OSSP_STATUS"));
  const bool viaCaixa = dm_.Conf("CFOS_USAR_CENTRAL_IMPRESSA") == "1";
  if (!viaCaixa) {
    const std::vector<std::string> sessao = f_.EstadoCaixa(f_.MacAddress(), f_.Emp_ID());
    if (sessao.empty() || sessao[0].empty()) {
      f_.Alerta("O Caixa não está aberto !\rNão é possivel efetuar recebimentos.", platform::kAlertaErro);
      return false;
    }
  }
  if (dm_.Conf("CFOS_EFET_MANT_EQUIP") == "1" && dm_.OsVazio("OSSP_CLEQ_CLIE_ID")) {
    f_.Alerta("Informe um " + dm_.Conf("CFOS_LBL_EQUIPAMENTO") + " para continuar.", platform::kAlertaInformacao);
    return false;
  }
  if (TdmOs_Simplificada::Numero(dm_.Os("OSSP_VALOR_OS")) == 0) {
    f_.Alerta("Valor da O.S. zerado.", platform::kAlertaInformacao);
    return false;
  }
  // Whole cents: 100.00 less 10.00 discount paid with 90.00 leaves nothing.
  if (std::llround(dm_.TotalAPagar() * 100.0) > 0) {
    f_.Alerta("Não é possível encerrar esta O.S.\r\rAinda existem valores em aberto para o pagamento.",
              platform::kAlertaInformacao);
    return false;
  }
  if (intTipoFase == 0 || intTipoFase == 1) {
    const bool gravou = OnGravaAndamento ? OnGravaAndamento() : dm_.GravaOS();
    if (!gravou) return false;
  }
  if (!estoque_.VerificaEstoque()) {
    f_.Alerta("Existem " + dm_.NomePecas() + " lançadas com estoque zerado!", platform::kAlertaInformacao);
    return false;
  }
  // Emptied so that a phase found after the chooser can only be a new choice. With no phase to
  // offer it stays null, and the exit below restores the old one.
  dm_.SetOs("OSSP_OSFS_ID", Value());
  // Closing here receives the payments in this form: the phase is chosen
  // over the payments as the write above stored them.
  if (!dm_.cdsAcertos.IsOpen() || !viaCaixa) dm_.ReabreAcertos();
  const int tipoFase = viaCaixa ? 1 : 2;
  dm_.Reabre(dm_.cdsPesq_Encerr, {{"TP_FASE", tipoFase}});
  if (dm_.cdsPesq_Encerr.RowCount() == 0) {
    f_.Alerta(viaCaixa ? "Cadastre uma fase do tipo caixa!" : "Cadastre uma fase do tipo encerramento!",
              platform::kAlertaInformacao);
  } else {
    dm_.SetOs("FASE", Value());
    EscolheFase();
  }
  // Whatever the chooser did, a payment left half-typed is dropped.
  for (size_t i = dm_.cdsAcertos.RowCount(); i-- > 0;) dm_.cdsAcertos.Cancel(i);
  if (dm_.OsVazio("OSSP_OSFS_ID")) {
    Restaura();
    return false;
  }
  if (viaCaixa) dm_.SetOs("OSSP_STATUS", 1);
  // The charge flags must be set before SomaOS, which in states 1 and 2 counts only what the phase
  // charges: services 80, parts 10, discount 5 and 3 paid leave 82, but 2 under a parts-only
  // phase.
  if (auto l = dm_.cdsPesq_Encerr.Locate("OSFS_ID", {dm_.Os("OSSP_OSFS_ID")})) {
    dm_.boolCobra_Serv = TdmOs_Simplificada::Inteiro(dm_.cdsPesq_Encerr.Get(*l, "OSFS_COBRA_SERV")) == 1;
    dm_.boolCobra_Pecas = TdmOs_Simplificada::Inteiro(dm_.cdsPesq_Encerr.Get(*l, "OSFS_COBRA_PECA")) == 1;
  }
  if (!viaCaixa) dm_.SetOs("OSSP_STATUS", 2);
  dm_.SomaOS();
  return true;
}

bool EncerramentoOS::CancelaEncerramento() {
  if (!f_.BuscaPermissaoUsuario(1525)) return false;
  if (dm_.cdsAcertos.RowCount() > 0 &&
      f_.Alerta("Todos os lançamentos seram perdidos!\rDeseja continuar ?", platform::kAlertaAviso, true,
                platform::BotaoPadrao::kNao) != 6) {
    return false;
  }
  // A refused write leaves the closing pending as it was (its phase, state,
  // discount and payments), so the form's face and the order still agree.
  const TdmOs_Simplificada::Instantaneo fechada = dm_.Tira();
  Restaura();
  // Discount and pending payments go before SomaOS, so the totals GravaOS writes no longer count
  // them.
  dm_.SetOs("OSSP_VALOR_DESCONTO", 0.0);
  dm_.cdsAcertos.CancelUpdates();
  dm_.SomaOS();
  if (dm_.GravaOS()) return true;
  dm_.Restaura(fechada);
  // The snapshot holds the data sets but not the amount left to pay, so it is worked out again.
  dm_.SomaOS();
  return false;
}

}  // namespace packages::serviceorders
