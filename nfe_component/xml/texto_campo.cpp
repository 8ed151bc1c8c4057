#include "nfe_component/xml/texto_campo.h"

#include <cstdio>

#include "nfe_component/util/texto.h"
#include "nfe_component/xml/gerador.h"

namespace nfe {

namespace {

std::string Dois(int n) {
  char buffer[8];
  std::snprintf(buffer, sizeof buffer, "%02d", n);
  return buffer;
}

std::string Quatro(int n) {
  char buffer[16];
  std::snprintf(buffer, sizeof buffer, "%04d", n);
  return buffer;
}

}  // namespace

std::string PreencherAEsquerda(std::string texto, int minimo) {
  int atual = ContarCaracteres(texto);
  if (atual < minimo) texto.insert(0, static_cast<size_t>(minimo - atual), '0');
  return texto;
}

DataCampo FormasDataCampo(platform::TDateTime valor) {
  const platform::DateTimeParts p = platform::DecodeDateTime(valor);
  DataCampo d;
  d.data = Quatro(p.year) + "-" + Dois(p.month) + "-" + Dois(p.day);
  d.hora = Dois(p.hour) + ":" + Dois(p.minute) + ":" + Dois(p.second);
  d.dataBR = Dois(p.day) + "/" + Dois(p.month) + "/" + Quatro(p.year);
  d.dataVazia = TGerador::DataVazia(p.year, p.month, p.day);
  d.horaVazia = p.hour == 0 && p.minute == 0 && p.second == 0;
  return d;
}

}  // namespace nfe
