/*
 * Runs the label form without a screen: codes are looked up, a list is filtered, rows are marked
 * and the marked ones are printed. The chosen layout's type, kept in tipoEtiqueta_, decides which
 * data set Filtrar opens and makes the browse list. From then on cdsBasico_, linhas_ and filtro_
 * belong together: linhas_ numbers the rows of the data set's filtered view and is rebuilt
 * whenever AplicaFiltro changes the filter. Imprimir borrows that filter to show the marked rows
 * alone and puts filtro_ back afterwards.
 */
#include "packages/labels/productlabelreport/emissao_etiquetas_produtos.h"

#include <filesystem>

#include "packages/common/search_condition.h"
#include "packages/labels/report/data_set_rows.h"
#include "packages/labels/report/modelo_armazenado.h"
#include "packages/common/funcoes.h"
#include "platform/core/dialogs.h"
#include "platform/core/whole_file.h"
#include "shared/funcoes/aguarde.h"

namespace packages::labels {

namespace {

using platform::db::DataSet;
using platform::db::Value;

// How one code edit is searched: the columns asked for, the control that gets the focus back, and
// the position, counted from 1, of the description in the joined row.
struct PesquisaCodigo {
  const char* campos;
  const char* controle;  // the code edit's object name
  size_t colunaDescricao;
};

// Subscripted by Index(codigo), so the entries must keep the order of the Codigo enum. The price
// table asks for two key columns before the description, which puts it at column 4; in the others
// it is column 2.
constexpr PesquisaCodigo kPesquisas[] = {
    {"PROD_ID;PROD_DESCRICAO;PRODUTO;SAIB_ID", "edtCod_Prod", 2},
    {"GENE_ID;GENE_TGEN_ID;GENE_EMPR_ID;GENE_DESCR", "edtCodTabela", 4},
    {"ETIQ_ID;ETIQ_DESCRICAO;ETIQ_GENE_ID_TP_ETIQUETA", "edtCod_Etiqueta", 2},
    {"GENE_ID;GENE_DESCR", "edtCod_Grupo", 2},
    {"GENE_ID;GENE_DESCR", "edtCod_Marca", 2},
    {"GENE_ID;GENE_DESCR", "edtCod_Modelo", 2},
};

std::string Texto(const Value& v) { return platform::db::FormatValue(v); }

// Reads a column as a number whatever kind it arrives in: integers directly, null as no value,
// anything else through its text.
std::optional<int64_t> Inteiro(const Value& v) {
  if (v.GetKind() == Value::Kind::kInteger) return v.AsInteger();
  if (v.IsNull()) return std::nullopt;
  return CodigoInteiro(Texto(v));
}

}  // namespace

// The returned function holds its own copy of the path, so it can outlive the caller's string.
std::function<void(const LabelDocument&)> PreviewEmPdf(std::string pdf) {
  return [pdf = std::move(pdf)](const LabelDocument& documento) { documento.WritePdf(pdf); };
}

EmissaoEtiquetasProdutos::EmissaoEtiquetasProdutos(shared::TFuncoes& funcoes, ServicosEmissao servicos)
    : funcoes_(funcoes), servicos_(std::move(servicos)), dm_(funcoes) {
  // Only GetTempFile gets a default. Foca, Previsualiza and TabPrecoPadrao are tested before use
  // and may be left out, but the searches call Busca_Registro without a test, so the host must
  // supply it.
  if (!servicos_.GetTempFile) servicos_.GetTempFile = [](std::string_view p) { return TFuncoes::GetTempFile(p); };
}

void EmissaoEtiquetasProdutos::FormCreate() {
  tipoEtiqueta_.clear();
  dm_.AbreListas();
}

void EmissaoEtiquetasProdutos::FormShow() {
  // Starting from the collapsed height makes the toggle end expanded, at 197, however the panel
  // stood before, and sets the caption with it.
  alturaPainel_ = kPainelRecolhido;
  btnFlatClick();
}

void EmissaoEtiquetasProdutos::btnFlatClick() {
  if (alturaPainel_ == kPainelRecolhido) {
    alturaPainel_ = kPainelExpandido;
    lblTexto_ = "<< Clique aqui para recolher";
  } else if (alturaPainel_ == kPainelExpandido) {
    alturaPainel_ = kPainelRecolhido;
    lblTexto_ = "<< Clique aqui para expandir";
  }
}

void EmissaoEtiquetasProdutos::ExpandePainel() {
  // The height is tested first because btnFlatClick is a toggle and would close a panel that is
  // already open.
  if (alturaPainel_ == kPainelRecolhido) btnFlatClick();
}

void EmissaoEtiquetasProdutos::Foca(const std::string& controle) {
  if (servicos_.Foca) servicos_.Foca(controle);
}

void EmissaoEtiquetasProdutos::Alerta(const std::string& mensagem, int tipo) { funcoes_.Alerta(mensagem, tipo, false); }

void EmissaoEtiquetasProdutos::DigitaCodigo(Codigo codigo, std::string texto) {
  CampoCodigo& c = CampoRef(codigo);
  c.codigo = std::move(texto);
  c.modificado = true;
}

// Takes over a row the search answered. It leaves modificado alone: Pesquisa sets it afterwards,
// and SaiCodigo relies on it staying set.
void EmissaoEtiquetasProdutos::Preenche(Codigo codigo, const std::string& linha) {
  CampoCodigo& c = CampoRef(codigo);
  const PesquisaCodigo& p = kPesquisas[Index(codigo)];
  c.codigo = shared::TFuncoes::Buscar_Coluna(linha, 1, ";");
  c.descricao = shared::TFuncoes::Buscar_Coluna(linha, static_cast<int>(p.colunaDescricao), ";");
  if (codigo != Codigo::kEtiqueta) return;
  tipoEtiqueta_ = shared::TFuncoes::Buscar_Coluna(linha, 3, ";");
  // A description holding ";" shifts the later columns of the joined row: the
  // layout's type and description are taken from its own row, found by code.
  if (const std::optional<size_t> i = LinhaDaEtiqueta(c.codigo)) {
    tipoEtiqueta_ = Texto(dm_.cdsEtiquetas().Get(*i, "ETIQ_GENE_ID_TP_ETIQUETA"));
    c.descricao = Texto(dm_.cdsEtiquetas().Get(*i, "ETIQ_DESCRICAO"));
  }
}

std::optional<size_t> EmissaoEtiquetasProdutos::LinhaDaEtiqueta(const std::string& codigo) {
  const DataSet& etiquetas = dm_.cdsEtiquetas();
  const std::optional<int32_t> id = CodigoInteiro(codigo);
  // A code that is not a number leaves id empty and the loop does not run. A row with a null
  // ETIQ_ID reads as no value and so cannot equal the wanted number.
  for (size_t i = 0; id && i < etiquetas.RowCount(); ++i) {
    if (Inteiro(etiquetas.Get(i, "ETIQ_ID")) == std::optional<int64_t>(*id)) return i;
  }
  return std::nullopt;
}

void EmissaoEtiquetasProdutos::Esvazia(Codigo codigo) {
  CampoCodigo& c = CampoRef(codigo);
  c.codigo.clear();
  c.descricao.clear();
  // The type goes with the code, which also turns the date edits off.
  if (codigo == Codigo::kEtiqueta) tipoEtiqueta_.clear();
}

void EmissaoEtiquetasProdutos::Pesquisa(Codigo codigo) {
  DataSet* lista = nullptr;
  switch (codigo) {
    case Codigo::kProduto: lista = &dm_.cdsPesq_Produtos(); break;
    case Codigo::kTabela:
      // Read again for each search, unlike the other lists, which stay as FormCreate loaded them.
      dm_.AbrePesqTabPreco();
      lista = &dm_.cdsPesqTabPreco();
      break;
    case Codigo::kEtiqueta: lista = &dm_.cdsEtiquetas(); break;
    case Codigo::kGrupo: lista = &dm_.cdsGrupoProduto(); break;
    case Codigo::kMarca: lista = &dm_.cdsPesq_Marca_Equip(); break;
    case Codigo::kModelo: lista = &dm_.cdsPesq_Modelo_Equip(); break;
  }
  const std::string linha = servicos_.Busca_Registro(*lista, kPesquisas[Index(codigo)].campos, "");
  // An empty answer means no row was chosen; the edit is then emptied, even if it held a valid
  // code before.
  if (linha.empty()) {
    Esvazia(codigo);
  } else {
    Preenche(codigo, linha);
    CampoRef(codigo).modificado = true;
  }
  Foca(kPesquisas[Index(codigo)].controle);
}

void EmissaoEtiquetasProdutos::SaiCodigo(Codigo codigo) {
  CampoCodigo& c = CampoRef(codigo);
  if (!c.modificado) return;
  if (c.codigo.empty()) {
    if (codigo != Codigo::kTabela) Esvazia(codigo);
    return;
  }
  // The condition is built from the number the text reads as, never from the
  // text itself: "1) OR (1=1" would otherwise make a valid, wider condition.
  const std::optional<int32_t> numero = CodigoInteiro(c.codigo);
  if (!numero) {
    Esvazia(codigo);
    return;
  }
  const std::string n = std::to_string(*numero);
  DataSet* lista = nullptr;
  std::string condicao;
  switch (codigo) {
    case Codigo::kProduto:
      lista = &dm_.cdsPesq_Produtos();
      // One number is tried against both codes. Typing 900101 can find product 101 by its SAIB_ID,
      // and Preenche then puts 101 in the edit, because the first column asked for is PROD_ID.
      condicao = "PRODUTO = " + n + " OR SAIB_ID = " + n;
      break;
    case Codigo::kTabela:
      dm_.AbrePesqTabPreco();
      lista = &dm_.cdsPesqTabPreco();
      condicao = "GENE_ID = " + n;
      break;
    case Codigo::kEtiqueta:
      lista = &dm_.cdsEtiquetas();
      condicao = "ETIQ_ID = " + n;
      break;
    case Codigo::kGrupo:
      lista = &dm_.cdsGrupoProduto();
      condicao = "GENE_ID = " + n;
      break;
    case Codigo::kMarca:
      lista = &dm_.cdsPesq_Marca_Equip();
      condicao = "GENE_ID = " + n;
      break;
    case Codigo::kModelo:
      lista = &dm_.cdsPesq_Modelo_Equip();
      condicao = "GENE_ID = " + n;
      break;
  }
  const std::string linha = servicos_.Busca_Registro(*lista, kPesquisas[Index(codigo)].campos, condicao);
  if (linha.empty()) {
    Esvazia(codigo);
  } else {
    Preenche(codigo, linha);  // stays marked modified: leaving again checks again
  }
}

void EmissaoEtiquetasProdutos::AplicaFiltro(const std::string& condicao) {
  // Changing the filter renumbers the rows, so the old numbers go first; if the condition does not
  // parse, the exception leaves an empty list and not stale numbers.
  linhas_.clear();
  if (cdsBasico_ == nullptr) return;
  if (condicao.empty()) {
    cdsBasico_->SetFilter({});
  } else {
    std::optional<SearchCondition> filtro = SearchCondition::Parse(condicao);
    if (!filtro) throw std::logic_error("filtro inválido: " + condicao);
    // The lambda keeps a copy of the parsed condition, since the local one ends with this call
    // while the data set goes on using the filter.
    cdsBasico_->SetFilter([f = *filtro](const platform::db::FieldLookup& linha) { return f.Matches(linha); });
  }
  for (size_t i = 0; i < cdsBasico_->RowCount(); ++i) linhas_.push_back(i);
}

void EmissaoEtiquetasProdutos::AplicaFiltroProdutos() { AplicaFiltro(filtro_); }

void EmissaoEtiquetasProdutos::ListaRelida() { AplicaFiltroProdutos(); }

void EmissaoEtiquetasProdutos::Filtrar() {
  // The data set is picked before the checks below. A type other than "1" or "2" keeps the one
  // used last.
  if (tipoEtiqueta_ == "2") {
    cdsBasico_ = &dm_.cdsCodBarraSeq();
  } else if (tipoEtiqueta_ == "1") {
    cdsBasico_ = &dm_.cdsProdutos();
  }
  // Without a layout and without an earlier filtering there is nothing to work on, so the call
  // ends with neither alert nor wait box.
  if (cdsBasico_ == nullptr) return;
  // The other list, never opened yet, has no rows on show until this filtering opens it.
  if (!cdsBasico_->IsOpen()) linhas_.clear();
  // Tied to the scope, so the early returns below close the wait box too.
  shared::Aguarde aguarde(funcoes_);

  // The default is asked for only when the price table edit is empty and the host offers one.
  const std::string padrao =
      Campo(Codigo::kTabela).codigo.empty() && servicos_.TabPrecoPadrao ? servicos_.TabPrecoPadrao() : std::string();
  if (Campo(Codigo::kTabela).codigo.empty() && padrao.empty()) {
    Alerta("Selecione uma tabela de preços para continuar.", platform::kAlertaErro);
    return;
  }
  if (tipoEtiqueta_.empty()) {
    Alerta("Selecione uma etiqueta para para continuar.", platform::kAlertaErro);
    Foca("edtCod_Etiqueta");
    return;
  }
  // The default takes the same way as a typed code: DigitaCodigo marks the edit modified, without
  // which SaiCodigo would return at once, and SaiCodigo checks it and fills in the description.
  if (Campo(Codigo::kTabela).codigo.empty()) {
    DigitaCodigo(Codigo::kTabela, padrao);
    SaiCodigo(Codigo::kTabela);
  }
  const auto produto = CodigoInteiro(Campo(Codigo::kProduto).codigo);
  const auto grupo = CodigoInteiro(Campo(Codigo::kGrupo).codigo);
  const auto marca = CodigoInteiro(Campo(Codigo::kMarca).codigo);
  const auto modelo = CodigoInteiro(Campo(Codigo::kModelo).codigo);
  // A price table text that is no number, or one the check above emptied, becomes -1, so the query
  // still runs with a definite value.
  const int32_t tabela = CodigoInteiro(Campo(Codigo::kTabela).codigo).value_or(-1);

  // The two lists are narrowed in different places: the sequential one by its query, the product
  // one in memory after loading. Hence filtro_ is empty for the sequential list and every loaded
  // row is shown.
  if (tipoEtiqueta_ == "2") {
    FiltroCodBarraSeq f;
    f.empresa = funcoes_.Emp_ID();
    f.tabelaPreco = tabela;
    f.produto = produto;
    f.grupo = grupo;
    f.marca = marca;
    f.modelo = modelo;
    f.dataInicial = dataInicial_;
    f.dataFinal = dataFinal_;
    dm_.AbreCodBarraSeq(f);
    cdsBasico_ = &dm_.cdsCodBarraSeq();
    filtro_.clear();
  } else {
    // Built from the numbers alone; the data set evaluates it in memory.
    filtro_ = "PROD_ID > 0";
    const std::pair<const std::optional<int32_t>*, const char*> codigos[] = {
        {&produto, "PROD_ID"}, {&grupo, "PROD_GENE_ID_GRUPO"}, {&marca, "PROD_GENE_ID_MARCA"}, {&modelo, "PROD_GENE_ID_MODELO"}};
    // Starting from a complete condition lets each given code be appended with AND. Product 101
    // with brand 5 gives "PROD_ID > 0 AND PROD_ID = 101 AND PROD_GENE_ID_MARCA = 5"; codes without
    // a number add nothing.
    for (const auto& [valor, campo] : codigos) {
      if (*valor) filtro_ += std::string(" AND ") + campo + " = " + std::to_string(**valor);
    }
    cdsBasico_ = &dm_.cdsProdutos();
    // The previous filter comes off before the reload; AplicaFiltroProdutos sets the new one once
    // the rows are in.
    cdsBasico_->SetFilter({});
    dm_.AbreProdutos(funcoes_.Emp_ID(), tabela);
  }
  // Reached only when the opening did not throw; Imprimir uses it to tell "not filtered yet" from
  // "nothing marked".
  filtrou_ = true;
  AplicaFiltroProdutos();
  // Must follow the filter, because it walks linhas_. It gives each row on show the "0" that
  // AlternaMarca compares with.
  MarcaTodas("0");
}

void EmissaoEtiquetasProdutos::Limpar() {
  for (auto& c : campos_) c = CampoCodigo{};
  tipoEtiqueta_.clear();
  dataInicial_.reset();
  dataFinal_.reset();
  filtro_.clear();
  // The browse data set stays chosen, so its loaded rows come back unfiltered and keep their
  // marks.
  AplicaFiltro("");
}

// Touches just the rows on show; rows hidden by the filter keep the mark they had.
void EmissaoEtiquetasProdutos::MarcaTodas(const char* valor) {
  if (cdsBasico_ == nullptr) return;
  for (size_t linha : linhas_) {
    cdsBasico_->Set(linha, "IMPRIMIR", Value(valor));
    cdsBasico_->Post(linha);
  }
}

void EmissaoEtiquetasProdutos::AlternaMarca(size_t linha) {
  // `linha` is a position in linhas_, which is then translated to the data set's row number; a
  // position past the end is ignored.
  if (cdsBasico_ == nullptr || linha >= linhas_.size()) return;
  const size_t row = linhas_[linha];
  // Only the exact text "0" turns into "1"; any other value is set to "0".
  const bool desmarcado = Texto(cdsBasico_->Get(row, "IMPRIMIR")) == "0";
  cdsBasico_->Set(row, "IMPRIMIR", Value(desmarcado ? "1" : "0"));
  cdsBasico_->Post(row);
}

void EmissaoEtiquetasProdutos::btnMarcarClick() {
  shared::Aguarde aguarde(funcoes_);
  // The caption is the button's state. Its initial text differs from the one compared here, so the
  // first click marks every row.
  if (btnMarcarCaption_ == "&Desmarcar todos") {
    btnMarcarCaption_ = "&Marcar todos";
    MarcaTodas("0");
  } else {
    btnMarcarCaption_ = "&Desmarcar todos";
    MarcaTodas("1");
  }
}

void EmissaoEtiquetasProdutos::Imprimir() {
  if (Campo(Codigo::kEtiqueta).codigo.empty()) {
    Alerta("Antes de imprimir você precisa escolher um modelo de etiqueta.", platform::kAlertaErro);
    ExpandePainel();
    Foca("edtCod_Etiqueta");
    return;
  }
  // Serves only to learn whether anything is marked; the rows printed come from the filter set
  // further down.
  std::vector<size_t> marcadas;
  if (cdsBasico_ != nullptr) {
    for (size_t row : linhas_) {
      if (Texto(cdsBasico_->Get(row, "IMPRIMIR")) == "1") marcadas.push_back(row);
    }
  }
  if (marcadas.empty()) {
    if (!filtrou_ || linhas_.empty()) {
      Alerta("Antes de imprimir utilize o botão filtrar e selecione algum(ns) produto(s).", platform::kAlertaErro);
      ExpandePainel();
    } else {
      Alerta("Antes de imprimir selecione algum(ns) produto(s) na lista que você filtrou", platform::kAlertaErro);
      ExpandePainel();
      Foca("grdBasico");
    }
    return;
  }
  const DataSet& etiquetas = dm_.cdsEtiquetas();
  // Looked up again because the code may have been typed without leaving the edit, and so without
  // a check. This happens before the filter is touched, so returning needs no restoring.
  const std::optional<size_t> achada = LinhaDaEtiqueta(Campo(Codigo::kEtiqueta).codigo);
  if (!achada) {
    Alerta("Não foi possível acessar a etiqueta escolhida.. Escolha outra e tente novamente.", platform::kAlertaErro);
    ExpandePainel();
    Foca("edtCod_Etiqueta");
    return;
  }
  const int32_t idEtiqueta = *CodigoInteiro(Campo(Codigo::kEtiqueta).codigo);  // found, so a number
  // Printing shows only the marked rows; the list's own filter comes back
  // afterwards, so the grid keeps the restriction of the last filtering.
  AplicaFiltro("IMPRIMIR='1'");
  // Declared outside the try so that the file can be removed after a failure as well. It stays
  // empty when no name was obtained, and the removal is then skipped.
  std::string temporario;
  try {
    const Value& conteudo = etiquetas.Get(*achada, "ETIQ_CONTEUDO");
    const std::string texto = conteudo.IsNull() ? std::string() : Texto(conteudo);
    temporario = servicos_.GetTempFile("etq");
    platform::ReplaceFileAtomically(temporario, texto);
    const std::string lido = platform::ReadWholeFile(temporario);
    const ModeloLido modelo = LeModeloArmazenado(lido);
    // What the layout holds that is not drawn is told once per layout.
    if (!modelo.naoDesenhado.empty() && avisadas_.insert(idEtiqueta).second) {
      // insert reports true only the first time an ETIQ_ID goes in, so printing the same layout
      // again with this object skips the alert.
      Alerta(DescreveNaoDesenhado(modelo), platform::kAlertaAviso);
    }
    // At this point linhas_ holds just the marked rows, in list order, whatever order they were
    // marked in.
    const DataSetRows linhas(*cdsBasico_, linhas_);
    const LabelDocument documento(modelo.layout, linhas);
    // Runs while the marked-rows filter is still on and inside the try, so an exception thrown by
    // the preview ends in the alert below.
    if (servicos_.Previsualiza) servicos_.Previsualiza(documento);
  } catch (const std::exception& e) {
    Alerta(std::string("Não foi possível carregar as configurações da etiqueta.\r\r") + e.what(),
           platform::kAlertaAviso);
  }
  if (!temporario.empty()) {
    // The overload with an error code does not throw when the file cannot be removed, so the
    // list's filter is still restored after it.
    std::error_code ignorado;
    std::filesystem::remove(temporario, ignorado);
  }
  AplicaFiltroProdutos();
}

}  // namespace packages::labels
