#include "packages/labels/etiquetas/cad_etiquetas.h"

#include <exception>

#include "packages/labels/report/codigo_inteiro.h"
#include "packages/labels/report/modelo_armazenado.h"
#include "packages/labels/report/report_fields.h"
#include "platform/core/dialogs.h"
#include "shared/funcoes/aguarde.h"

namespace packages::labels {

namespace {

using platform::db::Value;

}  // namespace

CadEtiquetas::CadEtiquetas(TDmEtiquetas& dm, ServicosCadastro servicos) : dm_(dm), servicos_(std::move(servicos)) {}

void CadEtiquetas::FormShow() { dm_.AbreTiposEtiqueta(); }

void CadEtiquetas::Edita(size_t linha) {
  linha_ = linha;
  codigoTipo_ = platform::db::FormatValue(Ds().Get(linha, "ETIQ_GENE_ID_TP_ETIQUETA"));
  codigoTipoModificado_ = false;
}

bool CadEtiquetas::MemoSomenteLeitura() const { return dm_.Funcoes().Usr_LOGIN() != kLoginSuporte; }

void CadEtiquetas::DigitaCodigoTipo(std::string texto) {
  codigoTipo_ = std::move(texto);
  codigoTipoModificado_ = true;
}

void CadEtiquetas::PreencheTipo(const std::string& linha) {
  const std::string id = shared::TFuncoes::Buscar_Coluna(linha, 1, ";");
  Ds().Set(*linha_, "ETIQ_GENE_EMPR_ID_TP_ETIQUETA", dm_.Funcoes().Emp_ID());
  Ds().Set(*linha_, "ETIQ_GENE_ID_TP_ETIQUETA", Value(static_cast<int64_t>(CodigoInteiro(id).value_or(-1))));
  Ds().Set(*linha_, "ETIQ_GENE_TGEN_ID_TP_ETIQUETA", kTgenTipoEtiqueta);
  // A description holding ";" comes back split: the type's own row has it whole.
  std::string descricao = shared::TFuncoes::Buscar_Coluna(linha, 2, ";");
  const platform::db::DataSet& tipos = dm_.cdsTipoEtiqueta();
  for (size_t i = 0; i < tipos.RowCount(); ++i) {
    if (platform::db::FormatValue(tipos.Get(i, "GENE_ID")) == id) descricao = platform::db::FormatValue(tipos.Get(i, "GENE_DESCR"));
  }
  Ds().Set(*linha_, "TIPO_ETIQUETA", descricao);
  codigoTipo_ = id;
}

void CadEtiquetas::EsvaziaTipo() {
  for (const char* c : {"ETIQ_GENE_EMPR_ID_TP_ETIQUETA", "ETIQ_GENE_ID_TP_ETIQUETA", "ETIQ_GENE_TGEN_ID_TP_ETIQUETA",
                        "TIPO_ETIQUETA"}) {
    Ds().Set(*linha_, c, Value());
  }
  codigoTipo_.clear();
}

void CadEtiquetas::btnPesqTipoClick() {
  if (!linha_) return;
  const std::string linha = servicos_.Busca_Registro(dm_.cdsTipoEtiqueta(), "GENE_ID;GENE_DESCR", "");
  if (linha.empty()) {
    EsvaziaTipo();
  } else {
    PreencheTipo(linha);
    codigoTipoModificado_ = true;
  }
  if (servicos_.Foca) servicos_.Foca("edtCodTipo");
}

void CadEtiquetas::SaiCodigoTipo() {
  if (!linha_ || !codigoTipoModificado_) return;
  if (codigoTipo_.empty()) {
    EsvaziaTipo();
    return;
  }
  // Built from the number alone, as every condition from typed text.
  const std::optional<int32_t> numero = CodigoInteiro(codigoTipo_);
  const std::string linha =
      numero ? servicos_.Busca_Registro(dm_.cdsTipoEtiqueta(), "GENE_ID;GENE_DESCR",
                                        "(GENE_ID=" + std::to_string(*numero) + ")")
             : std::string();
  if (linha.empty()) {
    EsvaziaTipo();
  } else {
    PreencheTipo(linha);
    codigoTipoModificado_ = false;
  }
}

void CadEtiquetas::btnDesignerClick() {
  if (!linha_) return;
  shared::TFuncoes& f = dm_.Funcoes();
  shared::Aguarde aguarde(f);
  const Value& conteudo = Ds().Get(*linha_, "ETIQ_CONTEUDO");
  const std::string texto = conteudo.IsNull() ? std::string() : platform::db::FormatValue(conteudo);
  ModeloLido lido;
  // Only our own layouts go back as they stand when the designer closes.
  bool nosso = true;
  if (!texto.empty()) {
    try {
      lido = LeModeloArmazenado(texto);
      nosso = !lido.doMotorRelatorio;
      if (!lido.naoDesenhado.empty()) f.Alerta(DescreveNaoDesenhado(lido), platform::kAlertaAviso, false);
    } catch (const std::exception& e) {
      nosso = false;
      lido = ModeloLido{};
      f.Alerta(std::string("Não foi possível carregar as configurações da etiqueta.\r\r") + e.what(),
               platform::kAlertaErro, false);
    }
  }
  try {
    LabelDesigner designer(std::move(lido.layout), CamposDoTipo(codigoTipo_));
    if (servicos_.AbreDesigner) servicos_.AbreDesigner(designer);
    // A layout of ours goes back whether or not the user saved, as it now
    // stands; the report engine's template (which our engine cannot write)
    // or one we could not read is kept byte for byte unless the user saved
    // a new layout over it.
    if (nosso || designer.Salvo()) Ds().Set(*linha_, "ETIQ_CONTEUDO", designer.Layout().ToJson());
  } catch (const std::exception& e) {
    if (servicos_.Mensagem) servicos_.Mensagem(e.what());
  }
}

}  // namespace packages::labels
