/*
 * Builds a settings page from two groups: four profit margins that two buttons write into the
 * products, and six default codes for the product register. The constructor wires the controls,
 * and from then on their signals drive the page. The margin and pick buttons store the screen with
 * GravaTela before they call the editor, and a pick reloads the screen afterwards to show its
 * result. Mostra brings the margin group in line with the stored setting.
 */
#include "packages/configuracoes/ui/aba_produtos.h"

#include <QFormLayout>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>
#include <array>

#include "packages/common/ui/data_aware.h"
#include "packages/configuracoes/ui/controles_conf.h"

namespace packages::configuracoes::ui {

namespace pui = packages::ui;

AbaProdutos::AbaProdutos(EditorConfSistema& editor, TelaConf& tela, QWidget* parent)
    : QWidget(parent), editor_(editor), tela_(tela) {
  auto* layout = new QVBoxLayout(this);
  auto* calcula = Nomeado(new pui::DbCheckBox("CSIS_CALCULA_MARGEM", Q("Calcular Margem Lucro"), this),
                          "chkCalculaMargem");
  layout->addWidget(calcula);
  auto* margens = Nomeado(new QGroupBox(Q("Margem de Lucro %"), this), "grpMargem");
  auto* form = new QFormLayout(margens);
  // Matched by position: entry i goes with rotulos[i] and edits[i], and valor(0) to valor(3) are
  // passed on in this order. Reordering one list alone would put a margin under the wrong caption.
  const std::pair<const char*, const char*> campos[] = {{"CSIS_CALCULA_MARGEM_FINAL", "edtMargemFinal"},
                                                        {"CSIS_CALCULA_MARGEM_MINIMO", "edtMargemMinimo"},
                                                        {"CSIS_CALCULA_MARGEM_ESPECIAL", "edtMargemEspecial"},
                                                        {"CSIS_CALCULA_MARGEM_ATACADO", "edtMargemAtacado"}};
  const char* rotulos[] = {"Preço Final", "Preço Mínimo", "Preço Especial", "Preço Atacado"};
  std::array<pui::DbCalcEdit*, 4> edits{};
  for (size_t i = 0; i < 4; ++i) {
    edits[i] = Nomeado(new pui::DbCalcEdit(campos[i].first, 4, ",0.0000", margens), campos[i].second);
    form->addRow(Q(rotulos[i]), edits[i]);
  }
  auto* todos = Nomeado(new QPushButton(Q("Atualizar em todos os produtos"), margens), "btnMargemEmTodos");
  auto* semMargem = Nomeado(new QPushButton(Q("Atualizar em produtos sem margem"), margens), "btnMargemNosSem");
  form->addRow(todos);
  form->addRow(semMargem);
  layout->addWidget(margens);
  connect(calcula, &QCheckBox::toggled, margens, &QWidget::setEnabled);
  // toggled fires only on a change, so loading "off" into an unchecked box sends nothing; the
  // group starts disabled to agree with the box.
  margens->setEnabled(false);
  // Copies of the edit pointers and captions are kept, because the clicks come after the
  // constructor's locals are gone.
  const auto atualiza = [this, edits, rotulos](bool tudo) {
    Protegido(editor_, [&] {
      // Stored first so that ValidaDados judges what is on the screen now. When it refuses, the
      // focus goes to the field the editor noted and no margin is applied.
      tela_.GravaTela();
      if (!editor_.ValidaDados()) {
        tela_.IrPara(editor_.UltimoFoco());
        return;
      }
      // A margin that is no number would be written as 0 into every product.
      for (size_t i = 0; i < edits.size(); ++i) {
        if (edits[i]->IsValido()) continue;
        editor_.Funcoes().Alerta("Erro na atualização da margem de lucro.\rA margem \"" + std::string(rotulos[i]) +
                                     "\" não é um número: corrija-a em \"Margem de Lucro %\".",
                                 platform::kAlertaErro);
        edits[i]->setFocus();
        return;
      }
      const auto valor = [&](size_t i) { return TFuncoes::ConverteStrToFloat(edits[i]->text().toStdString()); };
      editor_.AtualizarMargem(tudo, valor(0), valor(1), valor(2), valor(3));
    });
  };
  connect(todos, &QPushButton::clicked, this, [atualiza] { atualiza(true); });
  connect(semMargem, &QPushButton::clicked, this, [atualiza] { atualiza(false); });

  auto* padroes = new QGroupBox(Q("Padrões do cadastro de produtos"), this);
  auto* grade = new QFormLayout(padroes);
  using Padrao = EditorConfSistema::PadraoProduto;
  const std::tuple<const char*, const char*, const char*, const char*, const char*, Padrao> defaults[] = {
      {"&Grupo", "CSIS_PROD_GENE_ID_GRUPO", "GRUPO", "edtCodigoGrupo", "btnLocalizaGrupo", Padrao::kGrupo},
      {"&Marca", "CSIS_PROD_GENE_ID_MARCA", "MARCA", "edtCodMarca", "btnLocalizaMarca", Padrao::kMarca},
      {"Mod&elo", "CSIS_PROD_GENE_ID_MODELO", "MODELO", "edtCodModelo", "btnLocalizaModelo", Padrao::kModelo},
      {"Aliq. ECF", "CSIS_PROD_GENE_ID_ALQ_ECF", "ALIQUOTA", "edtCodigoAliquota", "btnLocalizaAliquota",
       Padrao::kAliquota},
      {"&Tipo", "CSIS_PROD_GENE_ID_TP_PROD", "TIPO", "edtCodigoTipo", "btnLocalizaTipo", Padrao::kTipo},
      {"Grupo Fiscal", "CSIS_PROD_GRFC_ID", "GRFC_DESCRICAO", "edtCod_Grp_Fiscal", "btnLocaliza_Grp_Fiscal",
       Padrao::kGrupoFiscal}};
  for (const auto& [rotulo, campo, descricao, nomeCodigo, nomeBotao, padrao] : defaults) {
    auto* codigo = EditCodigoDb(campo, nomeCodigo, padroes);
    auto* botao = Nomeado(new QPushButton(Q("..."), padroes), nomeBotao);
    // A plain copy, because a lambda cannot capture a structured binding before C++20.
    const Padrao qual = padrao;
    // Type and fiscal group have no register behind their captions.
    const bool comRegistro = qual != Padrao::kTipo && qual != Padrao::kGrupoFiscal;
    QLabel* legenda =
        comRegistro
            ? new RotuloLink(Q(rotulo), [this, qual] { Protegido(editor_, [&] { editor_.AbreCadastroPadrao(qual); }); },
                             padroes)
            : new QLabel(Q(rotulo), padroes);
    grade->addRow(legenda, LinhaBusca(codigo, botao, DescricaoDb(descricao, padroes)));
    connect(botao, &QPushButton::clicked, this, [this, qual, codigo] {
      Protegido(editor_, [&] {
        tela_.GravaTela();
        editor_.EscolhePadrao(qual);
        // Comes before the modified mark is set below: QLineEdit::setText clears that mark, so a
        // later reload could lose it.
        tela_.RecarregaTela();
        // Leaving the code after a pick checks it again, as a typed one.
        if (qual != Padrao::kGrupoFiscal) {
          codigo->setModified(true);
          codigo->setFocus();
        }
      });
    });
    connect(codigo, &QLineEdit::editingFinished, this, [this, qual, codigo] {
      // Text set by the program leaves isModified false, so only typed codes, or the one marked
      // after a pick, are checked. Clearing the mark first keeps a second editingFinished from
      // checking the same code again.
      if (!codigo->isModified()) return;
      codigo->setModified(false);
      AcaoNaTela(tela_, editor_, [&] { editor_.DigitouPadrao(qual, codigo->text().toStdString()); });
    });
  }
  layout->addWidget(padroes);
  layout->addStretch();
}

// Finds the group by the object name given in the constructor, so the two names must stay equal.
// It is needed because loading an unchanged check box fires no toggled signal.
void AbaProdutos::Mostra() { findChild<QGroupBox*>("grpMargem")->setEnabled(editor_.Marcado("CSIS_CALCULA_MARGEM")); }

}  // namespace packages::configuracoes::ui
