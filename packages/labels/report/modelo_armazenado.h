// What ETIQUETAS.ETIQ_CONTEUDO holds, read for printing or for the designer:
// our own JSON layout, or a template of the report engine the shops used
// before (see fr3_template.h), told apart by their first character. Pure
// function; any thread.
#pragma once

#include <string>
#include <string_view>

#include "packages/labels/report/fr3_template.h"

namespace packages::labels {

// Throws LabelTemplateError when the text is neither format (or is damaged).
ModeloLido LeModeloArmazenado(std::string_view stored);

// The report of what a template holds that is not drawn, for a message:
// "" when everything is drawn.
std::string DescreveNaoDesenhado(const ModeloLido& modelo);

}  // namespace packages::labels
