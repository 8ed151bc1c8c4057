// The reply objects of TSaibWebInterface and their readers. A reader takes the
// reply text as the service sent it; the flag is read from "suesso" when the
// reply has that member (as some service versions spell it), else from
// "sucesso". Plain values; the caller owns what a call returns.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace shared::saibweb {

// Cash-register and coupon replies.
struct TSaibWebStatusResp {
  int32_t status = 0;
  bool sucesso = false;
  std::string mensagem;
  std::string erro;
  std::string dados;

  // Reads `texto`. Returns false, changing nothing, when it is empty, not a
  // JSON object or an object without members. A reply of the wrong shape is
  // read as a failure (sucesso false, erro the reason) and returns true.
  bool Ler(std::string_view texto);
};
struct TSaibWebCaixasResp : TSaibWebStatusResp {};
struct TSaibWebCupomFiscal4Resp : TSaibWebStatusResp {};

struct TSaibWebOnlineResp {
  bool sucesso = false;
  std::string mensagem;
  std::string dados;
  std::string erro;

  // Reads `texto`; false when it is empty or cannot be read (the object then
  // says why), true otherwise.
  bool Ler(std::string_view texto);
};

struct TSaibWebEstoque {
  int32_t EST_ID = 0;
  std::string EST_NOME;
  int32_t ID = 0;
};

struct TSaibWebVendedor {
  int32_t VEND_ID = 0;
  std::string VEND_NOME;
  int32_t ID = 0;
};

struct TSaibWebCliente {
  int32_t CODIGO = 0;
  std::string TIPO_PESSOA, RAZAO_SOCIAL, NOME_FANTASIA, BAIRRO, CNPJ, IE, EMAIL, OBSERVACAO, DATA_CADASTRO, ENDERECO,
      COMPLEMENTO, CIDADE, UF, CEP, DDD1, TELEFONE1, DDD2, TELEFONE2, DDD3, TELEFONE3;
  int32_t ID = 0;
};

struct TSaibWebProduto {
  int32_t CODIGO = 0;
  std::string DESCRICAO, ABREVIATURA, GTIN, UND_VDA, FLG_DECIMAL, CEST, ORIGEM_MERCADORIA, REFERENCIA, NCM, CFOP,
      CST_ICMS, CST_PIS, CST_COFINS, GRUPO, COD_EX_TIPI, LEI13097;
  double PRECO_FINAL = 0, RED_ALIQ_ICM = 0, ALIQ_COFINS = 0, ALIQ_ICM = 0, ALIQ_PIS = 0, LITRAGEM = 0,
         FATOR_CAIXA = 0, PAUTA_MIN_COFINS = 0, PAUTA_MIN_PIS = 0, ESTOQUE = 0;
};

// The page counters every listing carries.
struct TSaibWebPagina {
  int32_t pagina = 0;
  int32_t totalDePaginas = 0;
  int32_t registros = 0;
  std::string error;
  int32_t totalDeRegistros = 0;
};

// Listing readers throw rest::ReplyReadError when the text is not a JSON
// object or lacks a counter or the list: the call then ends at once.
struct TSaibWebListarEstoquesResp : TSaibWebPagina {
  std::vector<TSaibWebEstoque> estoques;
  void Ler(std::string_view texto);
};

struct TSaibWebListarVendedoresResp : TSaibWebPagina {
  std::vector<TSaibWebVendedor> rotas;  // the reply's "vendedores"
  void Ler(std::string_view texto);
};

struct TSaibWebListarClientesResp : TSaibWebPagina {
  std::vector<TSaibWebCliente> clientes;
  void Ler(std::string_view texto);
};

struct TSaibWebListarProdutosResp : TSaibWebPagina {
  std::vector<TSaibWebProduto> produtos;
  void Ler(std::string_view texto);
};

struct TSaibWebListarSelectResp : TSaibWebPagina {
  std::string dados;  // the reply's "dados" as compact JSON
  void Ler(std::string_view texto);
};

}  // namespace shared::saibweb
