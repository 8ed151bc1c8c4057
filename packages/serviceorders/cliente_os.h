// ClienteOS: the customer side of the service order being edited (the data
// module's order row): the customer and its preferred address and phone,
// the one picked instead, the equipment, the order's price table (the
// customer's own, else the company's default), and what a change of
// customer or of table deletes from the order. It shows nothing: the edit
// form asks its questions and shows the result. UI thread only.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "packages/serviceorders/dm_os_simplificada.h"

namespace packages::serviceorders {

class ClienteOS {
 public:
  explicit ClienteOS(TdmOs_Simplificada& dm);

  // ---- The customer -------------------------------------------------------------
  // The customer of a search answer "CLIE_ID;CLIE_EMPR_ID;CLIE_RAZAO_SOCIAL",
  // with its preferred address and phone (the price table is not touched).
  void Carrega(const std::string& resposta);
  // No customer: its name, phone, address and the order's price table emptied.
  void Limpa();
  // The customer's preferred address (type 1), else any of its addresses;
  // likewise the phone. A customer without one refers to none. The address
  // list (cdsEndereco) is reopened on the address chosen.
  void EnderecoETelefone();
  // An address picked from the customer's ("CLEN_ID;CLEN_CLIE_ID;
  // CLEN_CLIE_EMPR_ID"; "" none), the address list reopened on it.
  void DefineEndereco(const std::string& resposta);
  // A phone picked ("CLIT_ID;CLIT_CLIE_ID;CLIT_DDD;CLIT_NUMERO;
  // CLIT_CLIE_EMPR_ID"; "" none).
  void DefineTelefone(const std::string& resposta);
  // The equipment of an answer "CLEQ_ID;CLEQ_EMPR_ID;CLEQ_CLIE_ID;
  // CLEQ_CLIE_EMPR_ID;CLEQ_DESCRICAO" ("" none).
  void DefineEquipamento(const std::string& resposta);

  // What the order holds of its customer: the customer, its phone and
  // address, and the price table with where it came from. A change of
  // customer the user declines puts it back as it was, so a table, address
  // or phone the user had chosen stays.
  struct Estado {
    std::vector<std::pair<std::string, platform::db::Value>> campos;
    bool tabelaDoCliente = false;
  };
  Estado Guarda() const;
  void Restaura(const Estado& estado);

  // ---- The price table ------------------------------------------------------------
  enum class Tabela { kDoCliente, kPadrao, kNenhuma };
  // The order's table from its customer: the customer's own table
  // (kDoCliente), else the company's default (kPadrao). With neither
  // (kNenhuma) a table that came from the previous customer's own record
  // is dropped, while one the user chose (or the default) stays. The item
  // price lists are reopened on a table set or dropped here.
  Tabela AplicaTabelaDoCliente();
  // An order opened as stored: its table counts as its customer's own when
  // it is the customer's own table.
  void ReconheceTabela();
  // The table the user chose, from an answer whose columns `colEmpresa`,
  // `colTipo`, `colId` and `colNome` hold the table's triple and name; ""
  // empties it.
  void DefineTabela(const std::string& resposta, int colEmpresa, int colTipo, int colId, int colNome);
  // The order's table is its customer's own (the table controls stay locked).
  bool TabelaDoCliente() const { return tabelaDoCliente_; }

  // ---- What a change deletes ----------------------------------------------------------
  // The question before a change of customer ("" when the order holds no
  // line and no equipment, so nothing needs asking).
  std::string PerguntaTrocaCliente() const;
  // The lines, the equipment and its texts deleted (the user agreed), the
  // totals summed again.
  void ApagaDoClienteAnterior();
  // The question before a change of price table.
  std::string PerguntaTrocaTabela() const;
  // Every service and part line deleted through its delete rules, the
  // totals summed again.
  void ApagaLinhas();

 private:
  void ApagaServicosEPecas();
  // The customer's own table ("" none), as the table answers are laid out.
  std::string TabelaPropria();
  void PoeTabela(const std::string& resposta, int colEmpresa, int colTipo, int colId, int colNome);

  TdmOs_Simplificada& dm_;
  TFuncoes& f_;
  // The order's table is the one its customer's record gave it.
  bool tabelaDoCliente_ = false;
};

}  // namespace packages::serviceorders
