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

#include "platform/db/data_set.h"
#include "shared/funcoes/funcoes.h"

namespace packages {

// One call of ExecutaRotina, as the host receives it.
struct RotinaPedido {
  std::string rotina;      // routine (MENU_ID) as text, or a routine number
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
  std::function<void(const RotinaPedido&)> OnExecutaRotina;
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
  // "" when nothing was picked or found. Never runs SQL.
  std::string Busca_Registro(const platform::db::DataSet& dataSet, std::string_view campos,
                             std::string_view condicao);
  // The search window: the row chosen, or nullopt when the user gave up.
  std::function<std::optional<size_t>(const platform::db::DataSet&)> OnEscolheRegistro;
  void FilaEscolhaRegistro(std::optional<size_t> linha) { escolhas_.push_back(linha); }

  // ---- Generators and numbers ---------------------------------------------------
  // Current value of generator `nome` (a plain name), without changing it.
  // Throws DbError or std::invalid_argument for a name that is not plain.
  int64_t GetGenerator(std::string_view nome, bool ignorado = false);
  // Sets generator `nome` to `valor`, creating it when missing. Throws as GetGenerator.
  void SetGenerator(std::string_view nome, int64_t valor);
  // Next note number of the company: 0 NF-e, 1 NFC-e (generators
  // "GEN_NFE_NUMERO_<company>" and "GEN_NFCE_NUMERO_<company>"). Throws
  // std::runtime_error with the engine's text when no number could be drawn.
  int32_t BuscaProximoNumeroNotaFiscal(int modelo);

  // ---- Rights -------------------------------------------------------------------
  // True when the current user holds routine/right `permissao` in the current
  // company: a USUARIO_M row (Usr_ID, Emp_ID, permissao). Rights are read
  // once and kept until PermissoesUsuario reloads them. False on a read error.
  bool BuscaPermissaoUsuario(int32_t permissao);
  // Reloads the current user's rights (the argument is -1 at every call).
  void PermissoesUsuario(int32_t ignorado = -1);

  // ---- Settings -------------------------------------------------------------------
  // Makes Caixa_Empr follow CSIS_FLG_CAIXA_EMPRESARIAL of the company's
  // CONF_SISTEMA row (1: cash sessions belong to the company). Returns the
  // new value; the callers ignore it. A read error leaves Caixa_Empr false.
  bool TrabalhaCaixaEmpresarial();

  // ---- Deletion -----------------------------------------------------------------
  // True when other rows refer to row (`id`, Emp_ID) of `tabela` through a
  // declared foreign key: each foreign key's columns are matched to the
  // referenced key's columns by position, the company column of a two-column
  // key taking Emp_ID; one-column keys compare the id alone. Throws DbError;
  // std::invalid_argument for a name that is not plain.
  bool DeletaRegistro(std::string_view tabela, int64_t id, std::string_view ignorado = {});

  // ---- Text ---------------------------------------------------------------------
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
  // True when a file can be created at `caminho` (a folder: a file in it);
  // the probe file is removed again.
  static bool HaveAccessToCreate(const std::string& caminho, bool ignorado = true, int tentativas = 100);

 private:
  int32_t idProdutoVarejon_ = 0;
  std::vector<RotinaPedido> rotinasPedidas_;
  std::deque<std::optional<size_t>> escolhas_;
  std::optional<std::vector<int32_t>> permissoes_;
};

}  // namespace packages
