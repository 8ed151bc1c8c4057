// Field kinds with which the string-template generator (TGerador) writes and
// the tag reader (TLeitor) reads typed values, and the save format of
// TGerador::SalvarArquivo. Constants only; safe from any thread.
#pragma once

#include <cstdint>

namespace nfe {

enum TpcnFormatoCampo : uint8_t {
  fcTexto = 0,
  fcInteiro = 1,
  fcData = 2,
  fcDataHora = 3,
  fcDigitos = 4,
  fcDec2 = 5,
  fcDec3 = 6,
  fcDec4 = 7,
  fcDec5 = 8,
  fcDec6 = 9,
  fcDec7 = 10,
  fcDec8 = 11,
  fcDec10 = 12,
  fcHora = 13,
  fcDataCompacta = 14,
  fcHoraCompacta = 15,
  fcDataBR = 16,
  fcDataHoraCompacta = 17,
  fcBooleano = 18,
  fcTextoBruto = 19,
  fcNumeroTexto = 20,
  fcInteiro64 = 21,
  fcDec1 = 22,
  fcDataDDMMAAAA = 23,
};

enum TpcnFormatoGravacao : uint8_t { fgXML = 0, fgTXT = 1 };

// Number of decimal places of a decimal kind, or -1 for a kind that is not
// decimal.
constexpr int CasasDecimais(TpcnFormatoCampo kind) {
  switch (kind) {
    case fcDec1: return 1;
    case fcDec2: return 2;
    case fcDec3: return 3;
    case fcDec4: return 4;
    case fcDec5: return 5;
    case fcDec6: return 6;
    case fcDec7: return 7;
    case fcDec8: return 8;
    case fcDec10: return 10;
    default: return -1;
  }
}

}  // namespace nfe
