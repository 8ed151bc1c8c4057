// Field types of the DOM-based writer (TFiscalXmlWriter::AddNode) and of the
// DOM reading function LerConteudoTag. Their numbering differs from the
// string-template kinds (TpcnFormatoCampo). Constants; safe from any thread.
#pragma once

#include <cstdint>

namespace nfe {

enum class TipoCampo : uint8_t {
  Texto = 0,
  Inteiro = 1,
  Inteiro64 = 2,
  Data = 3,              // yyyy-mm-dd
  DataHora = 4,          // yyyy-mm-ddThh:nn:ss
  Digitos = 5,
  Dec2 = 6,
  Dec3 = 7,
  Dec4 = 8,
  Dec5 = 9,
  Dec6 = 10,
  Dec7 = 11,
  Dec8 = 12,
  Dec10 = 13,
  Hora = 14,             // hh:nn:ss
  DataCompacta = 15,     // yyyymmdd
  HoraCompacta = 16,     // hhnnss
  DataBR = 17,           // dd/mm/yyyy
  DataHoraAlternativa = 18,  // not written; read as a year-first date-time
  Booleano = 19,
  TextoBruto = 20,       // not trimmed
  TextoZeros = 21,       // left-padded with "0" to the minimum length
  DataHoraMDA = 22,      // not written; read as a month-first date-time
};

}  // namespace nfe
