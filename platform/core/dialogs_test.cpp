/*
 * Checks the caption, cutting and centring helpers directly, and the public dialog calls through
 * ScriptedDialogs, so no screen is needed. Answers are queued before the call that consumes them,
 * and the recorded requests are read back afterwards in call order.
 */
#include "platform/core/dialogs.h"

#include <gtest/gtest.h>

#include <thread>

#include "platform/core/paths.h"

namespace platform {
namespace {

TEST(Dialogs, CaptionsOfBothDialogStyles) {
  EXPECT_EQ(AlertaMessageBoxCaption(123456), "Varejon Automação [1.2.3.456]");
  EXPECT_EQ(AlertaMessageBoxCaption(2010345), "Varejon Automação [2.0.1.034]");
  EXPECT_EQ(AlertaMessageBoxCaption(12), "Varejon Automação [1.2..]");
  EXPECT_EQ(AlertaCaption("1.0.0.7"), "Varejon Sistemas Comerciais [1.0.0.7]");
  // A path with no file and an empty path both fall back to the running program's version.
  EXPECT_EQ(VersaoAlerta("/nao/existe.bpl"), VersaoCompilada());
  EXPECT_EQ(VersaoAlerta(""), VersaoCompilada());
}

TEST(Dialogs, ScriptedAnswersAreRecordedFromAnyThread) {
  ScriptedDialogs dialogs;
  dialogs.QueueAnswer(kMrNo);
  int fromWorker = -1;
  std::thread worker([&] { fromWorker = dialogs.Alerta("Excluir?", kAlertaAviso, true); });
  // Joining first makes fromWorker safe to read and fixes the worker's request as the first one
  // recorded.
  worker.join();
  EXPECT_EQ(fromWorker, kMrNo);
  // The worker used up the only queued answer, so the next two calls get the defaults, which
  // depend on confirmar.
  EXPECT_EQ(dialogs.Alerta("Pronto", kAlertaInformacao), kMrOk);
  EXPECT_EQ(dialogs.Alerta("Continuar?", kAlertaInformacao, true), kMrYes);
  const auto alertas = dialogs.Alertas();
  ASSERT_EQ(alertas.size(), 3u);
  EXPECT_EQ(alertas[0].mensagem, "Excluir?");
  EXPECT_EQ(alertas[0].tipo, kAlertaAviso);
  EXPECT_TRUE(alertas[0].confirmar);
  EXPECT_FALSE(alertas[1].confirmar);
}

TEST(Dialogs, WaitBoxTextIsCutToItsCharactersNotBytes) {
  ScriptedDialogs dialogs;
  std::string longText;
  for (int i = 0; i < 200; ++i) longText += "ç";
  dialogs.MSGAguarde(longText, true, true);
  dialogs.MSGAguarde("Enviando...", true);
  dialogs.MSGAguarde("", false);
  const auto calls = dialogs.Aguardes();
  ASSERT_EQ(calls.size(), 3u);
  // "ç" takes two bytes in UTF-8, so 170 kept characters are 340 bytes.
  EXPECT_EQ(calls[0].texto.size(), 170u * 2);
  EXPECT_TRUE(calls[0].fundo);
  EXPECT_EQ(calls[1].texto, "Enviando...");
  EXPECT_FALSE(calls[2].mostrar);
  EXPECT_EQ(CortaTexto("abc", 2), "ab");
  EXPECT_EQ(CortaTexto("abc", 5), "abc");
}

TEST(Dialogs, CentralizaFormNeverGoesNegative) {
  EXPECT_EQ(CentralizaForm(329, 203, 1000, 600), std::make_pair(336, 199));
  // The raw results are 100 - 164 = -64 and 50 - 101 = -51, both raised to 0.
  EXPECT_EQ(CentralizaForm(329, 203, 200, 100), std::make_pair(0, 0));
}

}  // namespace
}  // namespace platform
