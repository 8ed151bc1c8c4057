/*
 * Copies one semicolon-separated row of SaibWeb settings into the client's record by column
 * position, counted from 1. A number that does not convert leaves its field as it was, while text
 * columns overwrite theirs even when empty.
 */
#include "transmitter/core/linha_saibweb.h"

#include <charconv>

#include "platform/db/decimal.h"
#include "shared/funcoes/funcoes.h"

namespace transmitter {
namespace {

// Assigns only when the whole text is one 32-bit integer: "12x" stops short of the end and
// "99999999999" overflows, so both leave `campo` alone.
void Inteiro(std::string_view texto, int32_t& campo) {
  int32_t valor = 0;
  const auto [fim, erro] = std::from_chars(texto.data(), texto.data() + texto.size(), valor);
  if (erro == std::errc() && fim == texto.data() + texto.size() && !texto.empty()) campo = valor;
}

// The record keeps rates as double; the text is read exactly first so that a
// malformed number is refused rather than half-read.
void Decimal(std::string_view texto, double& campo) {
  if (auto valor = platform::db::Decimal::Parse(texto)) campo = valor->ToDouble();
}

}  // namespace

void CopiarLinhaSaibWeb(std::string_view linha, shared::saibweb::TSaibWebConfig& config) {
  auto coluna = [&](int n) { return shared::TFuncoes::Buscar_Coluna(linha, n, ";"); };
  Inteiro(coluna(1), config.id);
  Inteiro(coluna(2), config.emprId);
  Inteiro(coluna(3), config.csisId);
  Inteiro(coluna(4), config.csisEmprId);
  Inteiro(coluna(5), config.flgIntAtiva);
  config.token = coluna(6);
  config.baseUrl = coluna(7);
  Decimal(coluna(8), config.flgPercAuto);
  Decimal(coluna(9), config.percDescFinal);
  Decimal(coluna(10), config.percDescMinimo);
  Decimal(coluna(11), config.percDescEspecial);
  Decimal(coluna(12), config.percDescAtacado);
  Inteiro(coluna(13), config.flgArredondaPreco);
  // Column 14 is not copied, so the numbering jumps from 13 to 15.
  Inteiro(coluna(15), config.sincronizaCaixa);
  Decimal(coluna(16), config.aliqCofins);
  Decimal(coluna(17), config.aliqPis);
  Inteiro(coluna(18), config.flgEstOnline);
  const std::string estoqueId = coluna(19);
  if (estoqueId.empty()) {
    // Marks a missing id explicitly, so a reused record does not keep the previous row's.
    config.genIdEstOnline = -999;
  } else {
    Inteiro(estoqueId, config.genIdEstOnline);
  }
  config.genDescrEstOnline = coluna(20);
  config.flgDv = coluna(21);
}

}  // namespace transmitter
