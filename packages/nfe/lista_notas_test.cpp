// The main form's note list on a real embedded database: filter
// combinations, chosen-note entries, marking, the enabling rules and colours.
#include "packages/nfe/lista_notas.h"

#include <gtest/gtest.h>

#include "packages/common/testing/test_host.h"
#include "packages/nfe/testing/notas_exemplo.h"
#include "platform/db/transaction.h"

namespace packages::nfe {
namespace {

namespace db = platform::db;

// Seeds notes into a database, loads them with the query MontaConsultaNotas builds and compares
// the ids that come back, in order. The fixture keeps one data set for a whole test: Nota adds
// rows, Ids reloads the set, and NotasAMarcar then judges whatever the latest Ids call loaded, so
// a note added later counts only after another Ids call. The rules for buttons, colours and cell
// order are plain functions, checked from tables of cases without the fixture.
class ListaNotasTest : public ::testing::Test {
 protected:
  // The company defaults to 1, the one Ids queries for, so a note given another company must stay
  // out of every result.
  void Nota(int id, int numero, int situacao, const char* cadastro, const char* emissao, int empresa = 1) {
    exemplo_.Executa(
        "INSERT INTO NOTAS_FISCAIS (NTFI_ID, NTFI_EMPR_ID, NTFI_NUMERO_NOTA, NTFI_SITUACAO_NFE, NTFI_DTA_CADASTRO, "
        "NTFI_DTA_EMISSAO) VALUES (:ID, :EMPR, :NUM, :SIT, CAST(:CAD AS TIMESTAMP), CAST(:EMI AS TIMESTAMP))",
        {{"ID", id}, {"EMPR", empresa}, {"NUM", numero}, {"SIT", situacao}, {"CAD", std::string(cadastro)},
         {"EMI", std::string(emissao)}});
  }
  // Ids come back in row order, so comparing them with a fixed list also checks that the query
  // sorts by NTFI_ID.
  std::vector<int64_t> Ids(const FiltroNotas& f) {
    const ConsultaNotas c = MontaConsultaNotas(f, 1);
    db::Transaction t(host_.Conexao());
    notas_.Open(t, c.sql, c.params);
    t.Commit();
    std::vector<int64_t> ids;
    for (size_t r = 0; r < notas_.RowCount(); ++r) {
      const int64_t id = notas_.Get(r, "NTFI_ID").AsInteger();
      // Ids below 9000 are left out of the result, as the notes seeded here start at 9001; such
      // rows would still be in notas_, whose row positions are not filtered.
      if (id >= 9000) ids.push_back(id);
    }
    return ids;
  }
  // The 13:30 is deliberate: used as it stands, a lower bound on day 10 would lose note 9001
  // (08:00) and an upper bound would lose 9002 (23:59:59).
  static platform::TDateTime Dia(int d) { return platform::EncodeDateTime(2026, 11, d, 13, 30); }

  // host_ must stay declared before exemplo_, whose initializer takes the connection from it;
  // members are built in declaration order.
  testing::TestHost host_;
  exemplo::NotasExemplo exemplo_{host_.Conexao()};
  db::DataSet notas_{"NOTAS_FISCAIS", {"NTFI_ID", "NTFI_EMPR_ID"}};
};

TEST_F(ListaNotasTest, FilterCombinationsSelectTheExpectedNotes) {
  Nota(9001, 501, 0, "2026-11-10 08:00:00", "2026-11-10 08:00:00");
  // The last second of day 10, with 9003 one second later at midnight: a range ending on day 10
  // takes this note and leaves 9003 out. Its issue date, day 12, differs from its registration
  // date so that the two filters can be told apart.
  Nota(9002, 502, 3, "2026-11-10 23:59:59", "2026-11-12 10:00:00");
  Nota(9003, 503, 0, "2026-11-11 00:00:00", "2026-11-11 00:00:00");
  Nota(9004, 504, 4, "2026-11-09 12:00:00", "2026-11-09 12:00:00");
  Nota(9005, 501, 0, "2026-11-10 09:00:00", "2026-11-10 09:00:00", 2);  // another company
  Nota(9006, -1, 0, "2026-11-08 09:00:00", "2026-11-08 09:00:00");      // not numbered yet

  struct Caso {
    const char* nome;
    FiltroNotas filtro;
    std::vector<int64_t> ids;
  };
  FiltroNotas todas;
  todas.situacao = 7;
  FiltroNotas dia10 = todas;
  dia10.cadastroIni = Dia(10);
  dia10.cadastroFim = Dia(10);
  // Not copied from todas, so the status stays at its default 0: 9002, registered on day 10 with
  // status 3, drops out and 9001 and 9003 remain.
  FiltroNotas aguardandoDesde10;
  aguardandoDesde10.cadastroIni = Dia(10);
  FiltroNotas emissao = todas;
  emissao.emissaoIni = Dia(11);
  FiltroNotas escolhidas = todas;
  // A customer name with "-" still gives the number before the first "-".
  escolhidas.listaNotas = {EntradaListaNota(" 502 ", "Loja - Centro"), EntradaListaNota("504", "X")};
  // The send pass lists a note it left without a number (series refused) too.
  FiltroNotas semNumero = todas;
  // The number -1 selects 9006. It comes after 9004 in the result although its entry is listed
  // first, because the order is by id.
  semNumero.listaNotas = {EntradaListaNota("-1", "Cliente - Filial"), EntradaListaNota("504", "X")};
  FiltroNotas injecao = todas;
  // The text before " - " is "1) OR (1=1", which is no integer, so the entry is dropped. A list
  // left with no usable number must select nothing, not fall back to all notes.
  injecao.listaNotas = {"1) OR (1=1 - x"};
  FiltroNotas autorizadas = todas;
  autorizadas.situacao = 3;
  // After a send pass: exactly the notes it processed, whatever numbers the
  // entries show (others may share them), even more than one IN list holds.
  FiltroNotas envio = todas;
  // By number this entry would give 9002 alone; the ids must replace it and bring 9006 too.
  envio.listaNotas = {EntradaListaNota("502", "X")};
  envio.ids = {9006, 9002};
  FiltroNotas envioGrande = todas;
  for (int32_t id = 1; id <= 3000; ++id) envioGrande.ids.push_back(id);
  // Last of 3001 ids, so it is found only if the ids beyond the first 1500 reach the query as
  // well.
  envioGrande.ids.push_back(9003);
  const Caso casos[] = {
      {"todas", todas, {9001, 9002, 9003, 9004, 9006}},
      {"cadastro do dia 10 até 23:59:59", dia10, {9001, 9002}},
      {"aguardando desde o dia 10", aguardandoDesde10, {9001, 9003}},
      {"emissão desde o dia 11", emissao, {9002, 9003}},
      {"notas escolhidas", escolhidas, {9002, 9004}},
      {"nota sem número deixada pelo envio", semNumero, {9004, 9006}},
      {"entrada que não é número", injecao, {}},
      {"autorizadas", autorizadas, {9002}},
      {"as notas de um envio, pelo id", envio, {9002, 9006}},
      {"um envio de mais de 1500 notas", envioGrande, {9003}},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.nome);
    EXPECT_EQ(Ids(c.filtro), c.ids);
  }
  EXPECT_EQ(escolhidas.listaNotas[0], "502 - Loja - Centro");
  EXPECT_EQ(NumeroDaEntrada("502 - Loja - Centro"), 502);
  EXPECT_EQ(NumeroDaEntrada("abc - x"), std::nullopt);
  EXPECT_EQ(NumeroDaEntrada("-1 - Cliente"), -1);
  EXPECT_EQ(NumeroDaEntrada(" - Cliente"), std::nullopt);
  // The grid shows no number for a note that has none yet.
  EXPECT_EQ(TextoNumeroNota(db::Value(int64_t{-1})), "");
  EXPECT_EQ(TextoNumeroNota(db::Value()), "");
  EXPECT_EQ(TextoNumeroNota(db::Value(int64_t{502})), "502");
}

TEST_F(ListaNotasTest, OneLoadedNoteIsMarkedWhateverItsStatusOtherwiseTheWaitingOnes) {
  Nota(9001, 501, 3, "2026-11-10 08:00:00", "2026-11-10 08:00:00");
  FiltroNotas f;
  f.situacao = 7;
  f.listaNotas = {"501 - A"};
  ASSERT_EQ(Ids(f).size(), 1u);
  // Status 3 would not be marked among several notes; here it is, as the only row.
  EXPECT_EQ(NotasAMarcar(notas_), std::vector<size_t>{0});
  Nota(9002, 502, 0, "2026-11-10 08:00:00", "2026-11-10 08:00:00");
  Nota(9003, 503, 0, "2026-11-10 08:00:00", "2026-11-10 08:00:00");
  f.listaNotas = {"501 - A", "502 - B", "503 - C"};
  ASSERT_EQ(Ids(f).size(), 3u);
  // These are row positions, not ids: 9001 with status 3 is row 0 and stays unmarked, while 9002
  // and 9003 are rows 1 and 2.
  EXPECT_EQ(NotasAMarcar(notas_), (std::vector<size_t>{1, 2}));
}

TEST(HabilitaBotoesTest, StatusAndExpiredCertificateDecideTheActions) {
  struct Caso {
    int situacao;
    bool vencido;
    bool enviar, cancelar, excluir, imprimir, consulta;
  };
  // Status 9 stands for a value outside the known ones and gets the same as 4. The last two rows
  // add an expired certificate: status 3 loses cancel but keeps print, which needs no certificate.
  const Caso casos[] = {
      {0, false, true, false, true, false, true},  {1, false, true, false, true, false, true},
      {2, false, true, false, true, false, true},  {5, false, true, false, true, false, true},
      {3, false, false, true, false, true, true},  {6, false, true, false, false, true, true},
      {4, false, false, false, false, false, true}, {9, false, false, false, false, false, true},
      {0, true, false, false, false, false, false}, {3, true, false, false, false, true, false},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(std::to_string(c.situacao) + (c.vencido ? " vencido" : ""));
    const BotoesNfe b = HabilitaBotoes(c.situacao, c.vencido);
    EXPECT_EQ(b.enviar, c.enviar);
    EXPECT_EQ(b.cancelar, c.cancelar);
    EXPECT_EQ(b.excluir, c.excluir);
    EXPECT_EQ(b.imprimir, c.imprimir);
    EXPECT_EQ(b.consulta, c.consulta);
    // Service status and voiding have no column of their own because they follow the query button
    // in each case.
    EXPECT_EQ(b.status, c.consulta);
    EXPECT_EQ(b.inutilizacao, c.consulta);
  }
}

TEST(CorSituacaoTest, VclColoursAreBgr) {
  // Red and blue differ here (169 and 167), so a conversion that swapped the two bytes would give
  // 167, 239, 169 and fail.
  EXPECT_EQ(BgrParaRgb(*CorSituacaoBgr(0)), (Rgb{169, 239, 167}));
  EXPECT_EQ(BgrParaRgb(*CorSituacaoBgr(4)), (Rgb{255, 100, 100}));
  EXPECT_EQ(CorSituacaoBgr(7), std::nullopt);
}

// A title click orders by value: numbers and dates never by their text.
TEST(OrdemTituloTest, CellsOrderByValueWithEmptyFirst) {
  const db::Value dia1(db::Timestamp{45000.5});
  const db::Value dia2(db::Timestamp{45001.0});  // "02/..." reads before "31/..." as text
  // Pairs are tried both ways round, and equal or two empty cells must give false, as a sort needs
  // a strict order. As text, "10" would come before "9.99"; by value the integer 10 does not
  // precede the decimal 9.99. An empty cell comes before 0 rather than equalling it.
  const struct {
    db::Value a, b;
    bool antes;
  } casos[] = {
      {db::Value(int64_t{999}), db::Value(int64_t{3300}), true},
      {db::Value(int64_t{3300}), db::Value(int64_t{999}), false},
      {db::Value(*db::Decimal::Parse("9.50")), db::Value(*db::Decimal::Parse("10.00")), true},
      {db::Value(int64_t{10}), db::Value(*db::Decimal::Parse("9.99")), false},
      {dia1, dia2, true},
      {dia2, dia1, false},
      {db::Value(), db::Value(int64_t{0}), true},
      {db::Value(int64_t{0}), db::Value(), false},
      {db::Value(), db::Value(), false},
      {db::Value("Ana"), db::Value("Bruno"), true},
      {db::Value(int64_t{5}), db::Value(int64_t{5}), false},
  };
  for (const auto& c : casos) {
    SCOPED_TRACE(db::FormatValue(c.a) + " / " + db::FormatValue(c.b));
    EXPECT_EQ(VemAntes(c.a, c.b), c.antes);
  }
}

}  // namespace
}  // namespace packages::nfe
