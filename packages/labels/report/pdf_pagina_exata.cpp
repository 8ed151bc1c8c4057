/*
 * Replaces the page boxes of a PDF and repairs the byte offsets this disturbs. The boxes are
 * rewritten first, into a copy in memory, noting where and by how much each changed length; the
 * cross-reference table and startxref are then corrected from those notes. The file is replaced
 * only at the end, so a failure before that leaves it as it was.
 */
#include "packages/labels/report/pdf_pagina_exata.h"

#include <cstdio>
#include <stdexcept>
#include <vector>

#include "platform/core/whole_file.h"

namespace packages::labels {

namespace {

// A point is 1/72 inch and an inch 25.4 mm: 40 mm gives 113.386.
std::string Pontos(double mm) {
  char texto[32];
  std::snprintf(texto, sizeof texto, "%.3f", mm * 72.0 / 25.4);
  return texto;
}

[[noreturn]] void Falha(const std::string& path, const char* oque) {
  throw std::runtime_error("não foi possível acertar o tamanho da página de " + path + ": " + oque);
}

}  // namespace

void AcertaTamanhoPagina(const std::string& path, double larguraMm, double alturaMm) {
  const std::string pdf = platform::ReadWholeFile(path);
  const std::string caixa = "/MediaBox [0 0 " + Pontos(larguraMm) + " " + Pontos(alturaMm) + "]";
  // Where each box was and how many bytes it grew.
  struct Mudanca {
    // Offset in the original file, not in `saida`, since the table's old offsets are compared with
    // it.
    size_t posicao;
    long delta;
  };
  std::vector<Mudanca> mudancas;
  std::string saida;
  saida.reserve(pdf.size() + 64);
  size_t pos = 0;
  for (size_t achado = pdf.find("/MediaBox ["); achado != std::string::npos; achado = pdf.find("/MediaBox [", pos)) {
    const size_t fim = pdf.find(']', achado);
    if (fim == std::string::npos) Falha(path, "caixa de página incompleta");
    saida.append(pdf, pos, achado - pos);
    saida += caixa;
    // Replacing "[0 0 113 71]" by "[0 0 113.386 70.866]" gives 8; a shorter new box gives a
    // negative number.
    mudancas.push_back({achado, static_cast<long>(caixa.size()) - static_cast<long>(fim + 1 - achado)});
    pos = fim + 1;
  }
  saida.append(pdf, pos, std::string::npos);
  if (mudancas.empty()) Falha(path, "sem caixa de página");
  // Adds up the changes of the boxes that came before the old offset. With one box grown by 8
  // bytes, an object behind it moves from 900 to 908 and one ahead of it stays.
  const auto novaPosicao = [&](size_t antiga) {
    long soma = 0;
    for (const Mudanca& m : mudancas) {
      if (m.posicao < antiga) soma += m.delta;
    }
    return static_cast<size_t>(static_cast<long>(antiga) + soma);
  };

  // The classic table: "xref\n0 N\n" and N lines of 20 bytes "oooooooooo ggggg n \n".
  const size_t xref = saida.rfind("\nxref\n");
  if (xref == std::string::npos) Falha(path, "sem tabela de referências");
  size_t linha = xref + 6;
  unsigned primeiro = 0, quantos = 0;
  if (std::sscanf(saida.c_str() + linha, "%u %u", &primeiro, &quantos) != 2) Falha(path, "tabela de referências ilegível");
  linha = saida.find('\n', linha) + 1;
  for (unsigned i = 0; i < quantos; ++i, linha += 20) {
    // Ten digits, a space, five digits and a space put the entry's type letter at column 17.
    if (linha + 20 > saida.size() || saida[linha + 17] != 'n') continue;  // free entries stay
    unsigned long antiga = 0;
    if (std::sscanf(saida.c_str() + linha, "%10lu", &antiga) != 1) Falha(path, "entrada ilegível");
    char nova[11];
    // Padded to ten digits so that each entry keeps its 20 bytes and the next one is where the
    // loop expects it.
    std::snprintf(nova, sizeof nova, "%010lu", static_cast<unsigned long>(novaPosicao(antiga)));
    saida.replace(linha, 10, nova);
  }
  const size_t inicio = saida.rfind("startxref");
  if (inicio == std::string::npos) Falha(path, "sem startxref");
  const size_t numero = saida.find_first_of("0123456789", inicio);
  const size_t fimNumero = saida.find_first_not_of("0123456789", numero);
  const size_t xrefAntigo = std::stoul(saida.substr(numero, fimNumero - numero));
  // This number may gain a digit, which is harmless because the table before it is already
  // corrected.
  saida.replace(numero, fimNumero - numero, std::to_string(novaPosicao(xrefAntigo)));
  platform::ReplaceFileAtomically(path, saida);
}

}  // namespace packages::labels
