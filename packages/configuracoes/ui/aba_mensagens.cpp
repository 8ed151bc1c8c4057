// Tab "&5.Mensagens do Sistema" of the settings editor.
#include <QHBoxLayout>
#include <QHeaderView>
#include <QTableView>
#include <QVBoxLayout>

#include "packages/configuracoes/ui/controles_conf.h"
#include "packages/configuracoes/ui/tfcad_conf_sistema.h"
#include "packages/configuracoes/ui/tfcad_mensagens.h"
#include "platform/ui/data_set_model.h"

namespace packages::configuracoes::ui {

void TfCad_Conf_Sistema::MontaMensagens(QWidget* aba) {
  auto* layout = new QVBoxLayout(aba);
  auto* botoes = new QHBoxLayout;
  for (const auto& [nome, caption] : {std::pair{"btnNovo", "&Novo"}, std::pair{"btnEditar", "&Editar"},
                                      std::pair{"btnExcluir", "E&xcluir"}}) {
    auto* botao = ComNome(new QPushButton(Texto(caption), aba), nome);
    botoes->addWidget(botao);
    const std::string qual = nome;
    connect(botao, &QPushButton::clicked, this, [this, qual] { Protegido([&] { ClicaMsg(qual); }); });
  }
  botoes->addStretch();
  layout->addLayout(botoes);
  auto* modelo = new platform::ui::DataSetModel(editor_.Dm().cdsMensagem, this);
  modelo->SetTitulo("MENS_ID", Texto("Código"));
  modelo->SetTitulo("GENE_DESCR", Texto("Categoria"));
  auto* grade = ComNome(new QTableView(aba), "gridMensagens");
  grade->setModel(modelo);
  grade->setSelectionBehavior(QAbstractItemView::SelectRows);
  grade->setEditTriggers(QAbstractItemView::NoEditTriggers);
  layout->addWidget(grade);
  grades_.push_back({grade, modelo, &editor_.Dm().cdsMensagem, {"MENS_ID", "GENE_DESCR"}});
  connect(grade, &QTableView::doubleClicked, this, [this] { Protegido([&] { ClicaMsg("btnEditar"); }); });
}

void TfCad_Conf_Sistema::ClicaMsg(const std::string& botao) {
  if (!mensagens_) return;
  QTableView* grade = findChild<QTableView*>("gridMensagens");
  const size_t atual = grade != nullptr && grade->currentIndex().isValid()
                           ? static_cast<size_t>(grade->currentIndex().row())
                           : 0;
  if (botao == "btnExcluir") {
    mensagens_->Excluir(atual);
  } else {
    std::optional<size_t> linha = botao == "btnNovo" ? std::optional<size_t>(mensagens_->Novo()) : mensagens_->Editar(atual);
    if (linha && cadMensagens_ != nullptr) {
      cadMensagens_->Edita(*linha);
      cadMensagens_->exec();
    }
  }
  for (auto& g : grades_) g.modelo->Reset();
}

}  // namespace packages::configuracoes::ui
