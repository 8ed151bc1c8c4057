/*
 * Parses and rebuilds semicolon-separated records of a company and a till. Reading and writing
 * share one line splitter and one parser, so a line the reader skips is also one the writer
 * discards. The writer replaces a company's whole set, so ids to be kept must be passed in again.
 */
#include "transmitter/workers/envia_omie/caixas_depositados.h"

#include <charconv>
#include <optional>
#include <vector>

namespace transmitter {

namespace {

// The views point into `texto`, which must outlive them.
std::vector<std::string_view> Linhas(std::string_view texto) {
  std::vector<std::string_view> linhas;
  while (!texto.empty()) {
    const size_t fim = texto.find('\n');
    std::string_view linha = texto.substr(0, fim);
    if (!linha.empty() && linha.back() == '\r') linha.remove_suffix(1);
    if (!linha.empty()) linhas.push_back(linha);
    if (fim == std::string_view::npos) break;
    texto.remove_prefix(fim + 1);
  }
  return linhas;
}

std::optional<int> Numero(std::string_view texto) {
  int valor = 0;
  const auto [fim, erro] = std::from_chars(texto.data(), texto.data() + texto.size(), valor);
  // from_chars stops at the first character that is no digit, so the end check rejects "9;9", what
  // is left of "1;9;9" after its first semicolon.
  if (erro != std::errc() || fim != texto.data() + texto.size() || texto.empty()) return std::nullopt;
  return valor;
}

// The company and till of a line; nothing for any other line.
std::optional<std::pair<int, int>> Ler(std::string_view linha) {
  const size_t sep = linha.find(';');
  if (sep == std::string_view::npos) return std::nullopt;
  const auto empresa = Numero(linha.substr(0, sep));
  const auto caixa = Numero(linha.substr(sep + 1));
  if (!empresa || !caixa) return std::nullopt;
  return std::make_pair(*empresa, *caixa);
}

}  // namespace

std::set<int> LerCaixasDepositados(std::string_view texto, int empresa) {
  std::set<int> ids;
  for (std::string_view linha : Linhas(texto)) {
    if (auto par = Ler(linha); par && par->first == empresa) ids.insert(par->second);
  }
  return ids;
}

std::string GravarCaixasDepositados(std::string_view texto, int empresa, const std::set<int>& ids) {
  std::string out;
  for (std::string_view linha : Linhas(texto)) {
    if (auto par = Ler(linha); par && par->first != empresa) out.append(linha).append("\r\n");
  }
  // The set gives ascending ids without repeats; an empty one leaves the company no lines.
  for (int id : ids) out += std::to_string(empresa) + ";" + std::to_string(id) + "\r\n";
  return out;
}

}  // namespace transmitter
