// The contingency switch on a real embedded database: the options by state,
// the preselection, what is stored on and off (bound, so any reason is kept
// as typed), the refusal of a short reason, and the next NF-e sent to the
// fake authority's SVC-AN address as a contingency document.
#include "packages/nfe/contingencia_nfe.h"

#include <gtest/gtest.h>

#include "nfe_component/testing/autoridade_fiscal_fake.h"
#include "nfe_component/testing/componente_teste.h"
#include "packages/common/testing/test_host.h"
#include "packages/nfe/emissao_nfe.h"
#include "packages/nfe/testing/notas_exemplo.h"

namespace packages::nfe {
namespace {

namespace db = platform::db;

// What CONF_NFE holds for company 1, NF-e and NFC-e apart. The optionals keep a NULL column
// distinct from a stored 0 or empty text, and the start dates are reduced to present or absent
// because their values depend on the clock.
struct Conf {
  std::optional<int64_t> forma, formaNfce;
  bool temInicio = false, temInicioNfce = false;
  std::optional<std::string> motivo, motivoNfce;
};

class ContingenciaNfeTest : public ::testing::Test {
 protected:
  // The sample settings are written before the data module is built, so a settings row already
  // exists whenever the module reads it.
  void SetUp() override {
    exemplo_.Configuracao();
    dm_ = std::make_unique<TdmNfe>(host_.Funcoes());
    contingencia_ = std::make_unique<ContingenciaNfe>(*dm_);
  }
  // Reads the table directly, past the row the module holds, so the tests see what was really
  // stored. With no row the result keeps its defaults: a check for a certain form then fails, but
  // a check for an absent date would pass.
  Conf Le() {
    db::Transaction t(host_.Conexao());
    db::Statement s(t,
                    "SELECT CNFE_FORMA_EMISSAO, CNFE_DATA_INICIO_CONTINGENCIA, CNFE_MOTIVO_CONTINGENCIA, "
                    "CNFE_NFCE_FORMA_EMISSAO, CNFE_NFCE_DATA_INICIO_CONTI, CNFE_NFCE_MOTIVO_CONTI "
                    "FROM CONF_NFE WHERE CNFE_EMPR_ID = 1");
    s.Execute();
    Conf c;
    // The indexes follow the column order of the SELECT: 0 to 2 are NF-e, 3 to 5 NFC-e.
    if (s.Fetch()) {
      c.forma = s.GetInt(0);
      c.temInicio = !s.IsNull(1);
      c.motivo = s.GetText(2);
      c.formaNfce = s.GetInt(3);
      c.temInicioNfce = !s.IsNull(4);
      c.motivoNfce = s.GetText(5);
    }
    t.Commit();
    return c;
  }

  // The order of these members matters: exemplo_ is built on host_'s connection, and contingencia_
  // keeps a reference to *dm_, so it has to be destroyed before dm_.
  testing::TestHost host_;
  exemplo::NotasExemplo exemplo_{host_.Conexao()};
  std::unique_ptr<TdmNfe> dm_;
  std::unique_ptr<ContingenciaNfe> contingencia_;
};

TEST_F(ContingenciaNfeTest, OptionsFollowTheStateAndTheStoredFormIsPreselected) {
  using V = std::vector<std::string>;
  EXPECT_EQ(ContingenciaNfe::OpcoesDaUf("GO"), (V{"Normal", "SVC-RS"}));
  EXPECT_EQ(ContingenciaNfe::OpcoesDaUf("SP"), (V{"Normal", "SVC-AN"}));
  EXPECT_EQ(ContingenciaNfe::OpcoesDaUf("XX"), (V{"Normal", "Svc-RS", "Svc-AN"}));
  EXPECT_EQ(ContingenciaNfe::MotivoAoEscolher(1), "EMITIDO EM CONTINGENCIA EM DECORRENCIA DE PROBLEMAS TECNICOS");
  EXPECT_EQ(ContingenciaNfe::MotivoAoEscolher(0), "");

  // The forms are text because they are spliced into the UPDATE, which lets a case write the SQL
  // literal NULL as well as a number.
  struct Caso {
    const char* uf;
    const char* forma;
    const char* formaNfce;
    size_t nfe, nfce;
    std::string motivoNfe;
  };
  // For SP, form 6 matches "SVC-AN" at index 1 and the stored reason is shown, while the NULL
  // NFC-e form falls back to index 0. Forms 1 and 0 both give "Normal" with an empty reason,
  // although a reason is stored in every case.
  const Caso casos[] = {
      // SVC-AN is not among GO's options: "Normal".
      {"GO", "6", "7", 0, 1, ""},
      {"SP", "6", "NULL", 1, 0, "SEFAZ FORA DO AR DESDE CEDO"},
      {"SP", "1", "0", 0, 0, ""},
      {"XX", "7", "6", 0, 0, ""},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(std::string(c.uf) + " " + c.forma + "/" + c.formaNfce);
    exemplo_.Executa(std::string("UPDATE CONF_NFE SET CNFE_UF_WS = :UF, CNFE_FORMA_EMISSAO = ") + c.forma +
                         ", CNFE_NFCE_FORMA_EMISSAO = " + c.formaNfce +
                         ", CNFE_MOTIVO_CONTINGENCIA = 'SEFAZ FORA DO AR DESDE CEDO', "
                         "CNFE_NFCE_MOTIVO_CONTI = 'OUTRO MOTIVO GUARDADO' WHERE CNFE_EMPR_ID = 1",
                     {{"UF", std::string(c.uf)}});
    // PreparaAba works from the row the module holds, so without this reload each case would see
    // the settings of the one before.
    dm_->AtualizaDadosConfig();
    const AbaContingencia nfe = contingencia_->PreparaAba(false);
    const AbaContingencia nfce = contingencia_->PreparaAba(true);
    EXPECT_EQ(nfe.opcoes, ContingenciaNfe::OpcoesDaUf(c.uf));
    EXPECT_EQ(nfe.selecionada, c.nfe);
    EXPECT_EQ(nfce.selecionada, c.nfce);
    EXPECT_EQ(nfe.motivo, c.motivoNfe);
    // The two tabs have different stored reasons, so a tab reading the other one's column would be
    // noticed.
    EXPECT_EQ(nfce.motivo, c.nfce == 0 ? "" : "OUTRO MOTIVO GUARDADO");
  }
}

TEST_F(ContingenciaNfeTest, SwitchingOnStoresFormStartAndReasonAsTypedAndOffClearsThem) {
  exemplo_.Executa("UPDATE CONF_NFE SET CNFE_UF_WS = 'GO' WHERE CNFE_EMPR_ID = 1");
  // The apostrophe and the semicolon would upset an SQL text built by joining strings. The two
  // trailing blanks show that trimming serves only the length check, not the stored value.
  const std::string motivo = "SEFAZ D'OESTE FORA DO AR; TENTATIVAS FALHARAM  ";
  // The company's state is GO, yet this tab offers "SVC-AN": the stored form comes from the text
  // of the chosen option, here 6, and not from the state.
  AbaContingencia nfe{{"Normal", "SVC-AN"}, 1, motivo};
  AbaContingencia nfce{{"Normal", "SVC-RS"}, 1, "QUEDA DO SERVICO DA SEFAZ"};
  EXPECT_EQ(contingencia_->Confirmar(nfe, nfce), ContingenciaNfe::Resultado::kFechar);
  Conf c = Le();
  EXPECT_EQ(c.forma, 6);
  EXPECT_TRUE(c.temInicio);
  EXPECT_EQ(c.motivo, motivo);
  EXPECT_EQ(c.formaNfce, 7);
  EXPECT_TRUE(c.temInicioNfce);
  EXPECT_EQ(c.motivoNfce, "QUEDA DO SERVICO DA SEFAZ");
  // The settings row the module holds was reloaded.
  EXPECT_EQ(db::FormatValue(dm_->cdsConf_Nfe.Get(0, "CNFE_FORMA_EMISSAO")), "6");

  // The design-time options of an unknown state name the same authorities.
  EXPECT_EQ(contingencia_->Confirmar({{"Normal", "Svc-RS", "Svc-AN"}, 2, motivo}, {{"Normal"}, 0, "X"}),
            ContingenciaNfe::Resultado::kFechar);
  // Index 2 is "Svc-AN", so the NF-e form stays 6 in spite of the different case. The NFC-e tab is
  // on "Normal", where the one-character reason "X" is neither refused nor stored.
  c = Le();
  EXPECT_EQ(c.forma, 6);
  EXPECT_EQ(c.formaNfce, 0);
  EXPECT_FALSE(c.temInicioNfce);
  EXPECT_EQ(c.motivoNfce, "");

  // Both tabs still carry their long reasons; choosing option 0 alone must clear the stored start
  // and reason.
  nfe.selecionada = 0;
  nfce.selecionada = 0;
  EXPECT_EQ(contingencia_->Confirmar(nfe, nfce), ContingenciaNfe::Resultado::kFechar);
  c = Le();
  EXPECT_EQ(c.forma, 0);
  EXPECT_FALSE(c.temInicio);
  // Switching off through the dialog leaves an empty text, not NULL: an optional without a value
  // would not equal "".
  EXPECT_EQ(c.motivo, "");
  EXPECT_TRUE(host_.Dialogs().Alertas().empty());
}

// Calls the data module directly, without the dialog's tabs or its length check. Form 7 sets the
// start and the reason; form 1 removes the start and drops the reason passed with it, leaving
// NULL.
TEST_F(ContingenciaNfeTest, EmissionFormOfASettingsRowStartsNowOrClearsForNormal) {
  EXPECT_TRUE(dm_->MudarFormaEmissaoNFe(1, 1, 7, "SEFAZ D'OESTE INDISPONIVEL"));
  Conf c = Le();
  EXPECT_EQ(c.forma, 7);
  EXPECT_TRUE(c.temInicio);
  EXPECT_EQ(c.motivo, "SEFAZ D'OESTE INDISPONIVEL");
  EXPECT_TRUE(dm_->MudarFormaEmissaoNFe(1, 1, 1, "IGNORADO"));
  c = Le();
  EXPECT_EQ(c.forma, 1);
  EXPECT_FALSE(c.temInicio);
  EXPECT_FALSE(c.motivo.has_value());
}

TEST_F(ContingenciaNfeTest, ShortReasonStopsAtItsTabAfterTheTabsBeforeItAreStored) {
  // 18 characters as typed but only 10 without the outer blanks, so it is refused only if the
  // blanks are left out of the count.
  const std::string curto = "   SEFAZ FORA     ";
  EXPECT_EQ(contingencia_->Confirmar({{"Normal", "SVC-AN"}, 1, curto}, {{"Normal", "SVC-AN"}, 1, curto}),
            ContingenciaNfe::Resultado::kFicarNFe);
  // The refusal comes before any write, so the NF-e form is still the one from the sample
  // settings.
  EXPECT_EQ(Le().forma, 0);
  // The NF-e reason has 25 characters and is stored. Each tab has its own transaction, so the
  // later refusal of the NFC-e tab does not undo it.
  EXPECT_EQ(contingencia_->Confirmar({{"Normal", "SVC-AN"}, 1, "SEFAZ FORA DO AR HA HORAS"},
                                     {{"Normal", "SVC-AN"}, 1, curto}),
            ContingenciaNfe::Resultado::kFicarNFCe);
  const Conf c = Le();
  EXPECT_EQ(c.forma, 6);
  EXPECT_NE(c.formaNfce, 6);
  // One message per call: the first stops at the NF-e tab and never reaches the equally short
  // NFC-e reason. The size is asserted because the next check indexes the second message.
  ASSERT_EQ(host_.Dialogs().Alertas().size(), 2u);
  EXPECT_EQ(host_.Dialogs().Alertas()[1].mensagem,
            "Motivo para entrada em Contingência tem que ter pelo menos 15 caracteres!");
}

TEST_F(ContingenciaNfeTest, NextNfeGoesToTheSvcAnAddressAsAContingencyDocument) {
  ASSERT_EQ(contingencia_->Confirmar({{"Normal", "SVC-AN"}, 1, "SEFAZ SP FORA DO AR NESTA MANHA"}, {{"Normal"}, 0, ""}),
            ContingenciaNfe::Resultado::kFechar);
  ::nfe::teste::AutoridadeFiscalFake fake;
  EmissaoNfe emissao(*dm_);
  // Set before sending, so that the component uses the test certificate and the fake's addresses.
  // The lambda holds fake by reference, which is sound because fake is declared before emissao and
  // outlives it.
  emissao.AposConfigurar = [&](::nfe::TFiscalNFe& c) {
    ::nfe::teste::ConfigurarCertificado(c);
    fake.Configurar(c);
  };
  exemplo_.NotaRegimeNormal(950);
  exemplo_.Executa("UPDATE NOTAS_FISCAIS SET NTFI_SERIE_NOTA = 1, NTFI_NUMERO_NOTA = -1 WHERE NTFI_ID = 950");
  {
    db::Transaction t(host_.Conexao());
    // Puts note 950 alone in the module's note dataset, so it is the row meant by index 0 in the
    // send below.
    dm_->cdsNotaFiscal.Open(t, std::string(ColunasNota()) + "WHERE N.NTFI_ID = 950");
    t.Commit();
  }
  emissao.EnviarSelecionadas({0});

  // Without this flag the loop would pass unnoticed if no authorisation request had been sent at
  // all.
  bool enviada = false;
  for (const auto& p : fake.Pedidos()) {
    if (p.servico != "NFeAutorizacao4") continue;
    enviada = true;
    EXPECT_EQ(p.caminho, "/svc-an/NFeAutorizacao4");
    EXPECT_EQ(p.erros, "");
    // The form, start and reason were stored by Confirmar above; finding them in the message shows
    // that the settings row reaches the document itself and not only the choice of address.
    EXPECT_NE(p.mensagem.find("<tpEmis>6</tpEmis>"), std::string::npos) << p.mensagem;
    EXPECT_NE(p.mensagem.find("<dhCont>"), std::string::npos) << p.mensagem;
    EXPECT_NE(p.mensagem.find("<xJust>SEFAZ SP FORA DO AR NESTA MANHA</xJust>"), std::string::npos) << p.mensagem;
  }
  EXPECT_TRUE(enviada);
  // rfind with position 0 is a prefix test. It covers the requests of every service, so none may
  // go to an address under "/ws/".
  for (const auto& p : fake.Pedidos()) EXPECT_EQ(p.caminho.rfind("/ws/", 0), std::string::npos) << p.caminho;
}

}  // namespace
}  // namespace packages::nfe
