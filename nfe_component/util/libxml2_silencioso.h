// libxml2 reports some errors (input encoding conversions among them) to
// stderr through its process-wide handlers, whatever the parser options say.
// Outside input must never write to the programs' output: every parse of it
// installs these silent handlers first, and the callers read the failure from
// the parser's own error record. Any thread (libxml2 keeps its handlers per
// thread).
#pragma once

#include <libxml/xmlerror.h>

namespace nfe {

// Installs the silent generic error handler on the calling thread: the one
// libxml2 falls back to when an error has no parser context to report to
// (input encoding conversions). Errors of a context, and the handlers a
// caller gives a validation context, are left as they are. Cheap; call it
// before each parse of outside input.
void SilenciarLibXml2();

// A structured error handler that drops the error, for the parsers (schema
// parsers, for instance) that take their own.
void IgnorarErroLibXml2(void* contexto, xmlErrorPtr erro);

}  // namespace nfe
