/*
 * Opens menu entries one by one, round after round, and turns each opening into a measurement that
 * can be written as a single text line. The handler set on the window's opener fills in the time
 * and visibility while the form is up, and the error and raised boxes are added once the opening
 * call returns. A separate function formats a finished measurement and touches no window.
 */
#include "packages/common/frontdesk/percurso_menu.h"

#include <QElapsedTimer>
#include <QWidget>
#include <cstdio>

namespace packages::frontdesk {

namespace {

// A run of line breaks gives one separator, so "a\r\nb" becomes "a | b"; tabs become spaces
// because a tab parts the fields.
std::string UmaLinha(std::string texto) {
  std::string saida;
  for (char c : texto) {
    if (c == '\r' || c == '\n') {
      if (saida.size() < 3 || saida.compare(saida.size() - 3, 3, " | ") != 0) saida += " | ";
    } else if (c == '\t') {
      saida += ' ';
    } else {
      saida += c;
    }
  }
  return saida;
}

}  // namespace

std::vector<AberturaMedida> PercorrerMenu(ui::FrontdeskWindow& janela, const platform::ScriptedDialogs& dialogs,
                                          int voltas, const std::filesystem::path& fotos) {
  std::vector<AberturaMedida> medidas;
  if (!fotos.empty()) std::filesystem::create_directories(fotos);
  for (int volta = 1; volta <= voltas; ++volta) {
    for (size_t i = 0; i < janela.Menu().size(); ++i) {
      AberturaMedida medida;
      medida.volta = volta;
      medida.descricao = janela.Menu()[i].descricao;
      medida.classe = janela.Menu()[i].classeForm;
      // Boxes recorded before this opening are skipped by starting at this count.
      const size_t antes = dialogs.Alertas().size();
      QElapsedTimer relogio;
      // The handler holds references to this pass's locals, so it is cleared before they go out of
      // scope.
      janela.Opener().OnShown = [&](QWidget* form) {
        medida.ms = static_cast<double>(relogio.nsecsElapsed()) / 1e6;
        medida.mostrado = form->isVisible();
        if (!fotos.empty() && volta == 1) {
          // The entry's position keeps the pictures apart when two entries share a class.
          const std::string nome = std::to_string(i + 1) + "-" + medida.classe + ".png";
          form->grab().save(QString::fromStdString((fotos / nome).string()));
        }
        form->close();
      };
      relogio.start();
      const ui::Abertura abertura = janela.AbreItem(static_cast<int>(i));
      janela.Opener().OnShown = nullptr;
      medida.erro = abertura.erro;
      const auto alertas = dialogs.Alertas();
      for (size_t a = antes; a < alertas.size(); ++a) medida.caixas.push_back(alertas[a].mensagem);
      medidas.push_back(std::move(medida));
    }
  }
  return medidas;
}

std::string LinhaMedida(const AberturaMedida& medida) {
  char ms[32];
  std::snprintf(ms, sizeof ms, "%.1f", medida.ms);
  const bool ok = medida.mostrado && medida.erro.empty() && medida.caixas.empty();
  std::string linha = "form\t" + std::to_string(medida.volta) + "\t" + ms + "\t" + (ok ? "ok" : "ERRO") + "\t" +
                      medida.classe + "\t" + UmaLinha(medida.descricao);
  if (!medida.erro.empty()) linha += "\t" + UmaLinha(medida.erro);
  for (const auto& caixa : medida.caixas) linha += "\t" + UmaLinha(caixa);
  return linha;
}

}  // namespace packages::frontdesk
