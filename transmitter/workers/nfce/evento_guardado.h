// The side copy of a cancellation event the authority registered whose
// store failed, kept in the run-time folder's "EventosNaoGravados" under the
// name of the note's cancellation XML: an XmlZip container holding
// "evento.ini" (the database it belongs to, IdentidadeDoBanco) and the
// event's XML. A copy an earlier version kept is the bare event XML, read as
// belonging to no named database. Pure functions; any thread.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace transmitter {

struct EventoGuardado {
  std::string banco;  // empty: an earlier version's copy
  std::string xml;

  bool operator==(const EventoGuardado&) const = default;
};

// The file's bytes for `e`.
std::string BytesEventoGuardado(const EventoGuardado& e);

// What a file's bytes hold: the container, or an earlier version's bare XML
// (starting with "<" once blanks and a byte-order mark are passed); nothing
// for anything else (a damaged container, a field missing, an empty event).
// Never throws.
std::optional<EventoGuardado> LerEventoGuardado(std::string_view bytes);

}  // namespace transmitter
