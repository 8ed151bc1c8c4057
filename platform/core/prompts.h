// Prompts: the small questions forms ask besides messages: a text in an
// input box, a folder or a file from a picker. Behind an interface so that
// package logic runs without a screen: QtPrompts (platform/ui) shows them,
// ScriptedPrompts answers from a queue and records every question.
// ScriptedPrompts is thread-safe; QtPrompts is for the UI thread.
#pragma once

#include <deque>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

class Prompts {
 public:
  virtual ~Prompts() = default;
  // The text typed, or nullopt when the user gave up.
  virtual std::optional<std::string> InputBox(std::string_view titulo, std::string_view pergunta,
                                              std::string_view padrao) = 0;
  // A folder, or nullopt when the user gave up.
  virtual std::optional<std::string> EscolhePasta(std::string_view titulo, std::string_view inicial) = 0;
  // A file to open (`salvar` false) or to write, matching `filtro`
  // ("XML (*.xml)"), or nullopt when the user gave up.
  virtual std::optional<std::string> EscolheArquivo(std::string_view titulo, std::string_view inicial,
                                                   std::string_view filtro, bool salvar) = 0;
};

struct PerguntaFeita {
  std::string tipo;  // "InputBox", "EscolhePasta" or "EscolheArquivo"
  std::string titulo;
  std::string texto;  // the question, or the initial folder or file
};

// Answers from a queue (nullopt answers "gave up"); an empty queue gives
// up. Every question is recorded.
class ScriptedPrompts : public Prompts {
 public:
  void QueueAnswer(std::optional<std::string> resposta);
  std::vector<PerguntaFeita> Perguntas() const;

  std::optional<std::string> InputBox(std::string_view titulo, std::string_view pergunta,
                                      std::string_view padrao) override;
  std::optional<std::string> EscolhePasta(std::string_view titulo, std::string_view inicial) override;
  std::optional<std::string> EscolheArquivo(std::string_view titulo, std::string_view inicial, std::string_view filtro,
                                           bool salvar) override;

 private:
  std::optional<std::string> Responde(const char* tipo, std::string_view titulo, std::string_view texto);
  mutable std::mutex mutex_;
  std::deque<std::optional<std::string>> respostas_;
  std::vector<PerguntaFeita> perguntas_;
};

}  // namespace platform
