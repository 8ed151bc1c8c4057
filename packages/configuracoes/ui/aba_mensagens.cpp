/*
 * Shows the editor's message data set in a read-only grid and sends its three buttons and a double
 * click to one handler. Prepara has to run before the handler does anything, as it creates the
 * register and its dialog. Each action works on a row index of the shared data set, and the grid's
 * model is reset afterwards.
 */
#include "packages/configuracoes/ui/aba_mensagens.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QTableView>
#include <QVBoxLayout>

#include "packages/configuracoes/ui/controles_conf.h"
#include "packages/configuracoes/ui/tfcad_mensagens.h"
#include "platform/ui/data_set_model.h"

namespace packages::configuracoes::ui {

AbaMensagens::AbaMensagens(EditorConfSistema& editor, QWidget* parent) : QWidget(parent), editor_(editor) {
  auto* layout = new QVBoxLayout(this);
  auto* botoes = new QHBoxLayout;
  for (const auto& [nome, caption] : {std::pair{"btnNovo", "&Novo"}, std::pair{"btnEditar", "&Editar"},
                                      std::pair{"btnExcluir", "E&xcluir"}}) {
    auto* botao = Nomeado(new QPushButton(Q(caption), this), nome);
    botoes->addWidget(botao);
    // Copied to a string because a structured binding cannot be captured by a lambda before C++20.
    const std::string qual = nome;
    connect(botao, &QPushButton::clicked, this, [this, qual] { Protegido(editor_, [&] { ClicaMsg(qual); }); });
  }
  botoes->addStretch();
  layout->addLayout(botoes);
  auto* modelo = new platform::ui::DataSetModel(editor_.Dm().cdsMensagem, this);
  modelo->SetTitulo("MENS_ID", Q("Código"));
  modelo->SetTitulo("GENE_DESCR", Q("Categoria"));
  auto* grade = Nomeado(new QTableView(this), "gridMensagens");
  grade->setModel(modelo);
  grade->setSelectionBehavior(QAbstractItemView::SelectRows);
  grade->setEditTriggers(QAbstractItemView::NoEditTriggers);
  layout->addWidget(grade);
  grade_ = {grade, modelo, &editor_.Dm().cdsMensagem, {"MENS_ID", "GENE_DESCR"}};
  connect(grade, &QTableView::doubleClicked, this, [this] { Protegido(editor_, [&] { ClicaMsg("btnEditar"); }); });
}

AbaMensagens::~AbaMensagens() = default;

void AbaMensagens::Prepara() {
  if (mensagens_) return;
  mensagens_ = std::make_unique<CadastroMensagens>(editor_.Dm());
  // The parent is the top-level window, which then owns the dialog and deletes it.
  cadMensagens_ = new TfCad_Mensagens(*mensagens_, editor_.Funcoes(), window());
}

void AbaMensagens::Carrega() { RecarregaGrades({grade_}); }

void AbaMensagens::ClicaMsg(const std::string& botao) {
  if (!mensagens_) return;
  QTableView* grade = grade_.view;
  // With no current cell the first row is used, so index 0 may also be passed for an empty list.
  const size_t atual = grade->currentIndex().isValid() ? static_cast<size_t>(grade->currentIndex().row()) : 0;
  if (botao == "btnExcluir") {
    mensagens_->Excluir(atual);
  } else {
    std::optional<size_t> linha = botao == "btnNovo" ? std::optional<size_t>(mensagens_->Novo()) : mensagens_->Editar(atual);
    // An empty result means there is no row to edit, and the dialog stays closed.
    if (linha && cadMensagens_ != nullptr) {
      cadMensagens_->Edita(*linha);
      cadMensagens_->exec();
    }
  }
  grade_.modelo->Reset();
}

}  // namespace packages::configuracoes::ui
