/*
 * Drives the customer register from opening to stored rows and checks what it shows, replies and
 * writes. Four of the tests open the form by name through the host with a parameter; the last one
 * reaches it through the order list's menu. The steps run in a callback while the form is open:
 * they find the edits by object name, fill them and press the buttons. After Abre returns, the
 * tests compare the reply with the rows read back from the database. Postal-code lookups go to a
 * local server whose reply a test can replace.
 */
#include "packages/serviceorders/ui/tfcad_cliente_os.h"

#include <QComboBox>
#include <QDateEdit>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QAction>
#include <QPushButton>
#include <QTimer>
#include <gtest/gtest.h>

#include "packages/serviceorders/testing_os.h"
#include "packages/serviceorders/ui/serviceorders_package.h"
#include "packages/serviceorders/ui/tfos_simplificada.h"
#include "platform/testing/fake_server.h"

namespace packages::serviceorders::ui {
namespace {

// Builds on the seed data of the service desk, where the tests count on customers 15 (MARIA DA
// SILVA) and 16 being present. On top of that come one city and a default lookup reply.
class TfCadClienteOsTest : public testing::ServiceDesk {
 protected:
  TfCadClienteOsTest() {
    host_->Registra(Register, "serviceorders");
    // A save is refused without a city, and the lookup tests type none, so the reply's "São Paulo"
    // has to be matched with this unaccented upper-case row.
    Executa("INSERT INTO GENERICA (GENE_EMPR_ID, GENE_TGEN_ID, GENE_ID, GENE_DESCR) VALUES (0, 501, 10, 'SAO PAULO')");
    // Answers with the same address whatever code is asked for. A test that needs other texts sets
    // its own handler.
    servidor_.SetHandler([](const platform::testing::RecordedRequest&) {
      platform::testing::ScriptedReply r;
      r.body = R"({"cidade":"São Paulo","tipo_logradouro":"Avenida","logradouro":"Paulista","bairro":"Bela Vista"})";
      return r;
    });
  }
  platform::testing::FakeServer servidor_;
};

// The parameter "0" names no customer, so a new one is made. Its id must come back three ways that
// agree: the table, the reply of Abre and WindowsReturn.
TEST_F(TfCadClienteOsTest, CallerGetsTheNewCustomerId) {
  std::string diaCadastro;
  auto abertura = host_->Abre("Tfcad_cliente_os", "0", [&](QWidget* janela) {
    auto* form = dynamic_cast<Tfcad_cliente_os*>(janela);
    ASSERT_NE(form, nullptr);
    // Points the lookup at the local server; {cep} marks where the postal code goes in the
    // address.
    form->SetConfiguracaoCep({servidor_.BaseUrl() + "/cep/{cep}", "loja", "senha", "", 5000});
    // A new customer shows the day it is registered, which the clerk cannot change.
    auto* cadastro = form->findChild<QDateEdit*>("edtDt_Cadastro");
    // A failed ASSERT leaves the callback and not the whole test, so the checks after Abre still
    // run.
    ASSERT_NE(cadastro, nullptr);
    EXPECT_TRUE(cadastro->isReadOnly());
    // Kept before the save, to compare the day the clerk saw with the day that was stored.
    diaCadastro = cadastro->text().toStdString();
    // The apostrophe and the accent check that a name passes through the SQL unchanged; the query
    // below has to double the apostrophe.
    form->findChild<QLineEdit*>("edtRazao")->setText("PEDRO D'ÁVILA");
    form->findChild<QLineEdit*>("edtCPF")->setText("52998224725");
    form->findChild<QDateEdit*>("edtData_Nasc")->setDate(QDate(1990, 1, 2));
    form->findChild<QLineEdit*>("edtCep_Pesquisa")->setText("01310-100");
    form->findChild<QPushButton*>("btnPesquisar")->click();
    // The street type and the street name are joined and upper-cased: "Avenida" and "Paulista"
    // give "AVENIDA PAULISTA".
    EXPECT_EQ(form->findChild<QLineEdit*>("edtEndereco")->text().toStdString(), "AVENIDA PAULISTA");
    // The document, postal code and phone show their masks.
    EXPECT_EQ(form->findChild<QLineEdit*>("edtCPF")->displayText().toStdString(), "529.982.247-25");
    // Only the search edit was typed. The lookup copies the code to the address, where 01310-100
    // shows as 01.310-100.
    EXPECT_EQ(form->findChild<QLineEdit*>("edtCep")->displayText().toStdString(), "01.310-100");
    form->findChild<QLineEdit*>("edtTel_Res")->setText("98765-4321");
    EXPECT_EQ(form->findChild<QLineEdit*>("edtTel_Res")->displayText().toStdString(), "98765-4321");
    form->btnOK()->click();
    // A refused save leaves the form open; cancelling ends the run so the checks below can report
    // what went wrong.
    if (form->isVisible()) form->btnCancelar()->click();
  });
  ASSERT_TRUE(abertura.aberto) << abertura.erro;
  // The id is found by the name, independently of what the form replied, so the comparisons below
  // have something to be tested against.
  const int64_t id = Conta("SELECT CLIE_ID FROM CLIENTES WHERE CLIE_RAZAO_SOCIAL = 'PEDRO D''ÁVILA'");
  ASSERT_GT(id, 0) << ::testing::PrintToString(Mensagens());
  EXPECT_EQ(abertura.retorno, std::to_string(id));
  EXPECT_EQ(f().WindowsReturn(), std::to_string(id));
  // Just the residential number was typed: the empty mobile and commercial edits must not make
  // rows of their own.
  EXPECT_EQ(Conta("SELECT COUNT(*) FROM CLIENTE_TEL WHERE CLIT_CLIE_ID = " + std::to_string(id)), 1);
  // The day shown as dd/MM/yyyy is turned into yyyy-MM-dd for the query, and the cast drops the
  // time of day from the stored column.
  EXPECT_EQ(Conta("SELECT COUNT(*) FROM CLIENTES WHERE CLIE_ID = " + std::to_string(id) +
                  " AND CAST(CLIE_DTA_CADASTRO AS DATE) = '" +
                  QDate::fromString(QString::fromStdString(diaCadastro), "dd/MM/yyyy").toString("yyyy-MM-dd").toStdString() +
                  "'"),
            1)
      << diaCadastro;
  // Stored without the masks' punctuation.
  const std::string guardado = Isql("SELECT C.CLIE_CNPJ || '|' || E.CLEN_CEP || '|' || T.CLIT_NUMERO FROM CLIENTES C"
                                    " JOIN CLIENTE_END E ON E.CLEN_CLIE_ID = C.CLIE_ID"
                                    " JOIN CLIENTE_TEL T ON T.CLIT_CLIE_ID = C.CLIE_ID WHERE C.CLIE_ID = " +
                                    std::to_string(id) + ";");
  // Document, postal code and phone come back as digits alone: 98765-4321 is stored as 987654321.
  EXPECT_NE(guardado.find("52998224725|01310100|987654321"), std::string::npos) << guardado;
}

// A caller names customer 15 in the parameter: the form edits that customer
// (its own name and document are no duplicate of itself), replies its id
// and closes; no other customer is made.
TEST_F(TfCadClienteOsTest, CallerEditsTheNamedCustomerAndGetsItsId) {
  // The save needs a document, so the seed customer gets one. Being its own, it must not count as
  // a duplicate.
  Executa("UPDATE CLIENTES SET CLIE_CNPJ = '52998224725', CLIE_TIPO_PESSOA = 'F' WHERE CLIE_ID = 15");
  auto abertura = host_->Abre("Tfcad_cliente_os", "15", [&](QWidget* janela) {
    auto* form = dynamic_cast<Tfcad_cliente_os*>(janela);
    ASSERT_NE(form, nullptr);
    EXPECT_EQ(form->findChild<QLineEdit*>("edtRazao")->text().toStdString(), "MARIA DA SILVA");
    EXPECT_EQ(form->findChild<QLineEdit*>("edtEndereco")->text().toStdString(), "RUA DAS FLORES");
    auto* razao = form->findChild<QLineEdit*>("edtRazao");
    razao->setText("MARIA DA SILVA SOUZA");
    // setText does not send textEdited, so the signal is sent by hand to make the change look
    // typed.
    Q_EMIT razao->textEdited(razao->text());
    form->findChild<QDateEdit*>("edtData_Nasc")->setDate(QDate(1980, 7, 8));
    auto* cidade = form->findChild<QLineEdit*>("edtCod_Cidade");
    cidade->setText("10");
    // setText also clears the modified flag. Setting it and sending editingFinished reproduces a
    // user who types the code and leaves the edit.
    cidade->setModified(true);
    Q_EMIT cidade->editingFinished();
    form->btnOK()->click();
    EXPECT_FALSE(form->isVisible()) << ::testing::PrintToString(Mensagens());
    if (form->isVisible()) form->btnCancelar()->click();
  });
  ASSERT_TRUE(abertura.aberto) << abertura.erro;
  EXPECT_EQ(abertura.retorno, "15");
  EXPECT_EQ(f().WindowsReturn(), "15");
  // The two seed customers and no third: the save updated the row instead of inserting one.
  EXPECT_EQ(Conta("SELECT COUNT(*) FROM CLIENTES"), 2);
  EXPECT_EQ(Conta("SELECT COUNT(*) FROM CLIENTES WHERE CLIE_ID = 15 AND CLIE_RAZAO_SOCIAL = 'MARIA DA SILVA SOUZA'"), 1);
  // The same holds for the address, which is corrected in place.
  EXPECT_EQ(Conta("SELECT COUNT(*) FROM CLIENTE_END WHERE CLEN_CLIE_ID = 15"), 1);
  // A number nobody touched keeps its value through the save.
  EXPECT_EQ(Conta("SELECT COUNT(*) FROM CLIENTE_TEL WHERE CLIT_CLIE_ID = 15 AND CLIT_NUMERO = '99998888'"), 1);
}

// A caller corrects a customer and empties one of its stored numbers: the
// number is gone from the database, the other numbers stay as they were.
TEST_F(TfCadClienteOsTest, AnEmptiedStoredNumberIsRemoved) {
  // One number to empty, another to type when the save would lack a required one, and the phone
  // type whose row must be gone.
  struct Caso {
    const char* esvaziado;
    const char* outro;  // filled so the save has a residential or mobile number
    int tipoRemovido;
  };
  // First the residential number (type 1) goes and a mobile is typed, leaving the commercial and
  // the mobile: two rows. Then the commercial number (type 2) goes and nothing is typed, leaving
  // the residential one: one row.
  for (const Caso& caso : {Caso{"edtTel_Res", "edtCel", 1}, Caso{"edtTel_Com", "", 2}}) {
    SCOPED_TRACE(caso.esvaziado);
    // The previous case changed the phones, so each case starts again from the same two rows.
    Executa("DELETE FROM CLIENTE_TEL WHERE CLIT_CLIE_ID = 15");
    Executa("INSERT INTO CLIENTE_TEL (CLIT_ID, CLIT_CLIE_ID, CLIT_CLIE_EMPR_ID, CLIT_GENE_EMPR_ID_TP_TEL,"
            " CLIT_GENE_TGEN_ID_TP_TEL, CLIT_GENE_ID_TP_TEL, CLIT_DDD, CLIT_NUMERO) VALUES (3, 15, 1, 0, 3, 1, '11', '99998888')");
    Executa("INSERT INTO CLIENTE_TEL (CLIT_ID, CLIT_CLIE_ID, CLIT_CLIE_EMPR_ID, CLIT_GENE_EMPR_ID_TP_TEL,"
            " CLIT_GENE_TGEN_ID_TP_TEL, CLIT_GENE_ID_TP_TEL, CLIT_DDD, CLIT_NUMERO) VALUES (6, 15, 1, 0, 3, 2, '11', '30304040')");
    // Document, birth date and city are filled in the database, so that the emptied phone is the
    // only thing the save has to deal with.
    Executa("UPDATE CLIENTES SET CLIE_CNPJ = '52998224725', CLIE_DTA_ANIVERSARIO = '1980-01-01' WHERE CLIE_ID = 15");
    Executa("UPDATE CLIENTE_END SET CLEN_GENE_EMPR_ID_CIDADE = 0, CLEN_GENE_TGEN_ID_CIDADE = 501, CLEN_GENE_ID_CIDADE = 10"
            " WHERE CLEN_ID = 8");
    auto abertura = host_->Abre("Tfcad_cliente_os", "15", [&](QWidget* janela) {
      auto* form = dynamic_cast<Tfcad_cliente_os*>(janela);
      ASSERT_NE(form, nullptr);
      // Types a value as the user would: the text first, then the signal setText does not send.
      auto texto = [&](const char* nome, const QString& valor) {
        auto* e = form->findChild<QLineEdit*>(nome);
        e->setText(valor);
        Q_EMIT e->textEdited(valor);
      };
      texto(caso.esvaziado, "");
      if (*caso.outro) texto(caso.outro, "98888-7777");
      form->btnOK()->click();
      EXPECT_FALSE(form->isVisible()) << ::testing::PrintToString(Mensagens());
      if (form->isVisible()) form->btnCancelar()->click();
    });
    ASSERT_TRUE(abertura.aberto) << abertura.erro;
    EXPECT_EQ(abertura.retorno, "15");
    EXPECT_EQ(Conta("SELECT COUNT(*) FROM CLIENTE_TEL WHERE CLIT_CLIE_ID = 15 AND CLIT_GENE_ID_TP_TEL = " +
                    std::to_string(caso.tipoRemovido)),
              0);
    // The total also catches an emptied number that was left behind as a blank row.
    EXPECT_EQ(Conta("SELECT COUNT(*) FROM CLIENTE_TEL WHERE CLIT_CLIE_ID = 15"), *caso.outro ? 2 : 1);
    // Exactly one of the two original numbers remains, and with its digits unchanged.
    EXPECT_EQ(Conta("SELECT COUNT(*) FROM CLIENTE_TEL WHERE CLIT_CLIE_ID = 15 AND CLIT_NUMERO IN ('99998888', '30304040')"), 1);
  }
}

// Opened by a caller without a parameter the form still answers with the
// customer it saved. A refused save puts the focus where the value is typed;
// the name is kept in upper case, so a name typed in lower case is still
// the same customer; no edit nor the postal-code lookup gives a column more
// than it holds (60 accented letters are 60 characters).
TEST_F(TfCadClienteOsTest, RefusalsPointToTheirEditAndTextsFitTheirColumns) {
  // With this document, typing "maria da silva" repeats both the name and the document of customer
  // 15, which the first save below must refuse.
  Executa("UPDATE CLIENTES SET CLIE_CNPJ = '52998224725' WHERE CLIE_ID = 15");
  // One letter more than the name column holds. An É takes two bytes in UTF-8, so a limit counted
  // in bytes would cut the name near the middle.
  const QString longa = QString(61, QChar(0xC9));
  servidor_.SetHandler([&](const platform::testing::RecordedRequest&) {
    platform::testing::ScriptedReply r;
    // "AVENIDA " and 70 letters make 78 characters for a column of 60, and the district has 40 for
    // a column of 30.
    r.body = R"({"cidade":"São Paulo","tipo_logradouro":"Avenida","logradouro":")" + std::string(70, 'X') +
             R"(","bairro":")" + std::string(40, 'Y') + R"("})";
    return r;
  });
  auto abertura = host_->Abre("Tfcad_cliente_os", "", [&](QWidget* janela) {
    auto* form = dynamic_cast<Tfcad_cliente_os*>(janela);
    ASSERT_NE(form, nullptr);
    form->SetConfiguracaoCep({servidor_.BaseUrl() + "/cep/{cep}", "loja", "senha", "", 5000});
    auto edit = [&](const char* nome) { return form->findChild<QLineEdit*>(nome); };
    auto texto = [&](const char* nome, const QString& valor) {
      edit(nome)->setText(valor);
      // Sends the text the edit really holds, which may be shorter than the value given when the
      // edit limits its length.
      Q_EMIT edit(nome)->textEdited(edit(nome)->text());
    };
    auto* data = form->findChild<QDateEdit*>("edtData_Nasc");
    // Fills everything a save needs. Run before each case, it leaves the one emptied edit as the
    // single reason for a refusal.
    auto preenche = [&] {
      texto("edtRazao", "maria da silva");
      texto("edtCPF", "52998224725");
      data->setDate(QDate(1990, 1, 2));
      edit("edtCep_Pesquisa")->setText("01310-100");
      form->findChild<QPushButton*>("btnPesquisar")->click();
      texto("edtTel_Res", "987654321");
    };
    preenche();
    // After a lookup the focus goes to the house number, which the reply does not bring.
    EXPECT_EQ(form->focusWidget(), edit("edtNumero"));
    EXPECT_EQ(edit("edtEndereco")->text().size(), 60);
    EXPECT_EQ(edit("edtBairro")->text().size(), 30);
    form->btnOK()->click();
    EXPECT_EQ(Mensagens().back(), "Já existe cliente cadastrado com mesmo nome e CPF/CNPJ");
    struct Caso {
      const char* edit;
      const char* mensagem;
    };
    // Each edit is emptied in turn and paired with the exact message its refusal must show.
    for (const Caso& caso : {Caso{"edtRazao", "Informa a razão social do cliente antes de continuar."},
                             Caso{"edtCPF", "Informa CPF/CNPJ  do cliente antes de continuar."},
                             Caso{"edtData_Nasc", "Informa a data de nacimento cliente antes de continuar."},
                             Caso{"edtEndereco", "Informe o endereço do cliente antes de continuar."},
                             Caso{"edtBairro", "Informe o bairro do cliente antes de continuar."},
                             Caso{"edtCod_Cidade", "Informe a cidade do cliente antes de continuar."}}) {
      SCOPED_TRACE(caso.edit);
      preenche();
      // Another name, or the save would stop at the duplicate of customer 15 instead of at the
      // emptied edit. The first case empties this name again.
      texto("edtRazao", longa);
      if (std::string(caso.edit) == "edtData_Nasc") {
        // A date edit cannot be blank: its minimum date is what counts as not informed.
        data->setDate(data->minimumDate());
      } else {
        texto(caso.edit, "");
        // The city code is handled when the edit is left, so emptying it needs this signal too.
        Q_EMIT edit(caso.edit)->editingFinished();
      }
      // Moves the focus elsewhere first, so the check below proves that the refusal brought it to
      // the right edit.
      edit("edtTel_Res")->setFocus();
      form->btnOK()->click();
      EXPECT_EQ(Mensagens().back(), caso.mensagem) << ::testing::PrintToString(Mensagens());
      EXPECT_EQ(form->focusWidget(), form->findChild<QWidget*>(caso.edit));
    }
    preenche();
    // With every field filled and the 61-letter name the save must pass, the name being cut to
    // fit.
    texto("edtRazao", longa);
    form->btnOK()->click();
    EXPECT_FALSE(form->isVisible()) << ::testing::PrintToString(Mensagens());
    if (form->isVisible()) form->btnCancelar()->click();
  });
  ASSERT_TRUE(abertura.aberto) << abertura.erro;
  // The one customer besides the two of the seed data; together with the count of 3 below it shows
  // that the refused saves stored nothing.
  const int64_t id = Conta("SELECT CLIE_ID FROM CLIENTES WHERE CLIE_ID NOT IN (15, 16)");
  EXPECT_EQ(abertura.retorno, std::to_string(id));
  EXPECT_EQ(f().WindowsReturn(), std::to_string(id));
  EXPECT_EQ(Conta("SELECT COUNT(*) FROM CLIENTES"), 3);
  // CHAR_LENGTH counts characters, so 60 accented letters give 60 however many bytes they take.
  EXPECT_EQ(Conta("SELECT CHAR_LENGTH(CLIE_RAZAO_SOCIAL) FROM CLIENTES WHERE CLIE_ID = " + std::to_string(id)), 60);
  // 60 characters of street and 30 of district.
  EXPECT_EQ(Conta("SELECT CHAR_LENGTH(CLEN_ENDERECO) + CHAR_LENGTH(CLEN_BAIRRO) FROM CLIENTE_END WHERE CLEN_CLIE_ID = " +
                  std::to_string(id)),
            90);
}

// A company with trade name, e-mail, registration, city by search, address
// notes and a commercial extension, opened from the list's menu (stays open).
TEST_F(TfCadClienteOsTest, CompanyLayoutAndEveryFieldAreStored) {
  // A second city, so that the choice from the search list can be told apart from the one of the
  // fixture.
  Executa("INSERT INTO GENERICA (GENE_EMPR_ID, GENE_TGEN_ID, GENE_ID, GENE_DESCR) VALUES (0, 501, 11, 'CAMPINAS')");
  // The whole visit to the form: fill as a company, save, find it empty, then try to leave with a
  // new name typed. It runs later, from inside the form's own event loop.
  auto Cadastra = [&](Tfcad_cliente_os* form) {
    auto texto = [&](const char* nome, const char* valor) {
      auto* e = form->findChild<QLineEdit*>(nome);
      e->setText(QString::fromUtf8(valor));
      Q_EMIT e->textEdited(e->text());
    };
    auto* tipo = form->findChild<QComboBox*>("rdTipoPessoa");
    EXPECT_EQ(form->findChild<QLabel*>("lblCPF")->text().toStdString(), "Cpf");
    // Four digits typed under the person's mask, to see them carried over when the type changes.
    texto("edtCPF", "1122");
    // The item is found by its data "J" and not by its caption or position.
    tipo->setCurrentIndex(tipo->findData("J"));
    // The digits typed so far go over to the company mask.
    EXPECT_EQ(form->findChild<QLineEdit*>("edtCPF")->displayText().toStdString(), "11.22_.___/____-__");
    EXPECT_EQ(form->findChild<QLabel*>("lblRazao")->text().toStdString(), "Razão Social");
    EXPECT_EQ(form->findChild<QLabel*>("lblCPF")->text().toStdString(), "CNPJ");
    EXPECT_EQ(form->findChild<QLabel*>("lblIE")->text().toStdString(), "I.E.");
    EXPECT_EQ(form->findChild<QLabel*>("lblData_Nasc")->text().toStdString(), "Dt. Fundação");
    // The customer's data, its phones and the postal-code search each in their group.
    EXPECT_EQ(form->findChild<QGroupBox*>("grpDados_Cliente")->title().toStdString(), "Dados do Cliente");
    EXPECT_TRUE(form->findChild<QGroupBox*>("grpDados_Cliente")->isAncestorOf(form->findChild<QLineEdit*>("edtRazao")));
    EXPECT_EQ(form->findChild<QGroupBox*>("grpContatos")->title().toStdString(), "Contatos");
    EXPECT_TRUE(form->findChild<QGroupBox*>("grpContatos")->isAncestorOf(form->findChild<QLineEdit*>("edtTel_Com")));
    EXPECT_EQ(form->findChild<QGroupBox*>("grpPesquisa_Cep")->title().toStdString(), " Pesquisar CEP ");
    texto("edtRazao", "OFICINA BOA LTDA");
    texto("edtFantasia", "oficina boa");
    // The e-mail is kept in lower case while the trade name and the registration go to upper case;
    // the stored row is compared below.
    texto("edtEmail", "Contato@Oficina.COM");
    texto("edtCPF", "11222333000181");
    EXPECT_EQ(form->findChild<QLineEdit*>("edtCPF")->displayText().toStdString(), "11.222.333/0001-81");
    texto("edtCep", "13010-000");
    texto("edtIE", "isento");
    form->findChild<QDateEdit*>("edtData_Nasc")->setDate(QDate(2001, 5, 6));
    texto("edtEndereco", "RUA UM");
    texto("edtBairro", "CENTRO");
    texto("edtObs_End", "fundos");
    // The city list is in name order: CAMPINAS first.
    f().FilaEscolhaRegistro(0);
    // The search takes the choice queued just above, so queueing has to come before the click. Row
    // 0 is CAMPINAS with code 11.
    form->findChild<QPushButton*>("btnPesq_Entrega")->click();
    EXPECT_EQ(form->findChild<QLineEdit*>("edtCod_Cidade")->text().toStdString(), "11");
    EXPECT_EQ(form->findChild<QLineEdit*>("edtCidade")->text().toStdString(), "CAMPINAS");
    // A commercial number alone is not enough for the save, hence a residential one as well.
    texto("edtTel_Res", "33334444");
    texto("edtDDD_Com", "11");
    texto("edtTel_Com", "55556666");
    texto("edtRamal_Com", "210");
    form->btnOK()->click();
    // From the list the form stays open, empty for the next customer.
    EXPECT_TRUE(form->isVisible()) << ::testing::PrintToString(Mensagens());
    EXPECT_TRUE(form->findChild<QLineEdit*>("edtRazao")->text().isEmpty());
    // The save also resets the mark of unsaved changes, so the question below comes from the name
    // typed next.
    EXPECT_FALSE(form->Alterado());
    // Typing and then cancelling asks first; No keeps the form.
    texto("edtRazao", "OUTRO");
    // The answer must wait in the queue before Cancel opens its question. 7 answers No here, and
    // the 6 queued further down answers Yes.
    host_->Dialogs().QueueAnswer(7);
    form->btnCancelar()->click();
    EXPECT_TRUE(form->isVisible());
    EXPECT_EQ(Mensagens().back(), "Deseja realmente sair ?\rOs dados não salvos serão perdidos.");
    host_->Dialogs().QueueAnswer(6);
    form->btnCancelar()->click();
    EXPECT_FALSE(form->isVisible());
  };
  // Set from inside the steps, so that a menu item that never opened the form fails the test
  // instead of passing with nothing checked.
  bool aberto = false;
  auto abertura = host_->Abre("TfOs_Simplificada", "", [&](QWidget* janela) {
    auto* lista = dynamic_cast<TfOs_Simplificada*>(janela);
    ASSERT_NE(lista, nullptr);
    lista->OnCadastroCliente = [&](Tfcad_cliente_os& cadastro) {
      // exec() blocks until the form closes. The zero timer fires once its loop runs, so the steps
      // meet a form that is already open.
      QTimer::singleShot(0, &cadastro, [&] {
        aberto = true;
        Cadastra(&cadastro);
        // Without this a failed step could leave the form open and exec() would not return.
        if (cadastro.isVisible()) cadastro.btnCancelar()->click();
      });
      cadastro.exec();
    };
    lista->findChild<QAction*>("CadClientes1")->trigger();
    // Closes the list too, which lets Abre come back.
    lista->reject();
  });
  ASSERT_TRUE(abertura.aberto) << abertura.erro;
  ASSERT_TRUE(aberto);
  const std::string id = std::to_string(Conta("SELECT CLIE_ID FROM CLIENTES WHERE CLIE_RAZAO_SOCIAL = 'OFICINA BOA LTDA'"));
  ASSERT_NE(id, "0") << ::testing::PrintToString(Mensagens());
  EXPECT_EQ(Isql("SELECT CLIE_TIPO_PESSOA || '|' || CLIE_NOME_FANTASIA || '|' || CLIE_EMAIL || '|' || CLIE_IE"
                 " FROM CLIENTES WHERE CLIE_ID = " + id + ";")
                .find("J|OFICINA BOA|contato@oficina.com|ISENTO") != std::string::npos,
            true);
  // The address note keeps the case it was typed in, and the city is the one chosen in the search.
  EXPECT_EQ(Conta("SELECT CLEN_GENE_ID_CIDADE FROM CLIENTE_END WHERE CLEN_OBS = 'fundos' AND CLEN_CLIE_ID = " + id), 11);
  EXPECT_EQ(Conta("SELECT COUNT(*) FROM CLIENTES C JOIN CLIENTE_END E ON E.CLEN_CLIE_ID = C.CLIE_ID"
                  " WHERE C.CLIE_CNPJ = '11222333000181' AND E.CLEN_CEP = '13010000' AND C.CLIE_ID = " + id),
            1);
  // The commercial number has no mask.
  EXPECT_EQ(Conta("SELECT COUNT(*) FROM CLIENTE_TEL WHERE CLIT_NUMERO = '55556666' AND CLIT_CLIE_ID = " + id), 1);
  // The extension is compared as a number, and the row is found by phone type 2, the commercial
  // one.
  EXPECT_EQ(Conta("SELECT CAST(CLIT_RAMAL AS INTEGER) FROM CLIENTE_TEL WHERE CLIT_GENE_ID_TP_TEL = 2 AND CLIT_CLIE_ID = " + id), 210);
  // The name abandoned by answering Yes must not reach the table.
  EXPECT_EQ(Conta("SELECT COUNT(*) FROM CLIENTES WHERE CLIE_RAZAO_SOCIAL = 'OUTRO'"), 0);
}

}  // namespace
}  // namespace packages::serviceorders::ui
