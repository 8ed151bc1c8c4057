// The client pull: the Omie client register, page by page, into statements
// that insert or update the local client with its address and phones.
#include "platform/core/ascii_text.h"
#include "shared/omie/ports.h"
#include "shared/omie_client/omie_interface.h"
#include "shared/omie_client/omie_texto.h"
#include "shared/omie_client/sql_texto.h"

namespace shared::omie {

namespace {

constexpr const char* kNenhumRegistro = "Nenhum registro foi encontrado";

bool MarcadoComoCliente(const SoapMessage& cadastro) {
  const auto& tags = cadastro.List("tags");
  for (size_t i = 0; i < tags.size() && i < 4; ++i) {
    if (tags[i]->Text("tag") == "Cliente") return true;
  }
  return false;
}

}  // namespace

std::string TOmieInterface::CidadeId(const std::string& cidade, const std::string& uf, long long ibge,
                                     std::string& erro, std::string& empresaCidade) {
  // Cities are looked for among the shared ones (company 0) and those of the
  // company they are created under, so a city created once is found again.
  // The address names the city by the company that holds it: a shared city
  // referred to under the company would be a row no reader finds.
  const auto achada = PrimeiraLinha(
      "SELECT\r\n  CIDADE.GENE_ID, CIDADE.GENE_EMPR_ID\r\nFROM GENERICA CIDADE\r\n"
      "INNER JOIN GENERICA UF ON (UF.GENE_EMPR_ID = CIDADE.GENE_GENE_EMPR_ID_PROP AND\r\n"
      "UF.GENE_TGEN_ID = CIDADE.GENE_GENE_TGEN_ID_PROP AND UF.GENE_ID = CIDADE.GENE_GENE_ID_PROP)\r\n"
      "WHERE\r\n  CIDADE.GENE_EMPR_ID IN (0, :EMPR)\r\nAND  CIDADE.GENE_TGEN_ID = 501\r\n"
      "AND CIDADE.GENE_DESCR = :CIDADE\r\nAND UF.GENE_PAR1 = :UF\r\nORDER BY CIDADE.GENE_EMPR_ID DESC",
      {{"EMPR", emprId_}, {"CIDADE", cidade}, {"UF", uf}});
  if (achada && achada->size() == 2 && (*achada)[0] && !(*achada)[0]->empty()) {
    empresaCidade = (*achada)[1].value_or("0");
    return *(*achada)[0];
  }
  // A city text without its state "(UF)" names no state: no state with an
  // empty code is made up for it.
  if (uf.empty()) return {};
  empresaCidade = std::to_string(emprId_);

  std::optional<std::string> ufId =
      PrimeiroValor("SELECT GENE_ID FROM GENERICA WHERE GENE_EMPR_ID = :EMPR AND GENE_TGEN_ID = 502 AND GENE_PAR1 = :UF",
                    {{"EMPR", emprId_}, {"UF", uf}});
  if (!ufId || ufId->empty()) {
    const int novo = ProximoIdGenerica("0", "502", std::to_string(emprId_));
    if (!ExecuteSQL("INSERT INTO GENERICA (GENE_ID, GENE_EMPR_ID, GENE_TGEN_ID, GENE_DESCR, GENE_PAR1, "
                    "GENE_DTA_CADASTRO, GENE_USER_ID) VALUES (:ID, :EMPR, 502, :UF, :UF, (SELECT CURRENT_TIMESTAMP "
                    "FROM RDB$DATABASE), :USR)",
                    {{"ID", novo}, {"EMPR", emprId_}, {"UF", uf}, {"USR", userId_}}, erro)) {
      return {};
    }
    ufId = std::to_string(novo);
  }
  const int novaCidade = ProximoIdGenerica("0", "501", std::to_string(emprId_));
  if (!ExecuteSQL("INSERT INTO GENERICA (GENE_ID, GENE_EMPR_ID, GENE_TGEN_ID, GENE_DESCR, GENE_NUMBER1, "
                  "GENE_DTA_CADASTRO, GENE_USER_ID, GENE_GENE_EMPR_ID_PROP, GENE_GENE_TGEN_ID_PROP, "
                  "GENE_GENE_ID_PROP) VALUES (:ID, :EMPR, 501, :CIDADE, :IBGE, (SELECT CURRENT_TIMESTAMP FROM "
                  "RDB$DATABASE), :USR, :EMPR, 502, :UF)",
                  {{"ID", novaCidade},
                   {"EMPR", emprId_},
                   {"CIDADE", cidade},
                   {"IBGE", ibge},
                   {"USR", userId_},
                   {"UF", LerInteiro(*ufId)}},
                  erro)) {
    return {};
  }
  return std::to_string(novaCidade);
}

void TOmieInterface::MontarCliente(const SoapMessage& c, int syncId, int emprId, ListaSql& lista) {
  const std::string empresa = std::to_string(emprId_);
  const std::string usuario = std::to_string(userId_);
  const std::string codigo = std::to_string(c.Int64("codigo_cliente_omie"));

  // The company's own client is never overwritten from Omie.
  if (PrimeiroValor("SELECT CLIE_ID FROM CLIENTES WHERE CLIE_OMIE_ID = :OMIE AND CLIE_ID = (SELECT CSIS_CLIE_ID "
                    "FROM CONF_SISTEMA WHERE CONF_SISTEMA.CSIS_EMPR_ID = CLIE_EMPR_ID) AND CLIE_EMPR_ID = :EMPR",
                    {{"OMIE", codigo}, {"EMPR", emprId_}})) {
    return;
  }

  const std::string digitos = SomenteNumeros(c.Text("cnpj_cpf"));
  const std::string cnpjValido = CpfCnpjValido(digitos) ? digitos : std::string();
  std::optional<std::string> idExistente;
  if (!cnpjValido.empty()) {
    // Matched within the company the row is written under, the client that
    // already carries the Omie code first: a second local client with the
    // same CNPJ (a duplicate register) must not take the code as well.
    idExistente = PrimeiroValor(
        "SELECT FIRST 1 CLIE_ID FROM CLIENTES WHERE ((CLIE_CNPJ = :CNPJ) OR (CLIE_OMIE_ID = :OMIE)) AND "
        "CLIE_EMPR_ID = :EMPR ORDER BY CASE WHEN CLIE_OMIE_ID = :OMIE THEN 0 ELSE 1 END",
        {{"CNPJ", cnpjValido}, {"OMIE", codigo}, {"EMPR", emprId_}});
  } else {
    idExistente = PrimeiroValor("SELECT FIRST 1 CLIE_ID FROM CLIENTES WHERE CLIE_OMIE_ID = :OMIE AND CLIE_EMPR_ID = :EMPR",
                                {{"OMIE", codigo}, {"EMPR", emprId_}});
  }
  const std::string id = idExistente ? *idExistente : GetProximoGenerator("CLIENTES", empresa);

  const std::string ie = SomenteNumeros(c.Text("inscricao_estadual"));
  // Names and e-mail come as typed in Omie: blanks and line breaks around
  // them are not part of the value (an e-mail with them cannot be sent to).
  const auto aparado = [&](const char* campo) { return std::string(platform::TrimSpace(c.Text(campo))); };
  const std::string razao = Primeiros(Maiusculas(RemoveAcentos(aparado("razao_social"))), 50);
  const std::string fantasia = Primeiros(Maiusculas(RemoveAcentos(aparado("nome_fantasia"))), 50);
  const std::string& cidadeUf = c.Text("cidade");
  const size_t parentese = cidadeUf.find('(');
  const std::string cidade =
      Maiusculas(std::string(platform::TrimSpace(RemoveAcentos(cidadeUf.substr(0, parentese)))));
  const std::string uf = parentese == std::string::npos
                             ? std::string()
                             : Maiusculas(RemoveAcentos(Primeiros(std::string_view(cidadeUf).substr(parentese + 1), 2)));
  const long long ibge = LerInteiro(c.Text("cidade_ibge"), 0);
  auto ddd = [&](const char* campo) { return SomenteNumeros(c.Text(campo)).substr(0, 2); };
  auto numero = [&](const char* campo) { return SomenteNumeros(c.Text(campo)).substr(0, 9); };
  const std::string rua =
      Maiusculas(std::string(platform::TrimSpace(RemoveAcentos(Primeiros(c.Text("endereco"), 60)))));
  const std::string bairro = Maiusculas(std::string(platform::TrimSpace(RemoveAcentos(Primeiros(c.Text("bairro"), 30)))));
  const std::string cep = SomenteNumeros(c.Text("cep")).substr(0, 10);
  const std::string complemento = SomenteNumeros(c.Text("complemento")).substr(0, 50);
  const std::string email = Primeiros(platform::ToLower(aparado("email")), 100);
  const std::string obs = Maiusculas(RemoveAcentos(c.Text("observacao")));
  const long long numeroEndereco = LerInteiro(c.Text("endereco_numero"), 0);

  std::string erroCidade, empresaCidade;
  const std::string cidadeId = CidadeId(cidade, uf, ibge, erroCidade, empresaCidade);
  if (cidadeId.empty()) throw std::runtime_error("A cidade " + cidade + " não está cadastrada no Varejon, ");

  lista.push_back(
      "UPDATE OR INSERT INTO CLIENTES (CLIE_ID, CLIE_EMPR_ID, CLIE_TIPO_PESSOA, CLIE_RAZAO_SOCIAL, "
      "CLIE_NOME_FANTASIA, CLIE_CNPJ, CLIE_IE, CLIE_EMAIL, CLIE_ATIVO, CLIE_TP_IE, CLIE_DTA_CADASTRO, CLIE_USER_ID, "
      "CLIE_OBS, CLIE_OMIE_ID, CLIE_OMSY_EMPR_ID, CLIE_OMSY_ID, CLIE_AVISAR) VALUES (" +
      id + ", " + empresa + ", " + (digitos.size() == 11 ? "'F'" : "'J'") + ", " + QuotedStr(razao) + ", " +
      QuotedStr(fantasia) + ", " + QuotedStr(digitos.substr(0, 20)) + ", " + QuotedStr(ie.substr(0, 20)) + ", " +
      QuotedStr(email) + ", 1, " + (ie.empty() ? "9" : "1") + ", " + kAgora + ", " + usuario + ", " +
      QuotedStr(obs) + ", " + codigo + ", " + std::to_string(emprId) + ", " + std::to_string(syncId) +
      ", 0) MATCHING (CLIE_ID, CLIE_EMPR_ID);");
  lista.push_back("DELETE FROM CLIENTE_END WHERE CLEN_CLIE_EMPR_ID = " + empresa + " AND CLEN_CLIE_ID=" + id + ";");
  lista.push_back(
      "insert into CLIENTE_END (CLEN_ID, CLEN_CLIE_ID, CLEN_CLIE_EMPR_ID, CLEN_GENE_EMPR_ID_TP_END, "
      "CLEN_GENE_TGEN_ID_TP_END, CLEN_GENE_ID_TP_END, CLEN_CEP, CLEN_ENDERECO, CLEN_BAIRRO, CLEN_NUMERO, "
      "CLEN_GENE_EMPR_ID_CIDADE, CLEN_GENE_TGEN_ID_CIDADE, CLEN_GENE_ID_CIDADE, CLEN_COMPLEMENTO, CLEN_DTA_CADASTRO, "
      "CLEN_USER_ID) values (" +
      // The address row's key is the client's: written as it is, since a
      // look-up by the Omie code fails the whole batch wherever two local
      // clients of the company carry that code.
      id + ", " + id + ", " + empresa + ", 0, 2, 2, " + QuotedStr(cep) + ", " + QuotedStr(rua) + ", " +
      QuotedStr(bairro) + ", " + std::to_string(numeroEndereco) + ", " + empresaCidade + ", 501, " + cidadeId + ", " + QuotedStr(complemento) + ", (" +
      kHoje + "), " + usuario + ");");
  lista.push_back("DELETE FROM CLIENTE_TEL WHERE CLIT_CLIE_EMPR_ID = " + empresa + " AND CLIT_CLIE_ID=" + id + ";");
  auto telefone = [&](const std::string& area, const std::string& num, const char* tipo) {
    if (area.empty()) return;
    lista.push_back(
        "update or insert into CLIENTE_TEL (CLIT_ID, CLIT_CLIE_ID, CLIT_CLIE_EMPR_ID, CLIT_GENE_EMPR_ID_TP_TEL, "
        "CLIT_GENE_TGEN_ID_TP_TEL, CLIT_GENE_ID_TP_TEL, CLIT_DDD, CLIT_NUMERO, CLIT_DTA_CADASTRO, CLIT_USER_ID) "
        "values (GEN_ID(GEN_CLIENTE_TEL_" +
        empresa + ",1), " + id + ", " + empresa + ", " + tipo + ", " + QuotedStr(area) + ", " + QuotedStr(num) +
        ", " + kAgora + ", " + usuario +
        ") matching (CLIT_ID, CLIT_CLIE_ID, CLIT_CLIE_EMPR_ID, CLIT_GENE_EMPR_ID_TP_TEL, CLIT_GENE_TGEN_ID_TP_TEL, "
        "CLIT_GENE_ID_TP_TEL);");
  };
  telefone(ddd("telefone1_ddd"), numero("telefone1_numero"), "0, 3, 2");
  telefone(ddd("telefone2_ddd"), numero("telefone2_numero"), "0, 3, 2");
  telefone(ddd("fax_ddd"), numero("fax_numero"), "0, 3, 5");
}

ListaSql TOmieInterface::SyncClientes(int syncId, int emprId, std::string& erro) {
  erro.clear();
  VerificaInicializado();
  SessaoConsultas sessao(*this);
  listagemCompleta_ = true;
  ListaSql lista;
  long long total = -1;
  long long pagina = 0;
  long long contador = 0;
  // The reasons of the clients left out, reported once every page was asked
  // for (a page's request clears the error text).
  std::string recusas;
  do {
    ++pagina;
    try {
      erro.clear();
      SoapMessage pedido(ClientesCadastroPort(), "clientes_list_request");
      pedido.SetInt64("pagina", pagina);
      pedido.SetInt64("registros_por_pagina", 50);
      pedido.SetText("apenas_importado_api", "N");
      auto resposta = Chamar("httpListarClientes", ClientesCadastroPort(), "ListarClientes", pedido,
                             "ListarClientes", erro);
      if (!resposta) throw std::runtime_error(erro);
      auto progresso = [&] {
        Progresso("\r\nClientes - Página " + std::to_string(pagina) + "/" + std::to_string(total) + "\r\nCliente " +
                  std::to_string(contador) + "/" + std::to_string(resposta->Int64("total_de_registros")));
      };
      if (total == -1) {
        total = resposta->Int64("total_de_paginas");
        progresso();
      }
      const auto& cadastros = resposta->List("clientes_cadastro");
      const size_t registros =
          std::min(cadastros.size(), static_cast<size_t>(std::max<int64_t>(0, resposta->Int64("registros"))));
      for (size_t i = 0; i < registros; ++i) {
        if (!MarcadoComoCliente(*cadastros[i])) continue;
        // A client that cannot be taken (its city unknown and not creatable)
        // is left out with its reason; the rest of its page still comes, or
        // one bad register would keep up to a page of clients out at every run.
        try {
          MontarCliente(*cadastros[i], syncId, emprId, lista);
        } catch (const std::exception& e) {
          recusas += (recusas.empty() ? "" : "\r\n") + std::string("Erro ao sincronizar o(s) Cliente(s). =>") +
                     MontaMensagemErro(bplAtiva_, "SyncClientes", e.what());
          continue;
        }
        ++contador;
      }
      progresso();
    } catch (const std::exception& e) {
      if (std::string_view(e.what()).find(kNenhumRegistro) != std::string_view::npos) {
        erro.clear();
        break;
      }
      erro = "Erro ao sincronizar o(s) Cliente(s). =>" + MontaMensagemErro(bplAtiva_, "SyncClientes", e.what());
      listagemCompleta_ = false;
    }
  } while (pagina < total);
  if (!recusas.empty()) erro += (erro.empty() ? "" : "\r\n") + recusas;
  return lista;
}

}  // namespace shared::omie
