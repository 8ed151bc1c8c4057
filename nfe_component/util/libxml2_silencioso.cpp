/*
 * Both handlers have empty bodies, so whatever libxml2 reports through them is dropped.
 */
#include "nfe_component/util/libxml2_silencioso.h"

namespace nfe {

namespace {

void IgnorarMensagem(void*, const char*, ...) {}

}  // namespace

void IgnorarErroLibXml2(void*, xmlErrorPtr) {}

void SilenciarLibXml2() { xmlSetGenericErrorFunc(nullptr, IgnorarMensagem); }

}  // namespace nfe
