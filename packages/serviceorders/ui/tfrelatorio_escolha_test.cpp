/*
 * Checks the report chooser against a test database: which captions the configuration produces,
 * which parameter each OK sends, and what closes the dialog. The fixture opens one order and
 * records each routine request instead of showing a report. Each test inserts its configuration
 * row, reopens cdsConf_OS so that the row is read, and only then shows the dialog, because showing
 * is what rebuilds the list.
 */
#include "packages/serviceorders/ui/tfrelatorio_escolha.h"

#include <QPushButton>
#include <QRadioButton>
#include <gtest/gtest.h>

#include "packages/serviceorders/testing_os.h"

namespace packages::serviceorders::ui {
namespace {

class RelatorioEscolhaTest : public testing::ServiceDesk {
 protected:
  // Order 40 is inserted before AbreOS reads it; its number, 00040-72, is the one expected in the
  // parameters below.
  RelatorioEscolhaTest() {
    Executa("INSERT INTO OS_SIMPLIFICADA (OSSP_ID, OSSP_EMPR_ID, OSSP_NUMERO, OSSP_CLIE_ID, OSSP_CLIE_EMPR_ID, OSSP_STATUS)"
            " VALUES (40, 1, '00040-72', 15, 1, 0)");
    dm_ = std::make_unique<TdmOs_Simplificada>(f());
    dm_->PreparaOS();
    EXPECT_TRUE(dm_->AbreOS(40));
    // Each request is kept as class, bar, parameter, so a single string comparison covers both.
    // The handler captures this and fills pedidos_ in call order.
    f().OnExecutaRotina = [this](const RotinaPedido& p) { pedidos_.push_back(p.classe + "|" + p.parametro); };
  }
  // Reads the captions from the live child widgets rather than from Tipos(), so buttons left over
  // from the constructor's list would show up as extra entries.
  std::vector<std::string> Textos(QWidget& w) {
    std::vector<std::string> textos;
    for (auto* b : w.findChildren<QRadioButton*>()) textos.push_back(b->text().toStdString());
    return textos;
  }
  std::unique_ptr<TdmOs_Simplificada> dm_;
  std::vector<std::string> pedidos_;
};

TEST_F(RelatorioEscolhaTest, EquipmentWordNamesTheReceiptsAndEachKindIsHandedOver) {
  Executa("INSERT INTO CONF_OS_SIMP (CFOS_ID, CFOS_EMPR_ID, CFOS_EFET_MANT_EQUIP, CFOS_LBL_EQUIPAMENTO) VALUES"
          " (1, 1, 1, 'Aparelho')");
  dm_->Reabre(dm_->cdsConf_OS);
  TfRelatorio_Escolha dialogo(host_->MainForm(), *dm_);
  dialogo.show();
  EXPECT_EQ(Textos(dialogo), (std::vector<std::string>{"Rel. Analítico", "Rel. Sintético", "Rel. Entrada Aparelho",
                                                      "Rel. Entrega Aparelho"}));
  // Walks through all four positions; the last two must send kinds 3 and 4, which shows that the
  // kind and not the position is passed.
  for (int i = 0; i < 4; ++i) {
    dialogo.Seleciona(i);
    dialogo.findChild<QPushButton*>("btnOK")->click();
  }
  EXPECT_EQ(pedidos_, (std::vector<std::string>{"TfRel_OS_Simplificada|0;00040-72", "TfRel_OS_Simplificada|1;00040-72",
                                                "TfRel_OS_Simplificada|3;00040-72",
                                                "TfRel_OS_Simplificada|4;00040-72"}));
  EXPECT_TRUE(dialogo.isVisible());
}

TEST_F(RelatorioEscolhaTest, WithoutEquipmentOnlyTheTwoReportsRemain) {
  Executa("INSERT INTO CONF_OS_SIMP (CFOS_ID, CFOS_EMPR_ID, CFOS_EFET_MANT_EQUIP) VALUES (1, 1, 0)");
  dm_->Reabre(dm_->cdsConf_OS);
  TfRelatorio_Escolha dialogo(host_->MainForm(), *dm_);
  dialogo.show();
  EXPECT_EQ(Textos(dialogo), (std::vector<std::string>{"Rel. Analítico", "Rel. Sintético"}));
  // Position 1 is the last one in the short list and sends kind 1.
  dialogo.Seleciona(1);
  dialogo.findChild<QPushButton*>("btnOK")->click();
  EXPECT_EQ(pedidos_, (std::vector<std::string>{"TfRel_OS_Simplificada|1;00040-72"}));
}

// OK twice opens the report twice and the dialog stays; only "&Cancelar"
// or "X" close it. Equipment kept without a word keeps the design captions.
TEST_F(RelatorioEscolhaTest, EachOkOpensTheReportAndOnlyCancelOrXClose) {
  Executa("INSERT INTO CONF_OS_SIMP (CFOS_ID, CFOS_EMPR_ID, CFOS_EFET_MANT_EQUIP) VALUES (1, 1, 1)");
  dm_->Reabre(dm_->cdsConf_OS);
  for (const char* fechar : {"btnCancelar", "btnFecharLocalizar"}) {
    SCOPED_TRACE(fechar);
    // The fixture outlives both rounds of the loop, so the requests of the first round are dropped
    // before the second.
    pedidos_.clear();
    TfRelatorio_Escolha dialogo(host_->MainForm(), *dm_);
    dialogo.show();
    EXPECT_EQ(Textos(dialogo), (std::vector<std::string>{"Rel. Analítico", "Rel. Sintético", "Rel. Entr. Equip.",
                                                        "Rel. Entrega Equip."}));
    dialogo.Seleciona(3);
    dialogo.findChild<QPushButton*>("btnOK")->click();
    dialogo.findChild<QPushButton*>("btnOK")->click();
    // Two clicks on OK must leave two equal requests, since position 3 stays selected after the
    // first.
    EXPECT_EQ(pedidos_, (std::vector<std::string>(2, "TfRel_OS_Simplificada|4;00040-72")));
    EXPECT_TRUE(dialogo.isVisible());
    dialogo.findChild<QPushButton*>(fechar)->click();
    EXPECT_FALSE(dialogo.isVisible());
  }
}

}  // namespace
}  // namespace packages::serviceorders::ui
