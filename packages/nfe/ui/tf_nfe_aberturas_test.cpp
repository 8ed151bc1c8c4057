// The NF-e window on each way it opens, offscreen over a real embedded
// database: the clerk's "&Enviar NF-e" says what became of each note
// (authorised with the protocol the database holds, or refused with the
// authority's reason), while an opening by a mailbox command or by a list of
// notes from another package sends the same way without a word; and an
// expired certificate takes the send, cancel and other buttons away however
// the window was opened.
#include <gtest/gtest.h>

#include <QAction>
#include <QMenu>
#include <QPushButton>
#include <QButtonGroup>
#include <QTimer>
#include <QLineEdit>
#include <QListWidget>
#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <functional>

#include "nfe_component/testing/autoridade_fiscal_fake.h"
#include "nfe_component/testing/certificados_teste.h"
#include "nfe_component/testing/componente_teste.h"
#include "nfe_component/testing/conferencia_xml.h"
#include "packages/common/testing/test_host.h"
#include "packages/common/ui/host_objects.h"
#include "packages/nfe/testing/notas_exemplo.h"
#include "packages/nfe/ui/tf_nfe.h"
#include "platform/core/date_time.h"
#include "platform/db/statement.h"
#include "platform/db/testing/consulta.h"
#include "platform/db/transaction.h"

namespace packages::nfe::ui {
namespace {

class AberturaNfeTest : public ::testing::Test {
 protected:
  void SetUp() override {
    exemplo_.Configuracao();
    host_.Registra(Register, "nfe");
    auto* destino = new packages::ui::HostSlot(kSlotDestinoDanfe, host_.MainForm());
    destino->SetValor(static_cast<DestinoDanfe*>(&pdf_));
    auto* configurar = new packages::ui::HostSlot(kSlotAposConfigurarNFe, host_.MainForm());
    configurar->SetValor(std::function<void(::nfe::TFiscalNFe&)>([this](::nfe::TFiscalNFe& c) {
      ::nfe::teste::ConfigurarCertificado(c);
      if (vencido_) c.Configuracoes().Certificados().SetArquivoPFX(::nfe::teste::CertificadoVencidoP12());
      if (!certificado_.empty()) c.Configuracoes().Certificados().SetArquivoPFX(certificado_);
      fake_.Configurar(c);
    }));
  }

  // The sample note as note `id` numbered `numero`, waiting to be sent.
  void Nota(int id, int numero) {
    exemplo_.NotaRegimeNormal(id);
    exemplo_.Executa("UPDATE NOTAS_FISCAIS SET NTFI_SERIE_NOTA = 1, NTFI_NUMERO_NOTA = :NUM, NTFI_ORIGEM_NOTA = 1 "
                     "WHERE NTFI_ID = :ID",
                     {{"ID", id}, {"NUM", numero}});
  }
  std::string Campo(int id, const std::string& coluna) {
    return platform::db::testing::PrimeiroTexto(host_.Conexao(),
                                                "SELECT " + coluna + " FROM NOTAS_FISCAIS WHERE NTFI_ID = :ID",
                                                {.semLinha = "<nenhuma>"}, {{"ID", id}});
  }
  // Waiting to be sent and registered today, so the first filter of an
  // opening lists and marks it.
  void NotaDeHoje(int id, int numero) {
    Nota(id, numero);
    exemplo_.Executa("UPDATE NOTAS_FISCAIS SET NTFI_DTA_CADASTRO = CAST('TODAY' AS TIMESTAMP) WHERE NTFI_ID = :ID",
                     {{"ID", id}});
  }
  static std::vector<int64_t> IdsListados(TfNfe& form, bool soMarcados) {
    std::vector<int64_t> ids;
    const auto& notas = form.Dm().cdsNotaFiscal;
    if (!notas.IsOpen()) return ids;
    for (size_t r = 0; r < notas.RowCount(); ++r) {
      if (!soMarcados || (r < form.Marcas().size() && form.Marcas()[r])) ids.push_back(notas.Get(r, "NTFI_ID").AsInteger());
    }
    return ids;
  }
  static std::vector<std::string> Entradas(TfNfe& form) {
    std::vector<std::string> entradas;
    auto* lista = form.findChild<QListWidget*>("lstAgrupadoNota");
    for (int i = 0; i < lista->count(); ++i) entradas.push_back(lista->item(i)->text().toStdString());
    return entradas;
  }
  // Leaves exactly the notes `ids` marked in the list.
  static void MarcaSomente(TfNfe& form, const std::vector<int64_t>& ids) {
    const auto& notas = form.Dm().cdsNotaFiscal;
    for (size_t r = 0; r < notas.RowCount(); ++r) {
      const bool quer = std::find(ids.begin(), ids.end(), notas.Get(r, "NTFI_ID").AsInteger()) != ids.end();
      if (form.Marcas()[r] != quer) form.AlternaMarca(r);
    }
  }
  // The alerts shown since `desde` whose text starts with "Nota ".
  std::vector<platform::AlertaPedido> Resumos(size_t desde = 0) {
    std::vector<platform::AlertaPedido> resumos;
    const auto alertas = host_.Dialogs().Alertas();
    for (size_t i = desde; i < alertas.size(); ++i) {
      if (alertas[i].mensagem.rfind("Nota ", 0) == 0 || alertas[i].mensagem.rfind("Nenhuma nota", 0) == 0) {
        resumos.push_back(alertas[i]);
      }
    }
    return resumos;
  }
  // Opens the window with the opening parameter `parametro` and lets it
  // close itself (a watchdog closes one that does not); true when it did.
  bool AbreEEspera(const std::string& parametro) {
    bool vigiou = false;
    const auto abertura = host_.Abre("TfNfe", parametro, [&vigiou](QWidget* form) {
      QTimer::singleShot(120000, form, [&vigiou, form] {
        vigiou = true;
        form->close();
      });
    });
    EXPECT_TRUE(abertura.aberto) << abertura.erro;
    return abertura.aberto && !vigiou;
  }
  // Opens the window as the menu does, lists the notes numbered `numeros`
  // and presses "&Enviar NF-e".
  void EnviaPeloMenu(const std::vector<std::string>& numeros) {
    const auto abertura = host_.Abre("TfNfe", "", [&](QWidget* janela) {
      auto* form = dynamic_cast<TfNfe*>(janela);
      form->LimparFiltro();
      for (const std::string& n : numeros) form->AddListaNota(n, "Cliente Exportador Ltda");
      form->findChild<QPushButton*>("btnFiltrar")->click();
      form->findChild<QPushButton*>("btnEnviarNfe")->click();
      form->close();
    });
    ASSERT_TRUE(abertura.aberto) << abertura.erro;
  }

  testing::TestHost host_;
  exemplo::NotasExemplo exemplo_{host_.Conexao()};
  ::nfe::teste::AutoridadeFiscalFake fake_;
  ::nfe::testes::PastaTemporaria pastaPdf_;
  DestinoDanfePdf pdf_{pastaPdf_.Caminho().string()};
  bool vencido_ = false;
  std::string certificado_;
};

class EnvioPeloMenuTest : public AberturaNfeTest {};

TEST_F(EnvioPeloMenuTest, TheClerksSendSaysAuthorisedWithTheProtocolOrTheRefusalWithItsReason) {
  Nota(950, 1234);
  Nota(951, 1235);
  fake_.RejeitarNota(1235, 539, "Rejeição: Duplicidade de NF-e, com diferença na Chave de Acesso");

  EnviaPeloMenu({"1234"});
  ASSERT_EQ(Campo(950, "NTFI_SITUACAO_NFE"), "3");
  const std::string protocolo = Campo(950, "NTFI_NUM_PROTOCOLO_NFE");
  ASSERT_FALSE(protocolo.empty());
  auto resumos = Resumos();
  ASSERT_EQ(resumos.size(), 1u);
  EXPECT_EQ(resumos[0].mensagem, "Nota 1234: autorizada, protocolo " + protocolo + ".");
  EXPECT_EQ(resumos[0].tipo, platform::kAlertaInformacao);

  // Refused: the reason as the authority gave it, the note left to be sent again.
  const size_t antes = host_.Dialogs().Alertas().size();
  EnviaPeloMenu({"1235"});
  EXPECT_EQ(Campo(951, "NTFI_SITUACAO_NFE"), "1");
  resumos = Resumos(antes);
  ASSERT_EQ(resumos.size(), 1u);
  EXPECT_EQ(resumos[0].mensagem,
            "Nota 1235: não autorizada.\rNFe gerada/validada/assinada e não Transmitida\r"
            "539-Rejeição: Duplicidade de NF-e, com diferença na Chave de Acesso");
  EXPECT_EQ(resumos[0].tipo, platform::kAlertaAviso);
  EXPECT_NE(Campo(951, "NTFI_VALIDACAO").find("539-Rejeição: Duplicidade de NF-e"), std::string::npos);

  // Only the authorised note marked: nothing goes out, and that is said.
  const size_t depois = host_.Dialogs().Alertas().size();
  const size_t pedidos = fake_.Pedidos().size();
  EnviaPeloMenu({"1234"});
  resumos = Resumos(depois);
  ASSERT_EQ(resumos.size(), 1u);
  EXPECT_EQ(resumos[0].mensagem, "Nenhuma nota foi enviada: as notas marcadas já estão autorizadas ou canceladas.");
  EXPECT_EQ(fake_.Pedidos().size(), pedidos);
}

TEST_F(EnvioPeloMenuTest, OpeningsByACommandOrByAListOfNotesSendWithoutAWord) {
  Nota(950, 1234);
  Nota(951, 1235);
  // A mailbox command: the reply carries the outcome, no box does.
  host_.Funcoes().SetWindowsParams("SERVICEORDERS;950;-999;ENVIAR");
  EXPECT_TRUE(AbreEEspera(""));
  EXPECT_EQ(host_.Funcoes().WindowsReturn(), "OK");
  EXPECT_EQ(Campo(950, "NTFI_SITUACAO_NFE"), "3");

  // Another package hands the window a list of notes to send.
  EXPECT_TRUE(AbreEEspera("1235"));
  EXPECT_EQ(Campo(951, "NTFI_SITUACAO_NFE"), "3");
  EXPECT_TRUE(Resumos().empty()) << Resumos().front().mensagem;
}

TEST_F(EnvioPeloMenuTest, AfterThePassTheListHoldsExactlyTheProcessedNotesAndTheirNewNumbersAreFound) {
  Nota(950, -1);  // refused for its series, still without a number
  exemplo_.Executa("UPDATE NOTAS_FISCAIS SET NTFI_SERIE_NOTA = 2 WHERE NTFI_ID = 950");
  Nota(951, -1);  // waiting without a number, not chosen
  Nota(952, -1);  // the same
  Nota(953, -1);  // numbered and authorised by the pass
  Nota(954, 1234);  // another series' note under the number of 955, not chosen
  exemplo_.Executa("UPDATE NOTAS_FISCAIS SET NTFI_SERIE_NOTA = 9, NTFI_SITUACAO_NFE = 3 WHERE NTFI_ID = 954");
  Nota(955, 1234);
  host_.Funcoes().SetGenerator("GEN_NFE_1", 700);
  const auto abertura = host_.Abre("TfNfe", "", [&](QWidget* janela) {
    auto* form = dynamic_cast<TfNfe*>(janela);
    auto* numero = form->findChild<QLineEdit*>("edtNotaFiscal");
    // The number lookup read its list before the pass.
    numero->setText("1234");
    form->BuscaNota().Adiciona();
    form->LimparFiltro();
    form->findChild<QPushButton*>("btnFiltrar")->click();
    MarcaSomente(*form, {950, 953, 955});
    form->btnEnviarNfeClick();
    EXPECT_EQ(Campo(953, "NTFI_NUMERO_NOTA"), "701");
    EXPECT_EQ(Campo(955, "NTFI_SITUACAO_NFE"), "3");
    EXPECT_EQ(IdsListados(*form, false), (std::vector<int64_t>{950, 953, 955}));
    EXPECT_EQ(IdsListados(*form, true), (std::vector<int64_t>{950}));
    EXPECT_EQ(Entradas(*form),
              (std::vector<std::string>{"701 - Cliente Exportador Ltda", "1234 - Cliente Exportador Ltda"}));
    // The number the pass gave is found by the number edit.
    form->LimparFiltro();
    numero->setText("701");
    form->BuscaNota().Adiciona();
    EXPECT_EQ(Entradas(*form), std::vector<std::string>{"701 - Cliente Exportador Ltda"});
    // Opened as routine 9, the list stays as the pass found it.
    form->findChild<QPushButton*>("btnFiltrar")->click();
    MarcaSomente(*form, {953});
    host_.Funcoes().SetParametrosAbertura("9");
    form->btnEnviarNfeClick();
    EXPECT_EQ(IdsListados(*form, false), std::vector<int64_t>{953});
    EXPECT_EQ(Entradas(*form), std::vector<std::string>{"701 - Cliente Exportador Ltda"});
    form->close();
  });
  ASSERT_TRUE(abertura.aberto) << abertura.erro;
  for (int id : {951, 952}) EXPECT_EQ(Campo(id, "NTFI_SITUACAO_NFE"), "0") << id;
  EXPECT_NE(Campo(950, "NTFI_VALIDACAO").find("Série da Nota Fiscal Inválida"), std::string::npos);
}

TEST_F(EnvioPeloMenuTest, AFailureOutsideTheNotesEndsThePassKeepingTheDrawnNumberAndGivesTheWindowBack) {
  Nota(950, -1);
  Nota(951, -1);
  host_.Funcoes().SetGenerator("GEN_NFE_1", 700);
  std::string erro, nenhuma;
  bool habilitada = false;
  const auto abertura = host_.Abre("TfNfe", "", [&](QWidget* janela) {
    auto* form = dynamic_cast<TfNfe*>(janela);
    form->LimparFiltro();
    form->findChild<QPushButton*>("btnFiltrar")->click();
    // Nothing marked: only that is said.
    MarcaSomente(*form, {});
    form->findChild<QPushButton*>("btnEnviarNfe")->click();
    nenhuma = host_.Dialogs().Alertas().back().mensagem;
    MarcaSomente(*form, {950, 951});
    // The XML of the first note cannot be written: its folder is a file now.
    std::string pasta = form->Dm().GetTempDir();
    pasta.pop_back();
    std::filesystem::remove_all(pasta);
    { std::ofstream(pasta) << "x"; }
    const size_t antes = host_.Dialogs().Alertas().size();
    form->findChild<QPushButton*>("btnEnviarNfe")->click();
    const auto alertas = host_.Dialogs().Alertas();
    if (alertas.size() > antes) erro = alertas[antes].mensagem;
    habilitada = form->PainelHabilitado() && form->findChild<QPushButton*>("btnEnviarNfe")->isEnabled() &&
                 form->grdBasico()->isEnabled();
    std::filesystem::remove(pasta);
    std::filesystem::create_directories(pasta);
    form->close();
  });
  ASSERT_TRUE(abertura.aberto) << abertura.erro;
  EXPECT_EQ(nenhuma, "Nenhuma Nota Fiscal foi selecionada");
  EXPECT_NE(erro.find("Erro ao salvar."), std::string::npos) << erro;
  EXPECT_TRUE(habilitada);
  // The note in hand keeps the number it drew; the next one was not reached.
  EXPECT_EQ(Campo(950, "NTFI_NUMERO_NOTA"), "701");
  EXPECT_EQ(Campo(950, "NTFI_SITUACAO_NFE"), "0");
  EXPECT_EQ(Campo(951, "NTFI_NUMERO_NOTA"), "-1");
  EXPECT_EQ(Campo(951, "NTFI_SITUACAO_NFE"), "0");
  EXPECT_TRUE(pdf_.Impressos().empty());
}

TEST_F(EnvioPeloMenuTest, AnOpeningListSendsOnlyTheNotesItNames) {
  NotaDeHoje(950, 1234);
  NotaDeHoje(951, 1235);
  struct Caso {
    const char* parametro;
    std::vector<std::string> entradas;
    std::string situacao950;
  };
  const Caso casos[] = {
      {"abc", {}, "0"},
      {";", {}, "0"},
      {"5555", {}, "0"},
      {"99999999999999999999", {}, "0"},
      {" 1234 ;5555;", {"1234 - Cliente Exportador Ltda"}, "3"},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.parametro);
    std::vector<std::string> entradas;
    const auto abertura = host_.Abre("TfNfe", c.parametro, [&](QWidget* janela) {
      entradas = Entradas(*dynamic_cast<TfNfe*>(janela));
      janela->close();
    });
    ASSERT_TRUE(abertura.aberto) << abertura.erro;
    EXPECT_EQ(entradas, c.entradas);
    EXPECT_EQ(Campo(950, "NTFI_SITUACAO_NFE"), c.situacao950);
    EXPECT_EQ(Campo(951, "NTFI_SITUACAO_NFE"), "0");
  }
  // A list in the edit without the opener's tag is listed and marked, not sent.
  TfNfe form(host_.Funcoes());
  ConfiguraPeloHost(form, host_.MainForm());
  auto* lista = form.findChild<QLineEdit*>("edtListaPedidos");
  lista->setText("1235");
  packages::ui::SetTag(lista, 0);
  form.show();
  EXPECT_EQ(Entradas(form), std::vector<std::string>{"1235 - Cliente Exportador Ltda"});
  EXPECT_EQ(IdsListados(form, true), std::vector<int64_t>{951});
  form.close();
  EXPECT_EQ(Campo(951, "NTFI_SITUACAO_NFE"), "0");
}

class CertificadoVencidoTest : public AberturaNfeTest {};

TEST_F(CertificadoVencidoTest, TheClerkIsWarnedOfACertificateNearOrPastItsExpiry) {
  constexpr long kDia = 24L * 60 * 60;
  // 22:00 of the seventh day from today, in seconds from now.
  const platform::TDateTime agora = platform::Now();
  const long setimoDia = static_cast<long>((std::floor(agora) + 7 + 22.0 / 24 - agora) * kDia);
  const auto dia = [&](long segundos) { return platform::FormatDateTime("dd/mm/yyyy", agora + segundos / double(kDia)); };
  struct Caso {
    const char* nome;
    std::string certificado;  // empty: the test PKI's, valid for a year
    std::string alerta;       // the certificate's alert, empty: none
    int tipo;
  };
  const Caso casos[] = {
      {"válido", "", "", platform::kAlertaAviso},
      {"vence em três dias", ::nfe::teste::CertificadoQueVenceP12(3 * kDia),
       "Seu certificado irá vercer dia: " + dia(3 * kDia), platform::kAlertaAviso},
      {"vence no sétimo dia", ::nfe::teste::CertificadoQueVenceP12(setimoDia),
       "Seu certificado irá vercer dia: " + dia(setimoDia), platform::kAlertaAviso},
      {"vence daqui a nove dias", ::nfe::teste::CertificadoQueVenceP12(9 * kDia), "", platform::kAlertaAviso},
      {"venceu ontem", ::nfe::teste::CertificadoVencidoP12(), "Seu certificado venceu dia: " + dia(-kDia),
       platform::kAlertaAviso},
      {"ilegível", "/nao/existe/certificado.pfx", "Verifique as configurações do seu certificado digital.\r\r",
       platform::kAlertaErro},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.nome);
    certificado_ = c.certificado;
    const size_t antes = host_.Dialogs().Alertas().size();
    const auto abertura = host_.Abre("TfNfe", "", [](QWidget* janela) { janela->close(); });
    ASSERT_TRUE(abertura.aberto) << abertura.erro;
    std::vector<platform::AlertaPedido> certificado;
    const auto alertas = host_.Dialogs().Alertas();
    for (size_t i = antes; i < alertas.size(); ++i) {
      if (alertas[i].mensagem.find("certificado") != std::string::npos) certificado.push_back(alertas[i]);
    }
    if (c.alerta.empty()) {
      EXPECT_TRUE(certificado.empty()) << certificado.front().mensagem;
      continue;
    }
    ASSERT_EQ(certificado.size(), 1u);
    EXPECT_EQ(certificado[0].mensagem.substr(0, c.alerta.size()), c.alerta) << certificado[0].mensagem;
    EXPECT_EQ(certificado[0].tipo, c.tipo);
  }
}

TEST_F(CertificadoVencidoTest, AnExpiredCertificateTakesTheButtonsAwayHoweverTheWindowOpens) {
  Nota(950, 1234);
  struct Caso {
    const char* abertura;
    bool vencido;
    std::string comando;    // WindowsParams: a line no caller claims keeps the window open
    std::string parametro;  // the list of notes another package hands over
  };
  const Caso casos[] = {
      {"pelo menu", true, "", ""},
      {"por comando", true, "OUTRO;950;-999;ENVIAR", ""},
      {"por lista de notas", true, "", "99999"},
      {"por comando, certificado válido", false, "OUTRO;950;-999;ENVIAR", ""},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.abertura);
    vencido_ = c.vencido;
    host_.Funcoes().SetWindowsParams(c.comando);
    bool viu = false;
    const auto abertura = host_.Abre("TfNfe", c.parametro, [&](QWidget* janela) {
      viu = true;
      auto* form = dynamic_cast<TfNfe*>(janela);
      EXPECT_EQ(form->CertificadoVencido(), c.vencido);
      for (const char* nome : {"btnEnviarNfe", "btnCancelarNfe", "btnExcluirNfe", "btnZozerirorad", "btnConsultaNFe"}) {
        EXPECT_EQ(form->findChild<QPushButton*>(nome)->isEnabled(), !c.vencido) << nome;
      }
      for (QAction* a : form->findChild<QMenu*>("pmOpcoes_Notas")->actions()) {
        if (a->text() == "Inutilização de Número de Notas") {
          EXPECT_EQ(a->isEnabled(), !c.vencido);
        }
      }
      form->close();
    });
    ASSERT_TRUE(abertura.aberto) << abertura.erro;
    EXPECT_TRUE(viu);
  }
  // Nothing was sent with the expired certificate.
  EXPECT_EQ(Campo(950, "NTFI_SITUACAO_NFE"), "0");
}

}  // namespace
}  // namespace packages::nfe::ui
