// Printing and the hand-offs of the service-order edit form: the report
// choice of the print button, the receipts the save offers, and the
// captions that open another routine's register (customer, price table,
// technician, product, equipment).
#include "packages/serviceorders/ui/tfcad_os_simp.h"

#include "packages/serviceorders/nota_fiscal_os.h"
#include "packages/serviceorders/ui/controles_os.h"
#include "packages/serviceorders/ui/tfrelatorio_escolha.h"

namespace packages::serviceorders::ui {

// ---- Printing ---------------------------------------------------------------------

void TfCad_Os_Simp::btnImprimirClick() {
  f_.IncluiPermissoesUsuario("1565");
  TfRelatorio_Escolha escolha(mainForm_, *dm_, this);
  if (OnRelatorio) {
    escolha.CarregaConfiguracao();
    OnRelatorio(escolha);
  } else {
    escolha.exec();
  }
}

void TfCad_Os_Simp::ImprimeRecibo(int item) {
  f_.SetParametrosAbertura("1558");
  TfRelatorio_Escolha escolha(mainForm_, *dm_, this);
  escolha.CarregaConfiguracao();
  // Only the receipt itself: never another report in its place.
  const int tipo = item == 2 ? 3 : 4;
  if (static_cast<size_t>(item) >= escolha.Tipos().size() || escolha.Tipos()[static_cast<size_t>(item)].second != tipo) {
    return;
  }
  escolha.Seleciona(item);
  escolha.btnOKClick();
}

bool TfCad_Os_Simp::UsaRecibos() const {
  // The equipment receipts exist only while the company keeps equipment.
  const std::string equipamento = dm_->Conf("CFOS_EFET_MANT_EQUIP");
  return !equipamento.empty() && equipamento != "0";
}

void TfCad_Os_Simp::PrintRelEntradaEquip() {
  if (!UsaRecibos()) return;
  if (f_.Alerta("Deseja imprimir relatório de entrada de " + dm_->Conf("CFOS_LBL_EQUIPAMENTO") + "?",
                platform::kAlertaAviso, true) != kSim) {
    return;
  }
  // Without the report package no printer helps: that is said first. Either
  // way the order is written all the same.
  if (!f_.PacoteInstalado(kPacoteRelatoriosOS)) {
    f_.Alerta(SemPacoteDeRelatorios("O relatório de entrada de " + dm_->Conf("CFOS_LBL_EQUIPAMENTO") +
                                    " não pode ser impresso"),
              platform::kAlertaInformacao);
    return;
  }
  if (dm_->Conf("CFOS_CFIM_ID").empty()) {
    f_.Alerta("Configure um impressora padrão para ordem de serviço antes de continuar!", platform::kAlertaInformacao);
    return;
  }
  ImprimeRecibo(2);
}

void TfCad_Os_Simp::PrintRelEntregaEquip() {
  if (dm_->OsVazio("OSSP_CLEQ_ID") || !UsaRecibos()) return;
  if (f_.Alerta("Deseja imprimir relatório de entrega de " + dm_->Conf("CFOS_LBL_EQUIPAMENTO") + "?",
                platform::kAlertaAviso, true) != kSim) {
    return;
  }
  if (!f_.PacoteInstalado(kPacoteRelatoriosOS)) {
    f_.Alerta(SemPacoteDeRelatorios("O relatório de entrega de " + dm_->Conf("CFOS_LBL_EQUIPAMENTO") +
                                    " não pode ser impresso"),
              platform::kAlertaInformacao);
    return;
  }
  if (dm_->Conf("CFOS_CFIM_ID").empty()) {
    f_.Alerta("O relatório de entrega de equipamento não pode ser impresso!\rConfigure um impressora padrão para ordem "
              "de serviço.!",
              platform::kAlertaInformacao);
    return;
  }
  ImprimeRecibo(3);
}

// ---- The captions of the registers -------------------------------------------------

bool TfCad_Os_Simp::AbreRotinaComDireito(int32_t direito, const char* rotina) {
  // Without the right a click does nothing and shows nothing.
  if (!f_.BuscaPermissaoUsuario(direito)) return false;
  f_.ExecutaRotina(rotina, "", "", true, "1000");
  return true;
}

void TfCad_Os_Simp::LinkClienteClick() {
  if (!f_.BuscaPermissaoUsuario(1550)) return;
  dm_->Reabre(dm_->cdsPesq_Clientes);
  AbreRotinaComDireito(1550, "96");
  dm_->Reabre(dm_->cdsPesq_Clientes);
}

void TfCad_Os_Simp::LinkTabPrecoClick() {
  if (!AbreRotinaComDireito(1587, "117")) return;
  // The table search and the customer rule read the list: it is never left closed.
  dm_->Reabre(dm_->cdsPesq_Tab_Preco);
}

void TfCad_Os_Simp::LinkTecnicoClick() {
  if (!f_.BuscaPermissaoUsuario(1552)) return;
  dm_->Reabre(dm_->cdsPesq_Tec);
  AbreRotinaComDireito(1552, "1515");
  dm_->Reabre(dm_->cdsPesq_Tec);
}

void TfCad_Os_Simp::LinkTecLaudoClick() {
  if (AbreRotinaComDireito(1552, "1515")) dm_->Reabre(dm_->cdsPesq_Tec);
}

void TfCad_Os_Simp::LinkProdutoClick(bool servico) {
  if (!AbreRotinaComDireito(1549, "344")) return;
  if (dm_->OsVazio("OSSP_TPRC_GENE_ID_TAB_PRC")) return;
  if (servico) {
    dm_->AbrePesq_Serv();
  } else {
    dm_->AbrePesq_Pecas();
  }
}

void TfCad_Os_Simp::LinkEquipamentoClick() {
  if (!f_.BuscaPermissaoUsuario(1551)) return;
  f_.SetWindowsParams("dsInsert;" + T(dm_->Os("OSSP_CLIE_ID")));
  f_.ExecutaRotina(1541, "TfCad_Equipamento", true);
  // The register has answered; its command must not reopen this form later.
  f_.SetWindowsParams({});
  f_.SetWindowsReturn({});
  dm_->Reabre(dm_->cdsPesqEquip, {{"CLIE_ID", dm_->Os("OSSP_CLIE_ID")}});
}

}  // namespace packages::serviceorders::ui
