// TFOmieParams ("Paramêtros Omie"): the picker the Omie sub-tab of the
// settings editor opens to choose an Omie current account (with its
// category) or an Omie category. It asks the host's Omie component behind
// the wait message, shows the list on its page ("Conta Corrente" or
// "Categorias"; the carrier page "Transportadora" is never shown) and hands
// the chosen code back; cancelling or a failure leaves the caller's values
// as they were. Created for one pick. UI thread only.
#pragma once

#include <string>
#include <vector>

#include "packages/common/ui/tf_cadastro.h"
#include "packages/configuracoes/omie_configuracao.h"
#include "packages/configuracoes/omie_params.h"

class QLineEdit;
class QTableWidget;

namespace packages::configuracoes::ui {

class TFOmieParams : public packages::ui::TfCadastro {
 public:
  TFOmieParams(TFuncoes& funcoes, OmieConfiguracao& omie, QWidget* parent = nullptr);

  // Account picker: true when an account was chosen; then `ContaCorrente`
  // and `Categoria` hold its code and category (both untouched otherwise).
  bool GetCCOmie(TTipoCC tipo, std::string& Categoria, std::string& ContaCorrente);
  // Category picker: true when a category was chosen, then in `Categoria`.
  bool GetCategoria(TTipoCategoria tipo, std::string& Categoria);

  void btnOKClick() override;
  void btnCancelarClick() override;
  void btnPesqCategoriasClick();

  QTabWidget* pgcParametros() const { return paginas_; }
  QTableWidget* grdContaCorrente() const { return grdContas_; }
  QTableWidget* grdCategorias() const { return grdCategorias_; }
  QLineEdit* edtPesquisaCategorias() const { return edtPesquisa_; }

 protected:
  bool eventFilter(QObject* objeto, QEvent* evento) override;

 private:
  enum class Modo { kNenhum, kContas, kCategorias };
  void MostraPagina(QWidget* pagina);
  void PreencheContas();
  void PreencheCategorias(const std::vector<size_t>& visiveis);
  int LinhaAtual(QTableWidget* grade) const;

  TFuncoes& funcoes_;
  OmieConfiguracao& omie_;
  Modo modo_ = Modo::kNenhum;
  std::vector<LinhaContaOmie> contas_;
  std::vector<LinhaCategoriaOmie> categorias_;
  std::vector<size_t> categoriasVisiveis_;
  std::string contaEscolhida_ = kNadaEscolhido;
  std::string categoriaDaConta_;
  std::string categoriaEscolhida_ = kNadaEscolhido;

  QTabWidget* paginas_;
  QWidget* tabTransportadora_;
  QWidget* tabContaCorrente_;
  QWidget* tabCategorias_;
  QTableWidget* grdContas_;
  QTableWidget* grdCategorias_;
  QLineEdit* edtPesquisa_;
};

}  // namespace packages::configuracoes::ui
