/*
 * Builds zero-filled numbers and written date forms with plain digit formatting; a date value is
 * decoded once, and all its texts and flags come from that one set of parts.
 */
#include "nfe_component/xml/texto_campo.h"

#include <cstdio>

#include "nfe_component/util/texto.h"
#include "nfe_component/xml/gerador.h"

namespace nfe {

namespace {

std::string DoisDigitos(int n) {
  char buffer[8];
  std::snprintf(buffer, sizeof buffer, "%02d", n);
  return buffer;
}

std::string QuatroDigitos(int n) {
  char buffer[16];
  std::snprintf(buffer, sizeof buffer, "%04d", n);
  return buffer;
}

}  // namespace

std::string PreencherAEsquerda(std::string texto, int minimo) {
  int atual = ContarCaracteres(texto);
  // The shortfall is counted in characters but filled with one-byte zeros, so "ção" (five bytes)
  // filled to 4 gains one zero. A negative or zero `minimo` adds nothing.
  if (atual < minimo) texto.insert(0, static_cast<size_t>(minimo - atual), '0');
  return texto;
}

DataCampo FormasDataCampo(platform::TDateTime valor) {
  const platform::DateTimeParts p = platform::DecodeDateTime(valor);
  DataCampo d;
  d.data = QuatroDigitos(p.year) + "-" + DoisDigitos(p.month) + "-" + DoisDigitos(p.day);
  d.hora = DoisDigitos(p.hour) + ":" + DoisDigitos(p.minute) + ":" + DoisDigitos(p.second);
  d.dataBR = DoisDigitos(p.day) + "/" + DoisDigitos(p.month) + "/" + QuatroDigitos(p.year);
  d.dataVazia = TGerador::DataVazia(p.year, p.month, p.day);
  d.horaVazia = p.hour == 0 && p.minute == 0 && p.second == 0;
  return d;
}

}  // namespace nfe
