// EmissaoEtiquetasProdutos: what the label printing form TFEmissaoEtiquetasProdutos
// does, without a screen: the code lookups of its filter panel, filtering the
// product or sequential list, marking rows (IMPRIMIR) and printing the marked
// rows through the chosen layout into a preview. The form binds its edits,
// grid and buttons to it. Owns its data module; refers to the helper. UI
// thread only.
#pragma once

#include <array>
#include <functional>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "packages/labels/productlabelreport/dm_etiquetas_produtos.h"
#include "packages/labels/report/codigo_inteiro.h"
#include "packages/labels/report/label_document.h"
#include "platform/core/date_time.h"

namespace packages::labels {

// The code edits of the filter panel.
enum class Codigo { kProduto, kTabela, kEtiqueta, kGrupo, kMarca, kModelo };

// A code edit with its description edit beside it.
struct CampoCodigo {
  std::string codigo;
  std::string descricao;
  bool modificado = false;
};

// What the form's host offers the controller.
struct ServicosEmissao {
  // The host's record search: the chosen row's `campos` joined by ";", "" for
  // none. With a condition: the first matching row, silently.
  std::function<std::string(platform::db::DataSet&, std::string_view campos, std::string_view condicao)>
      Busca_Registro;
  // Shows the prepared labels; the user prints or exports from there.
  std::function<void(const LabelDocument&)> Previsualiza;
  // Moves the focus to a control by its object name ("edtCod_Etiqueta", "grdBasico").
  std::function<void(const std::string&)> Foca;
  // The company's default price table ("" for none): the helper's TabPrecoPadrao.
  std::function<std::string()> TabPrecoPadrao;
  // Temporary file for the template; the default is the helper's GetTempFile.
  std::function<std::string(std::string_view prefixo)> GetTempFile;
};

class EmissaoEtiquetasProdutos {
 public:
  static constexpr int kPainelRecolhido = 31;
  static constexpr int kPainelExpandido = 197;

  EmissaoEtiquetasProdutos(shared::TFuncoes& funcoes, ServicosEmissao servicos);

  TDMEtiquetasProdutos& Dm() { return dm_; }

  // Creation: no layout chosen, lists opened. Throws DbError.
  void FormCreate();
  // Showing: the panel starts collapsed and is toggled open; date rule.
  void FormShow();

  // ---- Filter panel ----------------------------------------------------------
  int AlturaPainel() const { return alturaPainel_; }
  const std::string& lblTexto() const { return lblTexto_; }
  // btnFlat: collapses an expanded panel, expands a collapsed one.
  void btnFlatClick();
  // Date edits and their group are enabled exactly for sequential layouts.
  bool DatasHabilitadas() const { return tipoEtiqueta_ == "2"; }
  const std::string& TipoEtiqueta() const { return tipoEtiqueta_; }

  const CampoCodigo& Campo(Codigo codigo) const { return campos_[Index(codigo)]; }
  // Typing into a code edit: the text changes and is marked modified.
  void DigitaCodigo(Codigo codigo, std::string texto);
  // The search button beside a code edit.
  void Pesquisa(Codigo codigo);
  // Leaving a code edit (acts only when it is marked modified).
  void SaiCodigo(Codigo codigo);
  std::optional<platform::TDateTime> DataInicial() const { return dataInicial_; }
  std::optional<platform::TDateTime> DataFinal() const { return dataFinal_; }
  void SetDataInicial(std::optional<platform::TDateTime> data) { dataInicial_ = data; }
  void SetDataFinal(std::optional<platform::TDateTime> data) { dataFinal_ = data; }

  // ---- The list ----------------------------------------------------------------
  // "&Filtrar". Database errors propagate.
  void Filtrar();
  // "&Limpar": every edit emptied, the list's filter off.
  void Limpar();
  // The browse data set (none before the first filtering) and the rows on
  // show, in order, after its client-side filter (the data set's own
  // filtered view: these are its row numbers).
  platform::db::DataSet* cdsBasico() const { return cdsBasico_; }
  const std::vector<size_t>& Linhas() const { return linhas_; }
  // The filter text the product list is narrowed by ("" when none), as
  // "PROD_ID > 0 AND PROD_GENE_ID_GRUPO = 3"; built only from numbers and
  // evaluated on the rows in memory, never as SQL.
  const std::string& FiltroAtivo() const { return filtro_; }

  // Click on an IMPRIMIR cell or Space on row `linha` (of Linhas()).
  void AlternaMarca(size_t linha);
  // "Marcar todos" / "&Desmarcar todos".
  void btnMarcarClick();
  const std::string& btnMarcarCaption() const { return btnMarcarCaption_; }

  // "Imprimir": the marked rows through the chosen layout into the preview.
  void Imprimir();
  // The browse form read the list again (its filter dialog): the rows on
  // show are counted anew under this form's own restriction.
  void ListaRelida();

 private:
  static size_t Index(Codigo c) { return static_cast<size_t>(c); }
  CampoCodigo& CampoRef(Codigo c) { return campos_[Index(c)]; }
  void Preenche(Codigo codigo, const std::string& linha);
  void Esvazia(Codigo codigo);
  // The row of cdsEtiquetas whose ETIQ_ID the code reads as.
  std::optional<size_t> LinhaDaEtiqueta(const std::string& codigo);
  void ExpandePainel();
  void Foca(const std::string& controle);
  void Alerta(const std::string& mensagem, int tipo);
  void AplicaFiltroProdutos();
  void MarcaTodas(const char* valor);
  // Sets the browse data set's filter to `condicao` ("" shows every row).
  void AplicaFiltro(const std::string& condicao);

  shared::TFuncoes& funcoes_;
  ServicosEmissao servicos_;
  TDMEtiquetasProdutos dm_;
  std::string tipoEtiqueta_;
  std::array<CampoCodigo, 6> campos_;
  std::optional<platform::TDateTime> dataInicial_, dataFinal_;
  int alturaPainel_ = kPainelRecolhido;
  std::string lblTexto_;
  std::string btnMarcarCaption_ = "Marcar todos";
  platform::db::DataSet* cdsBasico_ = nullptr;
  bool filtrou_ = false;
  std::vector<size_t> linhas_;
  std::string filtro_;
  // Layouts (ETIQ_ID) whose undrawn contents were already told.
  std::set<int32_t> avisadas_;

};

// A preview for tests and unattended runs: writes the prepared labels to `pdf`.
std::function<void(const LabelDocument&)> PreviewEmPdf(std::string pdf);

}  // namespace packages::labels
