/*
 * Supplies the SELECT texts for label data as compile-time constants, plus one function that
 * extends a constant at run time. The macros are string literals that the compiler joins, so the
 * ordinary product data set and the sequential one share the product branch, price conditions and
 * output columns, and a change to a fragment reaches both. In both, an inner query names the
 * columns and the outer query filters and sorts by those names, so a rename inside must be matched
 * outside. MontaSqlCodBarraSeq copies the sequential text, then adds conditions with their
 * parameters and the ordering last.
 */
#include "packages/labels/productlabelreport/etiquetas_produtos_sql.h"

#include <cmath>

namespace packages::labels {

namespace {

// Brand and model descriptions of the product PR.
#define VJ_MARCA_MODELO_JOINS                                              \
  "LEFT JOIN GENERICA MC ON MC.GENE_EMPR_ID = PR.PROD_GENE_EMPR_ID_MARCA\n" \
  "                     AND MC.GENE_TGEN_ID = PR.PROD_GENE_TGEN_ID_MARCA\n" \
  "                     AND MC.GENE_ID      = PR.PROD_GENE_ID_MARCA\n"      \
  "LEFT JOIN GENERICA MD ON MD.GENE_EMPR_ID = PR.PROD_GENE_EMPR_ID_MODELO\n" \
  "                     AND MD.GENE_TGEN_ID = PR.PROD_GENE_TGEN_ID_MODELO\n" \
  "                     AND MD.GENE_ID      = PR.PROD_GENE_ID_MODELO\n"

// The n-th characteristic (skip 0..3) of product PR; ordered by its row id so
// that "first" means the same row on every run.
#define VJ_CARAC(COLUNA, SKIP, ALIAS)                                                           \
  "       (SELECT FIRST 1 SKIP " SKIP " CARAC." COLUNA " FROM GENERICA CARAC\n"                \
  "          JOIN PRODUTO_CARAC PC ON PC.PRCA_GENE_EMPR_ID_CARAC = CARAC.GENE_EMPR_ID\n"       \
  "                               AND PC.PRCA_GENE_TGEN_ID_CARAC = CARAC.GENE_TGEN_ID\n"       \
  "                               AND PC.PRCA_GENE_ID_CARAC      = CARAC.GENE_ID\n"            \
  "         WHERE PC.PRCA_PROD_ID = PR.PROD_ID AND PC.PRCA_PROD_EMPR_ID = PR.PROD_EMPR_ID\n"   \
  "         ORDER BY PC.PRCA_ID) " ALIAS

// Description and value with the same skip come from the same row, because both subqueries use the
// same join and order: skip 1 fills CARAC_DESCR2 and CARAC_VALOR2. A product with only two
// characteristics gets null for skips 2 and 3. No comma follows the last column, so this fragment
// has to close the select list.
#define VJ_CARACS                                                                         \
  VJ_CARAC("GENE_DESCR", "0", "CARAC_DESCR1") ",\n" VJ_CARAC("GENE_DESCR", "1", "CARAC_DESCR2") ",\n" \
  VJ_CARAC("GENE_DESCR", "2", "CARAC_DESCR3") ",\n" VJ_CARAC("GENE_DESCR", "3", "CARAC_DESCR4") ",\n" \
  VJ_CARAC("GENE_PAR1", "0", "CARAC_VALOR1") ",\n" VJ_CARAC("GENE_PAR1", "1", "CARAC_VALOR2") ",\n"   \
  VJ_CARAC("GENE_PAR1", "2", "CARAC_VALOR3") ",\n" VJ_CARAC("GENE_PAR1", "3", "CARAC_VALOR4") "\n"

// Needs TAB_PRECO under the alias TP in the query that uses it. The text ends in a comma, so
// another column must follow.
#define VJ_PRECO_COLUNAS                                                                        \
  "       TP.TPRC_PRC_FINAL, TP.TPRC_PRC_MINIMO, TP.TPRC_PRC_ESP, TP.TPRC_PRC_VAREJO,\n"        \
  "       TP.TPRC_DTA_VALIDADE, TP.TPRC_ID, TP.TPRC_EMPR_ID, TP.TPRC_GENE_EMPR_ID_TAB_PRC,\n"  \
  "       TP.TPRC_GENE_TGEN_ID_TAB_PRC, TP.TPRC_GENE_ID_TAB_PRC,\n"

// Read from PR in both branches, so a variant carries the group, model and brand codes of its
// product.
#define VJ_PRODUTO_REFS \
  "       PR.PROD_GENE_ID_GRUPO, PR.PROD_FORN_ID, PR.PROD_GENE_ID_MODELO, PR.PROD_GENE_ID_MARCA,\n"

// Branch 'P': products without company-0 variants, type 1 only. `EXTRA`
// adds columns the sequential data set needs.
#define VJ_RAMO_PRODUTO(EXTRA)                                                                       \
  "SELECT 'P' ID, PR.PROD_ID, PR.PROD_ID PROG_ID, PR.PROD_EMPR_ID, PR.PROD_DESCRICAO,\n"             \
  "       PR.PROD_UNIDADE, PR.PROD_FLG_ATIVO, MC.GENE_DESCR PROD_MARCA, MD.GENE_DESCR PROD_MODELO,\n" \
  VJ_PRECO_COLUNAS                                                                                   \
  "       COALESCE(K.KARD_ESTOQUE_ATUAL,0) ESTOQUE_ATUAL, COALESCE(K.KARD_ESTOQUE_DISP,0) ESTOQUE_DISP,\n" \
  VJ_PRODUTO_REFS EXTRA                                                                              \
  "       (SELECT FIRST 1 B.PRBA_COD_BARRA FROM PRODUTO_BAR B\n"                                     \
  "         WHERE B.PRBA_PROD_ID = PR.PROD_ID AND B.PRBA_PROD_EMPR_ID = PR.PROD_EMPR_ID\n"            \
  "         ORDER BY B.PRBA_ID) COD_BAR,\n"                                                          \
  "       (SELECT FIRST 1 Q.PRPQ_COD_PESQUISA FROM PRODUTO_PESQUISA Q\n"                             \
  "         WHERE Q.PRPQ_PROD_ID = PR.PROD_ID AND Q.PRPQ_PROD_EMPR_ID = PR.PROD_EMPR_ID\n"            \
  "         ORDER BY Q.PRPQ_ID) COD_PESQ,\n"                                                         \
  VJ_CARACS                                                                                          \
  "FROM TAB_PRECO TP\n"                                                                              \
  "INNER JOIN PRODUTOS PR ON PR.PROD_ID           = TP.TPRC_PROD_ID\n"                               \
  "                      AND PR.PROD_EMPR_ID      = TP.TPRC_PROD_EMPR_ID\n"                          \
  "LEFT JOIN KARDEX K ON K.KARD_PROD_ID = PR.PROD_ID AND K.KARD_PROD_EMPR_ID = PR.PROD_EMPR_ID\n"    \
  "                  AND K.KARD_EMPR_ID              = TP.TPRC_EMPR_ID\n"                            \
  VJ_MARCA_MODELO_JOINS                                                                              \
  "WHERE PR.PROD_ID NOT IN (SELECT G0.PROG_PROD_ID FROM PRODUTO_GRADE G0\n"                          \
  "                          WHERE G0.PROG_EMPR_ID = 0 AND G0.PROG_PROD_ID = PR.PROD_ID\n"            \
  "                            AND G0.PROG_PROD_EMPR_ID = PR.PROD_EMPR_ID AND PR.PROD_FLG_ATIVO = 1)\n" \
  "  AND PR.PROD_GENE_EMPR_ID_TP_PROD = 0\n"                                                         \
  "  AND PR.PROD_GENE_TGEN_ID_TP_PROD = 4\n"                                                         \
  "  AND PR.PROD_GENE_ID_TP_PROD = 1\n"

// Filters the derived table, so PROD_FLG_ATIVO must stay in the inner select although it is not an
// output column. A null validity fails the comparison, so a price without one is left out. The
// limit is the current moment, not the day: a validity of today at 00:00 no longer passes at
// 08:00. The text ends after a complete condition, so more can be appended with AND.
#define VJ_CONDICOES_PRECO                                                   \
  "WHERE TPRC_EMPR_ID = :EMPR_ID\n"                                          \
  "  AND TPRC_GENE_TGEN_ID_TAB_PRC = 514\n"                                  \
  "  AND TPRC_GENE_ID_TAB_PRC      = :TAB_PRECO\n"                           \
  "  AND PROD_FLG_ATIVO = 1\n"                                               \
  "  AND TPRC_DTA_VALIDADE        >= (SELECT CURRENT_TIMESTAMP FROM RDB$DATABASE)\n"

// Ends without comma or line break because one user goes straight on to FROM and the other
// continues with more columns.
#define VJ_COLUNAS_COMUNS                                                                          \
  "PROD_DESCRICAO, PROD_UNIDADE, PROD_MARCA, PROD_MODELO,\n"                                       \
  "       TPRC_PRC_FINAL, TPRC_PRC_MINIMO, TPRC_PRC_ESP, TPRC_PRC_VAREJO,\n"                         \
  "       PROD_GENE_ID_GRUPO, PROD_FORN_ID, PROD_GENE_ID_MODELO, PROD_GENE_ID_MARCA,\n"              \
  "       TPRC_DTA_VALIDADE, TPRC_ID, TPRC_EMPR_ID, TPRC_GENE_EMPR_ID_TAB_PRC,\n"                    \
  "       TPRC_GENE_TGEN_ID_TAB_PRC, TPRC_GENE_ID_TAB_PRC, ESTOQUE_ATUAL, ESTOQUE_DISP,\n"           \
  "       COD_BAR, COD_PESQ, CARAC_DESCR1, CARAC_DESCR2, CARAC_DESCR3, CARAC_DESCR4,\n"              \
  "       CARAC_VALOR1, CARAC_VALOR2, CARAC_VALOR3, CARAC_VALOR4"

}  // namespace

// In 'P' rows PROD_ID and PROG_ID both hold the product id; in 'G' rows PROD_ID holds the variant
// id and PROG_ID its product, so variant 5 of product 103 gives 5 and 103. The last filter
// compares the variant's own company for 'G' rows. A product gives way to its variants only if
// they belong to the product's company; with variants of company 0 alone, a product of company 1
// is still listed itself. Variants without a product drop out, since the WHERE tests columns of P.
const char* const kSqlPesqProdutos =
    "SELECT ID, PROD_ID, PROG_ID, SAIB_ID, PROD_DESCRICAO, PROD_UNIDADE, PROD_ID AS PRODUTO,\n"
    "       MARCA_PROD, MODELO_PROD\n"
    "FROM (\n"
    "SELECT 'P' ID, P.PROD_ID, P.PROD_ID PROG_ID, P.PROD_OMIE_ID SAIB_ID, P.PROD_EMPR_ID,\n"
    "       P.PROD_DESCRICAO, P.PROD_UNIDADE, MC.GENE_DESCR MARCA_PROD, MD.GENE_DESCR MODELO_PROD\n"
    "FROM PRODUTOS P\n"
    "LEFT JOIN GENERICA MC ON MC.GENE_EMPR_ID = P.PROD_GENE_EMPR_ID_MARCA\n"
    "                     AND MC.GENE_TGEN_ID = P.PROD_GENE_TGEN_ID_MARCA AND MC.GENE_ID = P.PROD_GENE_ID_MARCA\n"
    "LEFT JOIN GENERICA MD ON MD.GENE_EMPR_ID = P.PROD_GENE_EMPR_ID_MODELO\n"
    "                     AND MD.GENE_TGEN_ID = P.PROD_GENE_TGEN_ID_MODELO AND MD.GENE_ID = P.PROD_GENE_ID_MODELO\n"
    "WHERE P.PROD_GENE_EMPR_ID_TP_PROD = 0\n"
    "  AND P.PROD_GENE_TGEN_ID_TP_PROD = 4\n"
    "  AND P.PROD_GENE_ID_TP_PROD      NOT IN (5)\n"
    "  AND P.PROD_FLG_ATIVO = 1\n"
    "  AND P.PROD_ID NOT IN (SELECT PRODUTO_GRADE.PROG_PROD_ID FROM PRODUTO_GRADE WHERE PROG_EMPR_ID = P.PROD_EMPR_ID)\n"
    "UNION\n"
    "SELECT 'G' ID, G.PROG_ID PROD_ID, G.PROG_PROD_ID PROG_ID, P.PROD_OMIE_ID SAIB_ID, G.PROG_EMPR_ID PROD_EMPR_ID,\n"
    "       G.PROG_DESCRICAO PROD_DESCRICAO, P.PROD_UNIDADE, MC.GENE_DESCR MARCA_PROD, MD.GENE_DESCR MODELO_PROD\n"
    "FROM PRODUTO_GRADE G\n"
    "LEFT JOIN PRODUTOS P ON P.PROD_ID       = G.PROG_PROD_ID\n"
    "                    AND P.PROD_EMPR_ID  = G.PROG_PROD_EMPR_ID\n"
    "LEFT JOIN GENERICA MC ON MC.GENE_EMPR_ID = P.PROD_GENE_EMPR_ID_MARCA\n"
    "                     AND MC.GENE_TGEN_ID = P.PROD_GENE_TGEN_ID_MARCA AND MC.GENE_ID = P.PROD_GENE_ID_MARCA\n"
    "LEFT JOIN GENERICA MD ON MD.GENE_EMPR_ID = P.PROD_GENE_EMPR_ID_MODELO\n"
    "                     AND MD.GENE_TGEN_ID = P.PROD_GENE_TGEN_ID_MODELO AND MD.GENE_ID = P.PROD_GENE_ID_MODELO\n"
    "WHERE P.PROD_GENE_EMPR_ID_TP_PROD = 0\n"
    "  AND P.PROD_GENE_TGEN_ID_TP_PROD = 4\n"
    "  AND P.PROD_GENE_ID_TP_PROD      NOT IN (5)\n"
    "  AND P.PROD_FLG_ATIVO = 1\n"
    ") PESQ\n"
    "WHERE PROD_EMPR_ID =:PROD_EMPR_ID\n"
    "ORDER BY PROD_DESCRICAO";

// The inner join drops a layout whose type has no GENERICA row.
const char* const kSqlEtiquetas =
    "SELECT E.ETIQ_ID, E.ETIQ_EMPR_ID, E.ETIQ_GENE_EMPR_ID_TP_ETIQUETA, E.ETIQ_GENE_TGEN_ID_TP_ETIQUETA,\n"
    "       E.ETIQ_GENE_ID_TP_ETIQUETA, E.ETIQ_DESCRICAO, E.ETIQ_QTDE_COLUNAS, E.ETIQ_QTDE_CARACTERES_LINHA,\n"
    "       E.ETIQ_CONTEUDO, E.ETIQ_USER_ID, E.ETIQ_DTA_CADASTRO, TIPO.GENE_DESCR TIPO_ETIQUETA\n"
    "FROM ETIQUETAS E\n"
    "INNER JOIN GENERICA TIPO ON TIPO.GENE_EMPR_ID = E.ETIQ_GENE_EMPR_ID_TP_ETIQUETA\n"
    "                        AND TIPO.GENE_TGEN_ID = E.ETIQ_GENE_TGEN_ID_TP_ETIQUETA\n"
    "                        AND TIPO.GENE_ID      = E.ETIQ_GENE_ID_TP_ETIQUETA\n"
    "WHERE ETIQ_EMPR_ID = :EMPR_ID\n"
    "ORDER BY E.ETIQ_ID";

const char* const kSqlGenericaPorTipo =
    "SELECT GENE_EMPR_ID, GENE_TGEN_ID, GENE_ID, GENE_DESCR FROM GENERICA\n"
    "WHERE GENE_EMPR_ID = :GENE_EMPR_ID AND GENE_TGEN_ID = :TGEN_ID\n"
    "ORDER BY GENE_DESCR";

// No ORDER BY here, unlike the other lists, so the order of the rows is up to the engine.
const char* const kSqlPesqTabPreco =
    "SELECT G.GENE_EMPR_ID,\n"
    "       G.GENE_TGEN_ID,\n"
    "       G.GENE_ID,\n"
    "       G.GENE_DESCR\n"
    "FROM GENERICA G\n"
    "WHERE G.GENE_TGEN_ID = 514\n"
    "  AND G.GENE_EMPR_ID = :EMPR_ID";

// UNION pairs the columns of the two branches by position, so a column added to one must be added
// at the same place in the other. Plain UNION matters: the join to QG selects nothing but repeats
// a variant once per search code, and removing duplicates folds the copies into one row, which
// UNION ALL would not. Price, brand, model and characteristics come from the product, while stock,
// bar code and search code are the variant's own.
const char* const kSqlProdutos =
    "SELECT '0' IMPRIMIR, ID, PROD_ID, PROG_ID, " VJ_COLUNAS_COMUNS "\n"
    "FROM (\n"
    "SELECT 'G' ID, PG.PROG_ID PROD_ID, PG.PROG_PROD_ID PROG_ID, PG.PROG_EMPR_ID PROD_EMPR_ID,\n"
    "       PG.PROG_DESCRICAO PROD_DESCRICAO, PR.PROD_UNIDADE, PR.PROD_FLG_ATIVO,\n"
    "       MC.GENE_DESCR PROD_MARCA, MD.GENE_DESCR PROD_MODELO,\n"
    VJ_PRECO_COLUNAS
    "       COALESCE(KG.KGRD_QTDE_ATUAL,0) ESTOQUE_ATUAL, COALESCE(KG.KGRD_QTDE_DISP,0) ESTOQUE_DISP,\n"
    VJ_PRODUTO_REFS
    "       (SELECT FIRST 1 CB.PRCB_COD_BARRA FROM PRODUTO_CODBARRA_GRADE CB\n"
    "         WHERE CB.PRCB_PROG_ID = PG.PROG_ID AND CB.PRCB_PROG_EMPR_ID = PG.PROG_EMPR_ID\n"
    "           AND CB.PRCB_PROG_PROD_ID = PG.PROG_PROD_ID AND CB.PRCB_PROG_PROD_EMPR_ID = PG.PROG_PROD_EMPR_ID\n"
    "         ORDER BY CB.PRCB_ID) COD_BAR,\n"
    "       (SELECT FIRST 1 QP.PROQ_COD_PESQUISA FROM PRODUTO_PESQ_GRADE QP\n"
    "         WHERE QP.PROQ_PROG_ID = PG.PROG_ID AND QP.PROQ_PROG_EMPR_ID = PG.PROG_EMPR_ID\n"
    "           AND QP.PROQ_PROG_PROD_ID = PG.PROG_PROD_ID AND QP.PROQ_PROG_PROD_EMPR_ID = PG.PROG_PROD_EMPR_ID\n"
    "         ORDER BY QP.PROQ_ID) COD_PESQ,\n"
    VJ_CARACS
    "FROM TAB_PRECO TP\n"
    "INNER JOIN PRODUTOS PR ON PR.PROD_ID           = TP.TPRC_PROD_ID\n"
    "                      AND PR.PROD_EMPR_ID      = TP.TPRC_PROD_EMPR_ID\n"
    "INNER JOIN PRODUTO_GRADE PG ON PG.PROG_PROD_ID = PR.PROD_ID AND PG.PROG_PROD_EMPR_ID = PR.PROD_EMPR_ID\n"
    "LEFT JOIN KARDEX_GRADE KG ON KG.KGRD_PROG_ID = PG.PROG_ID AND KG.KGRD_PROG_EMPR_ID = PG.PROG_EMPR_ID\n"
    "                         AND KG.KGRD_PROG_PROD_ID = PG.PROG_PROD_ID\n"
    "                         AND KG.KGRD_PROG_PROD_EMPR_ID = PG.PROG_PROD_EMPR_ID\n"
    "                         AND KG.KGRD_EMPR_ID           = TP.TPRC_EMPR_ID\n"
    VJ_MARCA_MODELO_JOINS
    "LEFT JOIN PRODUTO_PESQ_GRADE QG ON QG.PROQ_PROG_ID = PG.PROG_ID AND QG.PROQ_PROG_EMPR_ID = PG.PROG_EMPR_ID\n"
    "                               AND QG.PROQ_PROG_PROD_ID = PG.PROG_PROD_ID\n"
    "                               AND QG.PROQ_PROG_PROD_EMPR_ID = PG.PROG_PROD_EMPR_ID\n"
    "UNION\n"
    VJ_RAMO_PRODUTO("")
    ") PRODUTOS_PRECO\n"
    VJ_CONDICOES_PRECO
    "ORDER BY PROD_DESCRICAO";

namespace {

// Only the product branch is joined to the sequential codes, so products with company-0 variants
// or of a type other than 1 do not appear, even with codes registered. The two extra columns fit
// because no UNION has to match them; the ordinary data set passes an empty EXTRA. There is no
// ORDER BY, since MontaSqlCodBarraSeq still appends conditions.
const char* const kSqlCodBarraSeqBase =
    "SELECT '0' IMPRIMIR, PROD_ID, PROD_OMIE_ID, " VJ_COLUNAS_COMUNS ",\n"
    "       PROD_FATOR_CX FATOR_CAIXA, PRODUTO_BAR_SEQ.PRBS_COD_BARRA,\n"
    "       PRODUTO_BAR_SEQ.PRBS_LOTE_ATUAL, PRODUTO_BAR_SEQ.PRBS_LOTE_TOTAL\n"
    "FROM PRODUTO_BAR_SEQ\n"
    "INNER JOIN (\n"
    VJ_RAMO_PRODUTO("       PR.PROD_OMIE_ID, PR.PROD_FATOR_CX,\n")
    ") PROD ON (PROD.PROD_ID = PRODUTO_BAR_SEQ.PRBS_PROD_ID AND PROD.PROD_EMPR_ID = PRODUTO_BAR_SEQ.PRBS_PROD_EMPR_ID)\n"
    VJ_CONDICOES_PRECO;

}  // namespace

// Text and parameters grow together: each placeholder added to the SQL gets its entry in params,
// and a condition left out adds neither.
ComandoSql MontaSqlCodBarraSeq(const FiltroCodBarraSeq& filtro) {
  ComandoSql c;
  c.sql = kSqlCodBarraSeqBase;
  c.params = {{"EMPR_ID", filtro.empresa}, {"TAB_PRECO", filtro.tabelaPreco}};
  if (filtro.dataInicial && filtro.dataFinal) {
    // Whole days: from the start of the first day to the end of the last, so
    // codes registered during the end day are included.
    const double inicio = std::floor(*filtro.dataInicial);
    // Midnight after the last day, used as an exclusive limit. With a day value of 100.6, floor
    // gives 100 and the limit is 101, so 100.99 is included and 101.0 is not.
    const double fimExclusivo = std::floor(*filtro.dataFinal) + 1;
    c.sql += " AND PRBS_DTA_CADASTRO >= :DATA_INICIAL\n AND PRBS_DTA_CADASTRO < :DATA_FINAL\n";
    c.params.emplace_back("DATA_INICIAL", platform::db::Timestamp{inicio});
    c.params.emplace_back("DATA_FINAL", platform::db::Timestamp{fimExclusivo});
  }
  // The column name doubles as the parameter name, so it must not clash with another parameter. A
  // grupo of 4 adds " AND PROD_GENE_ID_GRUPO = :PROD_GENE_ID_GRUPO" and the parameter value 4. The
  // pointers refer to the caller's filter, which outlives this local table.
  const std::pair<const std::optional<int32_t>*, const char*> codigos[] = {
      {&filtro.produto, "PROD_ID"},
      {&filtro.grupo, "PROD_GENE_ID_GRUPO"},
      {&filtro.marca, "PROD_GENE_ID_MARCA"},
      {&filtro.modelo, "PROD_GENE_ID_MODELO"},
  };
  for (const auto& [valor, coluna] : codigos) {
    // Tests whether the code is present, not its value, so a code of 0 still becomes a condition.
    if (!*valor) continue;
    c.sql += std::string(" AND ") + coluna + " = :" + coluna + "\n";
    c.params.emplace_back(coluna, **valor);
  }
  // Has to follow the last condition, as SQL accepts no WHERE terms behind it. PRBS_LOTE_NUMERO is
  // sorted on without being selected, so within a description the codes stay grouped by it and
  // follow PRBS_LOTE_ATUAL inside each group.
  c.sql += "ORDER BY PROD_DESCRICAO, PRODUTO_BAR_SEQ.PRBS_LOTE_NUMERO, PRODUTO_BAR_SEQ.PRBS_LOTE_ATUAL";
  return c;
}

}  // namespace packages::labels
