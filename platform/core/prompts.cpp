/*
 * Stands in for the user: answers are queued beforehand, and Responde pairs each question with the
 * next one. The three question methods differ only in the kind they record and in which argument
 * becomes the text. One mutex guards both the queue and the record.
 */
#include "platform/core/prompts.h"

namespace platform {

void ScriptedPrompts::QueueAnswer(std::optional<std::string> resposta) {
  std::lock_guard lock(mutex_);
  respostas_.push_back(std::move(resposta));
}

std::vector<PerguntaFeita> ScriptedPrompts::Perguntas() const {
  std::lock_guard lock(mutex_);
  // Copied while the lock is held, so later questions don't change the caller's list.
  return perguntas_;
}

std::optional<std::string> ScriptedPrompts::Responde(const char* tipo, std::string_view titulo,
                                                     std::string_view texto) {
  std::lock_guard lock(mutex_);
  perguntas_.push_back({tipo, std::string(titulo), std::string(texto)});
  // The question is already recorded here, so one that finds no answer left still shows in
  // Perguntas.
  if (respostas_.empty()) return std::nullopt;
  std::optional<std::string> resposta = std::move(respostas_.front());
  respostas_.pop_front();
  return resposta;
}

std::optional<std::string> ScriptedPrompts::InputBox(std::string_view titulo, std::string_view pergunta,
                                                     std::string_view /*padrao*/) {
  return Responde("InputBox", titulo, pergunta);
}

std::optional<std::string> ScriptedPrompts::EscolhePasta(std::string_view titulo, std::string_view inicial) {
  return Responde("EscolhePasta", titulo, inicial);
}

std::optional<std::string> ScriptedPrompts::EscolheArquivo(std::string_view titulo, std::string_view inicial,
                                                           std::string_view /*filtro*/, bool /*salvar*/) {
  return Responde("EscolheArquivo", titulo, inicial);
}

}  // namespace platform
