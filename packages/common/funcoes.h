// TFuncoes of the host: the helper every package form and data module finds
// as "funcBasico" on the host's main form. It is the transmitter's helper
// plus the members only the host offers (routines, rights, lookups, ciphers,
// cash and stock movements). Database members work in the helper's current
// operation scope when one is open (see shared::OperationScope): there they
// never commit and raise on failure. Dialog-like members that the host
// answers on screen (the search window, opening routines) go through hooks
// the host sets; unset, they are recorded and answered from queues, which is
// what tests use. One object per host; UI thread only.
#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "packages/common/lancamento_financeiro.h"
#include "platform/core/prompts.h"
#include "platform/core/registry.h"
#include "platform/db/data_set.h"
#include "shared/funcoes/funcoes.h"

namespace packages {

// One call of ExecutaRotina, as the host receives it.
struct RotinaPedido {
  std::string rotina;      // routine (MENU_ID) as text, or a routine number; "" with a package
  std::string pacote;      // LoadDynaPackage: the package file as menus spell it
  std::string classe;      // form class for the (number, class name) form; else ""
  std::string sender;      // objectName of the calling control, when given
  std::string parametro;
  bool modal = true;
  std::string extra;
};

class TFuncoes : public shared::TFuncoes {
 public:
  using shared::TFuncoes::TFuncoes;

  // ---- Host context ---------------------------------------------------------
  // The input box and pickers the package forms ask through (not owned; the
  // host sets them, tests set a platform::ScriptedPrompts). Null: none.
  platform::Prompts* Perguntas() const { return prompts_; }
  void SetPerguntas(platform::Prompts* prompts) { prompts_ = prompts; }
  // The machine's registry the packages read and write (not owned; the host
  // sets it, tests give one in a temporary folder). Null: none.
  platform::Registry* Registro() const { return registro_; }
  void SetRegistro(platform::Registry* registro) { registro_ = registro; }

  // The running product, which selects the MENU_PROD rows.
  int32_t IdProdutoVarejon() const { return idProdutoVarejon_; }
  void SetIdProdutoVarejon(int32_t value) { idProdutoVarejon_ = value; }
  // This workstation (CAIX_LOCAL, TERM_SERIAL).
  std::string MacAddress() const;
  // This workstation's hardware identifier in the stored form of
  // TERMINAL.TERM_HARDWARE (Crypt "E"); Crypt("D", ...) gives it back.
  std::string HardwareIdCifrado() const;

  // ---- Routines and open forms ----------------------------------------------
  // Opens a host routine: (routine, sender, parameter, modal, extra); callers
  // pass modal true and extra "1000". Through OnExecutaRotina when the host
  // set it, else only recorded in RotinasPedidas().
  void ExecutaRotina(std::string_view rotina, std::string_view sender, std::string_view parametro, bool modal,
                     std::string_view extra);
  // The (number, class name, modal) form: opens that registered class.
  void ExecutaRotina(int32_t rotina, std::string_view classe, bool modal);
  // Loads the package at `pacote` ("bpl\x.bpl"), creates `classe` from it,
  // shows it modally and unloads it: a routine request with that package.
  void LoadDynaPackage(std::string_view pacote, std::string_view classe, bool ignorado = false);
  // The same, the created form receiving `parametro` in its "edtParametros"
  // (Tag 9), as the host's opening protocol passes it. Throws
  // std::runtime_error with what failed (a package not installed, a class it
  // does not register) when the host could not show the form.
  void LoadDynaPackage(std::string_view pacote, std::string_view classe, std::string_view parametro, bool modal);
  std::function<void(const RotinaPedido&)> OnExecutaRotina;
  // How the host opens a package form for LoadDynaPackage with a parameter:
  // "" when it was shown, otherwise what failed (the host shows nothing; the
  // caller reports it). Unset: the request goes to OnExecutaRotina.
  std::function<std::string(const RotinaPedido&)> OnAbrePacote;
  // Whether the host has the package `pacote` ("bpl\x.bpl") to open, so a
  // caller can say a missing package is what stops it: the host's answer
  // through OnPacoteInstalado; true when unset (a host that only records).
  bool PacoteInstalado(std::string_view pacote) const;
  std::function<bool(std::string_view pacote)> OnPacoteInstalado;
  const std::vector<RotinaPedido>& RotinasPedidas() const { return rotinasPedidas_; }

  // True when `classe` (compared in upper case) is in the open-form list Janelas.
  bool FormAberto(std::string_view classe);

  // ---- Lookups ----------------------------------------------------------------
  // Fields (names each followed by ";") of one row of `dataSet`, joined by
  // ";" (each value followed by ";"). With a condition (FIELD op literal,
  // AND, OR, parentheses; see SearchCondition) the first matching row,
  // silently; a condition that does not parse, or names a field the data set
  // lacks, matches nothing. With an empty condition the user picks the row in
  // the search window (OnEscolheRegistro; unset: the next queued answer).
  // "" when nothing was picked or found. A set not yet open is opened first
  // with its command text (in the helper's transaction); the condition
  // itself never becomes SQL. Throws DbError when the set cannot be opened.
  std::string Busca_Registro(platform::db::DataSet& dataSet, std::string_view campos, std::string_view condicao);
  // The n-th (1-based) value of `resposta`, an answer of Busca_Registro: taken
  // whole from the last search when `resposta` is its answer, so that a value
  // holding ";" shifts no column after it; otherwise as Buscar_Coluna reads it.
  std::string ColunaBuscada(std::string_view resposta, int n) const;
  // The search window: the row chosen, or nullopt when the user gave up.
  std::function<std::optional<size_t>(const platform::db::DataSet&)> OnEscolheRegistro;
  void FilaEscolhaRegistro(std::optional<size_t> linha) { escolhas_.push_back(linha); }

  // GENERICA row (`empresa`, `tipo`, `id`): its GENE_PAR1..3 and GENE_NUMBER1..3
  // (numbers as display text, "" for null). False when there is no such row.
  // Throws DbError.
  bool BuscaGenerica(int32_t empresa, int32_t tipo, int32_t id, std::string& par1, std::string& par2,
                     std::string& par3, std::string& numero1, std::string& numero2, std::string& numero3);
  // One column (a plain GENE_ name) of that row as display text; "" when the
  // row is missing. Throws std::invalid_argument for any other column name.
  std::string GetValorGenerica(int32_t empresa, int32_t tipo, int32_t id, std::string_view coluna);

  // ---- Generators and numbers ---------------------------------------------------
  // Current value of generator `nome` (a plain name), without changing it.
  // Throws DbError or std::invalid_argument for a name that is not plain.
  int64_t GetGenerator(std::string_view nome, bool ignorado = false);
  // Sets generator `nome` to `valor`, creating it when missing. Throws as GetGenerator.
  void SetGenerator(std::string_view nome, int64_t valor);
  // Next note number of the company: 0 NF-e, 1 NFC-e (generators
  // "GEN_NFE_<company>" and "GEN_NFCE_<company>", which the NF-e settings
  // adjust). Throws
  // std::runtime_error with the engine's text when no number could be drawn.
  int32_t BuscaProximoNumeroNotaFiscal(int modelo);
  // BuscaProximoNumeroNotaFiscal moving the generator `passo` numbers at once
  // (1 is the next number). Throws as it does.
  int32_t SaltaNumeroNotaFiscal(int modelo, int64_t passo);

  // ---- Rights -------------------------------------------------------------------
  // True when the current user holds routine/right `permissao` in the current
  // company: a USUARIO_M row (Usr_ID, Emp_ID, permissao). Rights are read
  // once and kept until PermissoesUsuario reloads them. False on a read error.
  bool BuscaPermissaoUsuario(int32_t permissao);
  // Reloads the current user's rights (the argument is -1 at every call).
  void PermissoesUsuario(int32_t ignorado = -1);
  // Adds to the kept rights the current user's rights of routine `rotina`
  // (a MENU_ID as text) and of every entry below it, read now, so a form a
  // package opens for that routine sees rights granted since the last load.
  // Throws std::invalid_argument for a routine that is not a number, DbError.
  void IncluiPermissoesUsuario(std::string_view rotina);

  // ---- Custom labels ----------------------------------------------------------------
  // Fills SetLabel with the current company's own words for its screens: the
  // words of its service-order settings (CONF_OS_SIMP: equipment, type,
  // brand, model, number, description, parts, services, technician, final
  // report, reported faults, accessories, scheduler, extra header field),
  // in that order, "" for a word not set; no settings row gives an empty
  // list. A menu entry names word n in its opening parameter. Throws DbError.
  void LoadSetLabel();

  // ---- Settings -------------------------------------------------------------------
  // Makes Caixa_Empr follow CSIS_FLG_CAIXA_EMPRESARIAL of the company's
  // CONF_SISTEMA row (1: cash sessions belong to the company). Returns the
  // new value; the callers ignore it. A read error leaves Caixa_Empr false.
  bool TrabalhaCaixaEmpresarial();

  // ---- Deletion -----------------------------------------------------------------
  // True when other rows refer to row (`id`, Emp_ID) of `tabela` through a
  // declared foreign key: each foreign key's columns are matched to the
  // referenced key's columns by position, the company column of a two-column
  // key taking Emp_ID; one-column keys compare the id alone. A referring
  // table that `exclusao` names (TableNoPermision) is not looked at. Throws
  // DbError; std::invalid_argument for a name that is not plain.
  bool DeletaRegistro(std::string_view tabela, int64_t id, std::string_view exclusao = {});
  // True when `exclusao` is empty or does not contain `tabela` (plain
  // substring search): the table is part of the reference check.
  static bool TableNoPermision(std::string_view tabela, std::string_view exclusao);

  // ---- Cash sessions ---------------------------------------------------------------
  // The open session (CAIX_ESTADO 1) of workstation `estacao` (CAIX_LOCAL) in
  // company `empresa`: item 0 its id, 1 its company, 2 the workstation,
  // 3 the opening value, 4 the opening date and time, 5 the opening user.
  // With no open session: one empty item. Throws DbError.
  std::vector<std::string> EstadoCaixa(std::string_view estacao, int32_t empresa);
  // Writes one CAIXA_MOV row. The flag and text are accepted as the callers
  // pass them and change nothing. Throws DbError (also a key clash).
  void MovimentoCaixa(int flag, const CaixaMov& movimento, std::string_view texto = {});
  // Writes one LIVRO_CAIXA row, as MovimentoCaixa.
  void MovimentoLivroCaixa(int flag, const LivroCaixaMov& lancamento, std::string_view texto = {});
  // Closes session (`caixaId`, `caixaEmpresa`): state 0, closing time
  // `dataHora`, closing user Usr_ID. True when the session is closed
  // afterwards (also when it already was); false when there is no such
  // session. Throws DbError.
  bool FechaCaixa(int flag, platform::TDateTime dataHora, int32_t caixaId, int32_t caixaEmpresa, int ignorado = 0);
  // False when session `caixaId` of the company (0: this workstation's open
  // session) holds less than `valor` (the sum of its movements), or there is
  // no such session. Throws DbError.
  bool ValidaSaldoCaixa(int32_t caixaId, const platform::db::Decimal& valor);
  // PLCT_ID of plan code `codigo` in cost centre `centroCusto` of the
  // company, as text; "" when there is none. Throws DbError.
  std::string RetornaPlanoContas(std::string_view codigo, std::string_view centroCusto);

  // ---- Stock ----------------------------------------------------------------------
  // True when product `produto` (id as text; company 0 when GetIntegracao,
  // else Emp_ID) has PROD_FLG_ESTOQUE = 1. Throws DbError.
  bool ProdutoControlaEstoque(std::string_view produto);
  // Applies one stock movement record: "PRODUTO NORMAL" (12 values: type,
  // movement GENERICA triple, quantity kind, signed quantity, product id,
  // company, user, company, "Null", origin) or "PRODUTO GRADE" (13 values:
  // type, triple, kind, quantity, grid id, grid's product id, company, user,
  // company, "Null", origin). Kind 1 moves the stock and the available
  // quantity, 2 the available quantity (a reservation), 3 the stock alone
  // (withdrawing what was reserved). A missing KARDEX/KARDEX_GRADE row is
  // created at zero first; one KARDEX_MOV row records the movement. Throws
  // std::invalid_argument for a malformed record, DbError on failure.
  void AtualizarEstoque(const std::vector<std::string>& registro);

  // ---- Reversal of payments -----------------------------------------------------------
  // Marks service-order payment (`acerto`, `empresa`) reversed (ACER_SITUACAO
  // 2) and gives back its amount and key (primeiro = ACER_ID, segundo =
  // ACER_EMPR_ID). False with `erro` when there is no such payment, it was
  // reversed already, or its state changed between reading and writing it
  // (another workstation's reversal); nothing is written then. Throws DbError.
  bool ExtornaAcertosServiceorders(int32_t acerto, int32_t empresa, int32_t caixa, double& valor, int32_t& primeiro,
                                   int32_t& segundo, std::string& erro);
  // Reopens settled receivable (`contaReceber`, `empresa`): status "A", the
  // paid amount and date cleared; gives back the amount that was paid and
  // its key (primeiro = CREC_ID, segundo = CREC_EMPR_ID). False with `erro`
  // when there is no such settled receivable, or it changed between reading
  // and writing it (reopened elsewhere meanwhile); nothing is written then.
  // Throws DbError.
  bool ExtornaAcertosContasReceber(int32_t contaReceber, int32_t empresa, int32_t caixa, double& valor,
                                   int32_t& primeiro, int32_t& segundo, std::string& erro);
  // Writes the movement that reverses one of `valor` in session `caixa` of the
  // company: CAMV_VALOR = -valor, origin (0, OrigemLancamentoFinanceiroToInt
  // (origem), 1), CAMPO1/CAMPO2 = primeiro/segundo, on the service order's
  // receipt account ("10000" of cost centre 0) whatever `tipoPlano`: a refund
  // offsets the receipt. True; throws DbError.
  bool InsereExtornoCaixaMov(int32_t caixa, int32_t segundo, int32_t primeiro, double valor, int tipoPlano,
                             int origem, std::string& erro);
  // Cancels receivable (`contaReceber`, `empresa`): status "C". False with
  // `erro` when there is no such receivable, or when it is settled ("F":
  // settled elsewhere after the caller read it; a settled one is reopened by
  // ExtornaAcertosContasReceber first). Throws DbError.
  bool CancelaContasReceber(int32_t contaReceber, int32_t empresa, std::string& erro);
  // Sets ACER_SITUACAO = `situacao` on the company's payments whose ids are
  // listed in `acertos` (joined by ","), except on payments already reversed
  // (2); a listed payment reversed meanwhile throws std::runtime_error with
  // the text to show. Throws std::invalid_argument for a list or situation
  // that is not made of integers, DbError on failure.
  void AtualizaSituacaoAcertosServiceorders(std::string_view acertos, std::string_view situacao,
                                            std::string_view ignorado = {});
  static int OrigemLancamentoFinanceiroToInt(TOrigemLancamentoFinanceiro origem) {
    return packages::OrigemLancamentoFinanceiroToInt(origem);
  }

  // ---- Label printing -------------------------------------------------------------
  // Full path of a new, empty file in the temporary folder whose name starts
  // with `prefixo` (created exclusively, mode 0600). Throws std::runtime_error
  // when none can be made.
  static std::string GetTempFile(std::string_view prefixo);
  // Code of the current company's default price table (its GENERICA 514 row
  // marked with GENE_NUMBER1 = 1) as text; "" when there is none. Throws DbError.
  std::string TabPrecoPadrao();

  // ---- Text ---------------------------------------------------------------------
  // True for a valid CPF or CNPJ (".", "/" and "-" allowed; mod-11 digits).
  static bool ValidaCPF_CNPJ(std::string_view texto);
  static std::string EliminaCaracteres(std::string_view texto);
  static std::string SomenteNumeros(std::string_view texto);
  // `tecla` when it is a digit or an editing key (backspace, tab, enter,
  // escape, delete), else 0.
  static int SoNumeros(std::string_view sender, int tecla);
  static std::string Busca_Troca(std::string_view texto, std::string_view busca, std::string_view troca);
  static std::vector<std::string> split(std::string_view separador, std::string_view texto, int limite = 0);
  static std::string Criptografar(std::string_view texto);
  static std::string Crypt(std::string_view modo, std::string_view texto);
  // "1.234,56", "1234,56" or "1234.56" as a number; 0 for text that is none.
  static double ConverteStrToFloat(std::string_view texto);
  // True when a file can be created at `caminho` (a folder: a file in it);
  // the probe file is removed again.
  static bool HaveAccessToCreate(const std::string& caminho, bool ignorado = true, int tentativas = 100);

 private:
  int32_t idProdutoVarejon_ = 0;
  platform::Prompts* prompts_ = nullptr;
  platform::Registry* registro_ = nullptr;
  std::vector<RotinaPedido> rotinasPedidas_;
  std::deque<std::optional<size_t>> escolhas_;
  // The values of the last Busca_Registro answer, one per field.
  std::vector<std::string> camposBuscados_;
  std::optional<std::vector<int32_t>> permissoes_;
};

}  // namespace packages
