/*
 * Turns one ";"-separated settings row into a TSaibWebConfig. Columns are picked by position,
 * counted from 1, and numeric text passes through two helpers that write the field only after a
 * full conversion, so the order must match `kColunasSaibWeb`.
 */
#include "transmitter/core/saibweb_config.h"

#include <charconv>

#include "shared/funcoes/funcoes.h"

namespace transmitter {
namespace {

// The whole text must be a number: "12a" stops at "a" and is refused, as is a value too large for
// 32 bits.
void Inteiro(std::string_view texto, int32_t& campo) {
  int32_t valor = 0;
  const auto [fim, erro] = std::from_chars(texto.data(), texto.data() + texto.size(), valor);
  if (erro == std::errc() && fim == texto.data() + texto.size() && !texto.empty()) campo = valor;
}

void Decimal(std::string_view texto, platform::db::Decimal& campo) {
  if (auto valor = platform::db::Decimal::Parse(texto)) campo = *valor;
}

}  // namespace

void CopiarLinhaSaibWeb(std::string_view linha, TSaibWebConfig& config) {
  auto coluna = [&](int n) { return shared::TFuncoes::Buscar_Coluna(linha, n, ";"); };
  Inteiro(coluna(1), config.id);
  Inteiro(coluna(2), config.empresaId);
  Inteiro(coluna(3), config.configuracaoId);
  Inteiro(coluna(4), config.configuracaoEmpresaId);
  Inteiro(coluna(5), config.integracaoAtiva);
  config.token = coluna(6);
  config.baseUrl = coluna(7);
  Decimal(coluna(8), config.percentualAutomatico);
  Decimal(coluna(9), config.percDescontoFinal);
  Decimal(coluna(10), config.percDescontoMinimo);
  Decimal(coluna(11), config.percDescontoEspecial);
  Decimal(coluna(12), config.percDescontoAtacado);
  Inteiro(coluna(13), config.arredondaPreco);
  // Column 14, CSWE_ORIGEM_PROD_PADRAO, is selected but has no field, hence the jump from 13 to
  // 15.
  Inteiro(coluna(15), config.sincronizaCaixa);
  Decimal(coluna(16), config.aliquotaCofins);
  Decimal(coluna(17), config.aliquotaPis);
  Inteiro(coluna(18), config.estoqueOnline);
  const std::string estoqueId = coluna(19);
  if (estoqueId.empty()) {
    config.estoqueOnlineId = -999;
  } else {
    Inteiro(estoqueId, config.estoqueOnlineId);
  }
  config.estoqueOnlineDescricao = coluna(20);
  config.digitoVerificador = coluna(21);
}

}  // namespace transmitter
