// Events that succeed at the authority, said as successes through the main
// form offscreen, on a real embedded database against the fake authority: a
// correction letter registered without a printer, and cancellations accepted,
// refused and asked for by a mailbox command. Checked in the boxes shown, the
// note's log memo and the database.
#include <gtest/gtest.h>

#include <QApplication>
#include <QButtonGroup>
#include <QDateEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTableView>
#include <QTimer>
#include <functional>
#include <optional>

#include "nfe_component/testing/autoridade_fiscal_fake.h"
#include "nfe_component/testing/componente_teste.h"
#include "nfe_component/testing/conferencia_xml.h"
#include "packages/common/testing/test_host.h"
#include "packages/nfe/testing/notas_exemplo.h"
#include "packages/nfe/ui/tf_cancelamento.h"
#include "packages/nfe/ui/tf_carta_correcao.h"
#include "packages/nfe/ui/tf_nfe.h"
#include "platform/db/testing/consulta.h"

namespace packages::nfe::ui {
namespace {

constexpr char kMotivo[] = "CLIENTE DESISTIU DA COMPRA";

class EventosPelaJanelaTest : public ::testing::Test {
 protected:
  void SetUp() override {
    exemplo_.Configuracao();
    form_ = std::make_unique<TfNfe>(host_.Funcoes());
    form_->Emissao().AposConfigurar = [this](::nfe::TFiscalNFe& c) {
      ::nfe::teste::ConfigurarCertificado(c);
      fake_.Configurar(c);
    };
    form_->Emissao().SetDestinoDanfe(&pdf_);
    // A dialog nobody expected fails the test instead of waiting forever.
    QObject::connect(&vigia_, &QTimer::timeout, [] {
      for (QWidget* w : QApplication::topLevelWidgets()) {
        if (auto* d = qobject_cast<QDialog*>(w); d != nullptr && d->isVisible()) {
          ADD_FAILURE() << "dialog left open: " << d->metaObject()->className();
          d->reject();
        }
      }
    });
    vigia_.start(60000);
    form_->show();
    for (QDateEdit* data : form_->findChildren<QDateEdit*>()) data->setDate(data->minimumDate());
  }
  void TearDown() override { form_->close(); }

  // Sample note `id` numbered `numero`, sent from the window and authorised.
  void Autorizada(int id, int numero) {
    exemplo_.NotaRegimeNormal(id);
    exemplo_.Executa("UPDATE NOTAS_FISCAIS SET NTFI_SERIE_NOTA = 1, NTFI_NUMERO_NOTA = :NUM WHERE NTFI_ID = :ID",
                     {{"NUM", numero}, {"ID", id}});
    Lista(numero);
    form_->findChild<QPushButton*>("btnEnviarNfe")->click();
    ASSERT_EQ(Inteiro(id, "NTFI_SITUACAO_NFE"), 3) << Texto(id, "NTFI_VALIDACAO");
    Lista(numero);
  }
  // The list holding only note `numero`, marked, current in the grid.
  void Lista(int numero) {
    form_->LimparFiltro();
    form_->AddListaNota(std::to_string(numero), "Cliente");
    form_->findChild<QPushButton*>("btnFiltrar")->click();
    QApplication::processEvents();
    ASSERT_EQ(form_->Dm().cdsNotaFiscal.RowCount(), 1u);
    ASSERT_EQ(form_->Marcadas(), std::vector<size_t>{0});
    auto* grade = form_->findChild<QTableView*>("grdPedidos");
    grade->setCurrentIndex(grade->model()->index(0, 2));
  }
  // Runs `abre`, which shows dialog D modally, and `age` on it once shown.
  template <typename D>
  void NaJanela(const std::function<void()>& abre, const std::function<void(D&)>& age) {
    bool visto = false;
    QTimer::singleShot(0, [&] {
      for (QWidget* w : QApplication::topLevelWidgets()) {
        if (auto* d = dynamic_cast<D*>(w); d != nullptr && d->isVisible()) {
          visto = true;
          age(*d);
          return;
        }
      }
    });
    abre();
    EXPECT_TRUE(visto);
  }
  std::string Memo() {
    return form_->findChild<QPlainTextEdit*>("mmoValidacao")->toPlainText().toStdString();
  }
  platform::db::Value Coluna(int id, const std::string& coluna) {
    return platform::db::testing::PrimeiroValor(
        host_.Conexao(), "SELECT " + coluna + " FROM NOTAS_FISCAIS WHERE NTFI_ID = " + std::to_string(id));
  }
  std::string Texto(int id, const std::string& coluna) {
    const platform::db::Value v = Coluna(id, coluna);
    return v.IsNull() ? std::string() : v.AsText();
  }
  int64_t Inteiro(int id, const std::string& coluna) {
    const platform::db::Value v = Coluna(id, coluna);
    return v.IsNull() ? -1 : v.AsInteger();
  }
  // The memo's text as the log column stores it (the memo shows line
  // breaks as the editor's own).
  static std::string SemQuebras(std::string texto) {
    std::string saida;
    for (char c : texto) {
      if (c != '\r' && c != '\n') saida += c;
    }
    return saida;
  }

  testing::TestHost host_;
  exemplo::NotasExemplo exemplo_{host_.Conexao()};
  ::nfe::teste::AutoridadeFiscalFake fake_;
  ::nfe::testes::PastaTemporaria pasta_;
  DestinoDanfePdf pdf_{pasta_.Caminho().string()};
  std::unique_ptr<TfNfe> form_;
  QTimer vigia_;
};

// Without a printer (none here, as in the shop that reported it) the clerk
// is told first that the letter was registered, with its protocol, and then,
// as a warning, that it was not printed and why; the memo shows the letter's
// log entry at once.
TEST_F(EventosPelaJanelaTest, ARegisteredLetterIsSaidAsRegisteredAndItsPrintoutFailureAsAWarning) {
  Autorizada(950, 701);
  ASSERT_EQ(form_->Ferramentas().DestinoEvento(), nullptr);
  const size_t antes = host_.Dialogs().Alertas().size();
  NaJanela<TFCartadeCorrecao>([&] { form_->Ferramentas().Executa("Nova Carta de Correção"); },
                              [](TFCartadeCorrecao& d) {
                                d.mmoMotivo()->setPlainText("CORRIGIR O BAIRRO DO DESTINATARIO PARA CENTRO");
                                d.btnOK()->click();
                              });

  const platform::db::Value cartas = platform::db::testing::PrimeiroValor(
      host_.Conexao(), "SELECT COUNT(*) FROM NOTAS_FISCAIS_CORRECOES WHERE NTFC_NTFI_ID = 950 AND NTFC_XML IS NOT NULL");
  ASSERT_EQ(cartas.AsInteger(), 1);
  const std::string log = Texto(950, "NTFI_VALIDACAO");
  const std::string rotulo = "Protocolo de Autorização: ";
  const size_t p = log.find(rotulo);
  ASSERT_NE(p, std::string::npos) << log;
  const std::string protocolo = log.substr(p + rotulo.size(), 15);
  ASSERT_EQ(protocolo.find_first_not_of("0123456789"), std::string::npos) << log;

  const auto alertas = host_.Dialogs().Alertas();
  ASSERT_EQ(alertas.size(), antes + 2);
  EXPECT_EQ(alertas[antes].tipo, platform::kAlertaInformacao);
  EXPECT_EQ(alertas[antes].mensagem,
            "Carta de Correção registrada na SEFAZ.\r\nProtocolo de Autorização: " + protocolo);
  EXPECT_EQ(alertas[antes + 1].tipo, platform::kAlertaAviso);
  EXPECT_EQ(alertas[antes + 1].mensagem.rfind("Carta de correção não impressa.\r[Nenhuma impressora definida.]", 0),
            0u)
      << alertas[antes + 1].mensagem;

  const std::string memo = SemQuebras(Memo());
  EXPECT_EQ(memo.find("Carta de Correção:135"), memo.find("Carta de Correção:")) << memo;
  EXPECT_NE(memo.find("Protocolo de Autorização: " + protocolo), std::string::npos) << memo;
  EXPECT_EQ(memo, SemQuebras(log));
}

// After the cancellation dialog closes, the memo shows the cancellation's
// log entry at once; the clerk is told in a box that the NF-e was cancelled,
// with its protocol, or why not; under a mailbox "CANCELAR" nothing is shown
// (the dialog confirms itself and the reply says it). The dialog has one
// button, "&Confirmar".
TEST_F(EventosPelaJanelaTest, ACancellationIsSaidWithItsProtocolOrWhyNotAndNothingUnderAMailboxCommand) {
  ::nfe::teste::Roteiro recusa;
  recusa.cStat = 573;
  recusa.xMotivo = "Rejeição: Duplicidade de Evento";
  struct Caso {
    const char* nome;
    std::optional<::nfe::teste::Roteiro> resposta;
    bool comando;
    int situacao;
    int tipo;              // the box's kind; -1: no box
    const char* memo;      // how the memo's newest entry starts
  };
  const Caso casos[] = {
      {"accepted", std::nullopt, false, 4, platform::kAlertaInformacao, "Nfe cancelada com sucesso."},
      {"refused", recusa, false, 3, platform::kAlertaAviso,
       "Ocorreu o seguinte erro ao cancelar a nota fiscal eletrônica:Código: 573"},
      {"mailbox command", std::nullopt, true, 4, -1, "Nfe cancelada com sucesso."},
  };
  int id = 960;
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.nome);
    const int numero = id - 200;
    Autorizada(id, numero);
    if (c.resposta) fake_.ProximaResposta("NFeRecepcaoEvento4", *c.resposta);
    const size_t antes = host_.Dialogs().Alertas().size();
    TFuncoes& f = host_.Funcoes();
    if (c.comando) {
      f.SetWindowsParams("SERVICEORDERS;" + std::to_string(id) + ";-999;CANCELAR;" + kMotivo);
      f.SetWindowsReturn("");
      form_->findChild<QPushButton*>("btnCancelarNfe")->click();
      // The mailbox step makes the reply ("OK;" and these texts) from it.
      EXPECT_EQ(f.WindowsReturn().rfind(" Nfe cancelada com sucesso.", 0), 0u) << f.WindowsReturn();
      f.SetWindowsParams("");
      f.SetWindowsReturn("");
    } else {
      NaJanela<TfCancelamento>([&] { form_->findChild<QPushButton*>("btnCancelarNfe")->click(); },
                               [](TfCancelamento& d) {
                                 // Confirm, and Cancel to back out.
                                 const auto botoes = d.findChildren<QPushButton*>();
                                 ASSERT_EQ(botoes.size(), 2);
                                 EXPECT_EQ(botoes[0]->text(), "&Confirmar");
                                 EXPECT_EQ(botoes[1]->text(), "&Cancelar");
                                 d.mmoMotivo()->setPlainText(kMotivo);
                                 d.btnOK()->click();
                               });
    }
    EXPECT_EQ(Inteiro(id, "NTFI_SITUACAO_NFE"), c.situacao) << Texto(id, "NTFI_VALIDACAO");
    const std::string protocolo = Texto(id, "NTFI_NUM_PROTOCOLO_NFE_CANC");
    EXPECT_EQ(protocolo.empty(), c.situacao != 4);

    if (!c.comando) {
      const std::string memo = SemQuebras(Memo());
      EXPECT_EQ(memo.find(c.memo), memo.find(c.memo[0] == 'N' ? "Nfe" : "Ocorreu")) << memo;
      EXPECT_NE(memo.find(c.memo), std::string::npos) << memo;
      EXPECT_EQ(memo, SemQuebras(Texto(id, "NTFI_VALIDACAO")));
    }
    const auto alertas = host_.Dialogs().Alertas();
    if (c.tipo < 0) {
      EXPECT_EQ(alertas.size(), antes);
    } else {
      ASSERT_EQ(alertas.size(), antes + 1);
      EXPECT_EQ(alertas.back().tipo, c.tipo);
      const std::string nota = "NF-e " + std::to_string(numero) + ": ";
      if (c.situacao == 4) {
        EXPECT_EQ(alertas.back().mensagem, nota + "cancelada na SEFAZ.\r\nProtocolo do cancelamento: " + protocolo);
      } else {
        EXPECT_EQ(alertas.back().mensagem,
                  nota + "não foi cancelada; ela continua autorizada.\r\nOcorreu o seguinte erro ao cancelar a nota "
                         "fiscal eletrônica:\r\nCódigo: 573\r\nMotivo: Rejeição: Duplicidade de Evento");
      }
    }
    ++id;
  }
}

}  // namespace
}  // namespace packages::nfe::ui
