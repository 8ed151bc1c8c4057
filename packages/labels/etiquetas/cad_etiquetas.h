// CadEtiquetas: what the layout edit form TFCadEtiquetas does, without a
// screen: the label-type lookup, the raw-template memo's read-only rule, the
// "Designer" button (template loaded into the designer, written back when it
// closes). The edit form saves through its base form's OK step. The form binds its
// edits to the current row of the data module's cdsEtiquetas. Refers to the
// data module. UI thread only.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "packages/labels/etiquetas/dm_etiquetas.h"
#include "packages/labels/report/label_designer.h"

namespace packages::labels {

// The support login that may edit the raw template text.
inline constexpr std::string_view kLoginSuporte = "DORAZID";

struct ServicosCadastro {
  // The host's record search (see ServicosEmissao).
  std::function<std::string(platform::db::DataSet&, std::string_view campos, std::string_view condicao)>
      Busca_Registro;
  // Shows the designer modally on `designer` and returns when it closes; tests
  // script the designer here instead.
  std::function<void(LabelDesigner& designer)> AbreDesigner;
  // A plain message box.
  std::function<void(const std::string&)> Mensagem;
  std::function<void(const std::string&)> Foca;
};

class CadEtiquetas {
 public:
  CadEtiquetas(TDmEtiquetas& dm, ServicosCadastro servicos);

  static constexpr const char* kCaption = "Cadastro de Etiquetas de Produtos";

  // Showing: the label types of the company reopened.
  void FormShow();
  // The row being edited (a new one from TDmEtiquetas::NovoRegistro).
  void Edita(size_t linha);
  std::optional<size_t> Linha() const { return linha_; }

  // The raw template is read-only for everyone but the support login.
  bool MemoSomenteLeitura() const;

  // ---- Label type (code edit, description, search button) ----------------
  const std::string& CodigoTipo() const { return codigoTipo_; }
  bool CodigoTipoModificado() const { return codigoTipoModificado_; }
  void DigitaCodigoTipo(std::string texto);
  void btnPesqTipoClick();
  void SaiCodigoTipo();

  // ---- Designer -----------------------------------------------------------------
  void btnDesignerClick();


 private:
  platform::db::DataSet& Ds() { return dm_.cdsEtiquetas(); }
  void PreencheTipo(const std::string& linha);
  void EsvaziaTipo();

  TDmEtiquetas& dm_;
  ServicosCadastro servicos_;
  std::optional<size_t> linha_;
  std::string codigoTipo_;
  bool codigoTipoModificado_ = false;
};

}  // namespace packages::labels
