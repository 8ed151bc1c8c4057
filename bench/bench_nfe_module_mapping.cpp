// A 500-item NF-e prepared by the emission module over a shop with 50,000
// products and 100,000 bar codes: the time of the bar-code lookups per item,
// of the mapping from the database, and of writing, signing and validating
// the document. Usage: bench_nfe_module_mapping [--rapido] (--rapido: 5,000
// products and 10,000 bar codes, as the test run uses).
#include <QApplication>
#include <chrono>
#include <cstdio>
#include <string>

#include "nfe_component/testing/componente_teste.h"
#include "packages/common/testing/test_host.h"
#include "packages/nfe/dm_nfe.h"
#include "platform/db/statement.h"
#include "platform/db/transaction.h"
#include "platform/testing/source_tree.h"

namespace {

using Clock = std::chrono::steady_clock;
namespace db = platform::db;

// Above the demo data's keys.
constexpr int kBase = 100000;
// The note's items take the ids that follow, 90001 to 90500 for 500 items.
constexpr int kNota = 90000;

double Segundos(Clock::time_point a, Clock::time_point b) { return std::chrono::duration<double>(b - a).count(); }

// A 13-digit GTIN with its GS1 check digit, made from `n`.
std::string Gtin(int64_t n) {
  // "789" and nine padded digits make the 12 that the check digit is computed from, plus the
  // terminator. This holds for n from 0 to 999,999,999; a larger one would lengthen the code.
  char corpo[16];
  std::snprintf(corpo, sizeof corpo, "789%09lld", static_cast<long long>(n));
  int soma = 0;
  // Weights alternate 1 and 3 from the left. For n = 2 the body is 789000000002 and the sum 7 + 24
  // + 9 + 6 = 46, so the check digit is 4. The outer % 10 below turns the 10 of a sum ending in 0
  // into 0.
  for (int i = 0; i < 12; ++i) soma += (corpo[i] - '0') * (i % 2 == 0 ? 1 : 3);
  return std::string(corpo) + static_cast<char>('0' + (10 - soma % 10) % 10);
}

// Stores the shop, the settings and the note in one transaction, committed at the end. Products
// and bar codes get ids computed from their position, so the items below and the lookup loop in
// main can work out an existing code without a query.
void Popula(const db::Connection& conexao, int produtos, int itens) {
  db::Transaction t(conexao);
  db::Statement produto(t, "INSERT INTO PRODUTOS (PROD_ID, PROD_EMPR_ID, PROD_DESCRICAO, PROD_DESC_BASEICMS) "
                           "VALUES (:ID, 1, :NOME, 10)");
  db::Statement barra(t, "INSERT INTO PRODUTO_BAR (PRBA_ID, PRBA_PROD_ID, PRBA_PROD_EMPR_ID, PRBA_COD_BARRA, "
                         "PRBA_COD_BARRA_INTERNO) VALUES (:ID, :PROD, 1, :COD, :INTERNO)");
  for (int p = 1; p <= produtos; ++p) {
    produto.Set("ID", kBase + p);
    produto.Set("NOME", "PRODUTO " + std::to_string(p));
    produto.Execute();
    for (int b = 0; b < 2; ++b) {
      // Product p owns codes 2p and 2p + 1, so no two products share one: product 1 has 2 and 3,
      // product 50,000 has 100,000 and 100,001.
      const int id = p * 2 + b;
      barra.Set("ID", kBase + id);
      barra.Set("PROD", kBase + p);
      barra.Set("COD", Gtin(id));
      // One code in ten is internal. As id must be even, it is the first code of every fifth
      // product, such as id 10 of product 5.
      barra.Set("INTERNO", id % 10 == 0 ? "1" : "0");
      barra.Execute();
    }
  }
  db::Statement(t, "INSERT INTO USUARIO (USER_ID, USER_NOME_COMPLETO) VALUES (1, 'Operador')").Execute();
  // An update, so it relies on the host's database already having the CONF_NFE row of company 1;
  // without it no settings would be stored and no error would show here.
  db::Statement conf(t, "UPDATE CONF_NFE SET CNFE_CNPJ = '12345678000195', CNFE_VERSAO_PROTOCOLO = 1, "
                        "CNFE_REGIME_TRIBUTARIO = 0, CNFE_PATH_SCHEMA = :SCHEMAS WHERE CNFE_EMPR_ID = 1");
  conf.Set("SCHEMAS", platform::testing::SchemasDir());
  conf.Execute();
  db::Statement(t, "INSERT INTO ICMS (ICMS_ID, ICMS_GENE_EMPR_ID_UF_ORI, ICMS_GENE_TGEN_ID_UF_ORI, "
                   "ICMS_GENE_ID_UF_ORI, ICMS_GENE_EMPR_ID_UF_DES, ICMS_GENE_TGEN_ID_UF_DES, ICMS_GENE_ID_UF_DES, "
                   "ICMS_VALOR_ALIQUOTA) VALUES (901, 0, 502, 35, 0, 502, 35, 18)")
      .Execute();
  db::Statement(t, "INSERT INTO GENERICA (GENE_EMPR_ID, GENE_TGEN_ID, GENE_ID, GENE_PAR1, GENE_PAR3) "
                   "VALUES (1, 534, 9534, '12345678', '13,45')")
      .Execute();
  // Each item below is 1 unit at 10, so 500 items give 5000; changing the item's value means
  // changing this factor too.
  const int total = itens * 10;
  db::Statement nota(t, "INSERT INTO NOTAS_FISCAIS (NTFI_ID, NTFI_EMPR_ID, NTFI_SITUACAO_NFE, NTFI_ORIGEM_NOTA, "
                        "NTFI_TIPO_NOTA, NTFI_NUMERO_NOTA, NTFI_CFOP, NTFI_NATUREZA, NTFI_MODALIDADE_FRETE, "
                        "NTFI_DEST_TP_IE, NTFI_DEST_OPERACAO, NTFI_DEST_CNPJ, NTFI_DEST_NOME, NTFI_DEST_IE, "
                        "NTFI_DEST_ENDERECO, NTFI_DEST_BAIRRO, NTFI_DEST_CEP, NTFI_DEST_MUNICIPIO, "
                        "NTFI_DEST_MUNICIPIO_CODIGO, NTFI_DEST_UF, NTFI_DEST_PAIS, NTFI_DEST_PAIS_CODIGO, "
                        "NTFI_VALOR_PRODUTOS, NTFI_VALOR_NOTA) VALUES (:NOTA, 1, 0, 2, 'S', 77, '5102', 'VENDA', 9, 1, "
                        "1, '11222333000181', 'Cliente', '111222333444', 'Rua A', 'Centro', '01001000', "
                        "'Sao Paulo', 3550308, 'SP', 'BRASIL', 1058, :TOTAL, :TOTAL2)");
  nota.Set("NOTA", kNota);
  nota.Set("TOTAL", total);
  nota.Set("TOTAL2", total);
  nota.Execute();
  db::Statement item(t, "INSERT INTO NOTAS_FISCAIS_ITENS (NTIT_ID, NTIT_EMPR_ID, NTIT_NTFI_ID, NTIT_NTFI_EMPR_ID, "
                        "NTIT_PROD_CODIGO, NTIT_PROD_DESCRICAO, NTIT_PROD_UNIDADE, NTIT_PROD_COD_BARRAS, "
                        "NTIT_PROD_NCM, NTIT_PROD_CFOP, NTIT_PROD_ORIGEM, NTIT_PROD_CST_ICMS, NTIT_QTDE, "
                        "NTIT_VALOR_UNITARIO, NTIT_VALOR_TOTAL, NTIT_BASE_ICMS, NTIT_PROD_ALIQ_ICMS, NTIT_VALOR_ICMS) "
                        "VALUES (:ID, 1, :NOTA, 1, :COD, :DESCR, 'UN', :BARRA, '12345678', '5102', 0, :CST, 1, 10, 10, "
                        "10, 18, 1.8)");
  for (int i = 1; i <= itens; ++i) {
    // Spreads the items over the table and stays within 1 to produtos. 97 shares no factor with
    // 50,000 or 5,000, so the 500 items are all different products: item 1 takes product 98, item
    // 500 product 48,501, or 3,501 in the short run.
    const int produtoId = 1 + (i * 97) % produtos;
    item.Set("ID", kNota + i);
    item.Set("NOTA", kNota);
    item.Set("COD", std::to_string(kBase + produtoId));
    item.Set("DESCR", "PRODUTO " + std::to_string(produtoId));
    // Odd items use the product's second code and even ones its first. Item 2 gets product 195 and
    // code 390, an internal one; so does every tenth item after it, 50 in 500.
    item.Set("BARRA", Gtin(produtoId * 2 + (i % 2)));
    item.Set("CST", i % 3 == 0 ? std::string("20") : std::string("00"));
    item.Execute();
  }
  t.Commit();
}

}  // namespace

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  int produtos = 50000;
  // The note keeps its 500 items with --rapido, which shrinks the shop alone, so the time goals
  // apply to the same document.
  const int itens = 500;
  for (int i = 1; i < argc; ++i) {
    if (std::string(argv[i]) == "--rapido") produtos = 5000;
  }
  try {
    packages::testing::TestHost host;
    const auto p0 = Clock::now();
    Popula(host.Conexao(), produtos, itens);
    std::printf("populated: %d products, %d bar codes, one note of %d items (%.1f s)\n", produtos, produtos * 2, itens,
                Segundos(p0, Clock::now()));

    packages::nfe::TdmNfe dm(host.Funcoes());
    // The bar-code lookup alone, once per item.
    const auto b0 = Clock::now();
    int internos = 0;
    // Repeats the product and code formulas of Popula and must change with them, or the lookups
    // would ask for other codes than the items carry. The time includes building each GTIN.
    for (int i = 1; i <= itens; ++i) internos += dm.CodigoBarrasInterno(Gtin((1 + (i * 97) % produtos) * 2 + i % 2)) ? 1 : 0;
    const double porItem = Segundos(b0, Clock::now()) * 1000 / itens;

    bool ok = true;
    // Round 0 is a warm-up: its times are printed but it does not count towards the goal.
    for (int rodada = 0; rodada < 3; ++rodada) {
      dm.AbreNota(kNota);
      dm.StatusNota("Editar");
      const auto t0 = Clock::now();
      const bool mapeou = dm.PreencheDadosNFe();
      const auto t1 = Clock::now();
      auto& nota = dm.FiscalNFe().NotasFiscais().Items(0);
      nota.GerarXML();
      const auto t2 = Clock::now();
      // Setting the certificate falls between t2 and t3, so it is part of the signing time.
      nfe::teste::ConfigurarCertificado(dm.FiscalNFe());
      nota.Assinar();
      const auto t3 = Clock::now();
      dm.FiscalNFe().NotasFiscais().Validar();
      const auto t4 = Clock::now();
      const double total = Segundos(t0, t4);
      std::printf("round %d: mapped %.3f s, written %.3f s, signed %.3f s, validated %.3f s, total %.3f s "
                  "(%d items, %zu bytes)%s\n",
                  rodada, Segundos(t0, t1), Segundos(t1, t2), Segundos(t2, t3), Segundos(t3, t4), total,
                  nota.NFe().det.Count(), nota.XMLAssinado().size(), mapeou ? "" : " [mapping failed]");
      // Drops the pending edits of this round, so the next one opens the note without them.
      dm.cdsNotaFiscal.CancelUpdates();
      // A counted round needs a successful mapping and under 1 s from mapping to validation; one
      // miss keeps ok false to the end.
      if (rodada > 0) ok = ok && mapeou && total < 1.0;
    }
    std::printf("bar-code lookup: %.3f ms per item (%d of %d internal)\n", porItem, internos, itens);
    ok = ok && porItem < 0.5;
    std::printf("%s\n", ok ? "target met: under 1 s per note, under 0.5 ms per lookup" : "target NOT met");
    // Status 1 means a goal was missed, while 2 below means the run stopped on an exception and
    // measured nothing conclusive.
    return ok ? 0 : 1;
  } catch (const std::exception& e) {
    std::fprintf(stderr, "bench_nfe_module_mapping: %s\n", e.what());
    return 2;
  }
}
