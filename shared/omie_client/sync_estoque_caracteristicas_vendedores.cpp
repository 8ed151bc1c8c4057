// The stock, characteristic and seller pulls.
#include <map>

#include "shared/omie/ports.h"
#include "shared/omie_client/omie_interface.h"
#include "shared/omie_client/omie_texto.h"
#include "shared/omie_client/sql_texto.h"

namespace shared::omie {

namespace {

double Decimal(const SoapMessage& m, const char* campo) { return LerDecimal(m.Decimal(campo).value_or("")); }

bool NenhumRegistro(std::string_view texto) { return texto.find("Nenhum registro") != std::string_view::npos; }

}  // namespace

ListaSql TOmieInterface::SyncEstoqueProdutos(const MapaProdutos& produtos, int syncId, int emprId, std::string& erro) {
  (void)syncId;
  (void)emprId;
  VerificaInicializado();
  listagemCompleta_ = true;
  ListaSql lista;
  const std::string empresa = std::to_string(emprId_);
  const std::string usuario = std::to_string(userId_);
  try {
    const std::string data = platform::FormatDateTime("dd/mm/yyyy", DataServidor(false));
    long long total = -1;
    long long pagina = 0;
    do {
      ++pagina;
      SoapMessage pedido(ConsultaEstoquePort(), "ListarEstPosRequest");
      pedido.SetInt64("nPagina", pagina);
      pedido.SetInt64("nRegPorPagina", 50);
      pedido.SetText("cExibeTodos", "S");
      pedido.SetText("dDataPosicao", data);
      std::string erroChamada;
      auto resposta = ChamarListagem("httpConsultaEstoque", ConsultaEstoquePort(), "ListarPosEstoque", pedido,
                                     "ListarPosEstoque", "nRegistros", erroChamada);
      if (!resposta) {
        // Omie answers an empty stock with "Nenhum registro": no position is
        // no failure (the settings' synchronisation fails on any step's
        // error, and would never succeed for a company without stock).
        if (NenhumRegistro(erroChamada)) break;
        // The call's own text stays, after the run's.
        erro = erroChamada;
        throw std::runtime_error(erroChamada);
      }
      auto progresso = [&] {
        Progresso("\r\nEstoque - Página " + std::to_string(pagina) + "/" + std::to_string(total));
      };
      if (total == -1) {
        total = resposta->Int64("nTotPaginas");
        progresso();
      }
      for (const auto& posicao : resposta->List("produtos")) {
        const std::string codigo = std::to_string(posicao->Int64("nCodProd"));
        const std::optional<int> id = produtos.Buscar(codigo);
        if (!id) continue;
        const std::string produto = std::to_string(*id);
        // A value the position does not carry is not known to be 0: the
        // product keeps its own cost, or its own stock.
        if (posicao->Decimal("nCMC")) {
          lista.push_back("update PRODUTOS set    PROD_PRC_CUSTO = " + TextoDecimal(Decimal(*posicao, "nCMC")) +
                          "where (PROD_ID = " + produto + ") and      (PROD_EMPR_ID = " + empresa + ");");
        }
        if (!posicao->Decimal("nSaldo")) continue;
        const std::string saldo = TextoDecimal(Decimal(*posicao, "nSaldo"));
        // The stock row is the one of the product this run mapped the code
        // to. Looked up by Omie code, it would be every stock row of every
        // local product carrying that code (old rows may share one, and a
        // product may hold two stock rows): two rows in that one-value look-up
        // fail the statement, and with it the whole synchronisation.
        // Omie's balance is the stock on hand. What is reserved here for open
        // service orders (on hand less available: a reservation lowers only
        // the available stock) stays reserved, so the available stock is the
        // balance less that.
        const std::string deste =
            "FROM KARDEX WHERE KARD_PROD_ID = " + produto + " AND KARD_PROD_EMPR_ID = " + empresa;
        lista.push_back(
            "update or insert into KARDEX (KARD_ID, KARD_EMPR_ID, KARD_PROD_ID, KARD_PROD_EMPR_ID, "
            "KARD_ESTOQUE_ATUAL,KARD_ESTOQUE_DISP, KARD_DTA_CADASTRO, KARD_USER_ID)values (COALESCE((SELECT FIRST 1 "
            "KARD_ID " +
            deste + "),GEN_ID(GEN_KARDEX_" + empresa + ",1)), " + empresa + ", " + produto + ", " + empresa + ", " +
            saldo + ", " + saldo + " - COALESCE((SELECT FIRST 1 MAXVALUE(COALESCE(KARD_ESTOQUE_ATUAL, 0) - "
            "COALESCE(KARD_ESTOQUE_DISP, 0), 0) " +
            deste + "), 0)," + kAgora + ", " + usuario + ")matching (KARD_ID, KARD_EMPR_ID);");
      }
      progresso();
    } while (pagina < total);
  } catch (const std::exception& e) {
    const std::string anterior = erro;
    erro = "Erro ao sincronizar o(s) Estoque do Produto(s). =>" +
           MontaMensagemErro(bplAtiva_, "SyncEstoqueProdutos", e.what());
    if (!anterior.empty()) erro += "\r\r" + anterior;
    listagemCompleta_ = false;
  }
  // Stock now comes from Omie: the local movements of Omie products go, but
  // only after a complete listing.
  if (!lista.empty() && listagemCompleta_) {
    lista.push_back(
        "DELETE FROM KARDEX_MOV WHERE KDMV_KARD_ID IN (SELECT KARD_ID FROM KARDEX INNER JOIN PRODUTOS ON (PROD_EMPR_ID "
        "= KARD_PROD_EMPR_ID AND PROD_ID = KARD_PROD_ID) WHERE PROD_OMIE_ID is not null AND PROD_EMPR_ID = " +
        empresa + ") AND KDMV_KARD_EMPR_ID = " + empresa + ";");
  }
  return lista;
}

ListaSql TOmieInterface::SyncCaracteristicasProduto(const MapaProdutos& produtos, int syncId, int emprId,
                                                    std::string& erro) {
  (void)syncId;
  (void)emprId;
  VerificaInicializado();
  SessaoConsultas sessao(*this);
  listagemCompleta_ = true;
  ListaSql lista;
  const std::string empresa = std::to_string(emprId_);
  const std::string usuario = std::to_string(userId_);
  // Characteristics created in this run are not in the database until the
  // batch runs: remember them, so that two products sharing one do not
  // create it twice.
  std::map<std::pair<std::string, std::string>, std::string> criadas;
  for (const auto& [codigo, idProduto] : produtos.Itens()) {
    long long pagina = 1;
    long long total = -1;
    // The characteristics Omie lists for the product, and whether every page was read.
    std::vector<std::string> listadas;
    bool completa = true;
    do {
      SoapMessage pedido(ProdutosCaracteristicasPort(), "prcListarCaractRequest");
      pedido.SetInt64("nPagina", pagina);
      pedido.SetInt64("nRegPorPagina", 50);
      pedido.SetInt64("nCodProd", LerInteiro(codigo));
      ++pagina;
      std::string erroChamada;
      auto resposta = Chamar("httpCaracteristicas", ProdutosCaracteristicasPort(), "ListarCaractProduto", pedido,
                             "SyncCaracteristicasProduto", erroChamada);
      if (!resposta) {
        if (NenhumRegistro(erroChamada)) {
          total = 1;
        } else {
          erro += "\r\n" + erroChamada;
          listagemCompleta_ = false;
          completa = false;
        }
        continue;
      }
      if (total == -1) total = resposta->Int64("nTotPaginas");
      for (const auto& c : resposta->List("listaCaracteristicas")) {
        // Cut to the columns' widths (GENE_DESCR, GENE_PAR1): one over-long
        // text would otherwise fail the whole batch. Blanks and line breaks
        // typed around them in Omie are no part of the characteristic: kept,
        // they would register it a second time.
        const std::string nome = Primeiros(Maiusculas(RemoveAcentos(Aparado(c->Text("cNomeCaract")))), 100);
        const std::string valor = Primeiros(Maiusculas(RemoveAcentos(Aparado(c->Text("cConteudo")))), 60);
        std::string id;
        if (auto it = criadas.find({nome, valor}); it != criadas.end()) {
          id = it->second;
        } else {
          id = PrimeiroValor("SELECT GENE_ID FROM GENERICA WHERE GENE_TGEN_ID = 545 AND GENE_EMPR_ID = :EMPR AND "
                             "GENE_DESCR = :NOME AND GENE_PAR1 = :VALOR",
                             {{"EMPR", emprId_}, {"NOME", nome}, {"VALOR", valor}})
                   .value_or("");
          if (!id.empty()) {
            lista.push_back("UPDATE GENERICA SET GENE_DESCR = " + QuotedStr(nome) + ", GENE_PAR1 = " +
                            QuotedStr(valor) + " WHERE GENE_TGEN_ID = 545 AND GENE_EMPR_ID = " + empresa +
                            " AND GENE_ID=" + id + ";");
          } else {
            id = std::to_string(ProximoIdGenerica("0", "545", empresa));
            lista.push_back("INSERT INTO GENERICA (GENE_EMPR_ID,  GENE_TGEN_ID, GENE_ID, GENE_DESCR, GENE_PAR1, "
                            "GENE_DTA_CADASTRO, GENE_USER_ID) VALUES (" +
                            empresa + ", 545," + id + "," + QuotedStr(nome) + "," + QuotedStr(valor) + "," + kAgora +
                            "," + usuario + ");");
          }
          criadas[{nome, valor}] = id;
        }
        listadas.push_back(id);
        const std::string prod = std::to_string(idProduto);
        lista.push_back(
            "update or insert into PRODUTO_CARAC (PRCA_ID, PRCA_EMPR_ID, PRCA_PROD_ID, PRCA_PROD_EMPR_ID, "
            "PRCA_GENE_EMPR_ID_CARAC, PRCA_GENE_TGEN_ID_CARAC, PRCA_GENE_ID_CARAC, PRCA_DTA_CADASTRO, PRCA_USER_ID)"
            "values (COALESCE((SELECT PRCA_ID FROM PRODUTO_CARAC WHERE PRODUTO_CARAC.PRCA_PROD_EMPR_ID = " +
            empresa + " AND PRODUTO_CARAC.PRCA_PROD_ID = " + prod + " AND PRODUTO_CARAC.PRCA_GENE_EMPR_ID_CARAC = " +
            empresa + " AND PRODUTO_CARAC.PRCA_GENE_TGEN_ID_CARAC = 545 AND PRODUTO_CARAC.PRCA_GENE_ID_CARAC = " + id +
            "), GEN_ID(GEN_PRODUTO_CARAC_" + empresa + ", 1)), " + empresa + ", " + prod + ", " + empresa + ", " +
            empresa + ", 545, " + id + ", " + kAgora + ", " + usuario + ")matching (PRCA_ID, PRCA_EMPR_ID)");
      }
    } while (pagina <= total);
    // A characteristic changed or removed in Omie leaves the product: once
    // every page was read, the product keeps only those listed now.
    if (completa) {
      std::string ids;
      for (const std::string& id : listadas) ids += (ids.empty() ? "" : ",") + id;
      lista.push_back("DELETE FROM PRODUTO_CARAC WHERE PRCA_PROD_EMPR_ID = " + empresa + " AND PRCA_PROD_ID = " +
                      std::to_string(idProduto) + " AND PRCA_GENE_EMPR_ID_CARAC = " + empresa +
                      " AND PRCA_GENE_TGEN_ID_CARAC = 545" +
                      (ids.empty() ? std::string() : " AND PRCA_GENE_ID_CARAC NOT IN (" + ids + ")") + ";");
    }
  }
  return lista;
}

ListaSql TOmieInterface::SyncVendedores(int syncId, int emprId, std::string& erro) {
  erro.clear();
  VerificaInicializado();
  listagemCompleta_ = true;
  ListaSql lista;
  const std::string empresa = std::to_string(emprId_);
  const std::string usuario = std::to_string(userId_);
  long long total = -1;
  long long pagina = 0;
  long long contador = 0;
  do {
    ++pagina;
    try {
      erro.clear();
      SoapMessage pedido(VendedoresCadastroPort(), "vendListarRequest");
      pedido.SetInt64("pagina", pagina);
      pedido.SetInt64("registros_por_pagina", 100);
      pedido.SetText("apenas_importado_api", "N");
      auto resposta = ChamarListagem("httpIncluirVendedor", VendedoresCadastroPort(), "ListarVendedores", pedido,
                                     "ListarVendedores", "total_de_registros", erro);
      if (!resposta) throw std::runtime_error(erro);
      auto progresso = [&] {
        Progresso("\r\nVendedores - Página " + std::to_string(pagina) + "/" + std::to_string(total) +
                  "\r\nVendedor " + std::to_string(contador) + "/" +
                  std::to_string(resposta->Int64("total_de_registros")));
      };
      if (total == -1) {
        total = resposta->Int64("total_de_paginas");
        progresso();
      }
      for (const auto& v : resposta->List("cadastro")) {
        // Cut to the columns' widths (VEND_NOME, VEND_EMAIL): one over-long
        // text would otherwise fail the whole batch. Blanks and line breaks
        // around them are no part of the name or the address.
        const std::string nome = Primeiros(Maiusculas(RemoveAcentos(Aparado(v->Text("nome")))), 60);
        const std::string email = Primeiros(Aparado(v->Text("email")), 100);
        const std::string codigo = QuotedStr(std::to_string(v->Int64("codigo")));
        const char* ativo = v->Text("inativo") == "S" ? "'0'" : "'1'";
        // The Omie code decides first, so a seller renamed in Omie keeps
        // its local id.
        lista.push_back(
            "UPDATE OR INSERT INTO VENDEDOR (VEND_ID, VEND_EMPR_ID, VEND_NOME, VEND_ATIVO, VEND_EMAIL, VEND_USER_ID, "
            "VEND_DTA_CADASTRO, VEND_OMIE_ID, VEND_OMSY_EMPR_ID, VEND_OMSY_ID)  VALUES (COALESCE( (SELECT FIRST 1 "
            "VEND_ID FROM VENDEDOR WHERE VEND_EMPR_ID = " +
            empresa + " AND ((VEND_OMIE_ID =" + codigo + ") OR (VEND_NOME = " + QuotedStr(nome) +
            " AND VEND_EMAIL = " + QuotedStr(email) + ")) ORDER BY CASE WHEN VEND_OMIE_ID = " + codigo +
            " THEN 0 ELSE 1 END), GEN_ID(GEN_VENDEDOR_" + empresa + ",1)), " + empresa + ", " + QuotedStr(nome) +
            ", " + ativo + ", " + QuotedStr(email) + ", " + usuario + ", " + kAgora + ", " + codigo + ", " +
            std::to_string(emprId) + ", " + std::to_string(syncId) + ") MATCHING (VEND_ID, VEND_EMPR_ID);");
        ++contador;
      }
      progresso();
    } catch (const std::exception& e) {
      if (std::string_view(e.what()).find("Nenhum registro foi encontrado") != std::string_view::npos) {
        erro.clear();
        break;
      }
      erro = "Erro ao sincronizar o(s) Vendedore(s). =>" + MontaMensagemErro(bplAtiva_, "SyncVendedores", e.what());
      listagemCompleta_ = false;
    }
  } while (pagina < total);
  if (listagemCompleta_) {
    lista.push_back("UPDATE VENDEDOR SET VEND_ATIVO = 0 WHERE VEND_OMSY_EMPR_ID =" + std::to_string(emprId) +
                    " AND VEND_OMSY_ID <>" + std::to_string(syncId) + ";");
  }
  return lista;
}

}  // namespace shared::omie
