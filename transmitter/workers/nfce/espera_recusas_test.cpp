/*
 * Checks the waiting times, the decision to send again and the user's text by passing made-up
 * clock times, so no test really waits. The steps within a test share one object and build on each
 * other: each expected wait depends on the failures recorded before it, so moving or removing a
 * Registrar call changes the later results.
 */
#include "transmitter/workers/nfce/espera_recusas.h"

#include <gtest/gtest.h>

namespace transmitter {
namespace {

using std::chrono::minutes;
using std::chrono::seconds;

TEST(EsperaRecusasTest, TheWaitDoublesFromOneMinuteAndStopsAtFifteen) {
  // Covers both ends: zero refusals give no wait, and the fifth is the first where doubling would
  // pass the limit.
  const std::pair<int, seconds> casos[] = {{0, seconds(0)},   {1, minutes(1)},  {2, minutes(2)},  {3, minutes(4)},
                                           {4, minutes(8)},   {5, minutes(15)}, {6, minutes(15)}, {1000, minutes(15)}};
  for (const auto& [recusas, espera] : casos) {
    SCOPED_TRACE(recusas);
    EXPECT_EQ(EsperaRecusas::Espera(recusas), espera);
  }
}

// What lets a held note go again, and what is told again.
TEST(EsperaRecusasTest, ANoteGoesAgainWhenItsWaitEndsOrItsDocumentChangesAndIsToldOnlyWhatIsNew) {
  const EsperaRecusas::Nota nota{7, 1};
  const auto t0 = EsperaRecusas::Relogio::time_point{} + minutes(600);
  EsperaRecusas e;
  EXPECT_TRUE(e.PodeEnviar(nota, "doc-a", t0));

  EXPECT_TRUE(e.Registrar(nota, 70, "doc-a", "Rejeição: A", true, t0));
  EXPECT_FALSE(e.PodeEnviar(nota, "doc-a", t0 + seconds(59)));
  EXPECT_TRUE(e.PodeEnviar(nota, "doc-a", t0 + minutes(1)));
  EXPECT_TRUE(e.PodeEnviar(nota, "doc-b", t0 + seconds(5))) << "signed again";
  EXPECT_TRUE(e.PodeEnviar({8, 1}, "doc-a", t0)) << "another note";

  EXPECT_FALSE(e.Registrar(nota, 70, "doc-a", "Rejeição: A", true, t0 + minutes(1))) << "told already";
  // The second equal refusal, at minute 1, waits two minutes, so the note is held until minute 3.
  EXPECT_FALSE(e.PodeEnviar(nota, "doc-a", t0 + minutes(2)));
  EXPECT_TRUE(e.PodeEnviar(nota, "doc-a", t0 + minutes(3)));

  EXPECT_TRUE(e.Registrar(nota, 70, "doc-a", "Rejeição: B", true, t0 + minutes(3))) << "another message";
  // The new message sets the count back to 1, so minute 3 plus 1 is enough; a third refusal in a
  // row would have held the note until minute 7.
  EXPECT_TRUE(e.PodeEnviar(nota, "doc-a", t0 + minutes(4))) << "the wait starts over";
  EXPECT_TRUE(e.Registrar(nota, 70, "doc-b", "Rejeição: B", true, t0 + minutes(4))) << "another document";

  // A failure that never reached the authority does not hold the note.
  EXPECT_TRUE(e.Registrar(nota, 70, "doc-b", "Certificado não encontrado", false, t0 + minutes(5)));
  EXPECT_TRUE(e.PodeEnviar(nota, "doc-b", t0 + minutes(5)));
  EXPECT_FALSE(e.Registrar(nota, 70, "doc-b", "Certificado não encontrado", false, t0 + minutes(5) + seconds(5)));

  e.Esquecer(nota);
  EXPECT_EQ(e.NotasRetidas(), 0u);
  // The same document and message were reported before, but Esquecer removed the record they would
  // be compared with.
  EXPECT_TRUE(e.Registrar(nota, 70, "doc-b", "Certificado não encontrado", false, t0 + minutes(6)));
}

TEST(EsperaRecusasTest, OnlyNotesStillQueuedAreKeptAndTheLatestFailureIsTold) {
  const auto t0 = EsperaRecusas::Relogio::time_point{} + minutes(600);
  EsperaRecusas e;
  EXPECT_EQ(e.Aviso(t0, platform::EncodeDateTime(2026, 3, 2, 10, 0, 0)), "");
  // The two messages use CR LF and a lone CR, so the expected texts cover both line-break forms.
  e.Registrar({1, 1}, 11, "d1", "Rejeição: Informado NCM inexistente\r\nItem 1", true, t0);
  e.Registrar({2, 1}, 12, "d2", "Certificado Série: \"9\", não encontrado!\rCorrija o certificado", false,
              t0 + seconds(5));
  EXPECT_EQ(e.Aviso(t0 + seconds(5), platform::EncodeDateTime(2026, 3, 2, 10, 0, 5)),
            "As NFC-e não estão indo para a SEFAZ. A NFC-e 12 não pôde ser enviada:\n"
            "Certificado Série: \"9\", não encontrado!\nCorrija o certificado\n"
            "Mais 1 NFC-e também aguarda; os motivos estão em \"Log transmissão e sincronismo\".");

  // Note 2 goes, which makes note 1 the latest failure and removes the line about others waiting.
  // Note 3 never failed and gains no record by being queued.
  e.ManterSomente({{1, 1}, {3, 1}});
  EXPECT_EQ(e.NotasRetidas(), 1u);
  // At 10:00:10 the one-minute wait has 50 seconds left, which gives 10:01.
  EXPECT_EQ(e.Aviso(t0 + seconds(10), platform::EncodeDateTime(2026, 3, 2, 10, 0, 10)),
            "A SEFAZ recusou a NFC-e 11:\nRejeição: Informado NCM inexistente\nItem 1\n"
            "Nova tentativa às 10:01, ou logo que a nota for corrigida e assinada de novo.");
}

}  // namespace
}  // namespace transmitter
