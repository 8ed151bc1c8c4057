// The note list of the emission module's main form, apart from its widgets:
// the filter query, the chosen-note entries, which rows are marked, which
// actions a note's status allows and the row colours.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/date_time.h"
#include "platform/db/data_set.h"

namespace packages::nfe {

// The filter panel: date ranges (an empty bound is none), the chosen-note
// entries and the status radio index (0 to 6 = that status, 7 = all).
// `ids`, when given, lists exactly those notes in place of the chosen
// numbers: after a send pass, a number shared by other notes (one still
// without a number, another model or series) must not bring them in.
struct FiltroNotas {
  std::optional<platform::TDateTime> cadastroIni, cadastroFim;
  std::optional<platform::TDateTime> emissaoIni, emissaoFim;
  std::optional<platform::TDateTime> saidaIni, saidaFim;
  std::vector<std::string> listaNotas;
  std::vector<int32_t> ids;
  int situacao = 0;
};

struct ConsultaNotas {
  std::string sql;
  platform::db::Params params;
};

// "<number> - <customer>" with the number trimmed.
std::string EntradaListaNota(std::string_view numero, std::string_view cliente);
// The number of an entry: the text before its first " - " (the separator the
// entry is made with, so a customer name with "-" in it, and the number -1
// of a note the send pass left without one, both read right); nullopt
// unless that is an integer.
std::optional<int64_t> NumeroDaEntrada(std::string_view entrada);

// The number column as the list shows it: a note not yet numbered (-1, or
// no number at all) shows an empty cell, never "-1".
std::string TextoNumeroNota(const platform::db::Value& numero);

// The list's query for `empresa`: lower bounds from the start of their day,
// upper bounds to its last second, chosen numbers, status; in NTFI_ID order.
// Dates and the company go as parameters, chosen numbers as integers only
// (an entry that is no number is left out).
ConsultaNotas MontaConsultaNotas(const FiltroNotas& filtro, int32_t empresa);

// The rows to mark after loading, among those read from `primeira` on: the
// only row whatever its status (once the list is known to hold just one);
// otherwise every row with status 0. Rows a list read gradually still holds
// back are left alone (they are marked as they come).
std::vector<size_t> NotasAMarcar(const platform::db::DataSet& notas, size_t primeira = 0);

// How a title click orders two cells of one column: empty cells first,
// numbers by value, dates by time, texts by their characters (never numbers
// or dates by their display text, where "999" would follow "3300").
bool VemAntes(const platform::db::Value& a, const platform::db::Value& b);

// The actions a status allows (the buttons and the two voiding entries).
struct BotoesNfe {
  bool enviar = true, cancelar = true, excluir = true, imprimir = true;
  bool ferramentas = true, status = true, consulta = true, inutilizacao = true;
};
// Send, cancel, delete and print by status (0/1/2/5 send and delete, 3 cancel
// and print, 6 send, tools and print, others none); an expired certificate
// also takes away send, cancel, delete, service status, query and voiding.
BotoesNfe HabilitaBotoes(int situacao, bool certificadoVencido, BotoesNfe atual = {});
// The certificate's part of those rules alone, on the buttons as they stand:
// expired takes away send, cancel, delete, service status, query and
// voiding; valid gives back service status, query and voiding.
BotoesNfe AplicaCertificado(bool certificadoVencido, BotoesNfe atual);

// Row colour of a status as the VCL writes it (0x00BBGGRR), nullopt for the
// window colour.
std::optional<uint32_t> CorSituacaoBgr(int situacao);
struct Rgb {
  int r = 0, g = 0, b = 0;
  friend bool operator==(const Rgb&, const Rgb&) = default;
};
Rgb BgrParaRgb(uint32_t bgr);

}  // namespace packages::nfe
