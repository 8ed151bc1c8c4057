// The token's PIN asked in a window, as uplinker's NFC-e worker meets it: the
// settings give no password, the worker thread signs and sends an NFC-e, the
// window asks the PIN on the user-interface thread (offscreen here), and the
// next note of the process is signed without asking again.
#include <QApplication>
#include <QDialog>
#include <QDialogButtonBox>
#include <QEventLoop>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <gtest/gtest.h>

#include <atomic>
#include <fstream>
#include <thread>

#include "nfe_component/component/fiscal_nfe.h"
#include "nfe_component/security/dfe_exceptions.h"
#include "nfe_component/security/dfe_ssl.h"
#include "nfe_component/security/pin_token.h"
#include "nfe_component/testing/autoridade_fiscal_fake.h"
#include "nfe_component/testing/componente_teste.h"
#include "nfe_component/testing/notas_exemplo.h"
#include "nfe_component/testing/token_teste.h"
#include "nfe_component/writer/nfe_w.h"
#include "platform/ui/qt_dialogs.h"
#include "platform/ui/test_application.h"

namespace nfe {
namespace {

using teste::TokenSoftHsm;

struct Janela {
  QString titulo;
  QString texto;
  QLineEdit::EchoMode eco = QLineEdit::Normal;
};

// Sends note `numero` on a thread of its own while this thread keeps the
// window events running; whenever the PIN window shows, `responder` answers it.
bool EnviarEmOutraThread(TFiscalNFe& nfe, const std::string& pasta, int numero,
                         const std::function<void(QDialog&)>& responder, std::string& erro) {
  TNFe documento;
  fixtures::NFCe400(documento);
  documento.emit.CNPJCPF = teste::kCnpjCertificado;
  documento.ide.tpAmb = taHomologacao;
  documento.ide.nNF = numero;
  TNFeW w(documento);
  w.GerarXml();
  const std::string caminho = pasta + "/nfce" + std::to_string(numero) + ".xml";
  std::ofstream(caminho) << w.Gerador().ArquivoFormatoXML();
  nfe.NotasFiscais().Clear();
  EXPECT_TRUE(nfe.NotasFiscais().LoadFromFile(caminho, false));

  std::atomic<bool> fim{false};
  bool ok = false;
  std::thread worker([&] {
    try {
      ok = nfe.Enviar(numero, false, true, false);
    } catch (const EFiscalDFeException& e) {
      erro = e.what();
    }
    fim = true;
  });
  QEventLoop loop;
  QTimer vigia;
  QObject::connect(&vigia, &QTimer::timeout, [&] {
    if (fim) {
      loop.quit();
      return;
    }
    for (QWidget* w : QApplication::topLevelWidgets()) {
      auto* dialogo = qobject_cast<QDialog*>(w);
      if (dialogo != nullptr && dialogo->objectName() == "PerguntaSenha" && dialogo->isVisible()) {
        responder(*dialogo);
      }
    }
  });
  vigia.start(10);
  loop.exec();
  worker.join();
  return ok;
}

TEST(TokenJanelaTest, EmptyPasswordAsksThePinInAWindowOnceAndTheNotesAreAuthorised) {
  platform::ui::TestApplication();
  TokenSoftHsm();
  EsquecerTodosOsPins();
  platform::QtDialogs dialogs;
  // As the programs install it.
  DefinirPerguntaPinToken([&dialogs](const PedidoPinToken& pedido) {
    return dialogs.PerguntaSenha(kTituloPedidoPin, TextoPedidoPin(pedido));
  });

  const std::string pasta = teste::PastaTemporaria("token-janela");
  teste::AutoridadeFiscalFake fake;
  TFiscalNFe nfe;
  teste::ConfigurarPastas(nfe, pasta);
  auto& c = nfe.Configuracoes();
  c.Geral().SetModeloDF(moNFCe);
  c.Geral().SetCSC("CSC0TESTE0VAREJON0123");
  c.Geral().SetIdCSC("1");
  c.Geral().SetSSLLib(libCustom);
  c.Geral().SetSSLCryptLib(TSSLCryptLib::cryWinCrypt);
  c.Geral().SetSSLHttpLib(TSSLHttpLib::httpOpenSSL);
  c.Geral().SetSSLXmlSignLib(TSSLXmlSignLib::xsLibXml2);
  c.WebServices().SetUF("SP");
  c.WebServices().SetAmbiente(taHomologacao);
  fake.Configurar(nfe);
  nfe.SSL().SetPastaCertificados(pasta + "/sem-pasta");
  nfe.SSL().SetModuloPKCS11(TokenSoftHsm().modulo);
  c.Certificados().SetNumeroSerie(TokenSoftHsm().serieComChave);
  c.Certificados().SetSenha("");

  // First the user gives up: the note is not sent and the message says what to do.
  std::vector<Janela> vistas;
  const auto cancelar = [&](QDialog& d) {
    vistas.push_back({d.windowTitle(), d.findChild<QLabel*>()->text(), d.findChild<QLineEdit*>("edtSenha")->echoMode()});
    d.findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Cancel)->click();
  };
  std::string erro;
  EXPECT_FALSE(EnviarEmOutraThread(nfe, pasta, 41, cancelar, erro));
  EXPECT_NE(erro.find("não informado"), std::string::npos) << erro;
  ASSERT_EQ(vistas.size(), 1u);
  EXPECT_EQ(vistas[0].titulo.toStdString(), kTituloPedidoPin);
  EXPECT_EQ(vistas[0].eco, QLineEdit::Password);
  EXPECT_NE(vistas[0].texto.toStdString().find(TokenSoftHsm().rotulo), std::string::npos);
  EXPECT_NE(vistas[0].texto.toStdString().find("EMPRESA TESTE LTDA"), std::string::npos);

  // Then the PIN is typed: the note is signed on the token and authorised.
  int perguntas = 0;
  const auto digitar = [&](QDialog& d) {
    ++perguntas;
    d.findChild<QLineEdit*>("edtSenha")->setText(QString::fromStdString(TokenSoftHsm().pin));
    d.findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok)->click();
  };
  erro.clear();
  EXPECT_TRUE(EnviarEmOutraThread(nfe, pasta, 42, digitar, erro)) << erro;
  EXPECT_EQ(perguntas, 1);
  std::string saida;
  EXPECT_TRUE(teste::AssinaturaConfere(nfe.NotasFiscais().Items(0).XMLOriginal(), "infNFe", saida)) << saida;

  // The next note, with the certificate loaded afresh, asks nothing.
  nfe.SSL().DescarregarCertificado();
  EXPECT_TRUE(EnviarEmOutraThread(nfe, pasta, 43, digitar, erro)) << erro;
  EXPECT_EQ(perguntas, 1);
  EXPECT_EQ(fake.Pedidos().back().erros, "");
  DefinirPerguntaPinToken({});
}

}  // namespace
}  // namespace nfe
