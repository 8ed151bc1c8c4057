// The cancellation and correction-letter dialogs offscreen on a real
// embedded database: names and texts, the reason memo's cleaning, the
// dialog that confirms and closes itself under a mailbox command, and the
// letter dialog's tabs for each mode.
#include <QApplication>
#include <QDialog>
#include <QGroupBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QTableWidget>
#include <QTimer>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

#include "packages/nfe/testing/fixture_eventos.h"
#include "packages/nfe/ui/tf_cancelamento.h"
#include "packages/nfe/ui/tf_carta_correcao.h"

namespace packages::nfe::ui {
namespace {

namespace db = platform::db;

// Adds a guard to the events fixture for calls that block inside a dialog's own event loop: the
// test gets a plain true or false instead of waiting for a clerk.
class DialogosEventosTest : public testes::FixtureEventos {
 protected:
  // A dialog that should close by itself is closed after a while instead of
  // hanging the test; the flag tells which happened.
  template <typename Abre>
  bool FechouSozinho(Abre&& abre) {
    // Declared before the timer, so the timer is destroyed first and its callback cannot touch a
    // dead flag.
    bool forcado = false;
    QTimer guarda;
    guarda.setSingleShot(true);
    QObject::connect(&guarda, &QTimer::timeout, [&] {
      forcado = true;
      // The dialog is created inside the guarded call and is out of reach here, so each visible
      // top-level dialog is rejected. That ends its event loop and lets abre() return.
      for (QWidget* w : QApplication::topLevelWidgets()) {
        if (auto* d = qobject_cast<QDialog*>(w); d != nullptr && d->isVisible()) d->reject();
      }
    });
    // The timer fires only while events are processed, which the dialog's own loop does during
    // abre(). If abre() returns within the 20 seconds, the timer goes away unfired and the result
    // is true.
    guarda.start(20000);
    abre();
    return !forcado;
  }
};

TEST_F(DialogosEventosTest, CancellationMemoIsCleanedAndAShortReasonKeepsTheDialogOpen) {
  Nota(950);
  Lista({950});
  // The 0 is a position in the loaded list, not a note id: the same value stands for note 950 here
  // and for 951 once another list is loaded.
  TfCancelamento dialogo(*dm_, *emissao_, {0});
  dialogo.show();
  EXPECT_EQ(dialogo.windowTitle(), "Cancelamento de NF-e");
  EXPECT_EQ(dialogo.btnOK()->text(), "&Confirmar");
  EXPECT_EQ(dialogo.tmrFecharForm()->interval(), 10);
  EXPECT_FALSE(dialogo.tmrFecharForm()->isActive());
  EXPECT_EQ(dialogo.mmoMotivo()->objectName(), "mmoMotivo");

  // Text set from code passes through the memo's cleaning too: letters go to upper case and
  // accents are dropped, so "operação" becomes "OPERACAO".
  dialogo.mmoMotivo()->setPlainText("cliente desistiu da operação");
  EXPECT_EQ(dialogo.mmoMotivo()->toPlainText(), "CLIENTE DESISTIU DA OPERACAO");
  // The cleaning also cuts the length: 300 letters go in and 255 come out.
  dialogo.mmoMotivo()->setPlainText(QString(300, 'a'));
  EXPECT_EQ(dialogo.mmoMotivo()->toPlainText(), QString(255, 'A'));

  dialogo.mmoMotivo()->setPlainText("CURTO");
  dialogo.btnOK()->click();
  // The closing timer stays idle after a refusal; the exact match on the alerts shows that one
  // message and nothing else was given.
  EXPECT_FALSE(dialogo.tmrFecharForm()->isActive());
  EXPECT_EQ(Alertas(), std::string(kMotivoCancelamentoCurto) + "\n");
  EXPECT_TRUE(Existe(950));

  dialogo.mmoMotivo()->setPlainText("NOTA DIGITADA EM DUPLICIDADE");
  dialogo.btnOK()->click();
  // click() runs the handler before it returns and no events are processed afterwards, so the 10
  // ms timer is still seen armed. Processing events before this check could let it fire.
  EXPECT_TRUE(dialogo.tmrFecharForm()->isActive());
  EXPECT_FALSE(Existe(950));
}

TEST_F(DialogosEventosTest, CancellationCanBeLeftWithItsCancelButtonAfterTypingAReason) {
  Nota(950);
  Lista({950});
  TfCancelamento dialogo(*dm_, *emissao_, {0});
  dialogo.show();
  auto* cancelar = dialogo.findChild<QPushButton*>("btnCancelar");
  ASSERT_NE(cancelar, nullptr);
  EXPECT_EQ(cancelar->text(), "&Cancelar");
  // The reason is one the dialog would accept, so the note survives because of the button and not
  // because of the length rule.
  dialogo.mmoMotivo()->setPlainText("NOTA DIGITADA EM DUPLICIDADE");
  cancelar->click();
  EXPECT_FALSE(dialogo.isVisible());
  EXPECT_EQ(dialogo.result(), QDialog::Rejected);
  EXPECT_TRUE(Existe(950));
  EXPECT_EQ(Alertas(), "");
}

TEST_F(DialogosEventosTest, MailboxCommandConfirmsAndClosesTheDialogByItself) {
  Nota(950);
  Lista({950});
  // The reason is given twice, in the command's last field and as the argument of
  // AbrirCancelamento; keep the two equal when changing the test.
  host_.Funcoes().SetWindowsParams("SERVICEORDERS;950;-999;CANCELAR;NOTA DIGITADA EM DUPLICIDADE");
  // True means that the call returned before the guard had to reject the dialog.
  EXPECT_TRUE(FechouSozinho([&] { AbrirCancelamento(*dm_, *emissao_, {0}, "NOTA DIGITADA EM DUPLICIDADE"); }));
  EXPECT_EQ(host_.Funcoes().WindowsReturn(), "OK;");
  EXPECT_FALSE(Existe(950));

  // A short reason leaves the reply and keeps the dialog open: the clerk
  // types a longer one and confirms.
  Nota(951);
  Lista({951});
  // Clears the "OK;" left by the first command, so that the replies read below can only come from
  // this second dialog.
  host_.Funcoes().SetWindowsReturn("");
  {
    TfCancelamento dialogo(*dm_, *emissao_, {0});
    // Set before show(): the dialog acts on the command's reason once it is shown and events run,
    // with no click from the test.
    dialogo.SetMotivoComando("CURTO");
    dialogo.show();
    QApplication::processEvents();
    EXPECT_TRUE(dialogo.isVisible());
    EXPECT_FALSE(dialogo.tmrFecharForm()->isActive());
    EXPECT_EQ(host_.Funcoes().WindowsReturn(), kMotivoCancelamentoCurto);
    EXPECT_TRUE(Existe(951));
    // The longer reason is typed in lower case and still accepted, and the confirmation replaces
    // the refusal in the reply with "OK;".
    dialogo.mmoMotivo()->setPlainText("nota digitada em duplicidade");
    dialogo.btnOK()->click();
    EXPECT_TRUE(dialogo.tmrFecharForm()->isActive());
    EXPECT_EQ(host_.Funcoes().WindowsReturn(), "OK;");
    EXPECT_FALSE(Existe(951));
  }
  Nota(952);
  Lista({952});
  // Without a dialog the outcome comes back as the return value, and a refusal carries "ERROR;"
  // before the same text that the dialog left bare in the reply.
  EXPECT_EQ(CancelarPorComando(*dm_, *emissao_, {0}, "CURTO"), std::string("ERROR;") + kMotivoCancelamentoCurto);
  EXPECT_TRUE(Existe(952));
}

TEST_F(DialogosEventosTest, LetterDialogShowsTheTabsOfItsMode) {
  Nota(950);
  // The letters are inserted straight into the table, without XML, since this test looks at the
  // tabs and fields and sends nothing.
  exemplo_.Executa("INSERT INTO NOTAS_FISCAIS_CORRECOES (NTFC_ID, NTFC_EMPR_ID, NTFC_NTFI_ID, NTFC_NTFI_EMPR_ID, "
                   "NTFC_NUMERO_CARTA, NTFC_DESCRICAO) VALUES (1, 1, 950, 1, 1, 'PRIMEIRA CARTA')");
  exemplo_.Executa("INSERT INTO NOTAS_FISCAIS_CORRECOES (NTFC_ID, NTFC_EMPR_ID, NTFC_NTFI_ID, NTFC_NTFI_EMPR_ID, "
                   "NTFC_NUMERO_CARTA, NTFC_DESCRICAO) VALUES (2, 1, 950, 1, 2, 'SEGUNDA CARTA')");
  Lista({950});
  {
    TFCartadeCorrecao dialogo(*dm_, *emissao_);
    dialogo.SetModoCarta(TModeCC::mcCriar);
    dialogo.show();
    EXPECT_EQ(dialogo.windowTitle(), "Carta de Correção");
    EXPECT_TRUE(dialogo.pgcCarta()->isTabVisible(0));
    EXPECT_FALSE(dialogo.pgcCarta()->isTabVisible(1));
    EXPECT_EQ(dialogo.pgcCarta()->tabText(0), "Criar - Carta de Correção");
    EXPECT_FALSE(dialogo.grpCartaAnterior()->isHidden());
    EXPECT_EQ(dialogo.grpCartaAnterior()->title(), "Carta de Correção Anterior");
    // The previous-letter box shows the later of the two letters, and the new one is offered the
    // next number: 1 and 2 are stored, so 3.
    EXPECT_EQ(dialogo.mmoCartaAnterior()->toPlainText(), "SEGUNDA CARTA");
    EXPECT_EQ(dialogo.edtNumeroCarta()->value(), 3);
    dialogo.edtNumeroCarta()->setValue(4);
    // The spin box writes through to the new letter's row at once, without waiting for the
    // confirmation.
    EXPECT_EQ(dm_->cdsCartaCorrecao.Get(*dialogo.Carta().LinhaNova(), "NTFC_NUMERO_CARTA").AsInteger(), 4);
    // The letter's limit is wider than the cancellation reason's: 1200 characters are cut to 1000,
    // not 255.
    dialogo.mmoMotivo()->setPlainText(QString(1200, 'x'));
    EXPECT_EQ(dialogo.mmoMotivo()->toPlainText().size(), 1000);
  }
  {
    TFCartadeCorrecao dialogo(*dm_, *emissao_);
    dialogo.SetModoCarta(TModeCC::mcImprimir);
    dialogo.show();
    EXPECT_FALSE(dialogo.pgcCarta()->isTabVisible(0));
    EXPECT_EQ(dialogo.pgcCarta()->tabText(1), "Imprimir - Carta de Correção");
    // Stops the test here if the rows are missing, as the header and selection checks below need
    // them.
    ASSERT_EQ(dialogo.grdCartas()->rowCount(), 2);
    EXPECT_EQ(dialogo.grdCartas()->horizontalHeaderItem(1)->text(), "Número Carta");
    // The grid lists the letters in ascending order, but the dialog opens with the text of the
    // last one; choosing row 0 changes the text to the first letter.
    EXPECT_EQ(dialogo.mmoDescricao()->toPlainText(), "SEGUNDA CARTA");
    dialogo.grdCartas()->selectRow(0);
    EXPECT_EQ(dialogo.mmoDescricao()->toPlainText(), "PRIMEIRA CARTA");
  }
  // Without letters the dialog tells and closes.
  Nota(951);
  Lista({951});
  // A null destination is enough, because with no letters nothing reaches the printer.
  EXPECT_TRUE(FechouSozinho([&] { AbrirCartaCorrecao(*dm_, *emissao_, TModeCC::mcImprimir, nullptr); }));
  EXPECT_NE(Alertas().find(kSemCartas), std::string::npos);

  // Twenty letters: no dialog at all.
  for (int n = 1; n <= 20; ++n) {
    // The ids run from 101 to 120 to stay clear of letters 1 and 2 of the other note, while the
    // letter numbers run from 1 to 20.
    exemplo_.Executa("INSERT INTO NOTAS_FISCAIS_CORRECOES (NTFC_ID, NTFC_EMPR_ID, NTFC_NTFI_ID, NTFC_NTFI_EMPR_ID, "
                     "NTFC_NUMERO_CARTA) VALUES (:ID, 1, 951, 1, :N)",
                     {{"ID", 100 + n}, {"N", n}});
  }
  // The list was loaded before these inserts and is not loaded again, so the limit has to be
  // checked against the letters stored now.
  EXPECT_TRUE(FechouSozinho([&] { AbrirCartaCorrecao(*dm_, *emissao_, TModeCC::mcCriar, nullptr); }));
  EXPECT_NE(Alertas().find("Limite de vinte cartas de correção por nota fiscal atingido!"), std::string::npos);
  // The twenty letters are still printed and saved.
  for (TModeCC modo : {TModeCC::mcImprimir, TModeCC::mcSalvarXml}) {
    bool abriu = false;
    // Queued before the blocking call and run by the dialog's event loop once it starts. The flag
    // turns true only if a visible letter window lists all twenty rows, and reject() then lets
    // AbrirCartaCorrecao return.
    QTimer::singleShot(0, [&] {
      for (QWidget* w : QApplication::topLevelWidgets()) {
        if (auto* d = dynamic_cast<TFCartadeCorrecao*>(w); d != nullptr && d->isVisible()) {
          abriu = d->grdCartas()->rowCount() == 20;
          d->reject();
        }
      }
    });
    AbrirCartaCorrecao(*dm_, *emissao_, modo, nullptr);
    EXPECT_TRUE(abriu);
  }
}

// Keeps what the letter window sends to the printer.
class ImpressoraGravada : public DestinoEvento {
 public:
  // Stores a copy, so the record can still be read after the window that sent it is gone.
  void ImprimirEvento(const DadosCartaCorrecao& dados) override { impressos.push_back(dados); }
  std::vector<DadosCartaCorrecao> impressos;
};

// A letter sent through its window, then containers holding a second entry
// beside the named one: printing and saving through the window take only
// the entries the rows name; a letter container without its entry prints
// and saves nothing and says so in Portuguese.
class CartaPelaJanelaTest : public DialogosEventosTest {};

TEST_F(CartaPelaJanelaTest, PrintsAndSavesOnlyTheNamedEntriesOfTheContainers) {
  // Starts from an authorised note, because this test really sends a letter and needs the XML
  // stored for both the note and the letter.
  Autorizada(950);
  Lista({950});
  {
    TFCartadeCorrecao dialogo(*dm_, *emissao_);
    dialogo.SetModoCarta(TModeCC::mcCriar);
    dialogo.show();
    dialogo.mmoMotivo()->setPlainText("CORRIGIR O ENDERECO DO DESTINATARIO PARA RUA DAS FLORES, 25");
    dialogo.btnOK()->click();
    // Everything below rewrites the stored container, so the test stops here, showing the alerts,
    // if the letter was not accepted.
    ASSERT_EQ(Valor("SELECT COUNT(*) FROM NOTAS_FISCAIS_CORRECOES WHERE NTFC_XML IS NOT NULL").AsInteger(), 1)
        << Alertas();
  }
  const std::string chave = Texto(950, "NTFI_CHAVE_ACESSO_NFE");
  const std::string nomeCarta = chave + "-procEventoNFe.xml";
  const auto [nomeLido, xmlCarta] = Arquivo(TextoDe(Valor("SELECT NTFC_XML FROM NOTAS_FISCAIS_CORRECOES")));
  const auto [nomeNota, xmlNota] = Arquivo(Texto(950, "NTFI_XML"));
  ASSERT_EQ(nomeLido, nomeCarta);
  // The intruder is the real note with "INTRUSA " put right after the first <xNome> tag, which is
  // 7 characters long. It remains a readable note, so taking the wrong entry would show up as a
  // changed name and not as a parsing error.
  std::string intrusa = xmlNota;
  const size_t nome = intrusa.find("<xNome>");
  ASSERT_NE(nome, std::string::npos);
  intrusa.insert(nome + 7, "INTRUSA ");
  // The intruder comes first in the note's container; in the letter's container below it comes
  // last. Between them, a reader that takes an entry by position is caught either way.
  exemplo_.Executa("UPDATE NOTAS_FISCAIS SET NTFI_XML = :XML WHERE NTFI_ID = 950",
                   {{"XML", db::Binary{shared::ComprimirBytes({{"intrusa-nfe.xml", intrusa}, {nomeNota, xmlNota}})}}});
  // Replaces the letter's container and loads the list again, so the next window does not work on
  // the old one. No WHERE is needed, as the test has a single letter.
  const auto cartaCom = [&](std::vector<shared::XmlZipEntry> entradas) {
    exemplo_.Executa("UPDATE NOTAS_FISCAIS_CORRECOES SET NTFC_XML = :XML",
                     {{"XML", db::Binary{shared::ComprimirBytes(entradas)}}});
    Lista({950});
  };
  const auto destino = pasta_.Caminho() / "escolhida";
  const auto salvos = [&] {
    std::vector<std::string> nomes;
    for (const auto& e : std::filesystem::directory_iterator(destino)) nomes.push_back(e.path().filename().string());
    return nomes;
  };
  // One full pass through a new window. The folder is emptied first, so salvos() reports only what
  // this pass wrote, and the queued answer is the folder that saving asks for.
  const auto pelaJanela = [&](TModeCC modo, ImpressoraGravada& impressora) {
    std::filesystem::remove_all(destino);
    std::filesystem::create_directories(destino);
    host_.Perguntas().QueueAnswer(destino.string());
    TFCartadeCorrecao dialogo(*dm_, *emissao_);
    dialogo.SetModoCarta(modo);
    dialogo.Carta().SetDestino(&impressora);
    dialogo.show();
    QApplication::processEvents();
    dialogo.grdCartas()->selectRow(0);
    dialogo.btnOK()->click();
  };

  cartaCom({{nomeCarta, xmlCarta}, {"intrusa.xml", "<x/>"}});
  ImpressoraGravada impressora;
  pelaJanela(TModeCC::mcImprimir, impressora);
  ASSERT_EQ(impressora.impressos.size(), 1u) << Alertas();
  EXPECT_EQ(impressora.impressos[0].chave, chave);
  // An empty name would also pass the check for "INTRUSA", so it is ruled out first.
  EXPECT_FALSE(impressora.impressos[0].emitente.empty());
  EXPECT_EQ(impressora.impressos[0].emitente.find("INTRUSA"), std::string::npos);
  EXPECT_EQ(impressora.impressos[0].destinatario.find("INTRUSA"), std::string::npos);
  pelaJanela(TModeCC::mcSalvarXml, impressora);
  ASSERT_EQ(salvos(), std::vector<std::string>{nomeCarta});
  // Read in binary, so that the comparison covers the exact bytes, line ends included.
  std::ifstream arquivo(destino / nomeCarta, std::ios::binary);
  const std::string gravado((std::istreambuf_iterator<char>(arquivo)), std::istreambuf_iterator<char>());
  EXPECT_EQ(gravado, xmlCarta);

  // The letter's container without its entry.
  cartaCom({{"intrusa.xml", "<x/>"}});
  // Both modes report the same cause in brackets, each after its own opening sentence.
  const std::string falta = "O XML armazenado da nota não contém o arquivo \"" + nomeCarta + "\".";
  // A new recorder, since the other one still holds the letter printed before.
  ImpressoraGravada nenhuma;
  pelaJanela(TModeCC::mcImprimir, nenhuma);
  EXPECT_TRUE(nenhuma.impressos.empty());
  EXPECT_NE(Alertas().find("Carta de correção não impressa.\r[" + falta + "]"), std::string::npos) << Alertas();
  pelaJanela(TModeCC::mcSalvarXml, nenhuma);
  EXPECT_TRUE(salvos().empty());
  EXPECT_NE(Alertas().find("Não foi possível salvar a carta de correção.\r[" + falta + "]"), std::string::npos)
      << Alertas();
}

}  // namespace
}  // namespace packages::nfe::ui
