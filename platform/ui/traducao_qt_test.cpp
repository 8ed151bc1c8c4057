#include "platform/ui/traducao_qt.h"

#include <QDialogButtonBox>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileSystemModel>
#include <QTemporaryDir>
#include <QTreeView>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>
#include <gtest/gtest.h>

#include <vector>

#include "platform/ui/qt_dialogs.h"
#include "platform/ui/test_application.h"

namespace platform {
namespace {

// What the user reads on a button: its text without the accelerator mark.
std::string Legenda(const QAbstractButton* botao) {
  return botao == nullptr ? std::string("(sem botão)") : botao->text().remove('&').toStdString();
}

// The question every confirmation asks ("Confirma o fechamento do caixa ?")
// reads "Sim" and "Não" on its buttons, as the program's own boxes show it.
TEST(TraducaoQt, AStandardQuestionReadsSimAndNao) {
  ui::TestApplication();
  std::vector<std::string> legendas;
  QtDialogsOptions opcoes;
  opcoes.beforeShow = [&legendas](QMessageBox& box) {
    legendas = {Legenda(box.button(QMessageBox::Yes)), Legenda(box.button(QMessageBox::No))};
    QTimer::singleShot(0, &box, [&box] { box.button(QMessageBox::No)->click(); });
  };
  QtDialogs dialogs(opcoes);
  EXPECT_EQ(dialogs.Alerta("Confirma o fechamento do caixa ?", kAlertaAviso, true), kMrNo);
  EXPECT_EQ(legendas, (std::vector<std::string>{"Sim", "Não"}));
}

TEST(TraducaoQt, SaveAndCancelButtonsReadInPortuguese) {
  ui::TestApplication();
  QDialogButtonBox botoes(QDialogButtonBox::Save | QDialogButtonBox::Cancel | QDialogButtonBox::Open |
                          QDialogButtonBox::Close);
  EXPECT_EQ(Legenda(botoes.button(QDialogButtonBox::Save)), "Salvar");
  EXPECT_EQ(Legenda(botoes.button(QDialogButtonBox::Cancel)), "Cancelar");
  EXPECT_EQ(Legenda(botoes.button(QDialogButtonBox::Open)), "Abrir");
  EXPECT_EQ(Legenda(botoes.button(QDialogButtonBox::Close)), "Fechar");
}

// The file dialog a preview's "Exportar PDF" opens (Qt's own on Linux) shows
// a folder as "Pasta" and a file's size and date as in Brazil, whatever the
// session's locale: the clerk saw "Folder" and "16 Dec 2026" there.
TEST(TraducaoQt, TheFileDialogShowsFoldersSizesAndDatesInPortuguese) {
  ui::TestApplication();
  QTemporaryDir pasta;
  ASSERT_TRUE(QDir(pasta.path()).mkdir("notas"));
  QFile danfe(pasta.filePath("danfe.pdf"));
  ASSERT_TRUE(danfe.open(QIODevice::WriteOnly));
  danfe.write(QByteArray(1536, 'x'));
  danfe.flush();
  ASSERT_TRUE(danfe.setFileTime(QDateTime(QDate(2026, 3, 2), QTime(9, 30)), QFileDevice::FileModificationTime));
  danfe.close();

  QFileDialog dialogo(nullptr, "Exportar PDF", pasta.path());
  dialogo.setViewMode(QFileDialog::Detail);
  dialogo.show();
  auto* arquivos = dialogo.findChild<QFileSystemModel*>();
  ASSERT_NE(arquivos, nullptr);
  const QModelIndex raiz = arquivos->index(pasta.path());
  // The folder is read in the background; its two entries come in turn.
  while (arquivos->rowCount(raiz) < 2) QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
  QTreeView* detalhe = nullptr;
  for (QTreeView* vista : dialogo.findChildren<QTreeView*>()) {
    if (vista->model() != nullptr && vista->isVisibleTo(&dialogo)) detalhe = vista;
  }
  ASSERT_NE(detalhe, nullptr);
  for (int coluna : {1, 2, 3}) {
    EXPECT_NE(dynamic_cast<ui::ColunasDoDialogoDeArquivos*>(detalhe->itemDelegateForColumn(coluna)), nullptr) << coluna;
  }
  const auto texto = [&](const QString& nome, int coluna) {
    const QModelIndex linha = arquivos->index(pasta.filePath(nome));
    return ui::TextoDoDialogoDeArquivos(linha.siblingAtColumn(coluna)).toStdString();
  };
  EXPECT_EQ(texto("notas", 2), "Pasta");
  EXPECT_EQ(texto("notas", 1), "");
  EXPECT_EQ(texto("danfe.pdf", 1), "1,50 KiB");
  EXPECT_EQ(texto("danfe.pdf", 3), "02/03/2026 09:30");
  dialogo.reject();
}

// A second call finds the translation again (each program calls it once; a
// failed lookup would leave English texts and say so).
TEST(TraducaoQt, TheTranslationIsFound) {
  EXPECT_TRUE(ui::TraduzirQtParaPortugues(ui::TestApplication()));
}

}  // namespace
}  // namespace platform
