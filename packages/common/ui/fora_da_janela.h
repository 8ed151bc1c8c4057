// ForaDaJanela: runs a long call (a network test, a remote service) on a
// worker thread while the calling window keeps painting: the window's own
// event loop runs meanwhile, the window itself takes no input, and the
// caller waits for the result as if the call were direct. What the call
// throws is rethrown here. The call must not touch widgets or dialogs.
// UI thread only.
#pragma once

#include <exception>
#include <functional>
#include <optional>

class QWidget;

namespace packages::ui {

// Runs `trabalho` off the UI thread and returns once it has ended.
void ForaDaJanela(QWidget* janela, const std::function<void()>& trabalho);

template <typename T>
T ForaDaJanela(QWidget* janela, const std::function<T()>& trabalho) {
  std::optional<T> resultado;
  ForaDaJanela(janela, [&] { resultado = trabalho(); });
  return std::move(*resultado);
}

}  // namespace packages::ui
