/*
 * Holds the constant tables that say which data-set columns the designer offers and how the
 * printing form's grid captions them. There is one pair for ordinary product labels and one for
 * sequential bar codes, and CamposDoTipo chooses between the two field lists by label type. The
 * picker and grid tables are independent: a change to a name or caption in one does not reach the
 * other, so a new column has to be entered in each table that should know it.
 */
#include "packages/labels/report/report_fields.h"

namespace packages::labels {

// An empty alias only keeps a column out of the picker. ExpandFields looks names up in the row and
// does not consult this table, so a template that already names such a column can still read it.
const std::vector<ReportField>& CamposProdutos() {
  // Built once, on the first call, which C++ makes safe between threads. The returned reference
  // stays valid while the program runs, and the names are views of string literals, so they need
  // no owner.
  static const std::vector<ReportField> campos = {
      {"IMPRIMIR", ""},
      {"ID", ""},
      {"PROD_ID", "Código"},
      {"PROG_ID", ""},
      {"PROD_DESCRICAO", "Descrição"},
      {"PROD_UNIDADE", "Unidade venda"},
      {"COD_BAR", "Código de barras"},
      {"COD_PESQ", "Código de pesquisa"},
      {"ESTOQUE_ATUAL", "Estoque atual"},
      {"ESTOQUE_DISP", "Estoque disponível"},
      {"PROD_MARCA", "Marca"},
      {"PROD_MODELO", "Modelo"},
      {"TPRC_PRC_FINAL", "Preço final"},
      {"TPRC_PRC_MINIMO", "Preço mínimo"},
      {"TPRC_PRC_ESP", "Preço especial"},
      {"TPRC_PRC_VAREJO", "Preço atacado"},
      {"TPRC_DTA_VALIDADE", ""},
      {"TPRC_ID", ""},
      {"TPRC_EMPR_ID", ""},
      {"TPRC_GENE_EMPR_ID_TAB_PRC", ""},
      {"TPRC_GENE_TGEN_ID_TAB_PRC", ""},
      {"TPRC_GENE_ID_TAB_PRC", ""},
      {"PROD_GENE_ID_GRUPO", ""},
      {"PROD_FORN_ID", ""},
      {"PROD_GENE_ID_MODELO", ""},
      {"PROD_GENE_ID_MARCA", ""},
      {"CARAC_DESCR1", "Descrição característica 01"},
      {"CARAC_DESCR2", "Descrição característica 02"},
      {"CARAC_DESCR3", "Descrição característica 03"},
      {"CARAC_DESCR4", "Descrição característica 04"},
      {"CARAC_VALOR1", "Valor característica 01"},
      {"CARAC_VALOR2", "Valor característica 02"},
      {"CARAC_VALOR3", "Valor característica 03"},
      {"CARAC_VALOR4", "Valor característica 04"},
  };
  return campos;
}

// Differs from the product list in more than order: IMPRIMIR, ID and PROG_ID are absent, while
// PROD_OMIE_ID, the PRBS_ columns and FATOR_CAIXA are added. Internal columns carry their own name
// as alias, because an empty one would take them out of the picker.
const std::vector<ReportField>& CamposCodBarraSeq() {
  static const std::vector<ReportField> campos = {
      {"PROD_ID", "Código"},
      {"PROD_OMIE_ID", "Código Saib"},
      {"PROD_DESCRICAO", "Descrição"},
      {"PROD_UNIDADE", "Unidade venda"},
      {"PROD_MARCA", "Marca"},
      {"PROD_MODELO", "Modelo"},
      {"TPRC_PRC_FINAL", "Preço final"},
      {"TPRC_PRC_MINIMO", "Preço mínimo"},
      {"TPRC_PRC_ESP", "Preço especial"},
      {"TPRC_PRC_VAREJO", "Preço atacado"},
      {"ESTOQUE_ATUAL", "Estoque atual"},
      {"ESTOQUE_DISP", "Estoque disponível"},
      {"COD_BAR", "Código de barras"},
      {"COD_PESQ", "Código de pesquisa"},
      {"CARAC_DESCR1", "Descrição característica 01"},
      {"CARAC_DESCR2", "Descrição característica 02"},
      {"CARAC_DESCR3", "Descrição característica 03"},
      {"CARAC_DESCR4", "Descrição característica 04"},
      {"CARAC_VALOR1", "Valor característica 01"},
      {"CARAC_VALOR2", "Valor característica 02"},
      {"CARAC_VALOR3", "Valor característica 03"},
      {"CARAC_VALOR4", "Valor característica 04"},
      {"PROD_GENE_ID_GRUPO", "PROD_GENE_ID_GRUPO"},
      {"PROD_FORN_ID", "PROD_FORN_ID"},
      {"PROD_GENE_ID_MODELO", "PROD_GENE_ID_MODELO"},
      {"PROD_GENE_ID_MARCA", "PROD_GENE_ID_MARCA"},
      {"TPRC_DTA_VALIDADE", "TPRC_DTA_VALIDADE"},
      {"TPRC_ID", "TPRC_ID"},
      {"TPRC_EMPR_ID", "TPRC_EMPR_ID"},
      {"TPRC_GENE_EMPR_ID_TAB_PRC", "TPRC_GENE_EMPR_ID_TAB_PRC"},
      {"TPRC_GENE_TGEN_ID_TAB_PRC", "TPRC_GENE_TGEN_ID_TAB_PRC"},
      {"TPRC_GENE_ID_TAB_PRC", "TPRC_GENE_ID_TAB_PRC"},
      {"PRBS_COD_BARRA", "Código de barras seq."},
      {"PRBS_LOTE_ATUAL", "Número seq."},
      {"PRBS_LOTE_TOTAL", "Quantidade seq."},
      {"FATOR_CAIXA", "Fator caixa"},
  };
  return campos;
}

const std::vector<ReportField>& CamposDoTipo(std::string_view tipoEtiqueta) {
  // An exact text comparison: "02", " 2" or an empty type all give the product list. The "2" has
  // to agree with kTipoEtiquetaSequencial, which is an int and is not used here.
  return tipoEtiqueta == "2" ? CamposCodBarraSeq() : CamposProdutos();
}

// Names the same columns in the same order as CamposProdutos, but what is visible differs.
// IMPRIMIR has a caption here though the picker does not offer it, and the CARAC_ columns are
// offered there but hidden here.
const std::vector<RotuloGrade>& GradeProdutos() {
  // Entries with two values leave `hidden` at its default, false. The hidden ones have an empty
  // caption, which for a visible column would mean showing the field's own name.
  static const std::vector<RotuloGrade> grade = {
      {"IMPRIMIR", "Imprimir"},
      {"ID", "", true},
      {"PROD_ID", "Códdigo"},
      {"PROG_ID", "", true},
      {"PROD_DESCRICAO", "Descrição"},
      {"PROD_UNIDADE", "Unidade de venda"},
      {"COD_BAR", "Cód. barras"},
      {"COD_PESQ", "Cód. pesquisa"},
      {"ESTOQUE_ATUAL", "Estoque atual"},
      {"ESTOQUE_DISP", "Estoque disponível"},
      {"PROD_MARCA", "Marca"},
      {"PROD_MODELO", "Modelo"},
      {"TPRC_PRC_FINAL", "Preço final"},
      {"TPRC_PRC_MINIMO", "Preço mínimo"},
      {"TPRC_PRC_ESP", "Preço especial"},
      {"TPRC_PRC_VAREJO", "Preço atacado"},
      {"TPRC_DTA_VALIDADE", "", true},
      {"TPRC_ID", "", true},
      {"TPRC_EMPR_ID", "", true},
      {"TPRC_GENE_EMPR_ID_TAB_PRC", "", true},
      {"TPRC_GENE_TGEN_ID_TAB_PRC", "", true},
      {"TPRC_GENE_ID_TAB_PRC", "", true},
      {"PROD_GENE_ID_GRUPO", "", true},
      {"PROD_FORN_ID", "", true},
      {"PROD_GENE_ID_MODELO", "", true},
      {"PROD_GENE_ID_MARCA", "", true},
      {"CARAC_DESCR1", "", true},
      {"CARAC_DESCR2", "", true},
      {"CARAC_DESCR3", "", true},
      {"CARAC_DESCR4", "", true},
      {"CARAC_VALOR1", "", true},
      {"CARAC_VALOR2", "", true},
      {"CARAC_VALOR3", "", true},
      {"CARAC_VALOR4", "", true},
  };
  return grade;
}

// Nothing is hidden in this grid, and the CARAC_ columns are visible, unlike in the product grid.
// Internal columns such as PROD_FORN_ID and TPRC_ID, which CamposCodBarraSeq does list, have no
// entry here at all, so this table gives them neither a caption nor a hidden flag.
const std::vector<RotuloGrade>& GradeCodBarraSeq() {
  // Captions are worded for the grid and need not match the picker: COD_BAR is "GTIN" here and
  // "Código de barras" there.
  static const std::vector<RotuloGrade> grade = {
      {"IMPRIMIR", "Imprimir"},
      {"PROD_ID", "Código produto"},
      {"PROD_DESCRICAO", "Descrição"},
      {"PROD_UNIDADE", "Unidade"},
      {"COD_BAR", "GTIN"},
      {"COD_PESQ", "Código pesquisa"},
      {"ESTOQUE_ATUAL", "Estoque atual"},
      {"ESTOQUE_DISP", "Estoque disponível"},
      {"PROD_MARCA", "Marca"},
      {"PROD_MODELO", "Modelo"},
      {"TPRC_PRC_FINAL", "Preço final"},
      {"TPRC_PRC_MINIMO", "Preço mínimo"},
      {"TPRC_PRC_ESP", "Preço especial"},
      {"TPRC_PRC_VAREJO", "Preço varejo"},
      {"CARAC_DESCR1", "Descrição característica 01"},
      {"CARAC_DESCR2", "Descrição característica 02"},
      {"CARAC_DESCR3", "Descrição característica 03"},
      {"CARAC_DESCR4", "Descrição característica 04"},
      {"CARAC_VALOR1", "Característica 01"},
      {"CARAC_VALOR2", "Característica 02"},
      {"CARAC_VALOR3", "Característica 03"},
      {"CARAC_VALOR4", "Característica 04"},
      {"PRBS_COD_BARRA", "Código barras seq."},
      {"PRBS_LOTE_ATUAL", "Número seq."},
      {"PRBS_LOTE_TOTAL", "Quantidade seq."},
      {"FATOR_CAIXA", "Fator caixa"},
      {"PROD_OMIE_ID", "Código Saib"},
  };
  return grade;
}

}  // namespace packages::labels
