// The price-table pull: the active Omie price tables as local tables
// (GENERICA type 514) with their headers, and the items of each table as
// prices of the products the product pull mapped.
#include <algorithm>
#include <set>

#include "platform/core/ascii_text.h"
#include "shared/omie/ports.h"
#include "shared/omie_client/omie_interface.h"
#include "shared/omie_client/omie_texto.h"
#include "shared/omie_client/sql_texto.h"

namespace shared::omie {

namespace {

// Only an exact "S" becomes "1"; an empty text, such as one read from an absent block, gives "0".
std::string Flag(const std::string& valor) { return valor == "S" ? "1" : "0"; }

// A blank text and one that cannot be parsed both give 0, and both syncs read 0 as "no date set".
platform::TDateTime LerData(const std::string& texto) {
  if (platform::TrimSpace(texto).empty()) return 0;
  return platform::ParseDateTime(texto).value_or(0);
}

const SoapMessage* Parte(const SoapMessage& m, const char* campo) { return m.Object(campo); }

// A block missing from the reply reads as empty text, so flags fall to "0" and dates to none
// without a null test at each call.
std::string TextoDe(const SoapMessage* m, const char* campo) { return m ? m->Text(campo) : std::string(); }

}  // namespace

// Returns the header and clean-up statements for the caller to run, but rows for new tables and
// tags go into GENERICA at once, since the queued SQL needs their ids. The tabelas list is both
// input and output: known codes are looked up in it, and each table handled is appended with the
// id and dates that SyncTabeladePrecosItens takes.
ListaSql TOmieInterface::SyncTabeladePrecos(int syncId, int emprId, std::vector<TabelaPrecoOmie>& tabelas,
                                            std::string& erro) {
  erro.clear();
  VerificaInicializado();
  SessaoConsultas sessao(*this);
  // Starts true and is turned off by any page that fails. The deletes at the end depend on it,
  // because a table on an unread page would look the same as one removed from Omie.
  listagemCompleta_ = true;
  ListaSql lista;
  const std::string empresa = std::to_string(emprId_);
  const std::string usuario = std::to_string(userId_);

  // A tag (client tag or product characteristic) as a GENERICA 546 row.
  auto tag = [&](const std::string& texto, int64_t codigo) -> std::string {
    // The lookup and the insert share this normalised, shortened name, so a tag met again in a
    // later table or run finds its own row. Comparing the raw text instead would add a second row.
    const std::string nome = Primeiros(Maiusculas(RemoveAcentos(Aparado(texto))), 50);
    // The match is by description and not by Omie code: two tags whose names normalise to the same
    // text share one row, which keeps the code of the first.
    std::optional<std::string> id =
        PrimeiroValor("SELECT GENE_ID FROM GENERICA WHERE GENE_EMPR_ID = :EMPR AND GENE_TGEN_ID = 546 AND GENE_DESCR = :D",
                      {{"EMPR", emprId_}, {"D", nome}});
    if (id) return *id;
    const int novo = ProximoIdGenerica("0", "546", empresa);
    std::string erroTag;
    if (!ExecuteSQL("INSERT INTO GENERICA (GENE_ID, GENE_EMPR_ID, GENE_TGEN_ID, GENE_DESCR, GENE_NUMBER1, "
                    "GENE_DTA_CADASTRO, GENE_USER_ID) VALUES (:ID, :EMPR, 546, :D, :COD, (SELECT CURRENT_TIMESTAMP "
                    "FROM RDB$DATABASE), :USR)",
                    {{"ID", novo}, {"EMPR", emprId_}, {"D", nome}, {"COD", codigo}, {"USR", userId_}}, erroTag)) {
      throw std::runtime_error("Erro ao cadastrar a tag do cliente no Varejon");
    }
    return std::to_string(novo);
  };

  // Handles one active table: finds or creates its local id, resolves tags and NCM, then queues
  // the header. A failure here sets erro and returns, so the listing loop still goes on to the
  // next table.
  auto processar = [&](const SoapMessage& t) {
    erro.clear();
    const int64_t codigo = t.Int64("nCodTabPreco");
    const std::string codigoTexto = std::to_string(codigo);
    const std::string nome = Primeiros(Maiusculas(RemoveAcentos(Aparado(t.Text("cNome")))), 50);

    // The value -1 means "not found yet". The id is sought in tabelas first, then in GENERICA by
    // the Omie code, and only then is a new row made.
    int idLocal = -1;
    bool nova = false;
    for (const TabelaPrecoOmie& conhecida : tabelas) {
      if (conhecida.codigoOmie == codigo) idLocal = conhecida.idLocal;
    }
    if (idLocal == -1) {
      idLocal = static_cast<int>(LerInteiro(
          PrimeiroValor("SELECT GENE_ID FROM GENERICA WHERE GENE_EMPR_ID = :EMPR AND GENE_TGEN_ID=514 AND "
                        "GENE_NUMBER3=:COD",
                        {{"EMPR", emprId_}, {"COD", codigo}})
              .value_or("-1"),
          -1));
    }
    if (idLocal == -1) {
      try {
        // The headers' sequence is made here when missing, without taking a value.
        (void)LerGenerator("TAB_PRECO_CABECALHO", true);
        idLocal = ProximoIdGenerica("0", "514", empresa);
        std::string erroInsert;
        // GENE_NUMBER3 stores the Omie code, the key the lookup above uses, so the next run finds
        // this row even if the table was renamed meanwhile.
        if (!ExecuteSQL("INSERT INTO GENERICA (GENE_EMPR_ID,GENE_TGEN_ID,GENE_ID,GENE_DESCR,GENE_NUMBER1,GENE_NUMBER2,"
                        "GENE_NUMBER3,GENE_DTA_CADASTRO,GENE_USER_ID) VALUES (:EMPR, 514, :ID, :NOME, 0, 1, :COD, "
                        "(SELECT CURRENT_TIMESTAMP FROM RDB$DATABASE), :USR)",
                        {{"EMPR", emprId_}, {"ID", idLocal}, {"NOME", nome}, {"COD", codigo}, {"USR", userId_}},
                        erroInsert)) {
          throw std::runtime_error(erroInsert);
        }
        // Set only once the insert has succeeded. It later tells whether there may be an earlier
        // header to keep and a description to refresh.
        nova = true;
      } catch (const std::exception& e) {
        erro = std::string("Erro ao sincronizar a(s) Tabela de Preço(s). =>") + e.what();
        return;
      }
    }

    const SoapMessage* produtos = Parte(t, "produtos");
    const SoapMessage* clientes = Parte(t, "clientes");
    const SoapMessage* outras = Parte(t, "outrasInfo");
    const SoapMessage* carac = Parte(t, "caracteristicas");

    std::string tagCliente, tagProduto;
    LinhaGenerica ncmId;
    try {
      // The null test is hidden in TextoDe: an absent block gives empty text, so clientes and,
      // below, produtos are dereferenced only when they exist.
      if (!Aparado(TextoDe(clientes, "cTag")).empty()) tagCliente = tag(clientes->Text("cTag"), clientes->Int64("nCodTag"));
      if (!Aparado(TextoDe(produtos, "cConteudo")).empty()) {
        tagProduto = tag(produtos->Text("cConteudo"), produtos->Int64("nCodCaract"));
      }
    } catch (const std::exception& e) {
      erro = e.what();
      // Omie still lists the table: it keeps its last good header and
      // prices here instead of being taken for a table gone from Omie.
      if (!nova) {
        // Stamping the header with the current batch is what keeps it out of the deletes at the
        // end, which pick headers by a different TPCA_OMSY_ID. A table created in this same call
        // is left out because its header has not been queued yet.
        lista.push_back("UPDATE TAB_PRECO_CABECALHO SET TPCA_OMSY_EMPR_ID = " + std::to_string(emprId) +
                        ", TPCA_OMSY_ID = " + std::to_string(syncId) + " WHERE TPCA_OMIE_ID = " +
                        QuotedStr(codigoTexto) + " AND TPCA_EMPR_ID = " + empresa + ";");
      }
      return;
    }
    const std::string ncm = SomenteNumeros(TextoDe(produtos, "cNCM"));
    // The NCM is named by the company that holds its row (0 for the shared ones).
    if (!ncm.empty()) ncmId = NcmId(ncm).value_or(LinhaGenerica{});

    const platform::TDateTime inicio = LerData(TextoDe(carac, "dDtInicial"));
    const platform::TDateTime fim = LerData(TextoDe(carac, "dDtFinal"));
    // Firebird reads a date written with slashes as month/day/year, so the month has to come
    // first. A missing date becomes an unquoted Null.
    auto data = [](platform::TDateTime d) {
      return d == 0 ? std::string("Null") : QuotedStr(platform::FormatDateTime("mm/dd/yyyy", d));
    };

    // Pairs of column and SQL text, kept together so that optional groups cannot shift the two
    // lists apart. Values go into the statement as they are, so a text must already be quoted when
    // it is added here.
    std::vector<std::pair<std::string, std::string>> c = {
        {"TPCA_EMPR_ID", empresa},
        {"TPCA_GENE_EMPR_ID_TAB_PRC", empresa},
        {"TPCA_GENE_TGEN_ID_TAB_PRC", "514"},
        {"TPCA_GENE_ID_TAB_PRC", std::to_string(idLocal)},
        {"TPCA_OMIE_ID", QuotedStr(codigoTexto)},
        {"TPCA_FLG_ARRENDONDAR", Flag(TextoDe(carac, "cArredPreco"))},
        {"TPCA_FLG_TEM_VALIDADE", Flag(TextoDe(carac, "cTemValidade"))},
        {"TPCA_FLG_TEM_DESCONTO", Flag(TextoDe(carac, "cTemDesconto"))},
        {"TPCA_DATA_VIGENCIA", data(inicio)},
        {"TPCA_DATA_VALIDADE", data(fim)},
        {"TPCA_PERC_DESC_SUGERIDO", TextoDecimal(carac ? DecimalDoCampo(*carac, "nDescSugerido") : 0)},
        {"TPCA_PERC_DESC_MAXIMO", TextoDecimal(carac ? DecimalDoCampo(*carac, "nPercDescMax") : 0)}};
    if (!tagCliente.empty()) {
      c.insert(c.end(), {{"TPCA_GENE_EMPR_ID_TAG_CLIE", empresa},
                         {"TPCA_GENE_TGEN_ID_TAG_CLIE", "546"},
                         {"TPCA_GENE_ID_TAG_CLIE", tagCliente}});
    }
    c.insert(c.end(), {{"TPCA_FLG_TODOS_CLIENTES", Flag(TextoDe(clientes, "cTodosClientes"))},
                       {"TPCA_PERC_ACRESCIMO_PRECO", TextoDecimal(outras ? DecimalDoCampo(*outras, "nPercAcrescimo") : 0)},
                       {"TPCA_PERC_DESCONTO_PRECO", TextoDecimal(outras ? DecimalDoCampo(*outras, "nPercDesconto") : 0)}});
    if (!tagProduto.empty()) {
      // The product tag is the tag row made above (type 546), and is named as such.
      c.insert(c.end(), {{"TPCA_GENE_EMPR_ID_TAG_PROD", empresa},
                         {"TPCA_GENE_TGEN_ID_TAG_PROD", "546"},
                         {"TPCA_GENE_ID_TAG_PROD", tagProduto}});
    }
    // The company comes from the NCM row itself and not from empresa, because a shared row belongs
    // to company 0 and the reference would otherwise point to the wrong key.
    if (!ncmId.id.empty()) {
      c.insert(c.end(), {{"TPCA_GENE_EMPR_ID_NCM", ncmId.empresa},
                         {"TPCA_GENE_TGEN_ID_NCM", "534"},
                         {"TPCA_GENE_ID_NCM", ncmId.id}});
    }
    c.insert(c.end(), {{"TPCA_FLG_TODOS_PRODUTOS", Flag(TextoDe(produtos, "cTodosProdutos"))},
                       {"TPCA_OMSY_EMPR_ID", std::to_string(emprId)},
                       {"TPCA_OMSY_ID", std::to_string(syncId)},
                       {"TPCA_DTA_CADASTRO", kAgora},
                       {"TPCA_USER_ID", usuario}});
    // TPCA_ID leads the columns because its value expression is written first in VALUES. With the
    // pairs A=1 and B=2 the loop builds "TPCA_ID, A, B" and "1,2,"; the last comma is then
    // dropped. The fixed pairs ensure there is always one to drop.
    std::string colunas = "TPCA_ID", valores;
    for (const auto& [coluna, valor] : c) {
      colunas += ", " + coluna;
      valores += valor + ",";
    }
    valores.pop_back();
    // The inner SELECT finds the header by Omie code and company, and MATCHING then updates that
    // row. With no such header, COALESCE takes the next sequence value, which matches nothing and
    // so inserts.
    lista.push_back("UPDATE OR INSERT INTO TAB_PRECO_CABECALHO (" + colunas +
                    ") VALUES ((COALESCE((SELECT TPCA_ID FROM TAB_PRECO_CABECALHO WHERE TPCA_OMIE_ID = " +
                    QuotedStr(codigoTexto) + " AND TPCA_EMPR_ID = " + empresa + "), GEN_ID(GEN_TAB_PRECO_CABECALHO_" +
                    empresa + ", 1)))," + valores + ") MATCHING (TPCA_ID, TPCA_EMPR_ID);");
    // A table renamed in Omie is renamed here as well.
    if (!nova) {
      lista.push_back("UPDATE GENERICA SET GENE_DESCR = " + QuotedStr(nome) + " WHERE GENE_EMPR_ID = " + empresa +
                      " AND GENE_TGEN_ID = 514 AND GENE_ID = " + std::to_string(idLocal) + ";");
    }
    // Reached only when the header was queued, so a table that failed above is not added here.
    tabelas.push_back({codigo, idLocal, inicio, fim});
  };

  // Stays -1 until a page is read. A continue in a do-while jumps to the condition, so if page 1
  // fails, 1 < -1 ends the loop, while a failure on page 2 of 3 still lets page 3 be read.
  long long total = -1;
  long long pagina = 0;
  long long contador = 0;
  do {
    ++pagina;
    try {
      erro.clear();
      SoapMessage pedido(TabelaPrecosPort(), "tprListarRequest");
      pedido.SetInt64("nPagina", pagina);
      pedido.SetInt64("nRegPorPagina", 50);
      auto resposta =
          ChamarListagem("httpTabPrecos", TabelaPrecosPort(), "ListarTabelasPreco", pedido, "ListarTabelaPrecos",
                         "nRegistros", erro);
      if (!resposta) {
        // "No records" is an answer and not a failure: the listing still counts as complete, and
        // the clean-up below runs even when Omie lists no tables.
        if (erro.find("Nenhum registro foi encontrado") != std::string::npos) {
          erro.clear();
          break;
        }
        listagemCompleta_ = false;
        continue;
      }
      const std::string totalRegistros = std::to_string(resposta->Int64("nTotRegistros"));
      if (total == -1) {
        total = resposta->Int64("nTotPaginas");
        Progresso("\r\nTabela de Preços - Página " + std::to_string(pagina) + "/" + std::to_string(total) +
                  "\r\nTabela " + std::to_string(contador) + "/" + totalRegistros);
      }
      for (const auto& t : resposta->List("listaTabelasPreco")) {
        // An inactive table is not processed, so its header keeps the old batch number and is
        // cleaned up like a removed one. It is still counted, because the total shown includes
        // every record listed.
        if (t->Text("cAtiva") == "S") processar(*t);
        ++contador;
      }
      Progresso("\r\nTabela de Preços - Página " + std::to_string(pagina) + "/" + std::to_string(total) +
                "\r\nTabela de Preços " + std::to_string(contador) + "/" + totalRegistros);
    } catch (const std::exception& e) {
      // The same "no records" answer may also arrive as an exception and ends the listing in the
      // same way.
      if (std::string_view(e.what()).find("Nenhum registro foi encontrado") != std::string_view::npos) break;
      erro += "Erro ao sincronizar a(s) tabela(s) de preço(s). =>" + MontaMensagemErro(bplAtiva_, "", e.what());
      listagemCompleta_ = false;
    }
  } while (pagina < total);

  // Local tables whose header belongs to an older batch are gone from Omie;
  // any number of them may be stale at once. Their prices and headers go
  // with them: left behind they would name a table no screen lists, and a
  // table later given the same id would inherit those prices.
  if (listagemCompleta_) {
    const std::string sync = std::to_string(syncId);
    const std::string empresaSync = std::to_string(emprId);
    const std::string obsoletas = "SELECT T.TPCA_GENE_ID_TAB_PRC FROM TAB_PRECO_CABECALHO T WHERE T.TPCA_OMSY_ID <> " +
                                  sync + " AND T.TPCA_OMSY_EMPR_ID = " + empresaSync;
    lista.push_back("DELETE FROM TAB_PRECO WHERE TPRC_GENE_EMPR_ID_TAB_PRC = " + empresaSync +
                    " AND TPRC_GENE_TGEN_ID_TAB_PRC = 514 AND TPRC_GENE_ID_TAB_PRC IN ( " + obsoletas + ");");
    lista.push_back("DELETE FROM GENERICA WHERE GENE_EMPR_ID = " + empresaSync +
                    " AND GENE_TGEN_ID = 514 AND GENE_ID IN ( " + obsoletas + ");");
    // The headers go last because the two deletes before this one find the stale table ids through
    // them.
    lista.push_back("DELETE FROM TAB_PRECO_CABECALHO WHERE TPCA_OMSY_ID <> " + sync + " AND TPCA_OMSY_EMPR_ID = " +
                    empresaSync + ";");
  }
  return lista;
}

// Builds the price statements of one table. The SQL finds the local table through the header's
// TPCA_OMIE_ID, so the statements from SyncTabeladePrecos have to be run before these.
ListaSql TOmieInterface::SyncTabeladePrecosItens(const MapaProdutos& produtos, int64_t codTabela, int idTabela,
                                                 platform::TDateTime inicio, platform::TDateTime fim,
                                                 std::string& erro) {
  (void)idTabela;
  VerificaInicializado();
  ListaSql lista;
  const std::string empresa = std::to_string(emprId_);
  const std::string usuario = std::to_string(userId_);
  const std::string codigo = QuotedStr(std::to_string(codTabela));
  // The mapped products the table lists, and whether every page was read.
  std::set<int> listados;
  // Turned off by a failed page, a reply without the table block or an exception. A "no records"
  // reply leaves it on, so a table emptied in Omie loses the prices of all products in the map.
  bool completa = true;
  long long total = -1;
  long long pagina = 0;
  do {
    ++pagina;
    if (pagina > 1) {
      Progresso("\r\nItens da Tabela " + std::to_string(codTabela) + "\r\nPágina " + std::to_string(pagina) + "/" +
                std::to_string(total));
    }
    erro.clear();
    try {
      SoapMessage pedido(TabelaPrecosPort(), "tprItensListarRequest");
      pedido.SetInt64("nRegPorPagina", 50);
      pedido.SetInt64("nPagina", pagina);
      pedido.SetInt64("nCodTabPreco", codTabela);
      auto resposta =
          ChamarListagem("httpTabPrecos", TabelaPrecosPort(), "ListarTabelaItens", pedido, "ListarTabelaPrecosItens",
                         "nRegistros", erro);
      if (!resposta) {
        if (erro.find("Nenhum registro") == std::string::npos) completa = false;
        continue;
      }
      if (total == -1) {
        total = resposta->Int64("nTotPaginas");
        Progresso("\r\nItens da Tabela " + std::to_string(codTabela) + "\r\nPágina " + std::to_string(pagina) + "/" +
                  std::to_string(total));
      }
      const SoapMessage* tabela = resposta->Object("listaTabelaPreco");
      if (tabela == nullptr) {
        completa = false;
        continue;
      }
      for (const auto& item : tabela->List("itensTabela")) {
        const std::optional<int> produto = produtos.Buscar(std::to_string(item->Int64("nCodProd")));
        // An item whose product is not in the map has no local id to hang a price on, so it is
        // skipped.
        if (!produto) continue;
        listados.insert(*produto);
        const double base = DecimalDoCampo(*item, "nValorTabela");
        double minimo = base, especial = base, varejo = base;
        if (item->Text("cTemDesconto") == "S") {
          const double sugerido = DecimalDoCampo(*item, "nDescSugerido");
          const double maximo = DecimalDoCampo(*item, "nDescMaximo");
          // With a base of 200, a suggested discount of 10 and a maximum of 25, minimo and
          // especial become 180 and varejo 150. With a maximum of 0, varejo takes especial, 180;
          // with both at 0, all stay at 200.
          minimo = especial = sugerido != 0 ? base - base * sugerido / 100 : base;
          varejo = maximo != 0 ? base - base * maximo / 100 : especial;
          // Rounding is applied only to the prices worked out from a discount; base is written as
          // Omie sent it.
          if (item->Text("cArredPreco") == "S") {
            minimo = ArredondarPar(minimo);
            especial = ArredondarPar(especial);
            varejo = ArredondarPar(varejo);
          }
        }
        const std::string idProduto = std::to_string(*produto);
        const std::string dataInicio =
            inicio == 0 ? std::string(kHoje) : QuotedStr(platform::FormatDateTime("yyyy/mm/dd", inicio));
        // This text carries its own trailing comma, unlike dataInicio, so none is added after it
        // in the statement. Adding a number to a Firebird date adds days, so a table without an
        // end date gets one more than 270 years ahead.
        const std::string dataFim = fim == 0 ? std::string(kAgora) + "+100000,"
                                             : QuotedStr(platform::FormatDateTime("yyyy/mm/dd", fim)) + " ,";
        // Reuses the id of the price this product already has in this table, so a repeated run
        // updates it instead of adding another. Values are matched to columns by position: base,
        // especial, varejo and minimo fill FINAL, ESP, VAREJO and MINIMO, so both lists must
        // change together.
        lista.push_back(
            "update or insert into TAB_PRECO (TPRC_ID, TPRC_EMPR_ID, TPRC_GENE_EMPR_ID_TAB_PRC, "
            "TPRC_GENE_TGEN_ID_TAB_PRC,TPRC_GENE_ID_TAB_PRC, TPRC_PROD_ID, TPRC_PROD_EMPR_ID,TPRC_DTA_VIGENCIA, "
            "TPRC_DTA_VALIDADE,TPRC_PRC_FINAL, TPRC_PRC_ESP, TPRC_PRC_VAREJO, TPRC_PRC_MINIMO,TPRC_DTA_CADASTRO, "
            "TPRC_USER_ID)values ( COALESCE ((SELECT TAB_PRECO.TPRC_ID FROM TAB_PRECO INNER JOIN TAB_PRECO_CABECALHO ON "
            "(TAB_PRECO_CABECALHO.TPCA_GENE_EMPR_ID_TAB_PRC = TAB_PRECO.TPRC_GENE_EMPR_ID_TAB_PRC AND "
            "TAB_PRECO_CABECALHO.TPCA_GENE_TGEN_ID_TAB_PRC = TAB_PRECO.TPRC_GENE_TGEN_ID_TAB_PRC AND "
            "TAB_PRECO_CABECALHO.TPCA_GENE_ID_TAB_PRC = TAB_PRECO.TPRC_GENE_ID_TAB_PRC) WHERE TPCA_OMIE_ID = " +
            codigo + " AND TAB_PRECO.TPRC_PROD_EMPR_ID = " + empresa + " AND TAB_PRECO.TPRC_PROD_ID = " + idProduto +
            "), GEN_ID(GEN_TAB_PRECO_" + empresa + ",1))," + empresa + "," + empresa +
            ",514,(SELECT FIRST 1 TPCA_GENE_ID_TAB_PRC FROM TAB_PRECO_CABECALHO WHERE TPCA_OMIE_ID = " + codigo +
            " AND TPCA_EMPR_ID = " + empresa + ")," + idProduto + "," + empresa + "," + dataInicio + "," + dataFim +
            TextoDecimal(base) + "," + TextoDecimal(especial) + "," + TextoDecimal(varejo) + "," +
            TextoDecimal(minimo) + "," + kAgora + "," + usuario + ") matching (TPRC_ID, TPRC_EMPR_ID);");
      }
    } catch (const std::exception&) {
      // A page whose items cannot be read adds nothing; the next page follows.
      completa = false;
    }
  } while (pagina < total);
  // A product this run mapped that the table no longer lists loses its price
  // in that table, once every page was read: Omie withdrew it.
  if (completa) {
    // Only products in the map are candidates; a price of a product this run did not map is left
    // alone.
    std::vector<int> retirados;
    for (const auto& [codigoProduto, idProduto] : produtos.Itens()) {
      if (!listados.count(idProduto)) retirados.push_back(idProduto);
    }
    // Several Omie codes may map to one local product, and std::unique drops only neighbouring
    // repeats, so the sort must come first: 7, 3, 7 becomes 3, 7, 7 and then 3, 7.
    std::sort(retirados.begin(), retirados.end());
    retirados.erase(std::unique(retirados.begin(), retirados.end()), retirados.end());
    constexpr size_t kPorComando = 1000;  // the engine takes at most 1500 values in one IN list
    // For 2500 withdrawn products this makes three commands, of 1000, 1000 and 500 ids. With none
    // withdrawn the loop does not run, so an empty IN list, which is invalid SQL, is never
    // written.
    for (size_t i = 0; i < retirados.size(); i += kPorComando) {
      std::string ids;
      for (size_t j = i; j < std::min(retirados.size(), i + kPorComando); ++j) {
        ids += (j > i ? "," : "") + std::to_string(retirados[j]);
      }
      // If no header has this Omie code, the inner SELECT gives null, the comparison is not true
      // and nothing is deleted.
      lista.push_back("DELETE FROM TAB_PRECO WHERE TPRC_GENE_EMPR_ID_TAB_PRC = " + empresa +
                      " AND TPRC_GENE_TGEN_ID_TAB_PRC = 514 AND TPRC_GENE_ID_TAB_PRC = (SELECT FIRST 1 "
                      "TPCA_GENE_ID_TAB_PRC FROM TAB_PRECO_CABECALHO WHERE TPCA_OMIE_ID = " +
                      codigo + " AND TPCA_EMPR_ID = " + empresa + ") AND TPRC_PROD_EMPR_ID = " + empresa +
                      " AND TPRC_PROD_ID IN (" + ids + ");");
    }
  }
  return lista;
}

}  // namespace shared::omie
