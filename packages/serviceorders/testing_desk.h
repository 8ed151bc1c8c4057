// Test support of the service desk's payments, closing and cancellation: the
// service desk of testing_os.h plus the company's order settings, an open
// cash session of this workstation holding 1000.00, the cancel right, a
// closing phase (3, charges everything) and a cancellation phase (4), and
// orders made to measure.
#pragma once

#include <QAbstractButton>
#include <QApplication>
#include <QTimer>
#include <memory>
#include <string>

#include "packages/serviceorders/cancelamento_os.h"
#include "packages/serviceorders/estoque_os.h"
#include "packages/serviceorders/nota_fiscal_os.h"
#include "packages/serviceorders/pagamentos_os.h"
#include "packages/serviceorders/testing_os.h"

namespace packages::serviceorders::testing {

class Balcao : public ServiceDesk {
 protected:
  Balcao() {
    Executa("INSERT INTO CONF_OS_SIMP (CFOS_ID, CFOS_EMPR_ID, CFOS_PERM_CANCELAMENTO_OSS, CFOS_USAR_CENTRAL_IMPRESSA,"
            " CFOS_EFET_MANT_EQUIP) VALUES (1, 1, 1, 0, 0)");
    Executa("INSERT INTO CAIXA (CAIX_ID, CAIX_EMPR_ID, CAIX_LOCAL, CAIX_ESTADO) VALUES (5, 1, '" + f().MacAddress() +
            "', 1)");
    Executa("INSERT INTO CAIXA_MOV (CAMV_ID, CAMV_EMPR_ID, CAMV_CAIX_ID, CAMV_CAIX_EMPR_ID, CAMV_VALOR,"
            " CAMV_GENE_EMPR_ID_TAB_MOV, CAMV_GENE_TGEN_ID_TAB_MOV, CAMV_GENE_ID_TAB_MOV) VALUES (99999, 1, 5, 1, 1000, 0, 18, 1)");
    Executa("INSERT INTO USUARIO_M (USRM_ID, USRM_USER_ID, USRM_EMPR_ID, USRM_MENU_ID) VALUES (1, 1, 1, 1520)");
    Executa("INSERT INTO OSS_FASE (OSFS_ID, OSFS_EMPR_ID, OSFS_DESCRICAO, OSFS_ORDEM, OSFS_ATIVO,"
            " OSFS_GENE_EMPR_ID_TP_FASE, OSFS_GENE_TGEN_ID_TP_FASE, OSFS_GENE_ID_TP_FASE, OSFS_COBRA_SERV, OSFS_COBRA_PECA)"
            " VALUES (3, 1, 'ENTREGUE', 3, 1, 0, 520, 2, 1, 1)");
    Executa("INSERT INTO OSS_FASE (OSFS_ID, OSFS_EMPR_ID, OSFS_DESCRICAO, OSFS_ORDEM, OSFS_ATIVO,"
            " OSFS_GENE_EMPR_ID_TP_FASE, OSFS_GENE_TGEN_ID_TP_FASE, OSFS_GENE_ID_TP_FASE, OSFS_COBRA_SERV, OSFS_COBRA_PECA)"
            " VALUES (4, 1, 'DESISTIU', 4, 1, 0, 520, 3, 0, 0)");
    for (const char* forma : {"(0, 6, 1, 'DINHEIRO')", "(0, 6, 2, 'CHEQUE')", "(0, 6, 5, 'CARTAO')",
                              "(0, 6, 10, 'CHEQUE PRE')"}) {
      Executa(std::string("INSERT INTO GENERICA (GENE_EMPR_ID, GENE_TGEN_ID, GENE_ID, GENE_DESCR) VALUES ") + forma);
    }
    dm_ = std::make_unique<TdmOs_Simplificada>(f());
    dm_->PreparaOS();
    estoque_ = std::make_unique<EstoqueOS>(*dm_);
    pagamentos_ = std::make_unique<PagamentosOS>(*dm_);
    nota_ = std::make_unique<NotaFiscalOS>(f());
    cancelamento_ = std::make_unique<CancelamentoOS>(*dm_, *estoque_, *pagamentos_, *nota_);
  }

  // Order `id` of customer 15 in state `estado` and phase `fase`, with one
  // part (product 201, quantity 1, reserved) worth `valor`, entered on
  // `cadastro` (dd.mm.yyyy).
  void Ordem(int id, double valor, int estado = 0, int fase = 1, const std::string& cadastro = "01.03.2026",
             int cliente = 15) {
    Executa("INSERT INTO OS_SIMPLIFICADA (OSSP_ID, OSSP_EMPR_ID, OSSP_NUMERO, OSSP_CLIE_ID, OSSP_CLIE_EMPR_ID, OSSP_STATUS,"
            " OSSP_OSFS_ID, OSSP_OSFS_EMPR_ID, OSSP_TPRC_GENE_EMPR_ID_TAB_PRC, OSSP_TPRC_GENE_TGEN_ID_TAB_PRC,"
            " OSSP_TPRC_GENE_ID_TAB_PRC, OSSP_DTA_CADASTRO, OSSP_VALOR_OS, OSSP_VALOR_PECAS) VALUES (" +
            std::to_string(id) + ", 1, '000" + std::to_string(id) + "-00', " + std::to_string(cliente) + ", 1, " +
            std::to_string(estado) + ", " + std::to_string(fase) + ", 1, 1, 514, 1, '" + cadastro + "', " +
            std::to_string(valor) + ", " + std::to_string(valor) + ")");
    Executa("INSERT INTO OSS_PECAS (OSPC_ID, OSPC_EMPR_ID, OSPC_OSSP_ID, OSPC_OSSP_EMPR_ID, OSPC_TPRC_ID,"
            " OSPC_TPRC_EMPR_ID, OSPC_TPRC_GENE_EMPR_ID_TAB_PRC, OSPC_TPRC_GENE_TGEN_ID_TAB_PRC, OSPC_TPRC_GENE_ID_TAB_PRC,"
            " OSPC_TPRC_PROD_ID, OSPC_TPRC_PROD_EMPR_ID, OSPC_QTDE, OSPC_VALOR_VENDA, OSPC_VALOR_FINAL, OSPC_VALOR_TOTAL,"
            " OSPC_RESERVADO) VALUES (" + std::to_string(id + 1000) + ", 1, " + std::to_string(id) +
            ", 1, 4, 1, 1, 514, 1, 201, 1, 1, " + std::to_string(valor) + ", " + std::to_string(valor) + ", " +
            std::to_string(valor) + ", 1)");
  }
  // Opens the order in progress and closes it in phase 3 (charges
  // everything), as the closing button leaves it for the save.
  void Abre(int id) {
    ASSERT_TRUE(dm_->AbreOS(id));
    dm_->SetOs("OSSP_STATUS", 2);
    dm_->SetOs("OSSP_OSFS_ID", 3);
    dm_->boolCobra_Serv = dm_->boolCobra_Pecas = true;
    dm_->SomaOS();
    ASSERT_GT(dm_->TotalPecas(), 0) << "parts not read";
    ASSERT_GT(dm_->TotalAPagar(), 0) << ::testing::PrintToString(Mensagens());
  }
  void Paga(int tipo, double valor) {
    pagamentos_->PostPagamento(pagamentos_->NovoPagamento(tipo, valor));
    dm_->SomaOS();
  }
  // Sum of the session's service-order movements of order `id`'s payments.
  double Movimentos(int id) {
    return Valor("SELECT COALESCE(SUM(M.CAMV_VALOR), 0) FROM CAIXA_MOV M INNER JOIN ACERTOS A ON A.ACER_ID ="
                 " M.CAMV_CAMPO1_TAB_MOV AND A.ACER_EMPR_ID = M.CAMV_CAMPO2_TAB_MOV WHERE M.CAMV_GENE_EMPR_ID_TAB_MOV = 0"
                 " AND M.CAMV_GENE_TGEN_ID_TAB_MOV = 9 AND M.CAMV_GENE_ID_TAB_MOV = 1 AND M.CAMV_CAIX_ID = 5"
                 " AND A.ACER_OSSP_ID = " + std::to_string(id));
  }
  // Presses the button `nome` of the modal dialog that shows it, as soon as
  // one does (forms that open their dialogs modally).
  static void PressionaQuandoAparecer(const char* nome) {
    auto* timer = new QTimer;
    timer->setInterval(20);
    QObject::connect(timer, &QTimer::timeout, [timer, nome] {
      if (QWidget* w = QApplication::activeModalWidget()) {
        if (auto* b = w->findChild<QAbstractButton*>(nome)) {
          timer->stop();
          timer->deleteLater();
          b->click();
        }
      }
    });
    timer->start();
  }
  double Disponivel201() { return Valor("SELECT KARD_ESTOQUE_ATUAL FROM KARDEX WHERE KARD_PROD_ID = 201"); }

  std::unique_ptr<TdmOs_Simplificada> dm_;
  std::unique_ptr<EstoqueOS> estoque_;
  std::unique_ptr<PagamentosOS> pagamentos_;
  std::unique_ptr<NotaFiscalOS> nota_;
  std::unique_ptr<CancelamentoOS> cancelamento_;
};

}  // namespace packages::serviceorders::testing
