/*
 * Queues two answers, asks three questions and then reads the record back.
 */
#include "platform/core/prompts.h"

#include <gtest/gtest.h>

namespace platform {
namespace {

TEST(ScriptedPrompts, AnswersInOrderGivesUpWhenEmptyAndRecordsEveryQuestion) {
  ScriptedPrompts prompts;
  prompts.QueueAnswer("motivo do cancelamento");
  // A queued nullopt takes a place in the queue: it answers the folder question, and the file
  // question then meets an empty queue. Both look alike to the asker.
  prompts.QueueAnswer(std::nullopt);
  EXPECT_EQ(prompts.InputBox("Cancelamento", "Informe o motivo", "").value_or(""), "motivo do cancelamento");
  EXPECT_FALSE(prompts.EscolhePasta("Pasta", "/tmp").has_value());
  EXPECT_FALSE(prompts.EscolheArquivo("XML", "/tmp/a.xml", "XML (*.xml)", true).has_value());
  const auto perguntas = prompts.Perguntas();
  ASSERT_EQ(perguntas.size(), 3u);
  EXPECT_EQ(perguntas[0].tipo, "InputBox");
  EXPECT_EQ(perguntas[0].texto, "Informe o motivo");
  EXPECT_EQ(perguntas[2].tipo, "EscolheArquivo");
}

}  // namespace
}  // namespace platform
