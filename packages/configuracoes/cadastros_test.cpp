/*
 * Runs the message and printer registers against a test database, with the fixture's editor
 * supplying the data modules. Results are read back by SQL as well as from the sets, which
 * separates what was stored from what is only pending. Alerts are checked by their text, and
 * answers to questions are queued before the call that asks. Within each test the steps build on
 * one another, so their order matters.
 */
#include "packages/configuracoes/cadastro_impressoras.h"
#include "packages/configuracoes/cadastro_mensagens.h"
#include "packages/configuracoes/editor_teste.h"
#include "packages/configuracoes/regras_conf.h"

namespace packages::configuracoes::teste {
namespace {

TEST(LinhasDaMensagem, CountsParagraphs) {
  // A line end closes a paragraph without opening another, so "a\r\n" counts 1. An empty paragraph
  // in the middle counts, giving 3 for "a\n\nb", and a lone CR is a line end too.
  const std::pair<const char*, size_t> casos[] = {{"", 0},       {"a", 1},        {"a\r\n", 1}, {"a\r\nb", 2},
                                                  {"a\n\nb", 3}, {"a\rb\r\n", 2}, {"\r\n", 1}};
  for (const auto& [texto, linhas] : casos) {
    SCOPED_TRACE(texto);
    EXPECT_EQ(LinhasDaMensagem(texto), linhas);
  }
  // The limit is inclusive, and a null limit accepts any count.
  EXPECT_TRUE(CabeNoLimite(2, db::Value(2.0)));
  EXPECT_FALSE(CabeNoLimite(3, db::Value(2.0)));
  EXPECT_TRUE(CabeNoLimite(50, db::Value()));
}

class MensagensTest : public EditorFixture {
 protected:
  // The base set-up comes first because the SQL helper and the editor are used right after it. The
  // types are inserted before Abrir, so whatever it loads already has them.
  void SetUp() override {
    EditorFixture::SetUp();
    Executa("INSERT INTO GENERICA (GENE_EMPR_ID, GENE_TGEN_ID, GENE_ID, GENE_DESCR, GENE_NUMBER1) VALUES "
            "(0, 30, 1, 'CUPOM', 2)");
    // GENE_NUMBER1 is left out, so type 2 has no line limit, while type 1 allows 2 lines.
    Executa("INSERT INTO GENERICA (GENE_EMPR_ID, GENE_TGEN_ID, GENE_ID, GENE_DESCR) VALUES (0, 30, 2, 'PEDIDO')");
    editor_->Abrir(true);
    cadastro_ = std::make_unique<CadastroMensagens>(*dm_);
  }
  std::unique_ptr<CadastroMensagens> cadastro_;
};

TEST_F(MensagensTest, LineLimitTypeSwitchAndRefusals) {
  // "E&xcluir" on an empty list asks nothing and does nothing.
  cadastro_->Excluir(0);
  // Opening the editor may have left alerts of its own, so only the delete question is ruled out.
  EXPECT_TRUE(Mensagens().empty() || UltimaMensagem().find("Deseja excluir") == std::string::npos);

  size_t linha = cadastro_->Novo();
  linha = cadastro_->DigitouTipo(linha, "1");
  EXPECT_EQ(db::FormatValue(cadastro_->Mensagens().Get(linha, "GENE_DESCR")), "CUPOM");
  // Three lines exceed the limit of 2. The row stays pending with its type, so the next call can
  // retry on the same number.
  EXPECT_FALSE(cadastro_->Gravar(linha, "um\r\ndois\r\ntres"));
  EXPECT_EQ(UltimaMensagem(), "O número de linhas digitadas é maior do que o permitido !");
  EXPECT_EQ(cadastro_->UltimoFoco(), "texto");
  ASSERT_TRUE(cadastro_->Gravar(linha, "um\r\ndois"));
  const std::string id = Valor("SELECT MENS_ID FROM MENSAGEM WHERE MENS_EMPR_ID = 1 AND MENS_GENE_ID_TIPO = 1");
  EXPECT_EQ(Valor("SELECT MENS_GENE_EMPR_ID_TIPO || '/' || MENS_GENE_TGEN_ID_TIPO || '/' || MENS_TEXTO FROM MENSAGEM"),
            "0/30/um\r\ndois");

  // "&Novo" and the code of a type that has a message: that message is edited.
  linha = cadastro_->Novo();
  // The row just added is dropped in favour of the stored message, which is why the set is back to
  // one row below.
  linha = cadastro_->DigitouTipo(linha, "1");
  EXPECT_EQ(db::FormatValue(cadastro_->Mensagens().Get(linha, "MENS_ID")), id);
  EXPECT_EQ(cadastro_->Mensagens().RowCount(), 1u);
  cadastro_->Cancelar();

  // The type set another way is refused for a new message.
  linha = cadastro_->Novo();
  // Setting the field directly bypasses the switch made by DigitouTipo, leaving the check in
  // ValidaDados to refuse the duplicate.
  cadastro_->Mensagens().Set(linha, "MENS_GENE_ID_TIPO", 1);
  EXPECT_FALSE(cadastro_->Gravar(linha, "x"));
  EXPECT_EQ(UltimaMensagem(), "Tipo de mensagem já cadastrada, verifique o cadastro da mensagem.");
  cadastro_->Cancelar();

  // An unknown type clears the code; a type without a limit takes any text.
  linha = cadastro_->Novo();
  // No type 77 exists, so the type is cleared; no message has that code either, so the same row
  // remains in use.
  linha = cadastro_->DigitouTipo(linha, "77");
  EXPECT_FALSE(cadastro_->Gravar(linha, "x"));
  EXPECT_EQ(UltimaMensagem(), "Informe o tipo de mensagem antes de continuar.");
  EXPECT_EQ(cadastro_->UltimoFoco(), "edtCod_Msg");
  linha = cadastro_->DigitouTipo(linha, "2");
  EXPECT_FALSE(cadastro_->Gravar(linha, ""));
  EXPECT_EQ(UltimaMensagem(), "Mensagem sem texto, verifique o texto da mensagem antes de continuar.");
  // Ten lines pass because type 2 has no limit.
  EXPECT_TRUE(cadastro_->Gravar(linha, "1\n2\n3\n4\n5\n6\n7\n8\n9\n10"));
  EXPECT_EQ(Valor("SELECT COUNT(*) FROM MENSAGEM"), "2");

  // Deleting asks first; the editor's cancel does not bring it back.
  host_->Dialogs().QueueAnswer(platform::kMrNo);
  // The queued No answers the question that Excluir asks, so both messages stay; the Yes queued
  // next lets the first one go.
  cadastro_->Excluir(0);
  EXPECT_EQ(Valor("SELECT COUNT(*) FROM MENSAGEM"), "2");
  host_->Dialogs().QueueAnswer(platform::kMrYes);
  cadastro_->Excluir(0);
  EXPECT_EQ(UltimaMensagem(), "Deseja excluir o registro selecionado?");
  EXPECT_EQ(host_->Dialogs().Alertas().back().titulo, "Varejon");
  EXPECT_TRUE(host_->Dialogs().Alertas().back().confirmar);
  // The deletion was stored by Excluir itself, so nothing is pending for the editor to undo.
  editor_->Cancelar();
  EXPECT_EQ(Valor("SELECT COUNT(*) FROM MENSAGEM"), "1");
}

TEST_F(MensagensTest, AStoredMessageChangesInPlaceAndARefusedStoreStaysPending) {
  // User 7 is a marker: the edit must keep it, which shows the row was updated rather than
  // replaced.
  Executa("INSERT INTO MENSAGEM (MENS_ID, MENS_EMPR_ID, MENS_GENE_EMPR_ID_TIPO, MENS_GENE_TGEN_ID_TIPO, "
          "MENS_GENE_ID_TIPO, MENS_TEXTO, MENS_DTA_CADASTRO, MENS_USER_ID) VALUES (10, 1, 0, 30, 1, 'antigo', "
          "'2020-01-02', 7)");
  // The message was inserted after the set-up had opened its editor, so a new one is opened to
  // load it. The register holds a reference to its data module and is therefore built again on the
  // current one.
  NovoEditor();
  editor_->Abrir(true);
  cadastro_ = std::make_unique<CadastroMensagens>(*dm_);
  const auto linha = cadastro_->Editar(0);
  ASSERT_TRUE(linha);
  ASSERT_TRUE(cadastro_->Gravar(*linha, "Promoção válida\r\naté amanhã "));
  EXPECT_EQ(Valor("SELECT COUNT(*) || '/' || MAX(MENS_USER_ID) FROM MENSAGEM"), "1/7");
  // The CR LF, the accents and the trailing space must all come back unchanged.
  EXPECT_EQ(Valor("SELECT MENS_TEXTO FROM MENSAGEM WHERE MENS_ID = 10"), "Promoção válida\r\naté amanhã ");

  // A store the database refuses is told; the form closes all the same and
  // the change stays pending.
  Executa("CREATE EXCEPTION E_MSG 'mensagem recusada'");
  // The trigger raises on each update of MENSAGEM, which makes the next store fail inside the
  // database after all the register's checks have passed.
  Executa("CREATE TRIGGER T_MSG FOR MENSAGEM BEFORE UPDATE AS BEGIN EXCEPTION E_MSG; END");
  EXPECT_TRUE(cadastro_->Gravar(*cadastro_->Editar(0), "outro"));
  // Only the start is compared, since the text after the bracket comes from the database error.
  EXPECT_EQ(UltimaMensagem().rfind("Erro ao tentar salvar o registro corrente.\r[", 0), 0u) << UltimaMensagem();
  EXPECT_TRUE(cadastro_->Mensagens().HasChanges());
  EXPECT_EQ(Valor("SELECT MENS_TEXTO FROM MENSAGEM WHERE MENS_ID = 10"), "Promoção válida\r\naté amanhã ");
}

class ImpressorasTest : public EditorFixture {};

TEST_F(ImpressorasTest, PlainAndCondensedOnceEachAndAReferredPrinterStays) {
  editor_->Abrir(true);
  editor_->AbrirImpressoras();
  CadastroImpressoras cadastro(*ff_);
  // Printer 0 is taken once plain and once condensed, and the repeated plain entry is refused.
  // With printer 1 added, three rows remain.
  EXPECT_TRUE(cadastro.Adiciona(0, 5, 6, 2, 0));
  EXPECT_FALSE(cadastro.Adiciona(0, 5, 6, 2, 0));
  EXPECT_TRUE(cadastro.Adiciona(0, 5, 6, 2, 1));
  // No kind chosen: -1 is stored and no kind is shown.
  EXPECT_TRUE(cadastro.Adiciona(1, 0, 0, -1, 0));
  db::DataSet& ds = cadastro.Sistema();
  ASSERT_EQ(ds.RowCount(), 3u);
  EXPECT_EQ(db::FormatValue(ds.Get(0, "CFIM_CALC_MODELO")), "HP Deskjet / Laser");
  EXPECT_EQ(db::FormatValue(ds.Get(2, "CFIM_CALC_MODELO")), "");
  ASSERT_TRUE(cadastro.Gravar());
  // Each entry reads index, condensed, kind and name, so "0:1:2:Impressora A" is the condensed
  // copy of the first printer.
  EXPECT_EQ(Valor("SELECT LIST(CFIM_INDICE || ':' || CFIM_CONDENSADO || ':' || CFIM_MODELO || ':' || CFIM_NOME, ',') "
                  "FROM (SELECT * FROM CONF_IMPRESSORAS ORDER BY CFIM_ID)"),
            "0:0:2:Impressora A,0:1:2:Impressora A,1:0:-1:Impressora B");

  const std::string usada = db::FormatValue(ds.Get(0, "CFIM_ID"));
  // This row makes the first entry referred to, so its removal must be refused while that of the
  // second goes through.
  Executa("INSERT INTO CONF_OS_SIMP (CFOS_ID, CFOS_EMPR_ID, CFOS_CFIM_ID, CFOS_CFIM_EMPR_ID) VALUES (1, 1, " + usada +
          ", 1)");
  editor_->AbrirImpressoras();
  EXPECT_FALSE(cadastro.Remove(0));
  EXPECT_EQ(UltimaMensagem(),
            "O registro selecionado possui relacionamento com outros registros, processo cancelado.");
  // The refused removal left the rows in place, so row 1 is still the condensed entry.
  EXPECT_TRUE(cadastro.Remove(1));
  ASSERT_TRUE(cadastro.Gravar());
  EXPECT_EQ(Valor("SELECT COUNT(*) FROM CONF_IMPRESSORAS"), "2");
  EXPECT_EQ(Valor("SELECT COUNT(*) FROM CONF_IMPRESSORAS WHERE CFIM_ID = " + usada), "1");
  EXPECT_TRUE(CadastroImpressoras::TableNoPermision("CONF_OS_SIMP", ""));
  EXPECT_FALSE(CadastroImpressoras::TableNoPermision("CONF_OS_SIMP", "CONF_FAST_FOOD;CONF_OS_SIMP"));

  // An editor without workstation printers leaves nothing to add, even though the register still
  // has stored entries.
  NovoEditor({});
  editor_->Abrir(true);
  editor_->AbrirImpressoras();
  CadastroImpressoras vazia(*ff_);
  EXPECT_FALSE(vazia.Adiciona(0, 0, 0, 0, 0));
}

// A workstation name is kept up to what CFIM_NOME holds, counted in letters:
// an accented name is never cut inside a letter.
TEST_F(ImpressorasTest, LongAccentedNamesAreCutBetweenLetters) {
  // The prefix has 11 letters of one byte and each "é" takes two bytes in UTF-8, so the loop stops
  // at 189 bytes, which is 100 letters.
  std::string cem = "Impressora ";
  while (cem.size() < 11 + 2 * 89) cem += "é";
  // The second name has a 101st letter, which must be cut, so both entries end up with the same
  // stored name.
  NovoEditor({cem, cem + "ç"});
  editor_->Abrir(true);
  editor_->AbrirImpressoras();
  CadastroImpressoras cadastro(*ff_);
  EXPECT_TRUE(cadastro.Adiciona(0, 0, 0, 0, 0));
  // The duplicate check goes by index and condensed printing, not by name, so the second printer
  // is accepted.
  EXPECT_TRUE(cadastro.Adiciona(1, 0, 0, 0, 0));
  ASSERT_TRUE(cadastro.Gravar());
  EXPECT_EQ(Valor("SELECT COUNT(*) FROM CONF_IMPRESSORAS WHERE CFIM_NOME = :NOME", {{"NOME", cem}}), "2");
}

}  // namespace
}  // namespace packages::configuracoes::teste
