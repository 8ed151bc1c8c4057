#include "packages/configuracoes/ui/painel_servidores.h"

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QtTest/QTest>
#include <filesystem>

#include "packages/common/ui/data_aware.h"
#include "packages/configuracoes/testing/editor_aberto.h"
#include "platform/testing/python_peer.h"
#include "platform/testing/test_certificates.h"

namespace packages::configuracoes::ui {
namespace {

namespace db = platform::db;

class PainelServidoresTest : public EditorAberto {
 protected:
  // Finds a child by type and object name, with QLineEdit as the default type. A wrong name or
  // type fails the test with the name in the message.
  template <typename T = QLineEdit>
  T* W(PainelServidores& p, const char* nome) {
    T* w = p.findChild<T*>(nome);
    EXPECT_NE(w, nullptr) << nome;
    return w;
  }
};

TEST_F(PainelServidoresTest, PresetButtonsMoveTheBannerAndFillOrEmptyTheFields) {
  PresetsServidores presets;
  presets.smtp = {"smtp.varejon.exemplo", "587", "Varejon", "nfe@varejon.exemplo", "nfe", "segredo", true, false};
  PainelServidores painel(*editor_, presets);
  // isVisible is true only when the parents are shown too, so the banner checks need the panel on
  // the screen.
  painel.show();
  painel.Mostra();
  EXPECT_FALSE(painel.BannerSmtp()->isVisible());
  W<QPushButton>(painel, "btnSmtpVarejon")->click();
  EXPECT_TRUE(painel.BannerSmtp()->isVisible());
  // The preset is in the row right after the click, with no Grava in between.
  EXPECT_EQ(db::FormatValue(dm_->cdsConfNfe.Get(0, "CNFE_EMAIL_SMTP")), "smtp.varejon.exemplo");
  EXPECT_EQ(W(painel, "edtEmailSenha")->echoMode(), QLineEdit::Password);
  W<QPushButton>(painel, "btnSmtpTerceiros")->click();
  EXPECT_FALSE(painel.BannerSmtp()->isVisible());
  EXPECT_TRUE(W(painel, "edtSmtp")->isVisible());
  EXPECT_TRUE(W(painel, "edtSmtp")->text().isEmpty());
  EXPECT_EQ(db::FormatValue(dm_->cdsConfNfe.Get(0, "CNFE_EMAIL_AUT_SSL")), "0");

  // The server caption is a link to the servers' register, for a user with the right.
  ASSERT_NE(W<QLabel>(painel, "lnkedtSmtp"), nullptr);
  // The host keeps a running list of requested routines, so the checks compare its size before and
  // after.
  const size_t antes = host_.Funcoes().RotinasPedidas().size();
  painel.Label85Click();  // without the right nothing opens
  EXPECT_EQ(host_.Funcoes().RotinasPedidas().size(), antes);
  db::ExecuteAutoCommit(host_.Conexao(),
                        "INSERT INTO USUARIO_M (USRM_ID, USRM_USER_ID, USRM_EMPR_ID, USRM_MENU_ID) VALUES (9001, " +
                            std::to_string(host_.Funcoes().Usr_ID()) + ", " + std::to_string(host_.Funcoes().Emp_ID()) +
                            ", 1624)");
  // Called after the insert so that the new permission counts for the next click; the one before
  // it was made without the right.
  host_.Funcoes().PermissoesUsuario();
  painel.Label85Click();
  ASSERT_EQ(host_.Funcoes().RotinasPedidas().size(), antes + 1);
  EXPECT_EQ(host_.Funcoes().RotinasPedidas().back().rotina, "1616");

  // Typed fields reach the row when the editor stores; server names are
  // typed in lower case.
  W(painel, "edtSmtp")->clear();
  // keyClicks sends key events and so raises textEdited, which does the lowering; setText would
  // leave the capitals.
  QTest::keyClicks(W(painel, "edtSmtp"), "Smtp.LOJA.exemplo");
  EXPECT_EQ(W(painel, "edtSmtp")->text().toStdString(), "smtp.loja.exemplo");
  painel.Grava();
  EXPECT_EQ(db::FormatValue(dm_->cdsConfNfe.Get(0, "CNFE_EMAIL_SMTP")), "smtp.loja.exemplo");
  W(painel, "edtFtpServidor")->clear();
  QTest::keyClicks(W(painel, "edtFtpServidor"), "FTP.Loja.Exemplo");
  EXPECT_EQ(W(painel, "edtFtpServidor")->text().toStdString(), "ftp.loja.exemplo");
}

// The mail-server register: a pick puts host and port on the screen and
// ticks the boxes its security code names, then "Nome" takes the focus; no
// pick empties host and port and unticks both. A stored host equal to the
// preset's but for blanks around it shows the banner.
TEST_F(PainelServidoresTest, PickedMailServerAndTheBannerOfAStoredPresetHost) {
  // Two register rows of type 541 under different companies, 0 and 2: the picker's query does not
  // filter by company, so both can be chosen. Code 3 is expected to tick both boxes and code 7
  // neither.
  for (const char* linha : {"(0, 541, 1, 'smtp.ambos.exemplo', 465, 3)", "(2, 541, 2, 'smtp.nenhum.exemplo', 25, 7)"}) {
    db::ExecuteAutoCommit(host_.Conexao(), std::string("INSERT INTO GENERICA (GENE_EMPR_ID, GENE_TGEN_ID, GENE_ID, "
                                                       "GENE_DESCR, GENE_NUMBER1, GENE_NUMBER2) VALUES ") + linha);
  }
  PresetsServidores presets;
  presets.smtp.host = "smtp.varejon.exemplo";
  dm_->cdsConfNfe.Set(dm_->cdsConfNfe.Edit(0), "CNFE_EMAIL_SMTP", "  smtp.varejon.exemplo ");
  PainelServidores painel(*editor_, presets);
  painel.show();
  painel.Mostra();
  EXPECT_TRUE(painel.BannerSmtp()->isVisible());
  // Brings the fields back in place of the banner before the picks begin.
  W<QPushButton>(painel, "btnSmtpTerceiros")->click();
  // Joins the captions of the ticked boxes. SSL is created before TLS, so both ticked give
  // "SSLTLS" and none gives an empty string.
  const auto caixas = [&] {
    std::string marcadas;
    for (auto* caixa : painel.findChildren<packages::ui::DbCheckBox*>()) {
      if (caixa->isChecked()) marcadas += caixa->text().toStdString();
    }
    return marcadas;
  };
  struct Caso {
    const char* servidor;  // "" picks nothing
    const char* host;
    const char* porta;
    const char* marcadas;
  };
  // The first server comes back as the third case so that both boxes are ticked again when the
  // last case picks nothing; otherwise its unticking would prove nothing.
  const Caso casos[] = {{"smtp.ambos.exemplo", "smtp.ambos.exemplo", "465", "SSLTLS"},
                        {"smtp.nenhum.exemplo", "smtp.nenhum.exemplo", "25", ""},
                        {"smtp.ambos.exemplo", "smtp.ambos.exemplo", "465", "SSLTLS"},
                        {"", "", "", ""}};
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.servidor);
    const std::string servidor = c.servidor;
    // Stands in for the user's choice: returns the index of the row whose description matches, or
    // no value, as when nothing is picked. The name is captured by value, so the hook does not
    // depend on the loop's variable.
    host_.Funcoes().OnEscolheRegistro = [servidor](const db::DataSet& ds) -> std::optional<size_t> {
      for (size_t r = 0; r < ds.RowCount(); ++r) {
        if (db::FormatValue(ds.Get(r, "GENE_DESCR")) == servidor) return r;
      }
      return std::nullopt;
    };
    W<QPushButton>(painel, "btnPesqServEmail")->click();
    EXPECT_EQ(W(painel, "edtSmtp")->text().toStdString(), c.host);
    EXPECT_EQ(W(painel, "edtSmtpPorta")->text().toStdString(), c.porta);
    EXPECT_EQ(caixas(), c.marcadas);
    // focusWidget gives the child that last asked for the focus even if the window is not active,
    // which hasFocus would require.
    EXPECT_EQ(painel.focusWidget(), W(painel, "edtEmailNome"));
  }
  host_.Funcoes().OnEscolheRegistro = nullptr;
  painel.Grava();
  // After the last case the host edit is empty, and Grava stores that as null, not as an empty
  // text.
  EXPECT_TRUE(dm_->cdsConfNfe.Get(0, "CNFE_EMAIL_SMTP").IsNull());
}

TEST_F(PainelServidoresTest, TheTestsUseWhatIsOnTheScreen) {
  platform::testing::FakeMailServer correio(platform::testing::FakeMailServer::Mode::kPlain);
  PainelServidores painel(*editor_, {});
  painel.show();
  painel.Mostra();
  W(painel, "edtSmtp")->setText("127.0.0.1");
  // The port comes from the running fake server, so the test needs no fixed number.
  W(painel, "edtSmtpPorta")->setText(QString::number(correio.Port()));
  W(painel, "edtEmail")->setText("loja@exemplo.com.br");
  host_.Perguntas().QueueAnswer(std::string());  // no address: nothing sent, nothing shown
  painel.Button2Click();
  EXPECT_TRUE(correio.Messages().empty());
  EXPECT_TRUE(host_.Dialogs().Alertas().empty());
  host_.Perguntas().QueueAnswer(std::string("cliente@exemplo.com.br"));
  painel.Button2Click();
  ASSERT_EQ(host_.Dialogs().Alertas().size(), 1u);
  EXPECT_EQ(host_.Dialogs().Alertas().back().mensagem, "Enviado com sucesso!");
  ASSERT_EQ(correio.Messages().size(), 1u);
  EXPECT_EQ(correio.Messages()[0].to, std::vector<std::string>{"cliente@exemplo.com.br"});
  // The three lines go as the body and again as its plain alternative.
  const std::string recebido = correio.Messages()[0].text;
  // Accented letters travel in quoted-printable: the UTF-8 bytes C3 A9 of "é" are written
  // "=C3=A9".
  const std::string linhas =
      "Este =C3=A9 um e-mail de testes do Varejon.\r\n\r\nParab=C3=A9ns a configura=C3=A7=C3=A3o do e-mail est=C3=A1 "
      "correta!";
  EXPECT_NE(recebido.find("Content-Type: multipart/alternative;"), std::string::npos) << recebido;
  const size_t primeira = recebido.find(linhas);
  ASSERT_NE(primeira, std::string::npos) << recebido;
  // The search starts again behind the first match, so it finds a second copy and not the same
  // one.
  EXPECT_NE(recebido.find(linhas, primeira + linhas.size()), std::string::npos) << recebido;

  // The FTP port edit takes digits only; a port that is no number ends the
  // test before any connection.
  W(painel, "edtFtpServidor")->setText("127.0.0.1");
  W(painel, "edtFtpPort")->setText("");
  painel.Button6Click();
  // "Erro ao acessar" opens the message for a refused login or folder, as the FTP cases below
  // show. Another, non-empty text means the empty port was rejected by itself.
  EXPECT_EQ(host_.Dialogs().Alertas().back().mensagem.find("Erro ao acessar"), std::string::npos);
  EXPECT_FALSE(host_.Dialogs().Alertas().back().mensagem.empty());
}

// The FTP test through the window against a server on 127.0.0.1: the wait
// box says the login succeeded while the folder is being tried.
class PainelServidoresFtpTest : public PainelServidoresTest {};

TEST_F(PainelServidoresFtpTest, SaysItIsConnectedWhileTheFolderIsTried) {
  platform::testing::FakeFtpServer ftp("loja", "segredo");
  // Only "pasta" is created in the server's home, so a login with "nao-existe" succeeds and then
  // fails at the folder.
  std::filesystem::create_directories(ftp.Home() / "pasta");
  PainelServidores painel(*editor_, {});
  painel.show();
  painel.Mostra();
  W(painel, "edtFtpServidor")->setText("127.0.0.1");
  W(painel, "edtFtpPort")->setText(QString::number(ftp.Port()));
  W(painel, "edtFtpUsuario")->setText("loja");
  const std::string conectado = "Conectado com sucesso! Testando acesso a pasta...";
  struct Caso {
    const char* senha;
    const char* pasta;
    // Whether the login is accepted, and with it whether the connected message is expected.
    bool entra;
    std::string resposta;
  };
  // The second case separates login from folder: it must still report the connection before the
  // error. The third fails at the password, so that message must not appear.
  const Caso casos[] = {
      {"segredo", "pasta", true, "Enviado com sucesso!"},
      {"segredo", "nao-existe", true, "Erro ao acessar o servidor de FTP:"},
      {"errada", "pasta", false, "Erro ao acessar o servidor de FTP:"},
  };
  for (const Caso& caso : casos) {
    SCOPED_TRACE(std::string(caso.senha) + " " + caso.pasta);
    W(painel, "edtFtpSenha")->setText(caso.senha);
    W(painel, "edtFtpPasta")->setText(caso.pasta);
    // The wait messages pile up over the cases; only those after this mark belong to the current
    // one.
    const size_t antes = host_.Dialogs().Aguardes().size();
    W<QPushButton>(painel, "Button6")->click();
    const auto todos = host_.Dialogs().Aguardes();
    std::vector<std::string> aguardes;
    // A closing call is written as "(fechado)", which tells it from the opening call with its
    // empty text. A good login gives "", the connected text, "(fechado)"; a refused one gives "",
    // "(fechado)".
    for (size_t i = antes; i < todos.size(); ++i) aguardes.push_back(todos[i].mostrar ? todos[i].texto : "(fechado)");
    const std::vector<std::string> esperados =
        caso.entra ? std::vector<std::string>{"", conectado, "(fechado)"} : std::vector<std::string>{"", "(fechado)"};
    EXPECT_EQ(aguardes, esperados);
    const std::string resposta = host_.Dialogs().Alertas().back().mensagem;
    // rfind with position 0 matches at the start alone, so this is a prefix test: an error may
    // carry details after the colon.
    EXPECT_EQ(resposta.rfind(caso.resposta, 0), 0u) << resposta;
  }
  // The folder was asked for on the connection that logged in.
  const std::string comandos = ftp.Commands();
  // The folder typed as "pasta" reaches the server as the absolute path "/pasta".
  EXPECT_NE(comandos.find("CWD /pasta"), std::string::npos) << comandos;
}

}  // namespace
}  // namespace packages::configuracoes::ui
