// Texts of field values shared by the two field writers, the text generator
// (TGerador) and the DOM writer (TFiscalXmlWriter): zero filling to a minimum
// length and the written forms of a date and time. Pure functions; any thread.
#pragma once

#include <string>

#include "platform/core/date_time.h"

namespace nfe {

// `texto` with zeros in front up to `minimo` characters (UTF-8 code points);
// a longer text is returned as it is.
std::string PreencherAEsquerda(std::string texto, int minimo);

// The written forms of one date and time value.
struct DataCampo {
  std::string data;        // "yyyy-mm-dd"
  std::string hora;        // "hh:nn:ss"
  std::string dataBR;      // "dd/mm/yyyy"
  bool dataVazia = false;  // TGerador::DataVazia: the date that stands for "no date"
  bool horaVazia = false;  // 00:00:00
};

DataCampo FormasDataCampo(platform::TDateTime valor);

}  // namespace nfe
