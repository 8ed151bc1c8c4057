/*
 * Turns raw note values into the text the printouts show. Identifiers are reduced to digits or
 * padded with zeros, then poured into a '#' mask picked to match their digit count; CNPJ/CPF and
 * phone texts that fit no mask come back unchanged. Amounts are rounded and given their comma by
 * FormatarDecimal first, and ComMilhares then only inserts dots in the finished text. Dates treat
 * zero as "not set", and enum values are mapped to fixed descriptions.
 */
#include "nfe_component/danfe/formatacao_danfe.h"

#include <algorithm>

#include "nfe_component/util/numero.h"
#include "nfe_component/util/texto.h"

namespace nfe {

namespace {

// Puts "." between each group of three digits of the integer part.
std::string ComMilhares(const std::string& decimal) {
  // The minus sign is set aside so that it is not counted as a digit; otherwise "-123,00" would
  // come out as "-.123,00".
  const size_t inicio = (!decimal.empty() && decimal[0] == '-') ? 1 : 0;
  size_t fimInteiro = decimal.find(',');
  // With no comma the whole text is the integer part, and the final substr starts at size(), which
  // yields "" instead of throwing.
  if (fimInteiro == std::string::npos) fimInteiro = decimal.size();
  std::string resultado = decimal.substr(0, inicio);
  const std::string inteiro = decimal.substr(inicio, fimInteiro - inicio);
  for (size_t i = 0; i < inteiro.size(); ++i) {
    // A dot goes in when the digits still to come are a multiple of three: for "1234567" that is
    // at i = 1 and i = 4, giving "1.234.567".
    if (i > 0 && (inteiro.size() - i) % 3 == 0) resultado += '.';
    resultado += inteiro[i];
  }
  return resultado + decimal.substr(fimInteiro);
}

// Applies `mascara` ('#' takes the next digit) to `digitos`.
std::string Mascarar(std::string_view digitos, std::string_view mascara) {
  std::string resultado;
  size_t i = 0;
  // The index is not checked, so `digitos` must hold at least as many characters as the mask has
  // '#'. Callers ensure this by testing the size or padding first.
  for (char c : mascara) resultado += c == '#' ? digitos[i++] : c;
  return resultado;
}

}  // namespace

std::string FormatarChaveAcesso(std::string_view chave) {
  // Drops letters too, so the "NFe" prefix of a note's Id may be left on.
  const std::string digitos = SomenteNumeros(chave);
  std::string resultado;
  for (size_t i = 0; i < digitos.size(); i += 4) {
    if (i > 0) resultado += ' ';
    resultado += digitos.substr(i, 4);
  }
  return resultado;
}

std::string FormatarCNPJCPF(std::string_view documento) {
  const std::string digitos = SomenteNumeros(documento);
  // A different size means something other than digits was present, such as punctuation already in
  // place: "11.222.333/0001-81" has 18 characters but 14 digits and is returned as it came.
  if (digitos.size() != documento.size()) return std::string(documento);
  if (digitos.size() == 14) return Mascarar(digitos, "##.###.###/####-##");
  if (digitos.size() == 11) return Mascarar(digitos, "###.###.###-##");
  return std::string(documento);
}

std::string FormatarCEP(int cep) {
  if (cep <= 0) return "";
  // An int has lost its leading zeros, so they are restored first: 1001000 becomes "01001000",
  // then "01001-000".
  return Mascarar(PreencherZeros(cep, 8), "#####-###");
}

std::string FormatarFone(std::string_view fone) {
  const std::string digitos = SomenteNumeros(fone);
  if (digitos.size() != fone.size()) return std::string(fone);
  if (digitos.size() == 10) return Mascarar(digitos, "(##) ####-####");
  if (digitos.size() == 11) return Mascarar(digitos, "(##) #####-####");
  return std::string(fone);
}

std::string FormatarNumeroNota(int numero) {
  return Mascarar(PreencherZeros(numero, 9), "###.###.###");
}

std::string FormatarSerie(int serie) { return PreencherZeros(serie, 3); }

std::string FormatarValor(Currency valor, int casas) {
  // Out-of-range requests are capped silently: asking for 9 places prints 4.
  casas = std::clamp(casas, 0, 4);
  return ComMilhares(FormatarDecimal(valor.Raw(), kEscalaMoeda, casas, ','));
}

std::string FormatarValor(double valor, int casas) {
  casas = std::clamp(casas, 0, 10);
  return ComMilhares(FormatarDecimal(valor, casas, ','));
}

std::string FormatarData(platform::TDateTime data) {
  return data == 0 ? std::string() : platform::FormatDateTime("dd/mm/yyyy", data);
}

std::string FormatarDataHora(platform::TDateTime dataHora) {
  // "nn" is the minutes; "mm" is the month in the same pattern.
  return dataHora == 0 ? std::string() : platform::FormatDateTime("dd/mm/yyyy hh:nn:ss", dataHora);
}

std::string FormatarHora(platform::TDateTime hora) {
  return hora == 0 ? std::string() : platform::FormatDateTime("hh:nn:ss", hora);
}

std::string DescricaoFormaPagamento(TpcnFormaPagamento forma) {
  switch (forma) {
    case fpDinheiro: return "Dinheiro";
    case fpCheque: return "Cheque";
    case fpCartaoCredito: return "Cartão de Crédito";
    case fpCartaoDebito: return "Cartão de Débito";
    case fpCreditoLoja: return "Crédito Loja";
    case fpValeAlimentacao: return "Vale Alimentação";
    case fpValeRefeicao: return "Vale Refeição";
    case fpValePresente: return "Vale Presente";
    case fpValeCombustivel: return "Vale Combustível";
    case fpDuplicataMercantil: return "Duplicata Mercantil";
    case fpBoletoBancario: return "Boleto Bancário";
    case fpDepositoBancario: return "Depósito Bancário";
    case fpPagamentoInstantaneo: return "Pagamento Instantâneo (PIX)";
    case fpTransfBancario: return "Transferência Bancária";
    case fpProgramaFidelidade: return "Programa de Fidelidade";
    case fpSemPagamento: return "Sem Pagamento";
    case fpPagamentoInstantaneoEstatico: return "PIX Estático";
    case fpCreditoEmLojaPorDevolucao: return "Crédito em Loja por Devolução";
    // A payment form added to the enum prints as "Outros" until it gets a case here.
    default: return "Outros";
  }
}

std::string DescricaoModalidadeFrete(TpcnModalidadeFrete modalidade) {
  switch (modalidade) {
    case mfContaEmitente: return "0 - Por conta do Emitente";
    case mfContaDestinatario: return "1 - Por conta do Destinatário";
    case mfContaTerceiros: return "2 - Por conta de Terceiros";
    case mfProprioRemetente: return "3 - Próprio por conta do Remetente";
    case mfProprioDestinatario: return "4 - Próprio por conta do Destinatário";
    case mfSemFrete: return "9 - Sem Ocorrência de Transporte";
  }
  // Reached only by a value outside the cases above; leaving out a default lets compilers warn
  // about an enumerator that has no case.
  return "";
}

}  // namespace nfe
