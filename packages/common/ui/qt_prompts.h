// QtPrompts: the input box and the folder and file pickers on Qt widgets,
// owned by `parent` (the window they are modal to). The wait box steps aside
// while they are up and comes back after them. UI thread only.
#pragma once

#include <QPointer>
#include <QWidget>

#include "platform/core/prompts.h"

namespace packages::ui {

class QtPrompts : public platform::Prompts {
 public:
  explicit QtPrompts(QWidget* parent = nullptr) : parent_(parent) {}
  std::optional<std::string> InputBox(std::string_view titulo, std::string_view pergunta,
                                      std::string_view padrao) override;
  std::optional<std::string> EscolhePasta(std::string_view titulo, std::string_view inicial) override;
  std::optional<std::string> EscolheArquivo(std::string_view titulo, std::string_view inicial, std::string_view filtro,
                                           bool salvar) override;

 private:
  QPointer<QWidget> parent_;
};

}  // namespace packages::ui
