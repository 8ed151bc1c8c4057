/*
 * Builds the report as one string, users in the order given; text from the data passes through
 * Escapa exactly once, either inside Celula or directly.
 */
#include "packages/usuarios/relatorio_usuarios.h"

namespace packages::usuarios {

namespace {

// Names and logins are the shop's own text: never markup.
std::string Escapa(std::string_view texto) {
  std::string saida;
  for (char c : texto) {
    // Replaces character by character into a new string, so the ampersand of an entity just
    // written is not escaped again.
    switch (c) {
      case '&':
        saida += "&amp;";
        break;
      case '<':
        saida += "&lt;";
        break;
      case '>':
        saida += "&gt;";
        break;
      case '"':
        saida += "&quot;";
        break;
      default:
        saida += c;
    }
  }
  return saida;
}

std::string Celula(std::string_view texto) { return "<td>" + Escapa(texto) + "</td>"; }

}  // namespace

std::string HtmlRelatorioUsuarios(const std::vector<UsuarioRelatorio>& usuarios, std::string_view emissao) {
  // Only a count of 1 takes the singular; an empty list still gives the header row and "0
  // usuários".
  std::string html =
      "<html><body style=\"font-family: sans-serif; font-size: 9pt;\">"
      "<h3>" + std::string(kTituloRelatorioUsuarios) + "</h3>"
      "<p>Emitido em " + Escapa(emissao) + " &mdash; " + std::to_string(usuarios.size()) +
      (usuarios.size() == 1 ? " usuário" : " usuários") + "</p>"
      "<table width=\"100%\" cellspacing=\"0\" cellpadding=\"3\" border=\"1\">"
      "<tr><th>Código</th><th>Nome Completo</th><th>Login</th><th>Grupo</th><th>Perfil</th><th>Ativo</th></tr>";
  for (const UsuarioRelatorio& u : usuarios) {
    html += "<tr>" + Celula(std::to_string(u.id)) + Celula(u.nome) + Celula(u.login) + Celula(u.grupo) +
            Celula(u.perfil) + Celula(u.ativo ? "Sim" : "Não") + "</tr>";
    std::string empresas;
    // Joined raw, since the whole list is escaped below: "A" and "B" give "A; B".
    for (const EmpresaItem& e : u.empresas) empresas += (empresas.empty() ? "" : "; ") + e.texto;
    // One blank cell plus a span of 5 matches the six header columns.
    html += "<tr><td></td><td colspan=\"5\">Empresas: " + Escapa(empresas.empty() ? "nenhuma" : empresas) +
            "</td></tr>";
  }
  html += "</table></body></html>";
  return html;
}

}  // namespace packages::usuarios
