// bench_labels: the label printing form's work on a large shop: 20,000
// products with prices and bar codes listed for a price table, "Marcar todos"
// over all of them, and 1,000 marked labels (3 columns, with bar codes)
// prepared and written to PDF. Prints one line per case and checks the
// results (rows listed, rows marked, pages written).
//
//   bench_labels [PDF]     the PDF goes to PDF (default: a temporary file, removed)
//   bench_labels --modelo TEMPLATE OUT.pdf
//                          prints a stored template (what ETIQ_CONTEUDO holds:
//                          ours or the old report engine's) with a few sample
//                          products to OUT.pdf at the template's paper size;
//                          what the template holds that is not drawn goes to
//                          standard error, one line each
#include <QGuiApplication>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <map>
#include <vector>
#include <string>

#include "packages/labels/productlabelreport/emissao_etiquetas_produtos.h"
#include "packages/labels/report/modelo_armazenado.h"
#include "platform/core/whole_file.h"
#include "packages/common/funcoes.h"
#include "platform/db/statement.h"
#include "platform/db/testing/test_database.h"
#include "platform/db/transaction.h"

namespace {

using Clock = std::chrono::steady_clock;
using packages::labels::Codigo;

// Both counts feed the checks in main: the filter must list exactly kProdutos rows, and the page
// count is worked out from kEtiquetas. kEtiquetas must not exceed kProdutos, since main marks that
// many of the listed rows.
constexpr int kProdutos = 20000;
constexpr int kEtiquetas = 1000;

// Runs fn once, whatever n is; n only divides the elapsed time, so it must be the number of items
// that single call handles and never zero. With n = 1000 and 2 s elapsed it prints 2.000 ms/op and
// 500.0 ops/s.
double Mede(const char* nome, int n, const std::function<void()>& fn) {
  const auto inicio = Clock::now();
  fn();
  const double s = std::chrono::duration<double>(Clock::now() - inicio).count();
  std::printf("%-28s N=%-6d %10.3f ms/op %12.1f ops/s  total %.3f s\n", nome, n, s * 1000 / n, n / s, s);
  return s;
}

// Ends the whole process with status 1 through std::exit, so a caller needs no return after it and
// a failed check stops the cases that would follow. The destructors of main's locals do not run on
// this path.
void Falha(const std::string& motivo) {
  std::fprintf(stderr, "bench_labels: %s\n", motivo.c_str());
  std::exit(1);
}

// Appends the EAN-13 check digit to a number of at most 12 digits, which must not be negative;
// shorter ones are padded with zeros on the left, because the weights 1 and 3 go by position. For
// 789000000002 the sum is 7 + 24 + 9 + 6 = 46, so the digit is 10 - 6 = 4 and the result
// 7890000000024.
std::string ComDigito(int64_t doze) {
  std::string s = std::to_string(doze);
  s.insert(0, 12 - s.size(), '0');
  int soma = 0;
  for (size_t i = 0; i < 12; ++i) soma += (s[i] - '0') * (i % 2 == 0 ? 1 : 3);
  // The outer % 10 matters when the sum is a multiple of 10: 10 - 0 would give 10, which is not a
  // single digit, and becomes 0.
  return s + static_cast<char>('0' + (10 - soma % 10) % 10);
}

// Fills everything the form needs in one transaction with a single commit at the end, which is
// what the "fill database" case times. The codes stored here are tied to main, which types 7 for
// the price table and 1 for the label.
void PreencheBanco(const platform::db::Connection& c) {
  platform::db::Transaction t(c);
  t.Execute("INSERT INTO GENERICA (GENE_EMPR_ID, GENE_TGEN_ID, GENE_ID, GENE_DESCR, GENE_NUMBER1) "
            "VALUES (1, 514, 7, 'VAREJO', 1)");
  t.Execute("INSERT INTO GENERICA (GENE_EMPR_ID, GENE_TGEN_ID, GENE_ID, GENE_DESCR) VALUES (1, 38, 1, 'PRODUTOS')");
  // The three inserts are prepared once and run again for each product with new parameter values.
  // Product, price and bar code share the same ID, so every product has exactly one price in table
  // 7 and one bar code.
  platform::db::Statement p(t,
                            "INSERT INTO PRODUTOS (PROD_ID, PROD_EMPR_ID, PROD_DESCRICAO, PROD_UNIDADE, "
                            "PROD_GENE_EMPR_ID_TP_PROD, PROD_GENE_TGEN_ID_TP_PROD, PROD_GENE_ID_TP_PROD, "
                            "PROD_GENE_ID_GRUPO, PROD_FLG_ATIVO) VALUES (:ID, 1, :DESCR, 'UN', 0, 4, 1, 3, 1)");
  platform::db::Statement preco(t,
                                "INSERT INTO TAB_PRECO (TPRC_ID, TPRC_EMPR_ID, TPRC_GENE_EMPR_ID_TAB_PRC, "
                                "TPRC_GENE_TGEN_ID_TAB_PRC, TPRC_GENE_ID_TAB_PRC, TPRC_PROD_ID, TPRC_PROD_EMPR_ID, "
                                "TPRC_DTA_VALIDADE, TPRC_PRC_FINAL) VALUES (:ID, 1, 1, 514, 7, :ID, 1, "
                                "'2099-12-31 00:00:00', :PRECO)");
  platform::db::Statement barras(t,
                                 "INSERT INTO PRODUTO_BAR (PRBA_ID, PRBA_PROD_ID, PRBA_PROD_EMPR_ID, PRBA_COD_BARRA) "
                                 "VALUES (:ID, :ID, 1, :COD)");
  for (int i = 1; i <= kProdutos; ++i) {
    char descr[64];
    std::snprintf(descr, sizeof descr, "PRODUTO DE TESTE %06d", i);
    p.Set("ID", i);
    p.Set("DESCR", descr);
    p.Execute();
    preco.Set("ID", i);
    // Prices run from 1.00 to 100.60 in steps of 0.10 and repeat every 997 products: i = 996 gives
    // 1.0 + 99.6, and i = 997 starts again at 1.0.
    preco.Set("PRECO", 1.0 + (i % 997) / 10.0);
    preco.Execute();
    barras.Set("ID", i);
    // Every other product carries an EAN-13, the rest an internal code.
    barras.Set("COD", i % 2 == 0 ? ComDigito(789000000000LL + i) : "INT-" + std::to_string(i));
    barras.Execute();
  }
  packages::labels::LabelTemplate modelo;
  // The page check in main counts on 24 labels to a page with this layout, so a change to these
  // numbers must be matched there.
  modelo.label = {62, 33, 3, 2, 1};
  packages::labels::LabelItem d;
  d.text = "[frxDataSet.\"PROD_DESCRICAO\"]";
  d.widthMm = 60;
  d.heightMm = 5;
  packages::labels::LabelItem v;
  // Fixed text and a field in brackets can share one item; here the price follows "R$ " and has
  // its own number format.
  v.text = "R$ [frxDataSet.\"TPRC_PRC_FINAL\"]";
  v.format = "#,##0.00";
  v.yMm = 5;
  v.widthMm = 60;
  v.heightMm = 6;
  v.align = packages::labels::Align::kRight;
  packages::labels::LabelItem b;
  b.kind = packages::labels::ItemKind::kBarcode;
  // The bar code item names its field directly, without the bracketed expression the text items
  // use. It starts at 11 mm, where the price ends (5 + 6), and runs down to 32 mm.
  b.field = "COD_BAR";
  b.xMm = 6;
  b.yMm = 11;
  b.widthMm = 50;
  b.heightMm = 21;
  modelo.items = {d, v, b};
  t.Execute("INSERT INTO ETIQUETAS (ETIQ_ID, ETIQ_EMPR_ID, ETIQ_GENE_EMPR_ID_TP_ETIQUETA, "
            "ETIQ_GENE_TGEN_ID_TP_ETIQUETA, ETIQ_GENE_ID_TP_ETIQUETA, ETIQ_DESCRICAO, ETIQ_CONTEUDO) "
            "VALUES (1, 1, 1, 38, 1, 'BENCH', :C)",
            {{"C", modelo.ToJson()}});
  t.Commit();
}

// A few products as the product data set shows them.
class ProdutosExemplo : public packages::labels::LabelSource {
 public:
  ProdutosExemplo() {
    using platform::db::Value;
    // The samples differ on purpose-relevant points: a price above one thousand, one below 1, an
    // accented description, and a bar code with letters that cannot be an EAN-13.
    const struct {
      int64_t id;
      const char* descricao;
      double preco;
      const char* barras;
      const char* pesquisa;
    } produtos[] = {{101, "ARROZ AGULHINHA 5KG", 1234.5, "7891000315507", "ARZ5"},
                    {102, "BISCOITO MAIZENA 400G", 3.5, "7891000055120", "BIS4"},
                    {501, "CAMISETA BÁSICA M", 39.9, "2000000005015", "CAM-M"},
                    {777, "PARAFUSO SEXTAVADO", 0.35, "INT-000777", "PAR6"}};
    for (const auto& p : produtos) {
      // Every row gets the same set of keys, with the minimum and special prices derived from the
      // base price: 3.5 gives 3.15 and 3.325. A template field outside this set makes Field return
      // null.
      linhas_.push_back({{"PROD_ID", Value(p.id)},
                         {"PROG_ID", Value(p.id)},
                         {"PROD_DESCRICAO", Value(p.descricao)},
                         {"PROD_UNIDADE", Value("UN")},
                         {"COD_BAR", Value(p.barras)},
                         {"COD_PESQ", Value(p.pesquisa)},
                         {"PROD_MARCA", Value("MARCA A")},
                         {"PROD_MODELO", Value("MODELO X")},
                         {"TPRC_PRC_FINAL", Value(p.preco)},
                         {"TPRC_PRC_MINIMO", Value(p.preco * 0.9)},
                         {"TPRC_PRC_ESP", Value(p.preco * 0.95)},
                         {"TPRC_PRC_VAREJO", Value(p.preco)},
                         {"ESTOQUE_ATUAL", Value(40.0)},
                         {"ESTOQUE_DISP", Value(35.0)},
                         {"PRBS_COD_BARRA", Value("SEQ-" + std::to_string(p.id) + "-0001")},
                         {"PRBS_LOTE_ATUAL", Value(int64_t{1})},
                         {"PRBS_LOTE_TOTAL", Value(int64_t{3})}});
    }
  }
  size_t Count() const override { return linhas_.size(); }
  // The pointer refers to a value held in linhas_, which is not changed after construction, so it
  // stays valid as long as this object lives. An unknown field gives null, while a row past the
  // end throws std::out_of_range from at().
  const platform::db::Value* Field(size_t row, const std::string& field) const override {
    auto it = linhas_.at(row).find(field);
    return it == linhas_.at(row).end() ? nullptr : &it->second;
  }

 private:
  std::vector<std::map<std::string, platform::db::Value>> linhas_;
};

// Turns any std::exception from reading, laying out or writing into a message naming the template
// and a status of 1, which main returns as the exit code.
int ImprimeModelo(const std::string& arquivo, const std::string& pdf) {
  try {
    const packages::labels::ModeloLido lido = packages::labels::LeModeloArmazenado(platform::ReadWholeFile(arquivo));
    for (const std::string& item : lido.naoDesenhado) std::fprintf(stderr, "não desenhado: %s\n", item.c_str());
    // Declared before documento, so it is destroyed after the document built on it.
    const ProdutosExemplo produtos;
    const packages::labels::LabelDocument documento(lido.layout, produtos);
    documento.WritePdf(pdf);
    std::printf("%s: %.1f x %.1f mm, %d pages, %zu labels\n", pdf.c_str(), lido.layout.page.widthMm,
                lido.layout.page.heightMm, documento.PageCount(), produtos.Count());
    return 0;
  } catch (const std::exception& e) {
    std::fprintf(stderr, "bench_labels: %s: %s\n", arquivo.c_str(), e.what());
    return 1;
  }
}

}  // namespace

int main(int argc, char** argv) {
  // Qt needs the application object before fonts and painting are used, so it comes first for both
  // modes.
  QGuiApplication app(argc, argv);
  // This mode returns before the test database is created. Any other first argument is taken as
  // the PDF path.
  if (argc > 1 && std::string(argv[1]) == "--modelo") {
    if (argc != 4) {
      std::fprintf(stderr, "uso: bench_labels --modelo MODELO SAIDA.pdf\n");
      return 2;
    }
    return ImprimeModelo(argv[2], argv[3]);
  }
  platform::db::testing::TestDatabase banco(platform::db::testing::TestDatabase::Content::kSchema);
  auto conexao = banco.Connect();
  Mede("fill database", kProdutos, [&] { PreencheBanco(conexao); });

  const std::string pdf = argc > 1 ? argv[1] : (banco.Folder() / "bench_labels.pdf").string();
  packages::TFuncoes funcoes;
  funcoes.SetConexao(&conexao);
  funcoes.SetEmp_ID(1);
  int paginas = 0;
  size_t impressas = 0;
  packages::labels::ServicosEmissao s;
  // These callbacks capture main's locals by reference. funcoes, pdf and paginas are declared
  // before form and so outlive it; keep that order.
  s.Busca_Registro = [&](platform::db::DataSet& ds, std::string_view c, std::string_view f) {
    return funcoes.Busca_Registro(ds, c, f);
  };
  s.TabPrecoPadrao = [&] { return funcoes.TabPrecoPadrao(); };
  // Takes the place of the preview: it keeps the page count for the check at the end, then writes
  // the document to the PDF within the same call, so the print case includes the writing time.
  s.Previsualiza = [&](const packages::labels::LabelDocument& doc) {
    paginas = doc.PageCount();
    packages::labels::PreviewEmPdf(pdf)(doc);
  };
  packages::labels::EmissaoEtiquetasProdutos form(funcoes, s);

  Mede("open lists", 1, [&] { form.FormCreate(); });
  form.FormShow();
  // Each code is typed and then left, as on the screen, and both are entered before Filtrar opens
  // the products.
  form.DigitaCodigo(Codigo::kEtiqueta, "1");
  form.SaiCodigo(Codigo::kEtiqueta);
  form.DigitaCodigo(Codigo::kTabela, "7");
  form.SaiCodigo(Codigo::kTabela);
  Mede("filter (open products)", kProdutos, [&] { form.Filtrar(); });
  if (form.Linhas().size() != static_cast<size_t>(kProdutos)) Falha("products listed: " + std::to_string(form.Linhas().size()));
  Mede("Marcar todos", kProdutos, [&] { form.btnMarcarClick(); });
  for (size_t r : form.Linhas()) {
    if (platform::db::FormatValue(form.cdsBasico()->Get(r, "IMPRIMIR")) != "1") Falha("a row was left unmarked");
  }
  form.btnMarcarClick();  // unmark, then mark the first 1,000
  // AlternaMarca flips a mark, so this relies on the click above having cleared them all;
  // otherwise it would unmark these rows and leave the other 19,000 marked.
  for (size_t i = 0; i < static_cast<size_t>(kEtiquetas); ++i) form.AlternaMarca(i);
  Mede("print 1,000 labels to PDF", kEtiquetas, [&] { form.Imprimir(); });
  // A missing file counts as 0 bytes, so it fails the check below instead of making file_size
  // throw.
  impressas = std::filesystem::exists(pdf) ? std::filesystem::file_size(pdf) : 0;
  // Adding 23 before dividing by 24 rounds up: 1,000 labels fill 41 pages with 984 and need a 42nd
  // for the last 16. If the failure message reports 42 pages, the PDF itself was missing or empty.
  if (paginas != (kEtiquetas + 23) / 24 || impressas == 0) {
    Falha("pages written: " + std::to_string(paginas));
  }
  std::printf("pdf: %d pages, %zu bytes\n", paginas, impressas);
  return 0;
}
