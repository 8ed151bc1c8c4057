/*
 * Checks the phase chooser on an opened order, with the search answered from a queue instead of by
 * a user. The tests click the search button and then read the order's fields through the data
 * module, since that is where the dialog leaves its result. A last test shows the real window to
 * measure it against its title.
 */
#include "packages/serviceorders/ui/tfencerramento.h"

#include <QApplication>
#include <QGroupBox>
#include <QLabel>
#include <QLayout>
#include <QTabWidget>
#include <QToolButton>
#include <gtest/gtest.h>

#include "packages/serviceorders/testing_desk.h"
#include "platform/ui/lugar_janela.h"

namespace packages::serviceorders::ui {
namespace {

class TfEncerramentoTest : public testing::Balcao {
 protected:
  // Does the opener's part: the order must be open before the dialog writes to it, and the phase
  // list must be loaded before the search. TP_FASE 2 narrows that list, which is why the chosen
  // phase later gives status 2.
  TfEncerramentoTest() {
    Ordem(40, 100);
    EXPECT_TRUE(dm_->AbreOS(40));
    dm_->Reabre(dm_->cdsPesq_Encerr, {{"TP_FASE", 2}});
  }
};

TEST_F(TfEncerramentoTest, ChosenPhaseGoesIntoTheOrderAndClosesTheDialog) {
  TfEncerramento dialogo(*dm_, false);
  EXPECT_EQ(dialogo.windowTitle().toStdString(), "Tipo de Encerramento");
  EXPECT_EQ(dialogo.findChild<QGroupBox*>("GroupBox1")->title().toStdString(), "Selecione um tipo encerramento");
  // The picture above the choice.
  QLabel* imagem = dialogo.findChild<QLabel*>("Image3");
  ASSERT_NE(imagem, nullptr);
  EXPECT_FALSE(imagem->pixmap().isNull());
  const QLayout* aba = imagem->parentWidget()->layout();
  // Index 0 in the vertical layout is the top, so the group's higher index proves it sits below
  // the picture.
  EXPECT_EQ(aba->indexOf(imagem), 0);
  EXPECT_GT(aba->indexOf(dialogo.findChild<QGroupBox*>("GroupBox1")), 0);
  EXPECT_TRUE(TdmOs_Simplificada::Texto(dm_->Os("FASE")).empty());
  f().FilaEscolhaRegistro(0);
  // The click runs the whole choice synchronously, so result can be read without exec having been
  // called.
  dialogo.findChild<QToolButton*>("btnPesq_Tipo_Pagto")->click();
  EXPECT_EQ(dialogo.result(), QDialog::Accepted);
  // One pick must fill three things: the phase key 3, the status 2 taken from its type, and the
  // description.
  EXPECT_EQ(TdmOs_Simplificada::Inteiro(dm_->Os("OSSP_OSFS_ID")), 3);
  EXPECT_EQ(TdmOs_Simplificada::Inteiro(dm_->Os("OSSP_STATUS")), 2);
  EXPECT_EQ(TdmOs_Simplificada::Texto(dm_->Os("FASE")), "ENTREGUE");
}

TEST_F(TfEncerramentoTest, NothingChosenClearsThePhaseAndCancellationHasItsCaptions) {
  TfEncerramento dialogo(*dm_, true);
  EXPECT_EQ(dialogo.windowTitle().toStdString(), "Tipo de Cancelamento");
  EXPECT_EQ(dialogo.findChild<QGroupBox*>("GroupBox1")->title().toStdString(), "Selecione um tipo cancelamento");
  EXPECT_EQ(dialogo.findChild<QTabWidget*>("pageCadastro")->tabText(0).toStdString(), "Tipo de Enceramento");
  // A queued nullopt plays the user leaving the search without a row, which takes the clearing
  // branch.
  f().FilaEscolhaRegistro(std::nullopt);
  dialogo.findChild<QToolButton*>("btnPesq_Tipo_Pagto")->click();
  EXPECT_NE(dialogo.result(), QDialog::Accepted);
  EXPECT_TRUE(dm_->OsVazio("OSSP_OSFS_ID"));
}

// The dialog is wider than the text of its title needs, so the title bar
// shows "Tipo de Encerramento" whole.
class TfEncerramentoTituloTest : public TfEncerramentoTest {};

TEST_F(TfEncerramentoTituloTest, TheDialogIsAsWideAsItsTitle) {
  for (const bool cancelamento : {false, true}) {
    TfEncerramento dialogo(*dm_, cancelamento);
    dialogo.show();
    // Lets pending layout and resize events run, so the width measured below is the final one.
    QApplication::processEvents();
    // Measures the frame rather than the client area, because the title bar belongs to the frame.
    // Both captions are tried, as their texts differ in length.
    EXPECT_GE(dialogo.frameGeometry().width(), platform::LarguraDoTitulo(dialogo.windowTitle()))
        << dialogo.windowTitle().toStdString();
    dialogo.hide();
  }
}

}  // namespace
}  // namespace packages::serviceorders::ui
